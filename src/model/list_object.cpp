#include "model/list_object.h"

#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/filter_list_document.h"
#include "shell/registry.h"

namespace tessik {

namespace {

std::string cut(std::string text, std::size_t maxLength) {
  if (maxLength > 0 && text.size() > maxLength) {
    text.resize(maxLength);
  }
  return text;
}

} // namespace

TListObject::~TListObject() = default;

void TListObject::saveFromEditor(TEditorPage& page) {
  saveBindings(page);
  rememberAll();
}

void TListObject::showInEditor(TEditorPage& page) {
  filling = true;
  showBindings(page);
  filling = false;
  if (!pageName().empty()) {
    page.activatePage(pageName());
  }
}

std::unique_ptr<TFilter> TListObject::add_filter(std::unique_ptr<TFilter> next,
                                                 const TChainContext&) {
  return next;
}

void TListObject::writeData(TStreamWriter&) const {}

void TListObject::readData(TStreamReader& reader, int fileVersion) {
  if (fileVersion < 6) {
    reader.readText();
  }
}

bool TListObject::hasChanged(const TEditorPage& page) const {
  if (filling) {
    return false;
  }
  return bindingsChanged(page);
}

bool TListObject::start_reg() {
  regKey = std::make_unique<TRegistryKey>();
  if (!regKey->isOpen()) {
    regKey.reset();
    return false;
  }
  return true;
}

void TListObject::stop_reg() {
  regKey.reset();
}

void TListObject::recallRemembered() {
  if (!regKey) {
    return;
  }
  for (const Binding& b : bindings()) {
    if (b.regName.empty()) {
      continue;
    }
    if (auto* flag = std::get_if<bool*>(&b.field)) {
      **flag = readRegBool(*regKey, b.regName, **flag);
    } else if (auto* number = std::get_if<std::int32_t*>(&b.field)) {
      **number = readRegInteger(*regKey, b.regName, **number);
    } else if (auto* text = std::get_if<std::string*>(&b.field)) {
      **text = readRegString(*regKey, b.regName, **text);
    }
  }
}

void TListObject::recallFromSettings() {
  if (start_reg()) {
    recallRemembered();
    stop_reg();
  }
}

void TListObject::rememberAll() {
  std::vector<Binding> bound = bindings();
  if (!start_reg()) {
    return;
  }
  for (const Binding& b : bound) {
    if (b.regName.empty()) {
      continue;
    }
    if (auto* flag = std::get_if<bool*>(&b.field)) {
      writeRegBool(*regKey, b.regName, **flag);
    } else if (auto* number = std::get_if<std::int32_t*>(&b.field)) {
      writeRegInteger(*regKey, b.regName, **number);
    } else if (auto* text = std::get_if<std::string*>(&b.field)) {
      writeRegString(*regKey, b.regName, **text);
    }
  }
  stop_reg();
}

void TListObject::showBindings(TEditorPage& page) {
  for (const Binding& b : bindings()) {
    if (b.control.empty()) {
      continue;
    }
    if (auto* flag = std::get_if<bool*>(&b.field)) {
      page.setChecked(b.control, **flag);
    } else if (auto* number = std::get_if<std::int32_t*>(&b.field)) {
      page.setSpinValue(pageName(), b.control, **number);
    } else if (auto* text = std::get_if<std::string*>(&b.field)) {
      page.setText(b.control, **text);
    }
  }
}

void TListObject::saveBindings(TEditorPage& page) {
  for (const Binding& b : bindings()) {
    if (b.control.empty()) {
      continue;
    }
    if (auto* flag = std::get_if<bool*>(&b.field)) {
      **flag = page.checked(b.control);
    } else if (auto* number = std::get_if<std::int32_t*>(&b.field)) {
      **number = page.value(b.control);
    } else if (auto* text = std::get_if<std::string*>(&b.field)) {
      **text = cut(page.text(b.control), b.maxLength);
    }
  }
}

bool TListObject::bindingsChanged(const TEditorPage& page) const {
  for (const Binding& b : const_cast<TListObject*>(this)->bindings()) {
    if (b.control.empty()) {
      continue;
    }
    if (auto* flag = std::get_if<bool*>(&b.field)) {
      if (page.checked(b.control) != **flag) {
        return true;
      }
    } else if (auto* number = std::get_if<std::int32_t*>(&b.field)) {
      if (page.value(b.control) != **number) {
        return true;
      }
    } else if (auto* text = std::get_if<std::string*>(&b.field)) {
      if (page.text(b.control) != **text) {
        return true;
      }
    }
  }
  return false;
}

void commitEditor(TFilterListDocument& list) {
  for (int i = 0; i < list.count(); ++i) {
    TListObject& shown = list.entry(i);
    if (!shown.inEditor) {
      continue;
    }
    shown.inEditor = false;
    if (list.page()) {
      shown.saveFromEditor(*list.page());
    }
    list.setRowText(i, shown.title());
    if (const std::string problem = shown.problem(); !problem.empty() && list.onEntryProblem) {
      list.onEntryProblem(problem);
    }
    return;
  }
}

void showSelectedEntry(TFilterListDocument& list) {
  commitEditor(list);
  if (list.selectedIndex() < 0 && list.count() > 1) {
    list.setSelectedIndex(1);
  }
  TListObject* selected = list.selectedEntry();
  if (!selected || selected->inEditor || !list.page()) {
    return;
  }
  selected->inEditor = true;
  selected->showInEditor(*list.page());
}

} // namespace tessik
