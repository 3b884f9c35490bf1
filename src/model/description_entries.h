#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// A built-in conversion: one without settings, told apart by `id`, a row of the conversion
/// catalogue (31 is kept for old lists). Its page shows an explanation; it builds exactly one
/// filter. Any other id is held unchanged, captioned "<error>" and builds nothing.
class TDescriptionObject : public TListObject {
public:
  /// New entry and command line alike: no remembered values.
  explicit TDescriptionObject(std::int32_t id) : id(id) {}

  explicit TDescriptionObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  /// The conversions that draw from the program-wide random generator.
  bool carriesAcrossInputs() const override;
  /// As the conversion's row says.
  TLineWork lineWork() const override;

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  /// The explanation shown on the page.
  std::string description() const;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  std::int32_t id = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// The caption of built-in conversion `id`; "<error>" for an undefined one.
std::string descriptionTitle(std::int32_t id);
/// The explanation of built-in conversion `id`; "<error>" for an undefined one.
std::string descriptionText(std::int32_t id);

} // namespace tessik
