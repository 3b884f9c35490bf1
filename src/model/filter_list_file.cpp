#include "model/filter_list_file.h"

#include "engine/text_lines.h"
#include "model/component_stream.h"
#include "model/entry_catalogue.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tessik {

namespace {

// Child records do not occur in filter list files; deeper nesting than this is damage.
constexpr int kMaxChildDepth = 16;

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

void TFilterList::write(TStreamWriter& writer) const {
  writer.writeSignature();
  writer.writeShortName("TFilterList");
  writer.writeShortName("");
  writeFilterList(writer);
  writer.writeEndMarker();
  writer.writeEndMarker();
}

void TFilterList::writeFilterList(TStreamWriter& writer) const {
  writer.writeShortName("FilterList");
  writer.writeListBegin();

  writeRecordStart(writer, "TVersion", "Version");
  writer.writeInteger(listBox.fileVersionNeeded());
  writer.writeText(commentsText(listBox.comments));
  writer.writeListBegin();
  for (const std::string& line : listBox.fileList) {
    writer.writeText(line);
  }
  writer.writeEndMarker();
  writer.writeEndMarker();
  writer.writeEndMarker();

  for (int i = 0; i < listBox.count(); ++i) {
    const TListObject& entry = listBox.entry(i);
    writeRecordStart(writer, entry.className(), entry.propertyName());
    entry.writeData(writer);
    writer.writeEndMarker();
    writer.writeEndMarker();
  }
  writer.writeEndMarker();
}

void TFilterList::read(TStreamReader& reader, bool apply) {
  applyListSettings = apply;
  fileVersion = 1;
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
      readFilterList(reader);
    } catch (const std::exception& e) {
      throwReadingError(component, property, e);
    }
  }
  reader.readEndMarker();
  skipChildren(reader, 0);
  reader.readEndMarker();
}

void TFilterList::readFilterList(TStreamReader& reader) {
  fileVersion = 1;
  reader.readListBegin();
  while (!reader.atEndMarker()) {
    std::string className = reader.readShortName();
    std::string componentName = reader.readShortName(); // empty in files this program writes
    const std::string& component = componentName.empty() ? className : componentName;
    if (sameName(className, "TVersion")) {
      readVersion(reader, component);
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
        entry->readData(reader, fileVersion);
      } catch (const std::exception& e) {
        throwReadingError(component, property, e);
      }
    }
    reader.readEndMarker();
    skipChildren(reader, 1);
    reader.readEndMarker();

    if (fileVersion <= 5 && entry->title() == "!!error!!") {
      continue;
    }
    bool isInput = dynamic_cast<TInputObject*>(entry.get()) != nullptr;
    bool isOutput = dynamic_cast<TOutputObject*>(entry.get()) != nullptr;
    if (!insertMode && isInput) {
      listBox.clearEntries();
    }
    if (insertMode && (isInput || isOutput)) {
      continue;
    }
    if (insertMode && listBox.selectedIndex() == 0 && listBox.count() > 1) {
      // Nothing goes in front of the input entry.
      listBox.setSelectedIndex(1);
    }
    if (listBox.selectedIndex() < 0) {
      listBox.appendEntry(std::move(entry));
    } else {
      listBox.insertEntry(listBox.selectedIndex(), std::move(entry));
    }
  }
  reader.readEndMarker();
}

void TFilterList::readVersion(TStreamReader& reader, const std::string& component) {
  while (!reader.atEndMarker()) {
    std::string property = reader.readShortName();
    try {
      if (!sameName(property, "Version")) {
        throw TStreamError(kPropertyDoesNotExist);
      }
      TVersion version;
      version.version = reader.readInteger();
      if (version.version > 3) {
        version.comments = reader.readText();
        reader.readListBegin();
        while (!reader.atEndMarker()) {
          version.fileList.push_back(reader.readText());
        }
        reader.readEndMarker();
      }
      fileVersion = version.version;
      if (applyListSettings) {
        listBox.comments = std::move(version.comments);
        listBox.fileList = std::move(version.fileList);
      }
    } catch (const std::exception& e) {
      throwReadingError(component, property, e);
    }
  }
  reader.readEndMarker();
  skipChildren(reader, 1);
  reader.readEndMarker();
}

void TFilterList::skipChildren(TStreamReader& reader, int depth) {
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
        entry->readData(reader, fileVersion);
      } catch (const std::exception& e) {
        throwReadingError(component, property, e);
      }
    }
    reader.readEndMarker();
    skipChildren(reader, depth + 1);
    reader.readEndMarker();
  }
}

std::string filterListBytes(const TFilterListDocument& listBox) {
  std::string bytes;
  TStreamWriter writer(bytes);
  TFilterList root(const_cast<TFilterListDocument&>(listBox), false);
  root.write(writer);
  return bytes;
}

void readFilterListBytes(std::string_view bytes, bool insertMode, TFilterListDocument& listBox,
                         bool applyListSettings) {
  TStreamReader reader(bytes);
  TFilterList root(listBox, insertMode);
  root.read(reader, applyListSettings);
}

void readFilterListFile(const std::string& fileName, bool insertMode, TFilterListDocument& listBox,
                        bool applyListSettings) {
  std::error_code error;
  std::ifstream in(fileName, std::ios::binary);
  if (!in || std::filesystem::is_directory(fileName, error)) {
    throw TStreamError("Cannot open file " + fileName);
  }
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // The stream layer throws its own exception for a failed read; callers expect ours.
    throw TStreamError(kStreamReadError);
  }
  if (in.bad()) {
    throw TStreamError(kStreamReadError);
  }
  in.close();
  readFilterListBytes(bytes, insertMode, listBox, applyListSettings);
}

void saveFilterListFile(const std::string& fileName, const TFilterListDocument& listBox) {
  std::string bytes = filterListBytes(listBox);
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw TStreamError("Cannot create file " + fileName);
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    throw TStreamError(kStreamWriteError);
  }
}

} // namespace tessik
