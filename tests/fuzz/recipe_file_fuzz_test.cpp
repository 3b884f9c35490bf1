#include "model/component_stream.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "model/recipe_file.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

// A list of many kinds with texts that need quoting, to mutate as a file and as a recipe.
void fillSeedList(TFilterListDocument& doc) {
  doc.appendEntry(std::make_unique<TInputObject>(fromFile));
  doc.appendEntry(std::make_unique<TDescriptionObject>(5));
  doc.appendEntry(std::make_unique<TNumberObject>(2, 40000));
  auto search = std::make_unique<TSearchObject>(fromFile);
  search->searchString = "a,b \"c\"";
  search->replaceString = std::string(300, 's');
  doc.appendEntry(std::move(search));
  auto exec = std::make_unique<TExecuteObject>(fromFile);
  exec->commandLine = "sort\t-r";
  doc.appendEntry(std::move(exec));
  auto map = std::make_unique<TUserObject>(fromFile);
  map->map[65] = "\\066";
  doc.appendEntry(std::move(map));
  doc.appendEntry(std::make_unique<TDuplicateObject>(fromFile));
  doc.appendEntry(std::make_unique<TOutputObject>(fromFile));
  doc.comments = "a comment\r\n";
  doc.fileList = {"*.txt", "caf\xE9.log"};
}

std::string mutate(std::string bytes, std::mt19937& rng) {
  static const char interesting[] = {0,   1,   2,    6,   8,    9,      0x0c,   ',', '"', '\\',
                                     '=', '#', '\n', '-', '\r', '\xf0', '\xff', 'x', ' '};
  int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    std::size_t at = rng() % bytes.size();
    switch (rng() % 4) {
    case 0:
      bytes[at] = interesting[rng() % sizeof interesting];
      break;
    case 1:
      bytes.erase(at, 1 + rng() % 8);
      break;
    case 2:
      bytes.insert(at, 1, static_cast<char>(rng() % 256));
      break;
    default:
      bytes.resize(at);
      break;
    }
  }
  return bytes;
}

// Whatever a damaged filter list file still yields is written as a recipe that reads back to the
// same list, byte for byte.
TEST(RecipeFileFuzz, WhatADamagedFileYieldsRoundTripsAsARecipe) {
  TMemorySettingsStore settings;
  TFilterListDocument seedList(settings);
  fillSeedList(seedList);
  const std::string seed = filterListBytes(seedList);
  std::mt19937 rng(20260414);
  for (int round = 0; round < 3000; ++round) {
    TFilterListDocument doc(settings);
    try {
      readFilterListBytes(mutate(seed, rng), false, doc, true);
    } catch (const TStreamError&) {
    }
    const std::string recipe = recipeText(doc);
    TFilterListContents contents;
    try {
      readRecipe(recipe, "", contents);
    } catch (const TStreamError& error) {
      ADD_FAILURE() << error.what() << "\n" << recipe;
      continue;
    }
    TFilterListDocument back(settings);
    back.placeFileContents(contents, false, true);
    EXPECT_EQ(filterListBytes(back), filterListBytes(doc)) << recipe;
  }
}

// A damaged recipe reads or fails with its line, and never takes part of itself.
TEST(RecipeFileFuzz, DamagedRecipesFailCleanly) {
  TMemorySettingsStore settings;
  TFilterListDocument seedList(settings);
  fillSeedList(seedList);
  const std::string seed = recipeText(seedList);
  std::mt19937 rng(20260415);
  int errors = 0;
  for (int round = 0; round < 3000; ++round) {
    TFilterListContents contents;
    try {
      readRecipe(mutate(seed, rng), "r.tessik", contents);
      // What reads is written again as it reads.
      TFilterListDocument doc(settings);
      doc.placeFileContents(contents, false, true);
      TFilterListContents again;
      readRecipe(recipeText(doc), "r.tessik", again);
    } catch (const TStreamError& error) {
      ++errors;
      EXPECT_EQ(std::string(error.what()).rfind("r.tessik:", 0), 0u) << error.what();
      EXPECT_TRUE(contents.entries.empty());
    }
  }
  EXPECT_GT(errors, 0);
}

} // namespace
} // namespace tessik
