#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/parameter_entries.h"
#include "model/settings_store.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace tessik {
namespace {

// Lower case letters and digits, words joined by single '-'.
TEST(EntryCatalogue, NamesAreUniqueAndWellFormed) {
  const std::regex wellFormed("[a-z0-9]+(-[a-z0-9]+)*");
  std::set<std::string_view> seen;
  for (const TNamedEntry& named : entryNames()) {
    SCOPED_TRACE(std::string(named.name));
    EXPECT_TRUE(std::regex_match(std::string(named.name), wellFormed));
    EXPECT_TRUE(seen.insert(named.name).second) << "named twice";
  }
  for (const TEntryKind* kind : entryKinds()) {
    EXPECT_EQ(seen.count(kind->name), 1u) << kind->className;
  }
  for (const TConversion& c : conversions()) {
    EXPECT_EQ(seen.count(c.name), 1u) << c.id;
  }
}

// What the names stand for, written out: a script that uses one keeps getting the same entry.
TEST(EntryCatalogue, NamesStandForTheirEntries) {
  struct Row {
    std::string_view name;
    std::string_view className;
    std::optional<std::int32_t> variant;
  };
  const Row rows[] = {
      {"upper-case", "TDescriptionObject", 5},
      {"remove-trailing-blanks", "TDescriptionObject", 11},
      {"base64-decode", "TDescriptionObject", 24},
      {"rot13", "TDescriptionObject", 29},
      {"old-remove-duplicates", "TDescriptionObject", 31},
      {"extract-urls", "TDescriptionObject", 43},
      {"tabs-to-spaces", "TNumberObject", 0},
      {"right-justify", "TNumberObject", 5},
      {"text-at-file-end", "TStringObject", 2},
      {"only-lines-in-file", "TMergeObject", 1},
      {"only-duplicate-lines", "TDuplicateObject", 1},
      {"drop-lines-matching", "TPatternObject", 2},
      {"search-replace", "TSearchObject", std::nullopt},
      {"sort", "TSortObject", std::nullopt},
      {"charset", "TCharsetObject", std::nullopt},
      {"input", "TInputObject", std::nullopt},
  };
  std::map<std::string_view, TNamedEntry> byName;
  for (const TNamedEntry& named : entryNames()) {
    byName.emplace(named.name, named);
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name));
    const auto found = byName.find(row.name);
    ASSERT_NE(found, byName.end());
    EXPECT_EQ(found->second.kind->className, row.className);
    EXPECT_EQ(found->second.variant, row.variant);
  }
}

// Each variant a kind lists is made by its maker, as an entry of that kind.
TEST(EntryCatalogue, EveryVariantIsMadeAsItsKind) {
  TMemorySettingsStore settings;
  for (const TEntryKind* kind : entryKinds()) {
    SCOPED_TRACE(std::string(kind->className));
    if (!kind->makeNew) {
      EXPECT_EQ(kind->variants, nullptr);
      continue;
    }
    std::vector<TEntryVariant> variants =
        kind->variants ? kind->variants() : std::vector{TEntryVariant{0, kind->name}};
    std::set<std::int32_t> tags;
    for (const TEntryVariant& variant : variants) {
      EXPECT_TRUE(tags.insert(variant.tag).second) << variant.tag;
      std::unique_ptr<TListObject> entry = kind->makeNew(variant.tag, settings);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(&entry->kind(), kind);
      EXPECT_NE(entry->title(), "<error>") << variant.name;
    }
  }
  // The built-in conversions are the variants of their kind, one per row of the catalogue.
  EXPECT_EQ(TDescriptionObject::entryKind.variants().size(), conversions().size());
}

TEST(EntryCatalogue, KindsAreFoundByTheirClassNameInAnyCase) {
  std::set<std::string_view> classNames, pages;
  for (const TEntryKind* kind : entryKinds()) {
    EXPECT_TRUE(classNames.insert(kind->className).second) << kind->className;
    EXPECT_EQ(findEntryKind(kind->className), kind);
    for (const TPageDefinition& page : kind->pages) {
      EXPECT_TRUE(pages.insert(page.name).second) << page.name;
    }
  }
  EXPECT_EQ(findEntryKind("tnumberobject"), &TNumberObject::entryKind);
  EXPECT_EQ(findEntryKind("TVersion"), nullptr);
  EXPECT_EQ(findEntryKind("TFilterList"), nullptr);
  EXPECT_EQ(createEntryFromFile("TSORTOBJECT")->className(), "TSortObject");
}

} // namespace
} // namespace tessik
