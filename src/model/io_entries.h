#pragma once

#include "io/file_input.h"
#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// The head of every filter list: reads the files of the file list (or the clipboard) and says
/// how files are picked.
class TInputObject : public TListObject {
public:
  /// New entry: starts from the values last committed.
  explicit TInputObject(TSettingsStore& settings);
  explicit TInputObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  TLineWork lineWork() const override { return TLineWork::KeepsLineEnds; }
  std::unique_ptr<TGenericInput> buildInput(std::unique_ptr<TFilter> next,
                                            const TChainContext& context) override;
  /// The fields of the original format, then the text mode where it is not "Windows".
  void writeFields(TStreamWriter& writer) const override;
  void readFields(TStreamReader& reader, int fileVersion) override;
  /// 14 with a text mode other than "Windows".
  int fileVersionNeeded() const override;

  /// The list's text mode.
  TTextMode mode() const;
  /// What the conversion `first` (the list's first, or null) says of the inputs' characters,
  /// for the binary test.
  static TDeclaredText declaredText(const TFilter* first);

  bool promptEachFile = false;
  bool recursion = false;
  /// A TBinaryFiles value, stored as its number.
  std::int32_t skipBinary = kProcessBinary;
  bool inputFromFile = false;
  /// The list's text mode (TTextMode): 0 "Windows", 1 "Unix", 2 "Detect per file". Lists of the
  /// original format are Windows; a new entry starts from the remembered mode.
  std::int32_t textMode = 0;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

/// The tail of every filter list: one output file per input (named and placed by the options) or
/// the clipboard.
class TOutputObject : public TListObject {
public:
  explicit TOutputObject(TSettingsStore& settings);
  explicit TOutputObject(FromFile) {}

  /// The clipboard gathers every input of the run into one text.
  bool carriesAcrossInputs() const override { return !outputToFile; }

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  TLineWork lineWork() const override { return TLineWork::KeepsLineEnds; }
  /// Files written under their own names, neither beside them in test mode nor renamed nor
  /// moved.
  bool replacesInputs() const override;

  bool testMode = false;
  bool retainDate = false;
  bool outputToFile = false;
  bool changeExtension = false;
  std::string newExtension;
  bool changeBaseDir = false;
  std::string newBaseDir;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;
};

} // namespace tessik
