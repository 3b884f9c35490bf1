#pragma once

#include "model/list_object.h"

#include <cstdint>
#include <string>

namespace tessik {

/// The head of every filter list: reads the files of the file list (or the clipboard) and says
/// how files are picked.
class TInputObject : public TListObject {
public:
  /// New entry: starts from the values last committed.
  TInputObject();
  explicit TInputObject(FromFile) {}

  std::string_view className() const override { return "TInputObject"; }
  std::string_view propertyName() const override { return "InputObject"; }
  std::string_view pageName() const override { return "input"; }

  void showInEditor(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                      const TChainContext& context) override;
  void writeData(TStreamWriter& writer) const override;
  void readData(TStreamReader& reader, int fileVersion) override;

  bool promptEachFile = false;
  bool recursion = false;
  /// 0 process binary files, 1 skip them, 2 ask first.
  std::int32_t skipBinary = 0;
  bool inputFromFile = false;

protected:
  std::vector<Binding> bindings() override;
};

/// The tail of every filter list: one output file per input (named and placed by the options) or
/// the clipboard.
class TOutputObject : public TListObject {
public:
  TOutputObject();
  explicit TOutputObject(FromFile) {}

  /// The clipboard gathers every input of the run into one text.
  bool carriesAcrossInputs() const override { return !outputToFile; }

  std::string_view className() const override { return "TOutputObject"; }
  std::string_view propertyName() const override { return "OutputObject"; }
  std::string_view pageName() const override { return "output"; }

  void showInEditor(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                      const TChainContext& context) override;
  void writeData(TStreamWriter& writer) const override;
  void readData(TStreamReader& reader, int fileVersion) override;

  bool testMode = false;
  bool retainDate = false;
  bool outputToFile = false;
  bool changeExtension = false;
  std::string newExtension;
  bool changeBaseDir = false;
  std::string newBaseDir;

protected:
  std::vector<Binding> bindings() override;
};

} // namespace tessik
