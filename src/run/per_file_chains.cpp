#include "run/per_file_chains.h"

#include "run/chain_tail.h"

#include <cassert>

namespace tessik {

/// The end of each set's chain: hands the input's events on to what follows the per-file
/// chains. The run's own events (progress, start and end of the run) reach the tail from the
/// per-file chains once, not from every set's chain.
class TPerFileChains::Join : public TFilter {
public:
  explicit Join(TPerFileChains& owner) : owner_(owner) {}

  void getInputName(std::string& name) override { rest().getInputName(name); }
  void attachProgress(TProgressSink* sink) override { progress = sink; }
  void setInputName(std::string_view path) override { rest().setInputName(path); }
  void setInputFile(const TOpenedInput& input) override { rest().setInputFile(input); }
  bool write(std::string_view chunk) override { return rest().write(chunk); }
  bool endOfFile(bool interrupted) override { return rest().endOfFile(interrupted); }
  void beginRun() override {}
  void endRun() override {}
  void beginFile() override { rest().beginFile(); }
  void openOutput(std::string_view name) override { rest().openOutput(name); }
  void expandVariable(std::string_view name, std::string& value) override {
    rest().expandVariable(name, value);
  }
  void setTextFormat(const TTextFormat& format) override { rest().setTextFormat(format); }

private:
  // Looked up at each call: a dry run or a guard may be put in front of the tail after the
  // chains are built.
  TFilter& rest() { return *owner_.nextFilter; }

  TPerFileChains& owner_;
};

TPerFileChains::TPerFileChains(std::unique_ptr<TFilter> next,
                               std::shared_ptr<const TPerFileConversions> conversions,
                               Described described)
    : TFilter(std::move(next)), conversions_(std::move(conversions)),
      described_(std::move(described)) {
  assert(nextFilter && "the per-file chains lead to a tail");
}

TPerFileChains::~TPerFileChains() = default;

void TPerFileChains::attachProgress(TProgressSink* sink) {
  TFilter::attachProgress(sink);
  if (current_)
    current_->attachProgress(sink);
}

void TPerFileChains::setInputName(std::string_view path) {
  const std::string name(path);
  TPerFileConversions::Choice choice = conversions_->choose(name);
  for (const std::string& problem : choice.problems)
    reportError(problem);
  if (described_)
    described_(name, choice.applied);
  current_ = nullptr;
  if (!choice.key.empty()) {
    auto found = chains_.find(choice.key);
    if (found == chains_.end()) {
      auto join = std::make_unique<Join>(*this);
      const Join* end = join.get();
      std::unique_ptr<TFilter> chain = choice.build(std::move(join));
      // A set that builds no filter sends its files straight on.
      if (chain.get() == end)
        chain.reset();
      else
        chain->beginRun();
      found = chains_.emplace(choice.key, std::move(chain)).first;
    }
    current_ = found->second.get();
  }
  if (current_)
    current_->attachProgress(progress);
  current().setInputName(path);
}

void TPerFileChains::setInputFile(const TOpenedInput& input) {
  current().setInputFile(input);
}

void TPerFileChains::setTextFormat(const TTextFormat& format) {
  current().setTextFormat(format);
}

void TPerFileChains::beginFile() {
  current().beginFile();
}

void TPerFileChains::openOutput(std::string_view name) {
  current().openOutput(name);
}

bool TPerFileChains::write(std::string_view chunk) {
  return current().write(chunk);
}

bool TPerFileChains::endOfFile(bool interrupted) {
  return current().endOfFile(interrupted);
}

void TPerFileChains::endRun() {
  for (auto& [key, chain] : chains_) {
    if (chain) {
      chain->attachProgress(progress);
      chain->endRun();
    }
  }
  current_ = nullptr;
  TFilter::endRun();
}

void choosePerFile(TFilter& head, std::shared_ptr<const TPerFileConversions> conversions,
                   TPerFileChains::Described described) {
  insertBeforeTail(head, [&](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TPerFileChains>(std::move(tail), conversions, described);
  });
}

} // namespace tessik
