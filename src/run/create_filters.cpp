#include "run/create_filters.h"

#include "io/clipboard_ends.h"
#include "model/filter_list_document.h"

namespace tessik {

std::unique_ptr<TFilter> create_filters(TFilterListDocument& list, TChainMode mode) {
  commitEditor(list);
  showSelectedEntry(list);

  int last = list.count() - 1;
  int first = 0;
  std::unique_ptr<TFilter> chain;
  if (mode != TChainMode::Normal) {
    // Leaves out the first and last entries; a list of two gives first 1 and last 0, so the loop
    // does not run.
    first = 1;
    last -= 1;
  }
  if (mode == TChainMode::Clipboard)
    chain = std::make_unique<TClipboardOutput>();

  const TChainContext context{list.fileList, list.textMode()};
  bool contributed = false;
  for (int i = last; i >= first; --i) {
    // A changed head shows that the entry added a filter. A null test would not do, as clipboard
    // mode starts with an output in place.
    const TFilter* before = chain.get();
    chain = list.entry(i).add_filter(std::move(chain), context);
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
