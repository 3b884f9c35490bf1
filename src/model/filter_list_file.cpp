#include "model/filter_list_file.h"

#include "engine/text_lines.h"
#include "model/component_stream.h"
#include "model/entry_catalogue.h"
#include "model/filter_list_document.h"
#include "model/map_entry.h"
#include "model/recipe_file.h"
#include "platform/file_system.h"
#include "platform/list_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace tessik {

namespace {

// Child records do not occur in filter list files; deeper nesting than this is damage.
constexpr int kMaxChildDepth = 16;

// The component name in the middle is left empty, and the reader then uses the class name in its
// messages. The record is still open on return: the caller writes the value, an end marker for the
// properties and one for the children.
void writeRecordStart(TStreamWriter& writer, std::string_view className,
                      std::string_view propertyName) {
  writer.writeShortName(className);
  writer.writeShortName("");
  writer.writeShortName(propertyName);
}

} // namespace

std::string commentsText(std::string_view comments) {
  std::string text;
  forEachLine(comments, [&text](std::string_view line) {
    text.append(line);
    text += "\r\n";
  });
  return text;
}

namespace {

void writeFilterList(TStreamWriter& writer, const TFilterListDocument& list) {
  writer.writeShortName("FilterList");
  writer.writeListBegin();

  writeRecordStart(writer, "TVersion", "Version");
  writer.writeInteger(list.fileVersionNeeded());
  writer.writeText(commentsText(list.comments));
  writer.writeListBegin();
  for (const std::string& line : list.fileList) {
    writer.writeText(line);
  }
  writer.writeEndMarker();
  writer.writeEndMarker();
  writer.writeEndMarker();

  for (int i = 0; i < list.count(); ++i) {
    const TListObject& entry = list.entry(i);
    writeRecordStart(writer, entry.className(), entry.propertyName());
    entry.writeFields(writer);
    writer.writeEndMarker();
    writer.writeEndMarker();
  }
  writer.writeEndMarker();
}

// Reads the root component, a "TFilterList" whose one property holds the version record and the
// entries, into `contents`.
class TFilterListReader {
public:
  TFilterListReader(TStreamReader& reader, TFilterListContents& contents)
      : reader(reader), contents(contents) {}

  void read();

private:
  void readFilterList();
  void readVersion(const std::string& component);
  void skipChildren(int depth);

  TStreamReader& reader;
  TFilterListContents& contents;
};

void TFilterListReader::read() {
  contents.fileVersion = 1;
  reader.readSignature();
  std::string rootClass = reader.readShortName();
  std::string rootName = reader.readShortName();
  const std::string& component = rootName.empty() ? rootClass : rootName;
  while (!reader.atEndMarker()) {
    std::string property = reader.readShortName();
    try {
      if (!sameName(property, "FilterList")) {
        throw TStreamError(kPropertyDoesNotExist);
      }
      readFilterList();
    } catch (const std::exception& e) {
      throwReadingError(component, property, e);
    }
  }
  reader.readEndMarker();
  // The order is fixed by the format: end of the properties, children, end of the children. In
  // files written here the list of children is empty.
  skipChildren(0);
  reader.readEndMarker();
}

void TFilterListReader::readFilterList() {
  contents.fileVersion = 1;
  reader.readListBegin();
  while (!reader.atEndMarker()) {
    std::string className = reader.readShortName();
    std::string componentName = reader.readShortName(); // empty in files this program writes
    const std::string& component = componentName.empty() ? className : componentName;
    if (sameName(className, "TVersion")) {
      readVersion(component);
      continue;
    }
    std::unique_ptr<TListObject> entry = createEntryFromFile(className);
    if (!entry) {
      throw TStreamError(classNotFoundMessage(className));
    }
    while (!reader.atEndMarker()) {
      std::string property = reader.readShortName();
      try {
        if (!sameName(property, entry->propertyName())) {
          throw TStreamError(kPropertyDoesNotExist);
        }
        entry->readFields(reader, contents.fileVersion);
      } catch (const std::exception& e) {
        throwReadingError(component, property, e);
      }
    }
    reader.readEndMarker();
    skipChildren(1);
    reader.readEndMarker();

    if (contents.fileVersion <= 5 && entry->title() == "!!error!!") {
      continue;
    }
    contents.entries.push_back(std::move(entry));
  }
  reader.readEndMarker();
}

// Builds the record in a local TVersion and moves it to contents only when the whole property was
// read, so an error in the comments or the file list leaves the earlier version in force. If the
// property occurs twice, the last one wins.
void TFilterListReader::readVersion(const std::string& component) {
  while (!reader.atEndMarker()) {
    std::string property = reader.readShortName();
    try {
      if (!sameName(property, "Version")) {
        throw TStreamError(kPropertyDoesNotExist);
      }
      TVersion version;
      version.version = reader.readInteger();
      // Up to version 3 the record holds the number alone; from version 4 the comments follow,
      // then the file list up to its own end marker.
      if (version.version > 3) {
        version.comments = reader.readText();
        reader.readListBegin();
        while (!reader.atEndMarker()) {
          version.fileList.push_back(reader.readText());
        }
        reader.readEndMarker();
      }
      contents.fileVersion = version.version;
      contents.version = std::move(version);
    } catch (const std::exception& e) {
      throwReadingError(component, property, e);
    }
  }
  reader.readEndMarker();
  skipChildren(1);
  reader.readEndMarker();
}

void TFilterListReader::skipChildren(int depth) {
  // Read and drop any child records, so that a file carrying them still loads.
  while (!reader.atEndMarker()) {
    if (depth >= kMaxChildDepth) {
      throw TStreamError(kInvalidStreamFormat);
    }
    std::string className = reader.readShortName();
    std::string componentName = reader.readShortName();
    const std::string& component = componentName.empty() ? className : componentName;
    std::unique_ptr<TListObject> entry = createEntryFromFile(className);
    bool isVersion = sameName(className, "TVersion");
    if (!entry && !isVersion) {
      throw TStreamError(classNotFoundMessage(className));
    }
    while (!reader.atEndMarker()) {
      std::string property = reader.readShortName();
      try {
        if (isVersion || !sameName(property, entry->propertyName())) {
          throw TStreamError(kPropertyDoesNotExist);
        }
        entry->readFields(reader, contents.fileVersion);
      } catch (const std::exception& e) {
        throwReadingError(component, property, e);
      }
    }
    reader.readEndMarker();
    skipChildren(depth + 1);
    reader.readEndMarker();
  }
}

std::string readWholeFile(const std::string& fileName) {
  std::string bytes;
  int systemError = 0;
  const std::string reason = readListFile(fileName, bytes, &systemError);
  if (!reason.empty()) {
    // A device, a named pipe or a huge file is no filter list: say so, as the system's own
    // "Cannot open" alone would not.
    throw TStreamError("Cannot open file " + fileName +
                       (systemError == 0 ? ": " + reason : std::string()));
  }
  return bytes;
}

// What was read is placed whether or not the read ended in an error.
template <class Read>
void readAndPlace(const Read& read, bool insertMode, TFilterListDocument& list,
                  bool applyListSettings) {
  TFilterListContents contents;
  try {
    read(contents);
  } catch (...) {
    list.placeFileContents(contents, insertMode, applyListSettings);
    throw;
  }
  list.placeFileContents(contents, insertMode, applyListSettings);
}

} // namespace

void readFilterList(std::string_view bytes, TFilterListContents& contents) {
  TStreamReader reader(bytes);
  TFilterListReader(reader, contents).read();
}

void readFilterListFile(const std::string& fileName, TFilterListContents& contents) {
  const std::string bytes = readWholeFile(fileName);
  const bool recipeName = isRecipeFileName(fileName);
  if (holdsRecipe(bytes) || (recipeName && bytes.empty())) {
    readRecipe(bytes, fileName, contents);
  } else if (recipeName && !bytes.starts_with("TPF0")) {
    // Saved as UTF-16, for one: say what a recipe is rather than how a filter list file failed.
    throw TStreamError(fileName + ": a recipe is UTF-8 text, and this file holds NUL bytes");
  } else {
    readFilterList(bytes, contents);
  }
}

std::vector<std::unique_ptr<TListObject>> characterMapsIn(const std::string& fileName) {
  TFilterListContents contents;
  readFilterListFile(fileName, contents);
  std::vector<std::unique_ptr<TListObject>> maps;
  for (std::unique_ptr<TListObject>& entry : contents.entries)
    if (&entry->kind() == &TUserObject::entryKind)
      maps.push_back(std::move(entry));
  return maps;
}

std::string storedListBytes(const std::string& fileName, const TFilterListDocument& list) {
  return isRecipeFileName(fileName) ? recipeText(list) : filterListBytes(list);
}

std::string filterListBytes(const TFilterListDocument& list) {
  std::string bytes;
  TStreamWriter writer(bytes);
  writer.writeSignature();
  writer.writeShortName("TFilterList");
  writer.writeShortName("");
  writeFilterList(writer, list);
  writer.writeEndMarker();
  writer.writeEndMarker();
  return bytes;
}

void saveFilterListFile(const std::string& fileName, const TFilterListDocument& list) {
  saveFilterListBytes(fileName, storedListBytes(fileName, list));
}

void saveFilterListBytes(const std::string& fileName, std::string_view bytes) {
  // A save renames a new file over the target: a device or a named pipe would be replaced.
  if (const std::string problem = saveTargetProblem(fileName); !problem.empty()) {
    throw TStreamError("Cannot write file " + fileName + ": " + problem + "; nothing was saved");
  }
  std::string place = fileName;
  // lstat looks at the link itself, where stat would follow it. For a link, place becomes the path
  // it leads to, so the rename replaces that file and not the link. If no path can be resolved,
  // place stays the name given.
  struct stat link {};
  if (::lstat(fileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
      !resolvedPath(fileName).empty()) {
    place = resolvedPath(fileName);
  }
  // Renaming over a file that may not be written would replace it all the same.
  if (isNotWritable(place)) {
    throw TStreamError("Cannot create file " + fileName + ": " + systemReason(EACCES));
  }
  // Created in the folder of the target, since a rename works only within one file system. It is
  // declared outside the try block so that the handler can ask it for the error.
  TTempFile temp;
  try {
    temp.create(folderOf(place));
  } catch (const TFileError&) {
    throw TStreamError("Cannot create file " + fileName + ": " + systemReason(temp.error()));
  }
  TFileInfo info;
  const bool replacing = fileInfo(place, info) && !info.isFolder;
  // putInPlace runs only after the write has succeeded, so a failed write never reaches the
  // target. The info is passed only when there is a file to replace; for a new name it is null.
  if (!temp.write(bytes) || !temp.putInPlace(place, replacing ? &info : nullptr, false)) {
    throw TStreamError("Cannot write file " + fileName + ": " + systemReason(temp.error()));
  }
}

void readFilterListBytes(std::string_view bytes, bool insertMode, TFilterListDocument& list,
                         bool applyListSettings) {
  readAndPlace([bytes](TFilterListContents& contents) { readFilterList(bytes, contents); },
               insertMode, list, applyListSettings);
}

void readFilterListFile(const std::string& fileName, bool insertMode, TFilterListDocument& list,
                        bool applyListSettings) {
  readAndPlace(
      [&fileName](TFilterListContents& contents) { readFilterListFile(fileName, contents); },
      insertMode, list, applyListSettings);
}

} // namespace tessik
