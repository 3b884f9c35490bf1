#pragma once

#include "engine/filter.h"
#include "model/entry_kind.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tessik {

class TListObject;
class TSettingsStore;
struct TChainContext;
struct TEntryKind;

/// The window menus that add entries, in the menu bar's order.
enum class TWindowMenu { None, Convert, Add, Remove, Email, Special };

/// One built-in conversion: a `TDescriptionObject` of this `id`. The row is all there is to it:
/// its name, the caption and explanation the entry shows, the switch that adds it on the command
/// line, the window menu that holds it and the one filter it builds. Adding a conversion is adding
/// a row (and, when a menu holds it, its place in `menuItems`).
struct TConversion {
  /// Builds for the list's text mode (conversions of bytes ignore it) and the memory a run may
  /// hold.
  using Builder = std::unique_ptr<TFilter> (*)(std::unique_ptr<TFilter> next,
                                               const TChainContext& context);

  std::int32_t id;
  std::string_view name; ///< stable: lower case, words joined by '-' ("base64-decode")
  std::string_view title;
  std::string_view text;              ///< the explanation, up to the note it shares with others
  std::string_view note;              ///< appended to `text`; empty for most
  std::string_view commandLineSwitch; ///< upper case, as "/CU"; empty when no switch adds it
  /// The menu whose items add it; None for a conversion kept only so that old lists still read.
  TWindowMenu menu;
  Builder build; ///< puts the conversion's filter in front of `next`
  /// Its filter draws from the program-wide random generator, so the inputs of a run must go
  /// through one chain, one after the other.
  bool carriesAcrossInputs = false;
  /// Whether its filter works line by line, so that a file cut at line ends may be converted in
  /// pieces on several threads.
  TLineWork lineWork = TLineWork::AcrossLines;

  /// The explanation shown on the entry's page.
  std::string description() const;
  /// False for a conversion that neither a menu nor a switch offers (old lists only).
  bool offered() const { return menu != TWindowMenu::None || !commandLineSwitch.empty(); }
};

/// Every built-in conversion, by rising id.
std::span<const TConversion> conversions();
/// The conversion of that id, or null.
const TConversion* findConversion(std::int32_t id);
/// The conversion added by that switch (upper case, as "/CU"), or null.
const TConversion* findConversionBySwitch(std::string_view commandLineSwitch);
/// The highest id in use.
std::int32_t lastConversionId();

/// One item of the window's menus that adds an entry. Captions are Windows-1252 bytes with '&'
/// before the accelerator letter, as the window shows them once converted.
struct TMenuItem {
  TWindowMenu menu;
  std::string_view submenu; ///< caption of the submenu holding the item; empty: the menu itself
  std::string_view caption;
  const TEntryKind* kind;
  std::int32_t tag; ///< the variant: the conversion id or the value fixed at creation; 0 for none
  std::string_view shortcut;   ///< in portable key sequence text ("Ctrl+E"); empty for none
  std::string_view toolButton; ///< hint of the tool button that adds the same entry; or empty
  bool separatorBefore;        ///< a separator stands between this item and the one before
};

/// The items of the menus "&Convert", "&Add", "&Remove", "&Email" and "&Special", menu after
/// menu, each menu's items in their order.
std::span<const TMenuItem> menuItems();
/// The caption of the menu in the menu bar ("&Convert"); empty for None.
std::string_view menuCaption(TWindowMenu menu);
/// A new entry of the item's kind, made by the kind's new-entry constructor: it starts from the
/// values its kind last had in `settings`, where the kind remembers values.
std::unique_ptr<TListObject> newEntry(const TMenuItem& item, TSettingsStore& settings);

} // namespace tessik
