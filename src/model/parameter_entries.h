#pragma once

#include "model/description_entries.h"

#include <cstdint>
#include <string>

namespace tessik {

/// A conversion that takes one positive number, a width, told apart by `id` 0 to 5: tabs to
/// spaces, spaces to tabs, word wrap, pad, centre and right-justify to a width. Any other id is
/// captioned "<error>" and builds nothing.
class TNumberObject : public TDescriptionObject {
public:
  /// New entry: the number last committed for this id (tabs and spaces share theirs).
  TNumberObject(std::int32_t id, TSettingsStore& settings);
  /// Command line: the width given, nothing remembered read.
  TNumberObject(std::int32_t id, std::int32_t width) : TDescriptionObject(id), width(width) {}
  explicit TNumberObject(FromFile) : TDescriptionObject(fromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::string description() const;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// Every width conversion lays out each line apart.
  TLineWork lineWork() const override {
    return id >= 0 && id <= 5 ? TLineWork::KeepsLineEnds : TLineWork::AcrossLines;
  }

  std::int32_t width = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// A text added at the start or end of every line (`id` 0 and 3) or of every file (1 and 2). The
/// text is held in escape format and unescaped only when the filter is built. Any other id has an
/// empty caption and builds nothing.
class TStringObject : public TDescriptionObject {
public:
  /// New entry (also used by the command line): the text last committed for this id.
  TStringObject(std::int32_t id, TSettingsStore& settings);
  explicit TStringObject(FromFile) : TDescriptionObject(fromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::string description() const;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// Text at the start or end of every line; not of the file.
  TLineWork lineWork() const override {
    return id == 0 || id == 3 ? TLineWork::KeepsLineEnds : TLineWork::AcrossLines;
  }

  std::string text;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Numbers every line, from `start` by `increment`.
class TLineNumberObject : public TListObject {
public:
  explicit TLineNumberObject(TSettingsStore& settings);
  /// Command line: the values given, nothing remembered read.
  TLineNumberObject(std::int32_t start, std::int32_t increment)
      : start(start), increment(increment) {}
  explicit TLineNumberObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  std::int32_t start = 0;
  std::int32_t increment = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Deletes a range of columns from every line; `method` says how the two numbers locate it.
class TDeleteColumnsObject : public TListObject {
public:
  explicit TDeleteColumnsObject(TSettingsStore& settings);
  explicit TDeleteColumnsObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  TLineWork lineWork() const override { return TLineWork::KeepsLineEnds; }

  std::int32_t method = 0;
  std::int32_t param1 = 0;
  std::int32_t param2 = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Search and replace; both texts are held in escape format.
class TSearchObject : public TListObject {
public:
  explicit TSearchObject(TSettingsStore& settings);
  explicit TSearchObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// A search text that holds no line end matches within lines.
  TLineWork lineWork() const override;

  std::string searchString;
  std::string replaceString;
  bool caseMatch = false;
  bool wholeWord = false;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// End-of-line conversion: from Unix, Mac, DOS, detected or fixed-length lines to Unix, Mac, DOS
/// line ends or none.
class TEOLObject : public TListObject {
public:
  explicit TEOLObject(TSettingsStore& settings);
  explicit TEOLObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// From Unix, Mac or DOS line ends; not detected ones or fixed-length records.
  TLineWork lineWork() const override;

  std::int32_t convertFrom = 0;
  std::int32_t fixedLength = 0;
  bool removeBad = false;
  std::int32_t convertTo = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

} // namespace tessik
