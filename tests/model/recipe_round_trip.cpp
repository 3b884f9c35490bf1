#include "recipe_round_trip.h"

#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/list_object.h"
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

void fillWithRandomValues(TListObject& entry, std::mt19937& random, bool keepVariant) {
  const auto text = [&] {
    static const char interesting[] = {',', '"', '\\', ' ', '=', '#', '\t', '\r', '\n'};
    std::string value;
    const std::size_t length = random() % 8 == 0 ? random() % 300 : random() % 10;
    for (std::size_t i = 0; i < length; ++i)
      value += random() % 3 == 0   ? static_cast<char>(random() % 256)
               : random() % 2 == 0 ? interesting[random() % sizeof interesting]
                                   : static_cast<char>('a' + random() % 26);
    return value;
  };
  for (TField& f : entry.fieldList()) {
    if (random() % 2 || (f.variant && keepVariant))
      continue;
    std::visit(
        [&](auto* v) {
          using T = std::remove_pointer_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>)
            *v = random() % 2;
          else if constexpr (std::is_same_v<T, std::int32_t>)
            *v = random() % 4 == 0 ? static_cast<std::int32_t>(random())
                                   : static_cast<std::int32_t>(random() % 9) - 2;
          else
            *v = f.maxLength ? text().substr(0, f.maxLength) : text();
        },
        f.value);
  }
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
