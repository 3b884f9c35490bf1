/*
 * Looks the entry's id up in the conversion catalogue each time it is asked for something, so the
 * entry itself holds nothing but that number. Caption, explanation and filter all come from the
 * row found.
 */
#include "model/description_entries.h"

#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/editor_page.h"

namespace tessik {

std::string descriptionTitle(std::int32_t id) {
  const TConversion* conversion = findConversion(id);
  return conversion ? std::string(conversion->title) : "<error>";
}

std::string descriptionText(std::int32_t id) {
  const TConversion* conversion = findConversion(id);
  return conversion ? conversion->description() : "<error>";
}

void TDescriptionObject::showInEditor(TEditorPage& page) {
  filling = true;
  page.setText("filterDescription", description());
  filling = false;
  page.activatePage(pageName());
}

std::string TDescriptionObject::title() const {
  return descriptionTitle(id);
}

std::string TDescriptionObject::description() const {
  return descriptionText(id);
}

std::unique_ptr<TFilter> TDescriptionObject::add_filter(std::unique_ptr<TFilter> next,
                                                        const TChainContext& context) {
  const TConversion* conversion = findConversion(id);
  // Only one branch runs, so `next` is moved once. An id without a row hands it back, and the
  // chain works as if the entry were absent.
  return conversion ? conversion->build(std::move(next), context.textMode) : std::move(next);
}

TFieldList TDescriptionObject::fields() {
  return {{&id}};
}

TConstFieldList TDescriptionObject::fields() const {
  return {{&id}};
}

} // namespace tessik
