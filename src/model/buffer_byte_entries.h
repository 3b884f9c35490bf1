#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Keeps or drops `count` lines or characters from the start or the end of every input.
class THeadTailObject : public TListObject {
public:
  explicit THeadTailObject(TSettingsStore& settings);
  explicit THeadTailObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  /// 0 include, 1 exclude.
  std::int32_t exclude = 0;
  std::int32_t count = 0;
  /// 0 lines, 1 characters.
  std::int32_t countsCharacters = 0;
  /// 0 from the start, 1 from the end.
  std::int32_t fromEnd = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Sorts the lines of every input.
class TSortObject : public TListObject {
public:
  explicit TSortObject(TSettingsStore& settings);
  explicit TSortObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  bool removeDuplicates = false;
  bool reverseOrder = false;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Applies one arithmetic or bit operation with `operand` to every byte.
class TMathsObject : public TListObject {
public:
  explicit TMathsObject(TSettingsStore& settings);
  explicit TMathsObject(FromFile) {}

  /// A division by 0 is reported once per run, in the first input that meets it.
  bool carriesAcrossInputs() const override {
    return (operation == 3 || operation == 4) && operand == 0;
  }

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// Byte by byte; a division by 0 is reported once per run.
  TLineWork lineWork() const override {
    return carriesAcrossInputs() ? TLineWork::AcrossLines : TLineWork::MovesLineEnds;
  }

  /// 0 to 12: + - * div mod xor and or not, shift left and right, rotate left and right.
  std::int32_t operation = 0;
  std::int32_t operand = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

} // namespace tessik
