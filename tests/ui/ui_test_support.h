#pragma once

#include "ui/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessik::testing {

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
  std::optional<QString> chooseFolder(const QString& caption, const QString&) override {
    questions.push_back(caption);
    return chosen;
  }
  std::optional<QString> chooseFile(const QString& title, const QString&) override {
    questions.push_back(title);
    return chosen;
  }
  void showAbout() override { ++aboutShown; }

  std::deque<TAnswer> answers;
  std::optional<QString> chosen;
  std::vector<QString> questions;
  std::vector<TQuestionIcon> icons;
  std::vector<QString> errors;
  int aboutShown = 0;
};

/// Points the settings store at a fresh file for the length of one test.
class UiTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    settingsPath = folder.filePath("settings.ini").toStdString();
    setenv("TESSIK_SETTINGS", settingsPath.c_str(), 1);
  }
  void TearDown() override { unsetenv("TESSIK_SETTINGS"); }

  QTemporaryDir folder;
  std::string settingsPath;
};

} // namespace tessik::testing
