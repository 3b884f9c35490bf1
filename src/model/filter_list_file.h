#pragma once

#include "model/list_object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TFilterListDocument;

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

/// What a filter list file holds, as read: the version record (the last one, when the file has
/// any) and the entries in file order, base-class entries of files up to version 5 left out. The
/// reader decides nothing about a document; `TFilterListDocument::placeFileContents` does.
struct TFilterListContents {
  /// The version the entries were read by: 1 until a version record says otherwise.
  int fileVersion = 1;
  std::optional<TVersion> version;
  std::vector<std::unique_ptr<TListObject>> entries;
};

/// Reads filter list bytes into `contents`. Errors throw TStreamError with the user's message
/// ("Stream read error", "Error reading ..."); what was read before the error stays in `contents`.
void readFilterList(std::string_view bytes, TFilterListContents& contents);
/// Reads a filter list file, or a recipe (see recipe_file.h), into `contents`, told apart by
/// what the file holds; also "Cannot open file <name>".
void readFilterListFile(const std::string& fileName, TFilterListContents& contents);

/// The bytes of the document saved as a filter list file (version 13, or 14 when the list needs
/// it).
std::string filterListBytes(const TFilterListDocument& list);
/// The character map entries a filter list file or recipe holds, in their order (what a recipe
/// in a map folder adds); errors throw as readFilterListFile's do.
std::vector<std::unique_ptr<TListObject>> characterMapsIn(const std::string& fileName);

/// The bytes the document is saved as under `fileName`: a recipe when the name ends in the recipe
/// extension, otherwise a filter list file.
std::string storedListBytes(const std::string& fileName, const TFilterListDocument& list);
/// Saves the document (as storedListBytes makes it) through a temporary file beside it, put in
/// place in one step, so a save that fails half way (a full disk) leaves the earlier file as it
/// was; a link stays a link and the file it names is replaced; a file that may not be written is
/// not replaced. Errors throw TStreamError ("Cannot create file <name>: <reason>", "Cannot write
/// file <name>: <reason>").
void saveFilterListFile(const std::string& fileName, const TFilterListDocument& list);
/// The same for bytes made earlier by `filterListBytes`.
void saveFilterListBytes(const std::string& fileName, std::string_view bytes);

/// Reads filter list bytes and places them in the document (`placeFileContents`); on an error
/// what was read before it is placed, then the error is thrown.
void readFilterListBytes(std::string_view bytes, bool insertMode, TFilterListDocument& list,
                         bool applyListSettings);
/// The same for a file.
void readFilterListFile(const std::string& fileName, bool insertMode, TFilterListDocument& list,
                        bool applyListSettings);

/// The comments as stored: every line followed by CR LF; empty for empty comments.
std::string commentsText(std::string_view comments);

} // namespace tessik
