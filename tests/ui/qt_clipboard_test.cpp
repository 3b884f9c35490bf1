// The window's clipboard goes through QClipboard, from the GUI thread and from runs' workers.
#include "model/description_entries.h"
#include "platform/clipboard.h"
#include "run/run_controller.h"
#include "ui/main_window.h"
#include "ui/qt_clipboard.h"
#include "ui/status_window.h"
#include "ui/support/window_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <thread>

namespace tessik {
namespace {

// Calls the Qt clipboard object directly, without a window or a run.
class QtClipboardTest : public testing::UiTest {
protected:
  // Leaves the in-memory clipboard installed, so that tests which follow do not depend on the
  // desktop's.
  void TearDown() override {
    installSystemClipboard(std::make_unique<TMemoryClipboard>());
    UiTest::TearDown();
  }
  TQtClipboard clipboard;
};

TEST_F(QtClipboardTest, EveryByteValueSurvivesTheTripAndNulEndsTheText) {
  std::string bytes;
  // Starts at 1 because NUL ends the text: the string holds the 255 values 1 to 255.
  for (int b = 1; b < 256; ++b)
    bytes.push_back(static_cast<char>(b));
  // The NUL is appended as a char, so the string really contains it and the words behind it, which
  // must not come back.
  clipboard.putText(bytes + '\0' + "after the end");
  EXPECT_EQ(clipboard.readText(), bytes);
  // Other programs see UTF-8 as the characters it encodes, other bytes as the Windows-1252
  // characters they stand for.
  clipboard.putText("caf\xe9 \x80");
  // A lone 0xE9 is not valid UTF-8, so the text is taken as Windows-1252, where 0xE9 is é and 0x80
  // is the euro sign.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"caf\u00e9 \u20ac"));
  clipboard.putText("caf\xc3\xa9 \xe4\xb8\xad");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"caf\u00e9 \u4e2d"));
  EXPECT_EQ(clipboard.readText(), "caf\xc3\xa9 \xe4\xb8\xad");
}

TEST_F(QtClipboardTest, ReadsWhatOtherProgramsPutAndEmptiesOnEmptyText) {
  QGuiApplication::clipboard()->setText(QStringLiteral(u"\u20ac\u4e2d\nx"));
  // As UTF-8, as the command line's clipboard tools give it: nothing is lost.
  EXPECT_EQ(clipboard.readText(), "\xe2\x82\xac\xe4\xb8\xad\nx");
  clipboard.putText({});
  EXPECT_EQ(clipboard.readText(), "");
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// Checks both directions from a second thread: the read and the write have to be carried out while
// this thread processes events.
TEST_F(QtClipboardTest, AWorkerThreadIsServedWhileTheGuiThreadRunsItsLoop) {
  QGuiApplication::clipboard()->setText(QStringLiteral("from the desktop"));
  std::atomic<bool> done = false;
  std::string read;
  std::thread worker([&] {
    read = clipboard.readText();
    clipboard.putText("from the worker \xe9");
    done = true;
  });
  // Events must be processed before the join. Joining at once would block the GUI thread while the
  // worker still needs it. The string needs no lock, as it is looked at only after the join.
  QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
  worker.join();
  EXPECT_EQ(read, "from the desktop");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"from the worker \u00e9"));
}

class QtClipboardRunTest : public testing::WindowTest {
protected:
  void beforeWindow() override { installSystemClipboard(std::make_unique<TQtClipboard>()); }
  void TearDown() override {
    WindowTest::TearDown();
    installSystemClipboard(std::make_unique<TMemoryClipboard>());
  }
};

TEST_F(QtClipboardRunTest, TheClipboardButtonConvertsTheDesktopClipboard) {
  QGuiApplication::clipboard()->setText(QStringLiteral(u"caf\u00e9 one\ntwo\n"));
  window->document().setTextMode(TTextMode::Detect);
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->button(QStringLiteral("clipboardButton"))->click();
  QTRY_VERIFY_WITH_TIMEOUT(controller.runCount == 0, 20000);
  EXPECT_TRUE(dialogs.errors.empty());
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  EXPECT_EQ(window->runs().statusWindows().windows()[0]->statusText(), QStringLiteral("Complete."));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"CAF\u00c9 ONE\nTWO\n"));
}

// Closing cancels the runs and waits for them; the wait keeps serving their clipboard calls.
TEST_F(QtClipboardRunTest, ClosingTheWindowDuringAClipboardRunDoesNotHang) {
  QGuiApplication::clipboard()->setText(QStringLiteral("one"));
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->button(QStringLiteral("clipboardButton"))->click();
  // Runs end on this thread only, so the run still going now is asked about first.
  if (controller.runCount > 0) {
    dialogs.answers.push_back(TAnswer::Yes); // stopping the run
  }
  dialogs.answers.push_back(TAnswer::No); // not saving the changed list
  EXPECT_TRUE(window->close());
  EXPECT_EQ(controller.runCount, 0);
  const QString left = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(left == "one" || left == "ONE") << left.toStdString();
}

} // namespace
} // namespace tessik
