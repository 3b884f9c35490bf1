#include "run/list_chain.h"

#include "io/clipboard_ends.h"
#include "io/generic_ends.h"
#include "model/filter_list_document.h"
#include "model/settings_store.h"

#include <thread>

namespace tessik {

std::unique_ptr<TFilter> create_filters(TFilterListDocument& list, TChainMode mode) {
  commitShownEntry(list);
  showSelectedEntry(list);

  int last = list.count() - 1;
  int first = 0;
  std::unique_ptr<TFilter> chain;
  if (mode != TChainMode::Normal) {
    first = 1;
    last -= 1;
  }
  if (mode == TChainMode::Clipboard)
    chain = std::make_unique<TClipboardOutput>();

  TSettingsValue sortMegabytes{"sortMegabytes", std::int32_t{0}};
  list.settings().read({&sortMegabytes, 1});
  const TChainContext context{list.fileList, list.textMode(),
                              std::get<std::int32_t>(sortMegabytes.value)};
  bool contributed = false;
  for (int i = last; i >= first; --i) {
    const TFilter* before = chain.get();
    chain = list.entry(i).buildFilters(std::move(chain), context);
    if (chain.get() != before)
      contributed = true;
  }

  if (mode == TChainMode::Clipboard) {
    auto input = std::make_unique<TClipboardInput>(std::move(chain));
    input->setTextMode(context.textMode);
    chain = std::move(input);
  }
  if (!contributed)
    return nullptr;
  return chain;
}

} // namespace tessik

namespace tessik {

bool inputsIndependent(const TFilterListDocument& list) {
  for (int i = 0; i < list.count(); ++i)
    if (list.entry(i).carriesAcrossInputs())
      return false;
  return true;
}

std::unique_ptr<TFilter> create_run_filters(TFilterListDocument& list, int jobs,
                                            const std::function<void(TFilter&)>& adapt) {
  std::unique_ptr<TFilter> head = create_filters(list, TChainMode::Normal);
  if (head && adapt)
    adapt(*head);
  auto* input = dynamic_cast<TGenericInput*>(head.get());
  if (!input || jobs <= 1 || !inputsIndependent(list))
    return head;
  for (int i = 1; i < jobs; ++i) {
    // Each chain built afresh from the entries, so that none shares a filter's state.
    std::unique_ptr<TFilter> other = create_filters(list, TChainMode::Normal);
    if (other && adapt)
      adapt(*other);
    if (other)
      input->addParallelChain(other->setNext(nullptr));
  }
  return head;
}

int processorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

} // namespace tessik
