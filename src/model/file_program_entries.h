#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Merges all input into one file (`mode` 0), or keeps (1) or removes (2) the lines found in a
/// second file. Each mode remembers its own file name.
class TMergeObject : public TListObject {
public:
  TMergeObject(std::int32_t mode, TSettingsStore& settings);
  explicit TMergeObject(FromFile) {}

  /// A merge into one file joins the inputs; the other modes only read their comparison file.
  bool carriesAcrossInputs() const override { return mode == 0; }

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  std::string fileName;
  std::int32_t mode = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Splits the output into pieces of `splitSize` bytes.
class TSplitObject : public TListObject {
public:
  explicit TSplitObject(TSettingsStore& settings);
  explicit TSplitObject(FromFile) {}

  /// A piece ("<name>.001") may land on another input of the run.
  bool carriesAcrossInputs() const override { return true; }

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  std::int32_t splitSize = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Removes duplicate lines (`showDuplicates` 0) or shows only them (1).
class TDuplicateObject : public TListObject {
public:
  TDuplicateObject(std::int32_t showDuplicates, TSettingsStore& settings);
  explicit TDuplicateObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  bool ignoreCase = false;
  std::int32_t ignoreLeading = 0;
  std::int32_t showDuplicates = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Passes the text through an outside program by way of two exchange files.
class TExecuteObject : public TListObject {
public:
  explicit TExecuteObject(TSettingsStore& settings);
  explicit TExecuteObject(FromFile) {}

  /// The program is fed and read through fixed files, one input at a time.
  bool carriesAcrossInputs() const override { return true; }

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;

  std::string commandLine;
  /// The file the program writes and this step reads back.
  std::string fileFromProgram;
  /// The file this step writes for the program to read.
  std::string fileForProgram;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// A note in the list; builds nothing.
class TCommentObject : public TListObject {
public:
  explicit TCommentObject(TSettingsStore& settings);
  explicit TCommentObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  std::string title() const override { return listText; }
  /// It builds nothing.
  TLineWork lineWork() const override { return TLineWork::KeepsLineEnds; }

  std::string listText;
  std::string comment;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// Inserts a text as a column at `insertPos` (0 and below count from the line's end).
class TInsertColumnObject : public TListObject {
public:
  explicit TInsertColumnObject(TSettingsStore& settings);
  explicit TInsertColumnObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  TLineWork lineWork() const override { return TLineWork::KeepsLineEnds; }

  std::int32_t insertPos = 0;
  std::string insertStr;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

} // namespace tessik
