#include "run/base_map.h"

#include "engine/escape_text.h"
#include "io/clipboard_ends.h"
#include "model/list_object.h"
#include "run/list_chain.h"

namespace tessik {

std::optional<CharacterMap> baseMapOnFilterList(const TFilterListDocument& list) {
  std::unique_ptr<TFilter> chain = buildConversionChain(list, chainContext(list));
  if (!chain) {
    return std::nullopt;
  }
  std::string collected;
  chain->lastFilter()->setNext(std::make_unique<TStringOutput>(collected));
  chain->attachProgress(nullptr);

  CharacterMap map;
  for (int i = 0; i < 256; ++i) {
    chain->beginRun();
    chain->setInputName("Test String");
    chain->beginFile();
    chain->openOutput("Test String");
    chain->write(std::string(1, static_cast<char>(i)));
    chain->endOfFile(false);
    chain->endRun();
    map[i] = escapeText(collected).substr(0, kShortTextLength);
  }
  return map;
}

} // namespace tessik
