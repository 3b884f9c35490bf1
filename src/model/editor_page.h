#pragma once

#include "model/value_ranges.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The kinds of control an editor page holds.
enum class ControlKind {
  Label,
  Edit,
  Memo,
  CheckBox,
  RadioButton,
  RadioGroup,
  ComboBox,
  SpinEdit,
  Grid,
  Button
};

/// One control of an editor page, as data: the window builds its widget from it, and the entries
/// read and write the control by its name.
struct ControlLayout {
  std::string name;
  ControlKind kind = ControlKind::Edit;
  std::string caption; ///< label, check box, radio or group caption
  int minValue = 0;    ///< spin edits: the range, inclusive (the range of the field it shows)
  int maxValue = 0;
  int step = 1;                   ///< spin edits: the increment of one click
  std::vector<std::string> items; ///< radio groups and drop-downs
  bool readOnly = false;
  int columns = 0; ///< grids
  int rows = 0;

  static ControlLayout label(std::string name);
  static ControlLayout edit(std::string name, std::string caption = {});
  static ControlLayout memo(std::string name, bool readOnly);
  static ControlLayout checkBox(std::string name, std::string caption);
  static ControlLayout radioButton(std::string name, std::string caption);
  static ControlLayout radioGroup(std::string name, std::string caption,
                                  std::vector<std::string> items);
  static ControlLayout comboBox(std::string name, std::vector<std::string> items);
  /// Its range is that of the entry field it shows.
  static ControlLayout spinEdit(std::string name, int step = 1);
  static ControlLayout button(std::string name, std::string caption);
  static ControlLayout grid(std::string name, int columns, int rows);
};

/// One page of the editor notebook, named by a short lower-case word ("eol", "search", "map").
struct PageLayout {
  std::string name;
  std::vector<ControlLayout> controls;

  const ControlLayout* control(std::string_view controlName) const;
};

/// The editor notebook as the entries see it. The window implements it with real widgets, tests
/// with a fake that stores the values. Controls are named as in the page layouts; an item index
/// and a spin edit's value are both `value`, a check box's or radio button's state is `checked`.
class TEditorPage {
public:
  virtual ~TEditorPage() = default;

  virtual std::string text(std::string_view control) const = 0;
  virtual void setText(std::string_view control, std::string_view text) = 0;
  virtual bool checked(std::string_view control) const = 0;
  virtual void setChecked(std::string_view control, bool checked) = 0;
  virtual int value(std::string_view control) const = 0;
  virtual void setValue(std::string_view control, int value) = 0;
  virtual void setHint(std::string_view control, std::string_view hint) = 0;
  /// Grid cells, by column and row.
  virtual std::string cell(std::string_view control, int column, int row) const = 0;
  virtual void setCell(std::string_view control, int column, int row, std::string_view text) = 0;
  /// Brings the page of that name to the front of the notebook.
  virtual void activatePage(std::string_view pageName) = 0;
  /// Runs the window's routine that makes dependent controls follow (`setInputFileStatus`,
  /// `EOLdimming`...); `argument` is the routine's flag where it takes one.
  virtual void runHandler(std::string_view handler, bool argument) = 0;

  /// Sets a spin edit, keeping the value inside the control's range.
  void setSpinValue(std::string_view control, int value, const TValueRange& range);
  /// The entry's own value of a control that shows another (a spin edit's clamped one): a page
  /// that can tell the user's edits apart returns it from value() until the user changes the
  /// control, so showing an entry never changes it.
  virtual void keepEntryValue(std::string_view /*control*/, int /*value*/) {}
};

} // namespace tessik
