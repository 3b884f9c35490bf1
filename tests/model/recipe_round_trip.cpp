#include "recipe_round_trip.h"

#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/recipe_file.h"
#include "model/settings_store.h"

#include <gtest/gtest.h>

namespace tessik::testing {

std::string hexBytes(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

void expectRecipeRoundTrip(const TFilterListDocument& list) {
  // New entries would take what is remembered here: nothing may show through.
  TMemorySettingsStore remembered;
  remembered.values["testMode"] = false;
  remembered.values["spacesPerTab"] = std::int32_t{3};

  const std::string bytes = filterListBytes(list);
  TFilterListDocument fromFile(remembered);
  readFilterListBytes(bytes, false, fromFile, true);
  const std::string recipe = recipeText(fromFile);

  TFilterListContents contents;
  try {
    readRecipe(recipe, "list.tessik", contents);
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what() << "\n" << recipe;
    return;
  }
  TFilterListDocument fromRecipe(remembered);
  fromRecipe.placeFileContents(contents, false, true);
  EXPECT_EQ(hexBytes(filterListBytes(fromRecipe)), hexBytes(bytes)) << recipe;

  TFilterListDocument again(remembered);
  readFilterListBytes(filterListBytes(fromRecipe), false, again, true);
  EXPECT_EQ(recipeText(again), recipe);
}

} // namespace tessik::testing
