/*
 * Turns a class name into a new entry object through one table that pairs names with maker
 * functions. `createEntryFromFile` scans the table and `entryClassNames` copies the names from it
 * in the same order, so a kind added there reaches both.
 */
#include "model/entry_catalogue.h"

#include "model/buffer_byte_entries.h"
#include "model/charset_entry.h"
#include "model/component_stream.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"

namespace tessik {

namespace {

using Maker = std::unique_ptr<TListObject> (*)();

// Gives each entry class a plain function of the one `Maker` type. `T` needs a constructor that
// takes the `fromFile` tag.
template <class T> std::unique_ptr<TListObject> makeFromFile() {
  return std::make_unique<T>(fromFile);
}

// The base class is made by its default constructor, so the template doesn't fit it.
std::unique_ptr<TListObject> makeBase() {
  return std::make_unique<TListObject>();
}

struct Kind {
  std::string_view className;
  Maker make;
};

// The first matching row wins, so names must differ by more than upper and lower case.
const Kind kKinds[] = {
    {"TListObject", makeBase},
    {"TInputObject", makeFromFile<TInputObject>},
    {"TOutputObject", makeFromFile<TOutputObject>},
    {"TDescriptionObject", makeFromFile<TDescriptionObject>},
    {"TNumberObject", makeFromFile<TNumberObject>},
    {"TStringObject", makeFromFile<TStringObject>},
    {"TLineNumberObject", makeFromFile<TLineNumberObject>},
    {"THeadTailObject", makeFromFile<THeadTailObject>},
    {"TSortObject", makeFromFile<TSortObject>},
    {"TMathsObject", makeFromFile<TMathsObject>},
    {"TDeleteColumnsObject", makeFromFile<TDeleteColumnsObject>},
    {"TSearchObject", makeFromFile<TSearchObject>},
    {"TEOLObject", makeFromFile<TEOLObject>},
    {"TUserObject", makeFromFile<TUserObject>},
    {"TMergeObject", makeFromFile<TMergeObject>},
    {"TSplitObject", makeFromFile<TSplitObject>},
    {"TDuplicateObject", makeFromFile<TDuplicateObject>},
    {"TExecuteObject", makeFromFile<TExecuteObject>},
    {"TCommentObject", makeFromFile<TCommentObject>},
    {"TInsertColumnObject", makeFromFile<TInsertColumnObject>},
    {"TPatternObject", makeFromFile<TPatternObject>},
    {"TCharsetObject", makeFromFile<TCharsetObject>}, // from version 14
};

} // namespace

std::unique_ptr<TListObject> createEntryFromFile(std::string_view className) {
  for (const Kind& kind : kKinds) {
    if (sameName(kind.className, className)) {
      return kind.make();
    }
  }
  return nullptr;
}

const std::vector<std::string_view>& entryClassNames() {
  // Filled once, on the first call. The views point at string literals, so they outlive the
  // vector.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const Kind& kind : kKinds) {
      all.push_back(kind.className);
    }
    return all;
  }();
  return names;
}

} // namespace tessik
