#include "model/map_entry.h"

#include "engine/escape_text.h"
#include "filters/user_defined.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "platform/code_page.h"
#include "platform/path.h"

#include <array>

namespace tessik {

namespace {

constexpr std::string_view kGrid = "userReplacement";

// "rUser_0" to "rUser_255", made once.
const std::array<std::string, 256>& rememberedNames() {
  // Static storage is needed because the field lists keep only string views of these names; the
  // characters must outlive every list.
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> all;
    for (int n = 0; n < 256; ++n) {
      all[n] = "rUser_" + std::to_string(n);
    }
    return all;
  }();
  return names;
}

// "0" to "255": each replacement is named by its code.
const std::array<std::string, 256>& codeNames() {
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> all;
    for (int n = 0; n < 256; ++n) {
      all[n] = std::to_string(n);
    }
    return all;
  }();
  return names;
}

// The map file's name, then the replacement of every code; each replacement is the third cell
// of its code's row in the grid (row 0 holds the headings).
template <class Self> TFieldListOf<Self> mapFields(Self& self) {
  TFieldListOf<Self> all;
  all.reserve(257);
  all.push_back({.value = &self.fileName, .name = "file"});
  for (int n = 0; n < 256; ++n) {
    all.push_back({.value = &self.map[n],
                   .control = kGrid,
                   .remembered = rememberedNames()[n],
                   .gridRow = n + 1,
                   .maxLength = kShortTextLength,
                   .name = codeNames()[n],
                   .namedWhenChanged = true});
  }
  return all;
}

std::vector<ControlLayout> mapControls() {
  return {ControlLayout::grid(std::string(kGrid), 3, 257)};
}

constexpr TPageDefinition kPages[] = {{"map", mapControls}};

} // namespace

const TEntryKind TUserObject::entryKind = {
    .name = "character-map",
    .className = "TUserObject",
    .propertyName = "UserObject",
    .pages = kPages,
    .readFromFile = readFromFile<TUserObject>,
    .makeNew = makeNew<TUserObject>,
};

TUserObject::TUserObject(TSettingsStore& settings) {
  // The identity map must be in place before recall, which overwrites only the codes that have a
  // stored value.
  for (int n = 0; n < 256; ++n) {
    map[n] = escapeText(std::string(1, static_cast<char>(n)));
  }
  recall(settings);
}

TUserObject::TUserObject(const std::string& mapFileName) {
  loadMessage = loadFromTextFile(mapFileName);
}

void TUserObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  page.setCell(kGrid, 0, 0, "Num");
  page.setCell(kGrid, 1, 0, "Char");
  page.setCell(kGrid, 2, 0, "Replacement Text");
  for (int n = 0; n < 256; ++n) {
    page.setCell(kGrid, 0, n + 1, std::to_string(n));
    page.setCell(kGrid, 1, n + 1, std::string(1, static_cast<char>(n)));
  }
  showFields(page);
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TUserObject::title() const {
  if (fileName.empty()) {
    return "Map";
  }
  std::string name(extractFileName(fileName));
  std::string upper;
  ansiCodePage().appendUpper(name, upper);
  // The search runs on the upper-case copy so that any spelling of the extension matches:
  // "rot.Map" becomes "rot - Map".
  std::size_t at = upper.find(".MAP");
  if (at != std::string::npos) {
    name.erase(at, 4);
  }
  return name + " - Map";
}

std::unique_ptr<TFilter> TUserObject::buildFilters(std::unique_ptr<TFilter> next,
                                                   const TChainContext&) {
  return std::make_unique<TUserDefined>(std::move(next), map);
}

std::string TUserObject::loadFromTextFile(const std::string& name) {
  fileName = name;
  return loadMapFile(name, map);
}

std::string TUserObject::saveToTextFile(const std::string& name, const TEditorPage* page) {
  fileName = name;
  if (!page) {
    return saveMapFile(name, map);
  }
  // The cells are collected separately, so saving uncommitted edits leaves `map` unchanged; only
  // `fileName` is updated.
  CharacterMap shown;
  for (int n = 0; n < 256; ++n) {
    shown[n] = page->cell(kGrid, 2, n + 1);
  }
  return saveMapFile(name, shown);
}

TFieldList TUserObject::fields() {
  return mapFields(*this);
}

TConstFieldList TUserObject::fields() const {
  return mapFields(*this);
}

} // namespace tessik
