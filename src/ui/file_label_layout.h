#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tessik {

/// Which folders survive when a path is shortened: `drFromLeft` keeps those nearest the file
/// name, `drFromRight` those nearest the start of the path.
enum class TDirection { drFromLeft, drFromRight };

/// A path cut at its separators, for showing it shortened.
struct TPathParts {
  /// The path cut at every separator, in order; the last is the file name (empty after a
  /// trailing separator).
  QStringList parts;
  /// The first part names where the path starts: the root (an absolute path, whose first part is
  /// empty) or a drive ("C:").
  bool hasDrive = false;
};

TPathParts splitPath(const QString& fileName, const QString& separator);

/// The caption that shows `fileName` in `width` pixels, text measured by `textWidth`: the whole
/// path when it fits, else the start ("/" or a drive), "...", as many folders as fit in
/// `direction`, and the file name; the file name alone when nothing more fits.
QString layoutCaption(const QString& fileName, const TPathParts& split, const QString& separator,
                      TDirection direction, int width,
                      const std::function<int(const QString&)>& textWidth);

} // namespace tessik
