#pragma once

#include "io/generic_ends.h"
#include "platform/clipboard.h"

#include <string>

namespace tessik {

/// Feeds the clipboard's text through the chain as one input named "Clipboard". The clipboard is
/// read at beginRun, on the run's own thread.
class TClipboardInput : public TGenericInput {
public:
  explicit TClipboardInput(std::unique_ptr<TFilter> next,
                           TClipboard& clipboard = systemClipboard());

  void beginRun() override;
  void run() override;

private:
  TClipboard& clipboard_;
  std::string clipboardText;
};

/// Collects everything written during a run and puts it on the clipboard at endRun, after every
/// input's endOfFile, so text a filter only flushes at the end of an input still arrives.
class TClipboardOutput : public TGenericOutput {
public:
  explicit TClipboardOutput(std::unique_ptr<TFilter> next = nullptr,
                            TClipboard& clipboard = systemClipboard());

  bool write(std::string_view chunk) override;
  void beginRun() override;
  void endRun() override;
  void openOutput(std::string_view name) override;

protected:
  TClipboard& clipboard_;
  std::string collectedText;
};

/// Puts the output of the latest input into a text variable of its owner; never touches the
/// clipboard.
class TStringOutput : public TClipboardOutput {
public:
  explicit TStringOutput(std::string& target);

  bool write(std::string_view chunk) override;
  void endRun() override;
  void openOutput(std::string_view name) override;

private:
  std::string& target;
};

/// The text the clipboard input reads: the clipboard's text up to its first NUL.
std::string readClipboardText(TClipboard& clipboard);

} // namespace tessik
