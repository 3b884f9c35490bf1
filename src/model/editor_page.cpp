#include "model/editor_page.h"

namespace tessik {

namespace {

ControlLayout control(std::string name, ControlKind kind, std::string caption = {}) {
  ControlLayout c;
  c.name = std::move(name);
  c.kind = kind;
  c.caption = std::move(caption);
  return c;
}

} // namespace

ControlLayout ControlLayout::label(std::string name) {
  return control(std::move(name), ControlKind::Label);
}

ControlLayout ControlLayout::edit(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::Edit, std::move(caption));
}

ControlLayout ControlLayout::memo(std::string name, bool readOnly) {
  ControlLayout c = control(std::move(name), ControlKind::Memo);
  c.readOnly = readOnly;
  return c;
}

ControlLayout ControlLayout::checkBox(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::CheckBox, std::move(caption));
}

ControlLayout ControlLayout::radioButton(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::RadioButton, std::move(caption));
}

ControlLayout ControlLayout::radioGroup(std::string name, std::string caption,
                                        std::vector<std::string> items) {
  ControlLayout c = control(std::move(name), ControlKind::RadioGroup, std::move(caption));
  c.items = std::move(items);
  return c;
}

ControlLayout ControlLayout::comboBox(std::string name, std::vector<std::string> items) {
  ControlLayout c = control(std::move(name), ControlKind::ComboBox);
  c.items = std::move(items);
  return c;
}

ControlLayout ControlLayout::spinEdit(std::string name, int step) {
  ControlLayout c = control(std::move(name), ControlKind::SpinEdit);
  c.step = step;
  return c;
}

ControlLayout ControlLayout::button(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::Button, std::move(caption));
}

ControlLayout ControlLayout::grid(std::string name, int columns, int rows) {
  ControlLayout c = control(std::move(name), ControlKind::Grid);
  c.columns = columns;
  c.rows = rows;
  return c;
}

// Compares names exactly, upper and lower case included, and returns null when the page has no
// such control. The pointer leads into `controls`, so changing that vector may invalidate it.
const ControlLayout* PageLayout::control(std::string_view controlName) const {
  for (const ControlLayout& c : controls) {
    if (c.name == controlName) {
      return &c;
    }
  }
  return nullptr;
}

void TEditorPage::setSpinValue(std::string_view control, int value, const TValueRange& range) {
  setValue(control, range.clamp(value));
  keepEntryValue(control, value);
}

} // namespace tessik
