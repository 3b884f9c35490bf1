#pragma once

#include "engine/filter.h"

#include <string>

namespace tessik {

/// A chain head: produces the input and drives the chain through one run. `thread` is the run's
/// sink (the same object as `progress`), through which the input writes progress and asks.
class TGenericInput : public TFilter {
public:
  using TFilter::TFilter;

  void attachProgress(TProgressSink* sink) override;
  /// Reads all input and makes the calls of one run.
  virtual void run() = 0;

protected:
  TProgressSink* thread = nullptr;
};

/// A chain tail (or pass-through) that knows the current input: getInputName answers with the file
/// name part of the last path given to setInputName and does not forward.
class TGenericOutput : public TFilter {
public:
  using TFilter::TFilter;

  void setInputName(std::string_view path) override;
  void getInputName(std::string& name) override;

protected:
  std::string inputName;
};

} // namespace tessik
