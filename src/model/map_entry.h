#pragma once

#include "model/list_object.h"
#include "model/map_file.h"

#include <string>

namespace tessik {

/// A character map: every byte of the text replaced by its own text (held in escape format). The
/// map is edited in the page's grid and kept in map text files.
class TUserObject : public TListObject {
public:
  /// New entry: the map last committed (on a fresh installation every character maps to itself).
  explicit TUserObject(TSettingsStore& settings);
  /// Command line: every entry empty, then the map file loaded; codes the file does not list
  /// stay empty. `loadError()` tells whether loading failed.
  explicit TUserObject(const std::string& mapFileName);
  explicit TUserObject(FromFile) {}

  static const TEntryKind entryKind;
  const TEntryKind& kind() const override { return entryKind; }

  void showOnPage(TEditorPage& page) override;
  std::string title() const override;
  std::unique_ptr<TFilter> buildFilters(std::unique_ptr<TFilter> next,
                                        const TChainContext& context) override;
  /// A map of bytes, which may map line ends to other bytes.
  TLineWork lineWork() const override { return TLineWork::MovesLineEnds; }

  /// Sets `fileName` and reads the map file into `map`; returns "" or the message for the status
  /// bar ("Couldn't open <name>", or the invalid line).
  std::string loadFromTextFile(const std::string& name);
  /// Sets `fileName` and writes the map file, taking the texts from the grid of `page` when one
  /// is given (the map as shown), else from `map`; returns "" or "Couldn't open <name>".
  std::string saveToTextFile(const std::string& name, const TEditorPage* page = nullptr);
  /// The message of a failed load by the command-line constructor; empty after success.
  const std::string& loadError() const { return loadMessage; }

  CharacterMap map;
  std::string fileName;

protected:
  TFieldList fields() override;
  TConstFieldList fields() const override;

private:
  std::string loadMessage;
};

} // namespace tessik
