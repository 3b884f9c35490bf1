#pragma once

#include "model/list_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TEditorPage;
class TSettingsStore;
struct TFilterListContents;

/// A filter list as the window and the command line edit it: the ordered entries (the input
/// entry first and the output entry last in a complete list), each with the text its row shows,
/// the selected row, the file list, the comments, the file name and the changed mark. The
/// editor page, when one is attached, shows the selected entry. New input and output entries
/// start from the values remembered in `settings`, and committing the page remembers its values
/// there.
class TFilterListDocument {
public:
  explicit TFilterListDocument(TSettingsStore& settings);
  ~TFilterListDocument();

  TFilterListDocument(const TFilterListDocument&) = delete;
  TFilterListDocument& operator=(const TFilterListDocument&) = delete;

  // The rows.
  int count() const { return static_cast<int>(rows.size()); }
  TListObject& entry(int index) const { return *rows.at(index).entry; }
  /// The text the row shows: the entry's caption when it was placed or last committed.
  const std::string& rowText(int index) const { return rows.at(index).text; }
  void setRowText(int index, std::string text) { rows.at(index).text = std::move(text); }
  /// The selected row, or -1.
  int selectedIndex() const { return selected; }
  void setSelectedIndex(int index);
  TListObject* selectedEntry() const;

  /// Plain row operations (no commit, no changed mark): for readers of files.
  void clearEntries();
  void appendEntry(std::unique_ptr<TListObject> entry);
  /// Inserts before `index`; a selection at or after it moves down with its entry.
  void insertEntry(int index, std::unique_ptr<TListObject> entry);

  /// Where the entries remember their values.
  TSettingsStore& settings() const { return store; }

  // The editor page.
  void setEditorPage(TEditorPage* page) { editorPage = page; }
  TEditorPage* page() const { return editorPage; }

  /// Empties the list and puts a new input and a new output entry in it, the output entry
  /// selected; the list is untitled and unchanged.
  void resetFilterList();
  /// Commits the page, inserts the entry before the selected one (never before the input
  /// entry; at the end when nothing is selected), marks the list changed and shows the
  /// selection.
  void addFilter(std::unique_ptr<TListObject> entry);
  /// True when the selected row may be removed: neither the first nor the last.
  bool canRemoveSelected() const;
  /// Removes the selected row when allowed; the row that follows is selected. False when nothing
  /// was removed.
  bool removeSelected();
  /// True when the row at `from` may be dropped at `to` (`to` may be count(), below the last).
  bool canMove(int from, int to) const;
  /// Moves the row at `from` to the position `to`, selects it, marks the list changed and shows
  /// it. False when the move is refused.
  bool moveEntry(int from, int to);

  /// The list's text mode, which its input entry holds ("Windows" without one).
  TTextMode textMode() const;
  /// Sets the text mode of the input entry, if there is one.
  void setTextMode(TTextMode mode);
  /// The filter list file version the list needs: 13 unless an entry uses something newer.
  int fileVersionNeeded() const;
  /// Places what a filter list file held (taking its entries). Open: an input entry empties the
  /// list first, and the entries go in front of the selected one (at the end when nothing is
  /// selected). Insert: the input and output entries are left out, and the others go in front of
  /// the selected entry, never in front of the input entry. With `applyListSettings` a version
  /// record replaces the comments and the file list. No commit, no changed mark.
  void placeFileContents(TFilterListContents& contents, bool insertMode, bool applyListSettings);
  /// The first entry's problem (see TListObject::problem) with the entry's caption, or a
  /// conversion placed where it would read UTF-16 or UTF-32 bytes as text (wideTextProblem), or
  /// empty: a list with one must not be run.
  std::string firstProblem() const;
  /// Called with an entry's problem when the entry is committed, so the window can show it.
  std::function<void(const std::string&)> onEntryProblem;

  // The files to process and the comments.
  std::vector<std::string> fileList;
  /// The memo's text.
  std::string comments;

  // File name and changed mark.
  std::string filterListFileName;
  bool filterListChanged() const { return changed; }
  /// Stores the mark; the title follows.
  void setFilterListChanged(bool value);
  void setFilterListFileName(std::string name);
  /// "Tessik", then " - " and the name shownFilterListName gives, then " (modified)" when
  /// changed.
  std::string applicationTitle() const;
  /// Called with the new title whenever the name or the changed mark changes.
  std::function<void(const std::string&)> onTitleChanged;

private:
  struct Row {
    std::unique_ptr<TListObject> entry;
    std::string text;
  };
  void setApplicationTitle();

  std::vector<Row> rows;
  int selected = -1;
  bool changed = false;
  TEditorPage* editorPage = nullptr;
  TSettingsStore& store;
};

/// The name a title shows for the filter list file `fileName`: its name without folder, without
/// the recipe extension and without everything from the first ".FLL" (in any case) on.
std::string shownFilterListName(std::string_view fileName);

} // namespace tessik
