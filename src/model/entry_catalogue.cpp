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

// The base first; then the kinds in the order of their pages in the notebook.
const TEntryKind* const kKinds[] = {
    &TListObject::entryKind,          &TDescriptionObject::entryKind,
    &TStringObject::entryKind,        &TNumberObject::entryKind,
    &TEOLObject::entryKind,           &TLineNumberObject::entryKind,
    &TDeleteColumnsObject::entryKind, &THeadTailObject::entryKind,
    &TMathsObject::entryKind,         &TSortObject::entryKind,
    &TSearchObject::entryKind,        &TDuplicateObject::entryKind,
    &TSplitObject::entryKind,         &TMergeObject::entryKind,
    &TExecuteObject::entryKind,       &TInputObject::entryKind,
    &TOutputObject::entryKind,        &TCommentObject::entryKind,
    &TUserObject::entryKind,          &TCharsetObject::entryKind,
    &TInsertColumnObject::entryKind,  &TPatternObject::entryKind,
};

std::vector<PageLayout> buildPages() {
  std::vector<PageLayout> pages;
  for (const TEntryKind* kind : kKinds) {
    const std::unique_ptr<TListObject> shown = kind->readFromFile();
    for (const TPageDefinition& page : kind->pages) {
      PageLayout layout{std::string(page.name), page.controls()};
      for (ControlLayout& control : layout.controls) {
        if (control.kind != ControlKind::SpinEdit) {
          continue;
        }
        if (const std::optional<TValueRange> range = shown->controlRange(control.name)) {
          control.minValue = range->lowest;
          control.maxValue = range->highest;
        }
      }
      pages.push_back(std::move(layout));
    }
  }
  return pages;
}

} // namespace

std::span<const TEntryKind* const> entryKinds() {
  return kKinds;
}

const TEntryKind* findEntryKind(std::string_view className) {
  for (const TEntryKind* kind : kKinds) {
    if (sameName(kind->className, className)) {
      return kind;
    }
  }
  return nullptr;
}

std::unique_ptr<TListObject> createEntryFromFile(std::string_view className) {
  const TEntryKind* kind = findEntryKind(className);
  return kind ? kind->readFromFile() : nullptr;
}

const std::vector<PageLayout>& editorPages() {
  static const std::vector<PageLayout> pages = buildPages();
  return pages;
}

const PageLayout* findPage(std::string_view pageName) {
  for (const PageLayout& page : editorPages()) {
    if (page.name == pageName) {
      return &page;
    }
  }
  return nullptr;
}

std::vector<TNamedEntry> entryNames() {
  std::vector<TNamedEntry> names;
  for (const TEntryKind* kind : kKinds) {
    names.push_back({kind->name, kind, std::nullopt});
    if (kind->variants) {
      for (const TEntryVariant& variant : kind->variants()) {
        names.push_back({variant.name, kind, variant.tag});
      }
    }
  }
  return names;
}

} // namespace tessik
