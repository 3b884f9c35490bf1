// Random and damaged desktop entries, mimeapps.list files, Exec lines and user-dirs values, as a
// user's own folders may hold them: no crash, no hang, and edits that keep what they do not touch.

#include "platform/desktop_exec.h"
#include "platform/key_file.h"
#include "platform/xdg_places.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

constexpr int kRounds = 2000;

// Characters these files treat specially, so random text reaches the rarer paths.
std::string randomText(std::mt19937& random, std::size_t size) {
  static const std::string pool = "[]=;\\#%\"'` $~\t\r\n\n\nfFuUick%%sntr/Default Applications"
                                  "Desktop EntryExecMimeType\x01\xff";
  std::string text(size, '\0');
  for (char& c : text)
    c = pool[random() % pool.size()];
  return text;
}

TEST(DesktopFilesFuzz, KeyFilesOfAnyShape) {
  std::mt19937 random(17);
  for (int round = 0; round < kRounds; ++round) {
    const std::string text = randomText(random, random() % 400);
    TKeyFile file(text);
    (void)file.value("Desktop Entry", "Exec");
    (void)file.hasGroup("Default Applications");
    for (const std::string& item : splitKeyFileList(text))
      ASSERT_LE(item.size(), text.size());

    // A value set reads back, and what stood in other groups stays.
    const std::string before = file.rawValue("Other", "k").value_or("(none)");
    file.setRawValue("Default Applications", "application/x-tessik-filter", "tessik.desktop;");
    ASSERT_EQ(file.rawValue("Default Applications", "application/x-tessik-filter"),
              "tessik.desktop;")
        << text;
    if (text.find("[Default Applications]") == std::string::npos) {
      ASSERT_EQ(file.rawValue("Other", "k").value_or("(none)"), before) << text;
    }
    file.removeKey("Default Applications", "application/x-tessik-filter");
    ASSERT_EQ(file.rawValue("Default Applications", "application/x-tessik-filter"), std::nullopt);
  }
}

TEST(DesktopFilesFuzz, ExecLinesAndQuotedArguments) {
  std::mt19937 random(18);
  TExecFields fields;
  fields.files = {"/a b/it's \"x\".fll", "/$HOME/%f"};
  fields.name = "Tessik";
  for (int round = 0; round < kRounds; ++round) {
    const std::string exec = randomText(random, random() % 120);
    (void)expandExecLine(exec, fields);
    (void)unescapeKeyFileValue(exec);
    (void)parseUserDirValue(exec, "/home/ann");

    // Any argument comes back whole after quoting, whatever it holds.
    std::string argument = randomText(random, 1 + random() % 40);
    argument.erase(std::remove(argument.begin(), argument.end(), '\0'), argument.end());
    const auto words = expandExecLine("/bin/x " + quoteExecArgument(argument), {});
    ASSERT_TRUE(words) << argument;
    ASSERT_EQ(*words, (std::vector<std::string>{"/bin/x", argument})) << argument;
  }
}

} // namespace
} // namespace tessik
