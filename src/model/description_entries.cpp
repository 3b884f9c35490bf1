#include "model/description_entries.h"

#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/editor_page.h"

namespace tessik {

namespace {

std::vector<ControlLayout> descriptionControls() {
  return {ControlLayout::memo("filterDescription", true)};
}

constexpr TPageDefinition kPages[] = {{"desc", descriptionControls}};

std::unique_ptr<TListObject> makeConversion(std::int32_t id, TSettingsStore&) {
  return std::make_unique<TDescriptionObject>(id);
}

std::vector<TEntryVariant> conversionNames() {
  std::vector<TEntryVariant> names;
  for (const TConversion& conversion : conversions()) {
    names.push_back({conversion.id, conversion.name});
  }
  return names;
}

} // namespace

const TEntryKind TDescriptionObject::entryKind = {
    .name = "built-in-conversion",
    .className = "TDescriptionObject",
    .propertyName = "DescriptionObject",
    .pages = kPages,
    .readFromFile = readFromFile<TDescriptionObject>,
    .makeNew = makeConversion,
    .variants = conversionNames,
};

std::string descriptionTitle(std::int32_t id) {
  const TConversion* conversion = findConversion(id);
  return conversion ? std::string(conversion->title) : "<error>";
}

std::string descriptionText(std::int32_t id) {
  const TConversion* conversion = findConversion(id);
  return conversion ? conversion->description() : "<error>";
}

bool TDescriptionObject::carriesAcrossInputs() const {
  const TConversion* conversion = findConversion(id);
  return conversion && conversion->carriesAcrossInputs;
}

TLineWork TDescriptionObject::lineWork() const {
  const TConversion* conversion = findConversion(id);
  return conversion ? conversion->lineWork : TLineWork::AcrossLines;
}

void TDescriptionObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  page.setText("filterDescription", description());
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TDescriptionObject::title() const {
  return descriptionTitle(id);
}

std::string TDescriptionObject::description() const {
  return descriptionText(id);
}

std::unique_ptr<TFilter> TDescriptionObject::buildFilters(std::unique_ptr<TFilter> next,
                                                          const TChainContext& context) {
  const TConversion* conversion = findConversion(id);
  return conversion ? conversion->build(std::move(next), context) : std::move(next);
}

TFieldList TDescriptionObject::fields() {
  return {{.value = &id, .name = "id", .variant = true}};
}

TConstFieldList TDescriptionObject::fields() const {
  return {{.value = &id, .name = "id", .variant = true}};
}

} // namespace tessik
