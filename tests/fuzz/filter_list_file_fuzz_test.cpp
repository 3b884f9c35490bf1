/*
 * Damages the bytes of a saved filter list and loads them into a document, accepting either a
 * completed read or a TStreamError; any other exception fails the test. One seed document supplies
 * the valid bytes, both for random edits and for a file cut off inside a text. A hand-built stream
 * covers nesting far deeper than a real list. After each mutated load, failed or not, the document
 * must still give its titles and save.
 */
#include "model/component_stream.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;

// A valid file holding many kinds, short and long texts, and an old-style header to mutate.
std::string seedFile() {
  TMemorySettingsStore settings;
  TFilterListDocument doc(settings);
  doc.appendEntry(std::make_unique<TInputObject>(fromFile));
  doc.appendEntry(std::make_unique<TDescriptionObject>(5));
  doc.appendEntry(std::make_unique<TNumberObject>(2, 40000));
  auto search = std::make_unique<TSearchObject>(fromFile);
  // Over 255 characters, so the length does not fit in one byte, unlike the short texts below.
  search->searchString = std::string(300, 's');
  doc.appendEntry(std::move(search));
  auto exec = std::make_unique<TExecuteObject>(fromFile);
  exec->commandLine = "sort";
  doc.appendEntry(std::move(exec));
  doc.appendEntry(std::make_unique<TUserObject>(fromFile));
  doc.appendEntry(std::make_unique<TDuplicateObject>(fromFile));
  doc.appendEntry(std::make_unique<TOutputObject>(fromFile));
  doc.comments = "a comment";
  doc.fileList = {"*.txt", "*.log"};
  return filterListBytes(doc);
}

std::string mutate(std::string bytes, std::mt19937& rng) {
  // The standard fixes the engine's numbers but not how distributions use them, so the same seed
  // may give other edits with another standard library.
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> byte(0, 255);
  int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    std::size_t at = rng() % bytes.size();
    switch (kind(rng)) {
    case 0:
      bytes[at] = static_cast<char>(byte(rng));
      break;
    case 1:
      bytes.erase(at, 1 + rng() % 8);
      break;
    case 2:
      bytes.insert(at, 1, static_cast<char>(byte(rng)));
      break;
    case 3:
      bytes.resize(at);
      break;
    case 4: // a four-byte text length of about 2 GB
      bytes.insert(at, std::string("\x0c\xff\xff\xff\x7f", 5));
      break;
    default: { // a tag byte from the interesting set
      // The last two are character literals because 0xf0 and 0xff would be narrowing errors in
      // this list where char is signed.
      static const char tags[] = {0, 1, 2, 3, 4, 6, 8, 9, 0x0c, 0x0e, '\xf0', '\xff'};
      bytes[at] = tags[rng() % sizeof tags];
      break;
    }
    }
  }
  return bytes;
}

TEST(FilterListFileFuzz, MutatedFilesFailCleanly) {
  const std::string seed = seedFile();
  std::mt19937 rng(20261222);
  int errors = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = mutate(seed, rng);
    for (bool insert : {false, true}) {
      TMemorySettingsStore settings;
      TFilterListDocument doc(settings);
      // Existing entries and a selection give the insert pass a filled document to work on.
      doc.appendEntry(std::make_unique<TInputObject>(fromFile));
      doc.appendEntry(std::make_unique<TOutputObject>(fromFile));
      doc.setSelectedIndex(1);
      try {
        readFilterListBytes(bytes, insert, doc, !insert);
      } catch (const TStreamError& e) {
        ++errors;
        EXPECT_NE(std::string(e.what()), "");
      }
      // Runs after a caught error too: a read that stops halfway must leave entries that can still
      // be used.
      for (int i = 0; i < doc.count(); ++i) {
        (void)doc.entry(i).title();
      }
      // Whatever was read can be written again.
      EXPECT_FALSE(filterListBytes(doc).empty());
    }
  }
  EXPECT_GT(errors, 0);
}

TEST(FilterListFileFuzz, HugeLengthInATruncatedFileIsAnError) {
  std::string bytes = seedFile();
  // A short text is stored as a tag byte and a length byte before its characters, so two back is
  // the tag.
  std::size_t at = bytes.find("a comment") - 2;
  bytes.resize(at);
  // The new text claims 0x7fffffff bytes but only three follow. The literal is split because \x7f
  // would otherwise take "abc" as further hex digits; 8 counts one tag, four length bytes and
  // three letters.
  bytes += std::string("\x0c\xff\xff\xff\x7f"
                       "abc",
                       8);
  TMemorySettingsStore settings;
  TFilterListDocument doc(settings);
  try {
    readFilterListBytes(bytes, false, doc, true);
    FAIL();
  } catch (const TStreamError& e) {
    // Each enclosing property puts its own path in front, outermost first.
    EXPECT_EQ(std::string(e.what()), "Error reading TFilterList.FilterList: Error reading "
                                     "TVersion.Version: Stream read error");
  }
}

TEST(FilterListFileFuzz, DeeplyNestedChildrenAreRefused) {
  // Child records are not part of the format; nesting them deeply must not exhaust the stack.
  std::string bytes = "TPF0\x0bTFilterList\x00\x00"s;
  // Each round adds a name of 11 letters, an empty name and the marker ending its properties. The
  // child list stays open, so the next record nests inside this one.
  for (int i = 0; i < 100000; ++i) {
    bytes += "\x0bTSortObject\x00\x00"s;
  }
  TMemorySettingsStore settings;
  TFilterListDocument doc(settings);
  EXPECT_THROW(readFilterListBytes(bytes, false, doc, true), TStreamError);
}

} // namespace
} // namespace tessik
