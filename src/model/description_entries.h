#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// A conversion without settings, told apart by `id` (1 to 43; 31 is kept for old lists). Its page
/// shows an explanation; it builds exactly one filter. Any other id is held unchanged, captioned
/// "<error>" and builds nothing.
class TDescriptionObject : public TListObject {
public:
  /// New entry and command line alike: no remembered values.
  explicit TDescriptionObject(std::int32_t id) : id(id) {}

  /// Random case (42) and randomized lines (39) draw from the program-wide generator.
  bool carriesAcrossInputs() const override { return id == 39 || id == 42; }
  explicit TDescriptionObject(FromFile) {}

  std::string_view className() const override { return "TDescriptionObject"; }
  std::string_view propertyName() const override { return "DescriptionObject"; }
  std::string_view pageName() const override { return "desc"; }

  void showInEditor(TEditorPage& page) override;
  std::string title() const override;
  /// The explanation shown on the page.
  std::string description() const;
  std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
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
