#include "model/filter_list_document.h"

#include "model/charset_entry.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/recipe_file.h"
#include "platform/code_page.h"
#include "platform/path.h"

#include <algorithm>

namespace tessik {

TFilterListDocument::TFilterListDocument(TSettingsStore& settings) : store(settings) {}
TFilterListDocument::~TFilterListDocument() = default;

// An index outside the rows clears the selection, so `selected` can be used as an index whenever
// it is not negative.
void TFilterListDocument::setSelectedIndex(int index) {
  selected = (index >= 0 && index < count()) ? index : -1;
}

TListObject* TFilterListDocument::selectedEntry() const {
  return selected >= 0 ? rows[selected].entry.get() : nullptr;
}

void TFilterListDocument::clearEntries() {
  rows.clear();
  selected = -1;
}

void TFilterListDocument::appendEntry(std::unique_ptr<TListObject> entry) {
  // The title is taken before the entry is moved into the row, since `entry` is null afterwards.
  std::string text = entry->title();
  rows.push_back({std::move(entry), std::move(text)});
}

void TFilterListDocument::insertEntry(int index, std::unique_ptr<TListObject> entry) {
  if (index < 0 || index > count()) {
    index = count();
  }
  std::string text = entry->title();
  rows.insert(rows.begin() + index, Row{std::move(entry), std::move(text)});
  // Keeps the same entry selected: with row 1 selected, an insert at 1 makes the selection 2.
  if (selected >= index) {
    ++selected;
  }
}

// With the selection cleared, both addFilter calls append, which puts input at 0 and output at 1.
// They also set the changed mark, so it is cleared after them. Comments and file list stay as they
// are.
void TFilterListDocument::resetFilterList() {
  clearEntries();
  addFilter(std::make_unique<TInputObject>(store));
  addFilter(std::make_unique<TOutputObject>(store));
  setSelectedIndex(1);
  filterListFileName.clear();
  setFilterListChanged(false);
  setApplicationTitle();
  showSelectedEntry(*this);
}

void TFilterListDocument::addFilter(std::unique_ptr<TListObject> entry) {
  commitShownEntry(*this);
  if (selected < 0) {
    appendEntry(std::move(entry));
  } else {
    if (selected == 0 && count() > 1) {
      selected = 1;
    }
    insertEntry(selected, std::move(entry));
  }
  setFilterListChanged(true);
  showSelectedEntry(*this);
}

bool TFilterListDocument::canRemoveSelected() const {
  return selected > 0 && selected < count() - 1;
}

bool TFilterListDocument::removeSelected() {
  if (!canRemoveSelected()) {
    return false;
  }
  commitShownEntry(*this);
  int position = selected;
  rows.erase(rows.begin() + position);
  selected = -1;
  setSelectedIndex(position);
  showSelectedEntry(*this);
  setFilterListChanged(true);
  return true;
}

bool TFilterListDocument::canMove(int from, int to) const {
  // Only the entries between the input and the output move, and only to places between them.
  int last = count() - 1;
  // With five rows, positions 1 to 3 qualify for both values.
  return from > 0 && from < last && to > 0 && to < last;
}

bool TFilterListDocument::moveEntry(int from, int to) {
  if (!canMove(from, to)) {
    return false;
  }
  commitShownEntry(*this);
  Row moved = std::move(rows[from]);
  rows.erase(rows.begin() + from);
  rows.insert(rows.begin() + to, std::move(moved));
  selected = to;
  setFilterListChanged(true);
  showSelectedEntry(*this);
  return true;
}

void TFilterListDocument::placeFileContents(TFilterListContents& contents, bool insertMode,
                                            bool applyListSettings) {
  // A file without a version record leaves the present comments and file list alone.
  if (applyListSettings && contents.version) {
    comments = std::move(contents.version->comments);
    fileList = std::move(contents.version->fileList);
  }
  for (std::unique_ptr<TListObject>& entry : contents.entries) {
    const bool isInput = dynamic_cast<TInputObject*>(entry.get()) != nullptr;
    const bool isOutput = dynamic_cast<TOutputObject*>(entry.get()) != nullptr;
    if (!insertMode && isInput) {
      // This also clears the selection, so the entries that follow are appended in file order.
      clearEntries();
    }
    if (insertMode && (isInput || isOutput)) {
      continue;
    }
    if (insertMode && selected == 0 && count() > 1) {
      // Nothing goes in front of the input entry.
      setSelectedIndex(1);
    }
    if (selected < 0) {
      appendEntry(std::move(entry));
    } else {
      // The selection moves down with each insert, so the file's order is kept: with row 1
      // selected, the first entry goes to 1 and the next to 2.
      insertEntry(selected, std::move(entry));
    }
  }
  // What is left are moved-out pointers and the input and output entries skipped by an insert,
  // which are destroyed here.
  contents.entries.clear();
}

TTextMode TFilterListDocument::textMode() const {
  // Only row 0 is looked at, and the count is tested first because entry() throws on an empty
  // list.
  if (count() > 0)
    if (const auto* input = dynamic_cast<const TInputObject*>(&entry(0)))
      return input->mode();
  return TTextMode::Windows;
}

void TFilterListDocument::setTextMode(TTextMode mode) {
  if (count() > 0)
    if (auto* input = dynamic_cast<TInputObject*>(&entry(0)))
      input->textMode = static_cast<std::int32_t>(mode);
}

int TFilterListDocument::fileVersionNeeded() const {
  // The floor: entries that need less than 13 do not lower it, and one that needs 14 raises the
  // result to 14.
  int version = 13;
  for (const Row& row : rows)
    version = std::max(version, row.entry->fileVersionNeeded());
  return version;
}

std::string TFilterListDocument::firstProblem() const {
  for (const Row& row : rows) {
    const std::string problem = row.entry->problem(textMode());
    if (!problem.empty())
      return row.entry->title() + ": " + problem;
  }
  return wideTextProblem(*this);
}

void TFilterListDocument::setFilterListChanged(bool value) {
  // Setting the same value again does not call the title hook.
  if (value != changed) {
    changed = value;
    setApplicationTitle();
  }
}

void TFilterListDocument::setFilterListFileName(std::string name) {
  filterListFileName = std::move(name);
  setApplicationTitle();
}

std::string shownFilterListName(std::string_view fileName) {
  std::string name(extractFileName(fileName));
  if (isRecipeFileName(name))
    name.resize(name.size() - kRecipeExtension.size());
  std::string upper;
  ansiCodePage().appendUpper(name, upper);
  std::size_t at = upper.find(".FLL");
  if (at != std::string::npos) {
    name.resize(at);
  }
  return name;
}

std::string TFilterListDocument::applicationTitle() const {
  std::string title = "Tessik";
  if (!filterListFileName.empty()) {
    title += " - " + shownFilterListName(filterListFileName);
  }
  if (changed) {
    title += " (modified)";
  }
  return title;
}

void TFilterListDocument::setApplicationTitle() {
  if (onTitleChanged) {
    onTitleChanged(applicationTitle());
  }
}

} // namespace tessik
