#pragma once

#include <QString>

class QPrinter;

namespace tessik {

/// Writes `text` to the printer line after line in the printer's font, starting new pages as
/// needed, and ends the job. False when the printer could not be opened.
bool printText(QPrinter& printer, const QString& text);

} // namespace tessik
