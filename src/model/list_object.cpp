#include "model/list_object.h"

#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/filter_list_document.h"

namespace tessik {

namespace {

// The three value kinds, each operation once per kind; the field lists pick by overload.

void show(TEditorPage& page, const TConstField& f, bool v) {
  page.setChecked(f.control, v);
}
void show(TEditorPage& page, const TConstField& f, std::int32_t v) {
  if (f.range) {
    page.setSpinValue(f.control, v, *f.range);
  } else {
    page.setValue(f.control, v);
  }
}
void show(TEditorPage& page, const TConstField& f, const std::string& v) {
  if (f.gridRow > 0) {
    page.setCell(f.control, 2, f.gridRow, v);
  } else {
    page.setText(f.control, v);
  }
}

template <bool Const>
bool shown(const TEditorPage& page, const TBasicField<Const>& f, const bool*) {
  // The unnamed pointer only picks the overload by its type and is not read.
  return page.checked(f.control);
}
template <bool Const>
std::int32_t shown(const TEditorPage& page, const TBasicField<Const>& f, const std::int32_t*) {
  return page.value(f.control);
}
template <bool Const>
std::string shown(const TEditorPage& page, const TBasicField<Const>& f, const std::string*) {
  return f.gridRow > 0 ? page.cell(f.control, 2, f.gridRow) : page.text(f.control);
}

void cut(std::string& text, std::size_t maxLength) {
  if (maxLength > 0 && text.size() > maxLength) {
    text.resize(maxLength);
  }
}
void cut(bool&, std::size_t) {}
void cut(std::int32_t&, std::size_t) {}

void write(TStreamWriter& writer, bool v) {
  writer.writeBool(v);
}
void write(TStreamWriter& writer, std::int32_t v) {
  writer.writeInteger(v);
}
void write(TStreamWriter& writer, const std::string& v) {
  writer.writeText(v);
}

void read(TStreamReader& reader, bool& v) {
  v = reader.readBool();
}
void read(TStreamReader& reader, std::int32_t& v) {
  v = reader.readInteger();
}
void read(TStreamReader& reader, std::string& v) {
  v = reader.readText();
}

// The order matters, as each step consumes the stream. A field newer than the file reads nothing.
// Below joinedTextBelow a text is stored in two parts, joined here with a space; below
// skippedTextsBelow two more texts follow and must be read past to reach the next field. The cut
// comes last, so it limits the joined text.
template <class T> void read(TStreamReader& reader, int fileVersion, const TField& f, T& v) {
  if (fileVersion < f.sinceVersion) {
    const TFieldValue absent = f.absent ? f.absent() : TFieldValue();
    const T* given = std::get_if<T>(&absent);
    v = given ? *given : T{};
    return;
  }
  read(reader, v);
  if constexpr (std::is_same_v<T, std::string>) {
    if (fileVersion < f.joinedTextBelow) {
      v += ' ';
      v += reader.readText();
    }
  }
  if (fileVersion < f.skippedTextsBelow) {
    reader.readText();
    reader.readText();
  }
  cut(v, f.maxLength);
}

} // namespace

const TEntryKind TListObject::entryKind = {
    .name = "unknown",
    .className = "TListObject",
    .propertyName = "ListObject",
    .readFromFile = readFromFile<TListObject>,
};

TListObject::~TListObject() = default;

std::string_view TListObject::pageName() const {
  return kind().pages.empty() ? std::string_view() : kind().pages.front().name;
}

void TListObject::takeFromPage(TEditorPage& page, TSettingsStore& settings) {
  takeFields(page);
  remember(settings);
}

void TListObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  fillingPage = false;
  if (!pageName().empty()) {
    page.activatePage(pageName());
  }
}

std::unique_ptr<TFilter> TListObject::buildFilters(std::unique_ptr<TFilter> next,
                                                   const TChainContext&) {
  return next;
}

std::unique_ptr<TGenericInput> TListObject::buildInput(std::unique_ptr<TFilter>,
                                                       const TChainContext&) {
  return nullptr;
}

void TListObject::writeFields(TStreamWriter& writer) const {
  for (const TConstField& f : fields()) {
    if (f.streamed) {
      std::visit([&](const auto* v) { write(writer, *v); }, f.value);
    }
  }
}

void TListObject::readFields(TStreamReader& reader, int fileVersion) {
  if (fileVersion < 6) {
    reader.readText();
  }
  for (const TField& f : fields()) {
    if (f.streamed) {
      std::visit([&](auto* v) { read(reader, fileVersion, f, *v); }, f.value);
    }
  }
}

bool TListObject::differsFromPage(const TEditorPage& page) const {
  if (fillingPage) {
    return false;
  }
  for (const TConstField& f : fields()) {
    if (!f.control.empty() &&
        std::visit([&](const auto* v) { return shown(page, f, v) != *v; }, f.value)) {
      return true;
    }
  }
  return false;
}

std::optional<TValueRange> TListObject::controlRange(std::string_view control) const {
  for (const TConstField& f : fields()) {
    if (f.range && f.control == control) {
      return f.range;
    }
  }
  return std::nullopt;
}

std::string TListObject::rangeProblem() const {
  for (const TConstField& f : fields()) {
    const auto* const* number = std::get_if<const std::int32_t*>(&f.value);
    if (!f.range || f.range->refusedAs.empty() || !number || f.range->holds(**number)) {
      continue;
    }
    return title() + ": " + std::string(f.range->refusedAs) + " " + std::to_string(**number) +
           " is out of range " + std::to_string(f.range->lowest) + ".." +
           std::to_string(f.range->highest);
  }
  return "";
}

// Makes two passes over the same rows. The first collects the present values for settings.read,
// the second copies the results back by position, so read must keep their order, number and kinds;
// std::get throws if a kind differs. A false result leaves the fields unchanged.
void TListObject::recall(TSettingsStore& settings) {
  std::vector<TSettingsValue> values;
  const TFieldList all = fields();
  for (const TField& f : all) {
    if (!f.remembered.empty()) {
      std::visit([&](const auto* v) { values.push_back({f.remembered, *v}); }, f.value);
    }
  }
  if (values.empty() || !settings.read(values)) {
    return;
  }
  auto value = values.begin();
  for (const TField& f : all) {
    if (!f.remembered.empty()) {
      std::visit([&](auto* v) { *v = std::get<std::remove_pointer_t<decltype(v)>>(value->value); },
                 f.value);
      ++value;
    }
  }
}

void TListObject::remember(TSettingsStore& settings) const {
  std::vector<TSettingsValue> values;
  for (const TConstField& f : fields()) {
    if (!f.remembered.empty()) {
      std::visit([&](const auto* v) { values.push_back({f.remembered, *v}); }, f.value);
    }
  }
  if (!values.empty()) {
    settings.write(values);
  }
}

void TListObject::showFields(TEditorPage& page) const {
  for (const TConstField& f : fields()) {
    if (!f.control.empty()) {
      std::visit([&](const auto* v) { show(page, f, *v); }, f.value);
    }
  }
}

void TListObject::takeFields(const TEditorPage& page) {
  for (const TField& f : fields()) {
    if (!f.control.empty()) {
      std::visit(
          [&](auto* v) {
            *v = shown(page, f, v);
            cut(*v, f.maxLength);
          },
          f.value);
    }
  }
}

bool splitsAtLineEnds(const TFilterListDocument& list) {
  if (list.count() < 2)
    return false;
  for (int i = 0; i < list.count(); ++i) {
    const TListObject& entry = list.entry(i);
    const TLineWork work = entry.lineWork();
    if (work == TLineWork::AcrossLines || entry.carriesAcrossInputs())
      return false;
    // The conversions after it would see lines cut elsewhere than at their ends.
    if (work == TLineWork::MovesLineEnds && i + 2 < list.count())
      return false;
  }
  return true;
}

void commitShownEntry(TFilterListDocument& list) {
  for (int i = 0; i < list.count(); ++i) {
    TListObject& shown = list.entry(i);
    if (!shown.shownOnPage) {
      continue;
    }
    shown.shownOnPage = false;
    if (list.page()) {
      shown.takeFromPage(*list.page(), list.settings());
    }
    list.setRowText(i, shown.title());
    if (const std::string problem = shown.problem(list.textMode());
        !problem.empty() && list.onEntryProblem) {
      list.onEntryProblem(problem);
    }
    return;
  }
}

void showSelectedEntry(TFilterListDocument& list) {
  commitShownEntry(list);
  if (list.selectedIndex() < 0 && list.count() > 1) {
    list.setSelectedIndex(1);
  }
  TListObject* selected = list.selectedEntry();
  if (!selected || selected->shownOnPage || !list.page()) {
    return;
  }
  selected->shownOnPage = true;
  selected->showOnPage(*list.page());
}

} // namespace tessik
