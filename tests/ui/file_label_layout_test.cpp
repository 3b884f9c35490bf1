#include "ui/file_label_layout.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// One unit per character: the layout's rules without a font.
int characters(const QString& text) {
  return static_cast<int>(text.size());
}

QString laidOut(const QString& path, TDirection direction, int width) {
  const QString separator = QStringLiteral("/");
  return layoutCaption(path, splitPath(path, separator), separator, direction, width, characters);
}

TEST(FileLabelLayoutTest, PathsAreShortenedByTheFourSteps) {
  const QString path = QStringLiteral("/Program Files/Tools/Data/report.txt");
  struct Case {
    TDirection direction;
    int width;
    const char* caption;
  };
  const Case cases[] = {
      {TDirection::drFromLeft, 100, "/Program Files/Tools/Data/report.txt"},
      {TDirection::drFromLeft, 36, "/Program Files/Tools/Data/report.txt"},
      {TDirection::drFromLeft, 35, "/.../Tools/Data/report.txt"},
      {TDirection::drFromLeft, 20, "/.../Data/report.txt"},
      {TDirection::drFromLeft, 19, "/.../report.txt"},
      {TDirection::drFromRight, 35, "/Program Files/Tools/.../report.txt"},
      {TDirection::drFromRight, 34, "/Program Files/.../report.txt"},
      {TDirection::drFromRight, 28, "/.../report.txt"},
      // Narrower than "/.../report.txt" (15) but wider than ".../report.txt" (14).
      {TDirection::drFromLeft, 15, ".../report.txt"},
      {TDirection::drFromLeft, 14, "report.txt"},
      {TDirection::drFromLeft, 3, "report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(laidOut(path, c.direction, c.width), QString::fromLatin1(c.caption));
  }
}

TEST(FileLabelLayoutTest, RelativePathsAndDrivesShowTheirStart) {
  // Without a root the first part is never shown once shortened.
  const QString relative = QStringLiteral("aaaa/b/c.txt");
  EXPECT_EQ(laidOut(relative, TDirection::drFromLeft, 11), QString(".../b/c.txt"));
  EXPECT_EQ(laidOut(relative, TDirection::drFromLeft, 10), QString(".../c.txt"));
  EXPECT_EQ(laidOut(relative, TDirection::drFromLeft, 9), QString("c.txt"));
  const QString windows = QStringLiteral("C:\\Program Files\\Tools\\Data\\report.txt");
  const QString back = QStringLiteral("\\");
  const TPathParts parts = splitPath(windows, back);
  EXPECT_TRUE(parts.hasDrive);
  EXPECT_EQ(layoutCaption(windows, parts, back, TDirection::drFromLeft, 24, characters),
            QString("C:\\...\\Data\\report.txt"));
  EXPECT_EQ(layoutCaption(windows, parts, back, TDirection::drFromRight, 33, characters),
            QString("C:\\Program Files\\...\\report.txt"));
  // A trailing separator leaves an empty last part; an empty name shows nothing.
  EXPECT_EQ(splitPath(QStringLiteral("/a/"), QStringLiteral("/")).parts.back(), QString());
  EXPECT_EQ(laidOut(QString(), TDirection::drFromLeft, 0), QString());
}

} // namespace
} // namespace tessik
