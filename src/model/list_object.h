#pragma once

#include "engine/filter.h"
#include "io/file_input.h"
#include "model/entry_kind.h"
#include "model/settings_store.h"
#include "model/value_ranges.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tessik {

class TEditorPage;
class TStreamReader;
class TStreamWriter;
class TFilterListDocument;

/// What a chain needs from the window besides the entries: the file list the input end reads,
/// the list's text mode, which every conversion of text follows, and how the run collects its
/// files.
struct TChainContext {
  std::vector<std::string> fileList;
  TTextMode textMode = TTextMode::Windows;
  /// Megabytes a sort may hold in memory before it uses temporary files (the setting
  /// sortMegabytes); 0: a quarter of the physical memory.
  std::int32_t sortMegabytes = 0;
  TCollectOptions collect;
};

/// The length of the short texts of the stream and of some edits.
inline constexpr std::size_t kShortTextLength = 255;

/// A value a field takes when the file it is read from is too old to hold it.
using TFieldValue = std::variant<bool, std::int32_t, std::string>;

/// One field of an entry kind, listed once: the page control that shows it, the name it is
/// remembered under, and how files hold it. The list of a kind's fields drives showing, taking
/// back from the page, comparing, remembering, recalling, writing and reading.
template <bool Const> struct TBasicField {
  template <class T> using Ref = std::conditional_t<Const, const T*, T*>;

  std::variant<Ref<bool>, Ref<std::int32_t>, Ref<std::string>> value;
  std::string_view control = {};         ///< the page control; empty: not on the page
  std::string_view remembered = {};      ///< the settings name; empty: not remembered
  std::optional<TValueRange> range = {}; ///< the values its spin edit offers
  int gridRow = 0; ///< above 0: the row of the `control` grid whose replacement cell shows it
  std::size_t maxLength = 0; ///< texts from the page or a file are cut to this length (0: no cut)
  bool streamed = true;      ///< written to and read from filter list files
  int sinceVersion = 0; ///< files of an older version lack it: it takes the value `absent` gives
  TFieldValue (*absent)() = nullptr; ///< null: zero, false or empty
  int skippedTextsBelow = 0;         ///< files of an older version hold two texts after it, skipped
  int joinedTextBelow = 0; ///< files of an older version hold it as two texts, joined by ' '
  /// Its name in recipes and in --add=KIND,NAME=VALUE: lower case, words joined by '-'.
  std::string_view name = {};
  /// The names of an integer's values 0, 1, ... (other values are written as numbers), or of a
  /// boolean's false and true (without them a boolean is "yes" or "no").
  std::span<const std::string_view> choices = {};
  /// It holds the value fixed when the entry is made, which the kind's variants name.
  bool variant = false;
  /// The generic form names it only where it differs from a new entry's (each of a map's 256
  /// replacements).
  bool namedWhenChanged = false;
};
using TField = TBasicField<false>;
using TConstField = TBasicField<true>;
using TFieldList = std::vector<TField>;
using TConstFieldList = std::vector<TConstField>;
/// The field list of `self`, mutable or not as `self` is.
template <class Self> using TFieldListOf = std::vector<TBasicField<std::is_const_v<Self>>>;

/// One entry of a filter list: a conversion step with its settings. It gives its caption, shows
/// its settings on its editor page and takes them back, builds its filters in front of a chain,
/// writes and reads its fields in a filter list file, and remembers the values last committed
/// from its page so that the next new entry of its kind starts from them. A new entry starts from
/// its kind's defaults, overlaid with the values remembered in the store it is handed; an entry
/// read from a file starts from zero values and takes the file's, touching no settings.
///
/// The base itself is the "unknown entry" of old files: its caption is "!!error!!".
class TListObject {
public:
  TListObject() = default;
  explicit TListObject(FromFile) {}
  virtual ~TListObject();

  TListObject(const TListObject&) = delete;
  TListObject& operator=(const TListObject&) = delete;

  /// The base's row in the table of kinds: the unknown entry of old files.
  static const TEntryKind entryKind;
  /// The row of the entry's kind.
  virtual const TEntryKind& kind() const { return entryKind; }
  /// The class name written to files.
  std::string_view className() const { return kind().className; }
  /// The one property under which the kind streams its fields.
  std::string_view propertyName() const { return kind().propertyName; }
  /// The editor page that shows the entry: its kind's usual one; empty for none.
  virtual std::string_view pageName() const;

  /// Copies the page's controls into the fields, then remembers the remembered fields in
  /// `settings`.
  virtual void takeFromPage(TEditorPage& page, TSettingsStore& settings);
  /// Writes the fields into the page (with `fillingPage` raised) and brings the page to the front.
  virtual void showOnPage(TEditorPage& page);
  /// The caption in the filter list.
  virtual std::string title() const { return "!!error!!"; }
  /// Builds this entry's filters in front of `next` and returns the new head (`next` itself
  /// when the entry builds nothing). Every value is handed over by copy.
  virtual std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                                const TChainContext& context);
  /// The input end this entry puts at the head of a run's chain, in front of `next`; null for
  /// every kind but the input entry.
  virtual std::unique_ptr<TGenericInput> buildInput(std::unique_ptr<TFilter> next,
                                                    const TChainContext& context);
  /// True when the results this entry writes replace the files the run reads (an output entry
  /// writing files in place).
  virtual bool replacesInputs() const { return false; }
  /// Writes the streamed fields in order.
  virtual void writeFields(TStreamWriter& writer) const;
  /// Reads the streamed fields in order; files older than version 6 start with one text that is
  /// skipped.
  virtual void readFields(TStreamReader& reader, int fileVersion);
  /// True when a control of the page differs from its field; false while `fillingPage`.
  virtual bool differsFromPage(const TEditorPage& page) const;
  /// The kind's fields in the order files hold them.
  TFieldList fieldList() { return fields(); }
  TConstFieldList fieldList() const { return fields(); }

  /// True when the entry's filters carry something from one input of a run to the next (a
  /// merge, the external program's fixed files, the program-wide random generator), so that the
  /// inputs must go through one chain, one after the other.
  virtual bool carriesAcrossInputs() const { return false; }
  /// Whether the entry's filters work line by line, and nothing they report depends on more than
  /// a line, so that an input cut at line ends may be converted in pieces apart.
  virtual TLineWork lineWork() const { return TLineWork::AcrossLines; }

  /// The filter list file version that can hold this entry as it is: 13, the version every list
  /// of the original format is written in, unless the entry uses something that came later.
  virtual int fileVersionNeeded() const { return 13; }
  /// What keeps the entry from running as the user means it in a list of that text mode (a
  /// pattern that does not compile), in the user's words; empty when nothing does.
  virtual std::string problem(TTextMode) const { return {}; }

  /// The range of the field shown in `control`, if it has one.
  std::optional<TValueRange> controlRange(std::string_view control) const;
  /// "" when every value a run would refuse lies in its range; otherwise the message, for
  /// example "Centre in width of 151454208: width 151454208 is out of range 1..100000".
  std::string rangeProblem() const;

  /// Sets every remembered field to its value in `settings`, where one is stored.
  void recall(TSettingsStore& settings);
  /// Stores every remembered field in `settings`.
  void remember(TSettingsStore& settings) const;

  /// Its values are the ones on the page; one entry of a list at a time.
  bool shownOnPage = false;
  /// Raised while showOnPage writes the page: what it puts there is no change.
  bool fillingPage = false;

protected:
  /// The kind's fields in the order files hold them; both lists name the same fields.
  virtual TFieldList fields() { return {}; }
  virtual TConstFieldList fields() const { return {}; }

  /// Writes every field shown on the page into its control.
  void showFields(TEditorPage& page) const;
  /// Takes every field shown on the page from its control.
  void takeFields(const TEditorPage& page);
};

/// True when every entry of the list works line by line, the one conversion that may move line
/// ends is the last, and none carries anything from one input to the next: a file cut at line ends
/// may then be converted in pieces on several threads.
bool splitsAtLineEnds(const TFilterListDocument& list);

/// Writes the page back into the entry that is shown, and updates its row's text.
void commitShownEntry(TFilterListDocument& list);
/// Commits, selects the second entry when nothing is selected, and shows the selected entry.
void showSelectedEntry(TFilterListDocument& list);

} // namespace tessik
