#include "platform/clipboard.h"
#include "run/run_controller.h"
#include "ui/clipboard_viewer.h"
#include "ui/main_window.h"
#include "ui/support/window_test.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

namespace tessik {
namespace {

class ClipboardViewerTest : public testing::WindowTest {
protected:
  void beforeWindow() override { installSystemClipboard(std::make_unique<TMemoryClipboard>()); }
  TClipboardViewer& open() {
    window->action(QStringLiteral("clipboardViewer"))->trigger();
    auto* viewer = window->findChild<TClipboardViewer*>(QStringLiteral("ClipboardViewer"));
    EXPECT_NE(viewer, nullptr);
    return *viewer;
  }
  void waitForRead(TClipboardViewer& viewer) { QTRY_VERIFY_WITH_TIMEOUT(!viewer.reading(), 10000); }
};

TEST_F(ClipboardViewerTest, ShowsTheClipboardsBytesAsTheRunsReadThem) {
  // Bytes the code page leaves undefined show as their control characters, not as '?'.
  systemClipboard().putText("caf\xe9 \x80\x81\nnext");
  TClipboardViewer& viewer = open();
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_EQ(viewer.windowTitle(), "Clipboard viewer");
  waitForRead(viewer);
  EXPECT_EQ(viewer.shownText(), QString::fromUtf8("caf\u00e9 \u20ac\u0081\nnext"));
  // The count is of clipboard bytes, line break included: 5 for "caf\xe9 ", 2 for \x80\x81, 1 for
  // the break and 4 for "next" make 12.
  EXPECT_EQ(viewer.stateText(), "12 bytes");

  systemClipboard().putText({});
  viewer.findChild<QPushButton*>(QStringLiteral("refreshButton"))->click();
  waitForRead(viewer);
  EXPECT_EQ(viewer.shownText(), "");
  EXPECT_EQ(viewer.stateText(), "The clipboard holds no text");

  // The item again shows the same window, read afresh.
  systemClipboard().putText("x");
  EXPECT_EQ(&open(), &viewer);
  waitForRead(viewer);
  EXPECT_EQ(viewer.stateText(), "1 byte");

  viewer.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ClipboardViewerTest, FollowsTheChangesQtReports) {
  TClipboardViewer& viewer = open();
  waitForRead(viewer);
  // The refresh button is left alone in this test, so the viewer has to start the new read by
  // itself.
  systemClipboard().putText("changed");
  // What the platform's clipboard announces, as another program's copy does.
  emit QGuiApplication::clipboard()->dataChanged();
  waitForRead(viewer);
  EXPECT_EQ(viewer.shownText(), "changed");
}

} // namespace
} // namespace tessik
