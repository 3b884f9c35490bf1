#pragma once

#include "engine/filter.h"

#include <memory>
#include <string>
#include <vector>

namespace tessik {

/// A chain head: produces the input and drives the chain through one run. `thread` is the run's
/// sink (the same object as `progress`), through which the input writes progress and asks.
class TGenericInput : public TFilter {
public:
  using TFilter::TFilter;

  void attachProgress(TProgressSink* sink) override;
  /// Reads all input and makes the calls of one run.
  virtual void run() = 0;
  /// The list's text mode; with "Detect per file" the input announces each input's format.
  void setTextMode(TTextMode mode) { textMode_ = mode; }
  TTextMode textMode() const { return textMode_; }

  /// A further chain built from the same filter list (the filters behind its input end) that may
  /// convert inputs at the same time as this one. Only a list whose entries carry nothing from
  /// one input to the next may be given any; an input end that reads one input leaves them idle.
  void addParallelChain(std::unique_ptr<TFilter> rest) {
    parallelChains.push_back(std::move(rest));
  }

protected:
  /// With "Detect per file", announces the format of an input that starts with `head` (the whole
  /// input when `complete`) down the chain; call it just before beginFile.
  void announceTextFormat(std::string_view head, bool complete);

  TProgressSink* thread = nullptr;
  std::vector<std::unique_ptr<TFilter>> parallelChains;

private:
  TTextMode textMode_ = TTextMode::Windows;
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
