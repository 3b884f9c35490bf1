#pragma once

#include "model/registry_store.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessik::testing {

/// The settings file as the entries see it: the one TESSIK_SETTINGS names while a test runs.
inline TSettingsStore& settingsFile() {
  static TRegistryStore store;
  return store;
}

/// Dialogs answered from a queue; every question and error is recorded, and a question with no
/// answer queued is answered Cancel, so no test ever waits on a dialog.
class FakeDialogs : public TDialogs {
public:
  TAnswer ask(const QString& text, TQuestionIcon icon) override {
    questions.push_back(text);
    icons.push_back(icon);
    if (answers.empty()) {
      return TAnswer::Cancel;
    }
    TAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  void showError(const QString& text) override { errors.push_back(text); }
  void showMessage(const QString& text) override { messages.push_back(text); }
  std::optional<QString> chooseFolder(const QString& caption, const QString&) override {
    questions.push_back(caption);
    return chosen;
  }
  std::optional<QString> chooseFile(const QString& title, const QString&) override {
    questions.push_back(title);
    return chosen;
  }
  std::optional<QString> chooseSaveFile(const QString& title, const QString&, const QString& start,
                                        const QString&) override {
    questions.push_back(title);
    saveStarts.push_back(start);
    return chosen;
  }
  void showAbout() override { ++aboutShown; }
  QStringList chooseFiles(const QString& title, const QString&) override {
    questions.push_back(title);
    return chosenFiles;
  }
  std::optional<QString> chooseSaveFile(const QString& title, const QString&,
                                        const QString&) override {
    questions.push_back(title);
    return savePath;
  }
  bool choosePrinter(QPrinter& printer) override { return printerChosen && printerChosen(printer); }

  std::deque<TAnswer> answers;
  std::optional<QString> chosen;
  QStringList chosenFiles;
  std::optional<QString> savePath;
  /// Sets the printer up as the print dialog would; unset cancels.
  std::function<bool(QPrinter&)> printerChosen;
  std::vector<QString> questions;
  std::vector<TQuestionIcon> icons;
  std::vector<QString> errors;
  std::vector<QString> messages;
  std::vector<QString> saveStarts;
  int aboutShown = 0;
};

/// Points the settings store at a fresh file, and the state folder at a fresh folder, for the
/// length of one test.
class UiTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    settingsPath = folder.filePath("settings.ini").toStdString();
    setenv("TESSIK_SETTINGS", settingsPath.c_str(), 1);
    // The task and map folders, the user's and the shipped ones.
    dataHome = folder.filePath("data").toStdString();
    shareDir = folder.filePath("share").toStdString();
    setenv("TESSIK_DATA_HOME", dataHome.c_str(), 1);
    setenv("TESSIK_SHARE_DIR", shareDir.c_str(), 1);
    // The undo journals of the runs a test makes, never the user's own.
    stateHome = folder.filePath("state").toStdString();
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TESSIK_SETTINGS");
    unsetenv("TESSIK_DATA_HOME");
    unsetenv("TESSIK_SHARE_DIR");
    unsetenv("XDG_STATE_HOME");
  }

  QTemporaryDir folder;
  std::string settingsPath;
  std::string dataHome;
  std::string shareDir;
  std::string stateHome;
};

} // namespace tessik::testing
