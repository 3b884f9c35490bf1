#pragma once

#include "run/run_controller.h"
#include "ui/comments_tab.h"
#include "ui/desktop_commands.h"
#include "ui/editor_notebook.h"
#include "ui/entry_editing.h"
#include "ui/files_tab.h"
#include "ui/list_file_commands.h"
#include "ui/main_window.h"
#include "ui/map_commands.h"
#include "ui/print_commands.h"
#include "ui/run_commands.h"
#include "ui/support/ui_test.h"
#include "ui/task_menu.h"
#include "ui/window_command_line.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <memory>

namespace tessik::testing {

/// The main window over fresh settings and folders, made, shown and started before each test
/// and closed after it. `beforeWindow` runs first, for what the window must find at its start.
class WindowTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    beforeWindow();
    openWindow();
  }
  void TearDown() override {
    window.reset();
    UiTest::TearDown();
  }
  virtual void beforeWindow() {}
  void openWindow() {
    window = std::make_unique<TMainWindow>(controller, dialogs);
    window->show();
    window->afterCreate();
  }
  /// Lets the window's runs end, failing the test after 20 seconds.
  void waitForRuns() {
    QDeadlineTimer deadline(20000);
    while (controller.runCount > 0 && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(controller.runCount, 0);
  }

  TFilterListDocument& doc() { return window->document(); }
  TEntryEditing& editing() { return window->editing(); }
  TQtEditorPage& notebook() { return window->editing().notebook(); }
  TFilesTab& filesTab() { return window->files(); }
  QPushButton* button(const char* name) { return window->button(QString::fromLatin1(name)); }

  TRunController controller;
  FakeDialogs dialogs;
  std::unique_ptr<TMainWindow> window;
};

} // namespace tessik::testing
