#include "model/map_entry.h"

#include "engine/escape_text.h"
#include "filters/user_defined.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "platform/code_page.h"
#include "platform/path.h"
#include "shell/registry.h"

namespace tessik {

namespace {

constexpr std::string_view kGrid = "userReplacement";

std::string regName(int code) {
  return "rUser_" + std::to_string(code);
}

std::string cutShort(std::string text) {
  if (text.size() > kShortTextLength) {
    text.resize(kShortTextLength);
  }
  return text;
}

} // namespace

TUserObject::TUserObject() {
  for (int n = 0; n < 256; ++n) {
    map[n] = escapeText(std::string(1, static_cast<char>(n)));
  }
  if (start_reg()) {
    for (int n = 0; n < 256; ++n) {
      map[n] = readRegString(*regKey, regName(n), map[n]);
    }
    stop_reg();
  }
}

TUserObject::TUserObject(const std::string& mapFileName) {
  loadMessage = loadFromTextFile(mapFileName);
}

void TUserObject::saveFromEditor(TEditorPage& page) {
  for (int n = 0; n < 256; ++n) {
    map[n] = cutShort(page.cell(kGrid, 2, n + 1));
  }
  if (start_reg()) {
    for (int n = 0; n < 256; ++n) {
      writeRegString(*regKey, regName(n), map[n]);
    }
    stop_reg();
  }
}

void TUserObject::showInEditor(TEditorPage& page) {
  filling = true;
  page.setCell(kGrid, 0, 0, "Num");
  page.setCell(kGrid, 1, 0, "Char");
  page.setCell(kGrid, 2, 0, "Replacement Text");
  for (int n = 0; n < 256; ++n) {
    page.setCell(kGrid, 0, n + 1, std::to_string(n));
    page.setCell(kGrid, 1, n + 1, std::string(1, static_cast<char>(n)));
    page.setCell(kGrid, 2, n + 1, map[n]);
  }
  filling = false;
  page.activatePage(pageName());
}

bool TUserObject::hasChanged(const TEditorPage& page) const {
  if (filling) {
    return false;
  }
  for (int n = 0; n < 256; ++n) {
    if (page.cell(kGrid, 2, n + 1) != map[n]) {
      return true;
    }
  }
  return false;
}

std::string TUserObject::title() const {
  if (fileName.empty()) {
    return "Map";
  }
  std::string name(extractFileName(fileName));
  std::string upper;
  ansiCodePage().appendUpper(name, upper);
  std::size_t at = upper.find(".MAP");
  if (at != std::string::npos) {
    name.erase(at, 4);
  }
  return name + " - Map";
}

std::unique_ptr<TFilter> TUserObject::add_filter(std::unique_ptr<TFilter> next,
                                                 const TChainContext&) {
  return std::make_unique<TUserDefined>(std::move(next), map);
}

void TUserObject::writeData(TStreamWriter& writer) const {
  writer.writeText(fileName);
  for (const std::string& entry : map) {
    writer.writeText(entry);
  }
}

void TUserObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  fileName = reader.readText();
  for (std::string& entry : map) {
    entry = cutShort(reader.readText());
  }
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
  CharacterMap shown;
  for (int n = 0; n < 256; ++n) {
    shown[n] = page->cell(kGrid, 2, n + 1);
  }
  return saveMapFile(name, shown);
}

} // namespace tessik
