#pragma once

#include "engine/filter.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessik {

/// Conversions that a run chooses for each file by its path, after the list's own (the
/// properties of the file's .editorconfig). Files given the same key are converted alike, so
/// that one chain serves every file of a kind. Asked from every thread that converts at once.
class TPerFileConversions {
public:
  /// Puts a set's filters in front of `next` and returns the head (`next` itself for none).
  using Builder = std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter> next)>;

  /// What one file gets.
  struct Choice {
    /// Equal keys build equal conversions; empty: the file gets none.
    std::string key;
    /// Asked once for each key in each chain.
    Builder build;
    /// What is applied, as a dry run names it ("end_of_line=lf, insert_final_newline=true").
    std::string applied;
    /// Reported for the file: what could not be read or applied.
    std::vector<std::string> problems;
  };

  virtual ~TPerFileConversions() = default;
  virtual Choice choose(const std::string& path) const = 0;
};

/// Stands in front of the tail of a run's chain and sends each input through the conversions
/// chosen for its path, then on to the tail. The chain of each distinct set is built the first
/// time a file of that set comes, and serves the rest of the run; each ends in the tail this
/// filter leads to, so the events of an input reach the tail once, whichever set it belongs to.
/// The problems of a choice are reported as the input begins.
class TPerFileChains : public TFilter {
public:
  /// Told, for each input, what its conversions apply (a dry run lists it with the file).
  using Described = std::function<void(const std::string& path, const std::string& applied)>;

  TPerFileChains(std::unique_ptr<TFilter> next,
                 std::shared_ptr<const TPerFileConversions> conversions, Described described = {});
  ~TPerFileChains() override;

  void attachProgress(TProgressSink* sink) override;
  void setInputName(std::string_view path) override;
  void setInputFile(const TOpenedInput& input) override;
  void setTextFormat(const TTextFormat& format) override;
  void beginFile() override;
  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void endRun() override;

  /// The chains built so far, one per set.
  std::size_t chainCount() const { return chains_.size(); }

private:
  class Join;

  /// Where the current input goes: its set's chain, or straight on.
  TFilter& current() { return current_ ? *current_ : *nextFilter; }

  std::shared_ptr<const TPerFileConversions> conversions_;
  Described described_;
  std::map<std::string, std::unique_ptr<TFilter>> chains_;
  TFilter* current_ = nullptr;
};

/// Puts per-file chains in front of the last filter of the chain that starts at `head`.
void choosePerFile(TFilter& head, std::shared_ptr<const TPerFileConversions> conversions,
                   TPerFileChains::Described described = {});

} // namespace tessik
