#pragma once

#include "model/editor_page.h"
#include "model/settings_store.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tessik::testing {

/// An editor page that stores every control's value by name and records the handlers and pages.
class FakeEditorPage : public TEditorPage {
public:
  std::string text(std::string_view control) const override {
    auto it = texts.find(std::string(control));
    return it == texts.end() ? std::string() : it->second;
  }
  void setText(std::string_view control, std::string_view value) override {
    texts[std::string(control)] = std::string(value);
  }
  bool checked(std::string_view control) const override {
    auto it = checks.find(std::string(control));
    return it != checks.end() && it->second;
  }
  void setChecked(std::string_view control, bool value) override {
    checks[std::string(control)] = value;
  }
  int value(std::string_view control) const override {
    auto it = values.find(std::string(control));
    return it == values.end() ? 0 : it->second;
  }
  void setValue(std::string_view control, int v) override { values[std::string(control)] = v; }
  void setHint(std::string_view control, std::string_view hint) override {
    hints[std::string(control)] = std::string(hint);
  }
  std::string cell(std::string_view, int column, int row) const override {
    auto it = cells.find({column, row});
    return it == cells.end() ? std::string() : it->second;
  }
  void setCell(std::string_view, int column, int row, std::string_view value) override {
    cells[{column, row}] = std::string(value);
  }
  void activatePage(std::string_view pageName) override { activePage = std::string(pageName); }
  void runHandler(std::string_view handler, bool) override {
    handlers.push_back(std::string(handler));
  }

  std::map<std::string, std::string> texts;
  std::map<std::string, bool> checks;
  std::map<std::string, int> values;
  std::map<std::string, std::string> hints;
  std::map<std::pair<int, int>, std::string> cells;
  std::string activePage;
  std::vector<std::string> handlers;
};

/// The remembered values as the entries see them in these tests: a store in memory, which
/// SettingsTest empties for each test. (How they are kept in the settings file is a test of the
/// settings store.)
inline TMemorySettingsStore& settingsFile() {
  static TMemorySettingsStore store;
  return store;
}

/// Gives each test fresh remembered values and a temporary folder. New lists start in "Windows"
/// text, so that every case of the original format holds as it is; the tests of the other modes
/// choose theirs.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    settingsFile().values.clear();
    settingsFile().values["textMode"] = std::int32_t{0};
  }

  std::string tempPath(const char* name) const { return folder / name; }

  TempFolder folder;
};

} // namespace tessik::testing
