#pragma once

#include "engine/filter.h"
#include "shell/registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessik {

class TEditorPage;
class TStreamReader;
class TStreamWriter;
class TFilterListDocument;

/// What a chain needs from the window besides the entries: the file list the input end reads.
struct TChainContext {
  std::vector<std::string> fileList;
};

/// Tag of the file constructors: every field zero, false or empty, no settings read.
struct FromFile {};
inline constexpr FromFile fromFile{};

/// The length of the short texts of the stream and of some edits.
inline constexpr std::size_t kShortTextLength = 255;

/// One entry of a filter list: a conversion step with its settings. It gives its caption, shows
/// its settings on its editor page and takes them back, builds its filters in front of a chain,
/// writes and reads its fields in a filter list file, and remembers the values last committed
/// from its page so that the next new entry of its kind starts from them. A new entry starts from
/// its kind's defaults, overlaid with the remembered values when the settings store opens; an
/// entry read from a file starts from zero values and takes the file's, touching no settings.
///
/// The base itself is the "unknown entry" of old files: its caption is "!!error!!".
class TListObject {
public:
  TListObject() = default;
  virtual ~TListObject();

  TListObject(const TListObject&) = delete;
  TListObject& operator=(const TListObject&) = delete;

  /// The class name written to files.
  virtual std::string_view className() const { return "TListObject"; }
  /// The one property under which the kind streams its fields.
  virtual std::string_view propertyName() const { return "ListObject"; }
  /// The editor page that shows the kind; empty for none.
  virtual std::string_view pageName() const { return {}; }

  /// Copies the page's controls into the fields, then remembers the remembered fields.
  virtual void saveFromEditor(TEditorPage& page);
  /// Writes the fields into the page (with `filling` raised) and brings the page to the front.
  virtual void showInEditor(TEditorPage& page);
  /// The caption in the filter list.
  virtual std::string title() const { return "!!error!!"; }
  /// Builds this entry's filters in front of `next` and returns the new head (`next` itself
  /// when the entry builds nothing). Every value is handed over by copy.
  virtual std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                              const TChainContext& context);
  virtual void writeData(TStreamWriter& writer) const;
  /// Reads the kind's values; files older than version 6 start with one text that is skipped.
  virtual void readData(TStreamReader& reader, int fileVersion);
  /// True when a control of the page differs from its field; false while `filling`.
  virtual bool hasChanged(const TEditorPage& page) const;
  /// True when the entry's filters carry something from one input of a run to the next (a
  /// merge, the external program's fixed files, the program-wide random generator), so that the
  /// inputs must go through one chain, one after the other.
  virtual bool carriesAcrossInputs() const { return false; }

  bool inEditor = false;
  bool filling = false;

protected:
  /// A field tied to a page control and, when `regName` is not empty, to a remembered value.
  struct Binding {
    std::string_view control;
    std::string_view regName;
    std::variant<bool*, std::int32_t*, std::string*> field;
    std::size_t maxLength = 0; ///< texts taken from the page are cut to this length (0: no cut)
  };
  /// The kind's bound fields in field order.
  virtual std::vector<Binding> bindings() { return {}; }

  /// Opens the settings key; true when it is open.
  bool start_reg();
  /// Closes the settings key.
  void stop_reg();
  /// Reads every remembered field, with the field's present value as the default. Call with the
  /// key open (between start_reg and stop_reg).
  void recallRemembered();
  /// Opens the key, reads every remembered field over the defaults already in place, closes it.
  /// Without a settings store the defaults stay.
  void recallFromSettings();
  /// Writes every remembered field; opens and closes the key itself.
  void rememberAll();

  /// The standard steps of showing, saving and comparing over `bindings()`.
  void showBindings(TEditorPage& page);
  void saveBindings(TEditorPage& page);
  bool bindingsChanged(const TEditorPage& page) const;

  std::unique_ptr<TRegistryKey> regKey;
};

/// Writes the page back into the entry that is shown, and updates its row's text.
void commitEditor(TFilterListDocument& list);
/// Commits, selects the second entry when nothing is selected, and shows the selected entry.
void showSelectedEntry(TFilterListDocument& list);

} // namespace tessik
