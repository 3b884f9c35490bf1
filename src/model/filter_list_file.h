#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TFilterListDocument;
class TStreamReader;
class TStreamWriter;

/// The version of the original format, which this program writes for every list that uses
/// nothing newer.
inline constexpr int kFilterListVersion = 13;
/// The version this program writes for a list with a text mode other than "Windows" or an entry
/// kind that came later (the character set conversion); it reads both.
inline constexpr int kExtendedFilterListVersion = 14;

/// The version record of a filter list file: the file version, the comments and the file list.
struct TVersion {
  int version = kFilterListVersion;
  std::string comments;
  std::vector<std::string> fileList;
};

/// The root component of a filter list file. Reading places the file's entries in `listBox`: an
/// input entry empties it first (Open), or, in insert mode, the input and output entries are
/// skipped and the others go in front of the selected entry (Insert).
class TFilterList {
public:
  TFilterList(TFilterListDocument& listBox, bool insertMode)
      : insertMode(insertMode), listBox(listBox) {}

  /// Writes the signature and the root record.
  void write(TStreamWriter& writer) const;
  /// Reads the signature and the root record. With `applyListSettings` a version record replaces
  /// the document's comments and file list. Errors throw TStreamError; entries placed before the
  /// error stay in the list.
  void read(TStreamReader& reader, bool applyListSettings);

  bool insertMode;
  TFilterListDocument& listBox;

  /// The version of the file being read; 1 until a version record says otherwise.
  int fileVersion = 1;
  bool applyListSettings = false;

private:
  void writeFilterList(TStreamWriter& writer) const;
  void readFilterList(TStreamReader& reader);
  void readVersion(TStreamReader& reader, const std::string& component);
  void skipChildren(TStreamReader& reader, int depth);
};

/// The bytes of the document saved as a filter list file.
std::string filterListBytes(const TFilterListDocument& listBox);
/// Reads filter list bytes into the document.
void readFilterListBytes(std::string_view bytes, bool insertMode, TFilterListDocument& listBox,
                         bool applyListSettings);

/// Reads a filter list file into `listBox`. Errors throw TStreamError with the user's message
/// ("Cannot open file <name>", "Stream read error", "Error reading ...").
void readFilterListFile(const std::string& fileName, bool insertMode, TFilterListDocument& listBox,
                        bool applyListSettings);
/// Saves the document as a filter list file (version 13, or 14 when the list needs it). Errors
/// throw TStreamError
/// ("Cannot create file <name>", "Stream write error").
void saveFilterListFile(const std::string& fileName, const TFilterListDocument& listBox);

/// The comments as stored: every line followed by CR LF; empty for empty comments.
std::string commentsText(std::string_view comments);

} // namespace tessik
