#include "run/list_chain.h"

#include "io/clipboard_ends.h"
#include "io/file_pieces.h"
#include "model/filter_list_document.h"
#include "model/settings_store.h"

#include <thread>

namespace tessik {

namespace {

// The filters of the entries from `last` down to `first` in front of `chain`; `contributed`
// tells whether any entry built one.
std::unique_ptr<TFilter> addFilters(const TFilterListDocument& list, int first, int last,
                                    std::unique_ptr<TFilter> chain, const TChainContext& context,
                                    bool& contributed) {
  contributed = false;
  for (int i = last; i >= first; --i) {
    const TFilter* before = chain.get();
    chain = list.entry(i).buildFilters(std::move(chain), context);
    if (chain.get() != before)
      contributed = true;
  }
  return chain;
}

} // namespace

TChainContext chainContext(const TFilterListDocument& list, TCollectOptions collect) {
  TSettingsValue sortMegabytes{"sortMegabytes", std::int32_t{0}};
  list.settings().read({&sortMegabytes, 1});
  return TChainContext{list.fileList, list.textMode(), std::get<std::int32_t>(sortMegabytes.value),
                       std::move(collect)};
}

std::unique_ptr<TGenericInput> buildRunChain(const TFilterListDocument& list, TChainMode mode,
                                             const TChainContext& context) {
  bool contributed = false;
  if (mode == TChainMode::Clipboard) {
    std::unique_ptr<TFilter> chain = addFilters(
        list, 1, list.count() - 2, std::make_unique<TClipboardOutput>(), context, contributed);
    if (!contributed)
      return nullptr;
    auto input = std::make_unique<TClipboardInput>(std::move(chain));
    input->setTextMode(context.textMode);
    return input;
  }
  if (list.count() == 0)
    return nullptr;
  std::unique_ptr<TFilter> chain =
      addFilters(list, 1, list.count() - 1, nullptr, context, contributed);
  return list.entry(0).buildInput(std::move(chain), context);
}

std::unique_ptr<TFilter> buildConversionChain(const TFilterListDocument& list,
                                              const TChainContext& context) {
  bool contributed = false;
  std::unique_ptr<TFilter> chain =
      addFilters(list, 1, list.count() - 2, nullptr, context, contributed);
  return contributed ? std::move(chain) : nullptr;
}

bool inputsIndependent(const TFilterListDocument& list) {
  for (int i = 0; i < list.count(); ++i)
    if (list.entry(i).carriesAcrossInputs())
      return false;
  return true;
}

std::unique_ptr<TGenericInput> buildPieceChain(const TFilterListDocument& list,
                                               const TChainContext& context,
                                               std::vector<std::unique_ptr<TFilter>> helpers) {
  if (list.count() == 0)
    return nullptr;
  bool contributed = false;
  std::unique_ptr<TFilter> chain =
      addFilters(list, list.count() - 1, list.count() - 1, nullptr, context, contributed);
  chain = std::make_unique<TConvertedJoin>(std::move(chain));
  chain = addFilters(list, 1, list.count() - 2, std::move(chain), context, contributed);
  chain = std::make_unique<TFilePieces>(std::move(chain), std::move(helpers));
  return list.entry(0).buildInput(std::move(chain), context);
}

int processorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

} // namespace tessik
