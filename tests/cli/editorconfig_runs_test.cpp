// The real program makes a tree follow its .editorconfig files, and leaves alone what follows
// them already.

#include "program_runner.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace tessik {
namespace {

using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

class EditorConfigRuns : public ::testing::Test {
protected:
  EditorConfigRuns() {
    folder.write("tree/.editorconfig", "root = true\n\n"
                                       "[*.bat]\n"
                                       "end_of_line = crlf\n\n"
                                       "[*.c]\n"
                                       "end_of_line = lf\n"
                                       "insert_final_newline = true\n\n"
                                       "[Makefile]\n"
                                       "indent_style = tab\n"
                                       "indent_size = 4\n");
    folder.write("tree/run.bat", "@echo off\necho done\n");
    folder.write("tree/main.c", "int main(void) {\r\n  return 0;\r\n}");
    folder.write("tree/Makefile", "all:\n\tcc main.c\nclean:\n    rm -f a.out\n");
    folder.write("tree/notes.txt", "no section\r\nfor me");
  }

  ino_t inode(const std::string& name) const {
    struct stat info {};
    ::stat(folder.file(name).c_str(), &info);
    return info.st_ino;
  }
  std::map<std::string, ino_t> inodes() const {
    std::map<std::string, ino_t> all;
    for (const char* name :
         {"tree/run.bat", "tree/main.c", "tree/Makefile", "tree/notes.txt", "tree/.editorconfig"})
      all[name] = inode(name);
    return all;
  }

  ProgramFolder folder;
};

TEST_F(EditorConfigRuns, ATreeIsMadeToFollowItsPropertiesAndASecondRunLeavesItAlone) {
  ProgramResult result = folder.run({"--editorconfig", "--dry-run", "tree", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contains(result.out, "tree/run.bat: 20 -> 22 bytes, 2 lines changed "
                                   "(end_of_line=crlf)\n"))
      << result.out;
  EXPECT_TRUE(contains(result.out, "tree/main.c: 32 -> 31 bytes, 3 lines changed "
                                   "(insert_final_newline=true, end_of_line=lf)\n"))
      << result.out;
  EXPECT_TRUE(contains(result.out, "tree/Makefile: 39 -> 36 bytes, 1 line changed "
                                   "(indent_style=tab, tab_width=4)\n"))
      << result.out;
  EXPECT_TRUE(contains(result.out, "3 files would change, 2 files would stay the same\n"));
  EXPECT_EQ(folder.read("tree/run.bat"), "@echo off\necho done\n");

  const std::map<std::string, ino_t> before = inodes();
  result = folder.run({"--editorconfig", "--in-place", "tree", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("tree/run.bat"), "@echo off\r\necho done\r\n");
  EXPECT_EQ(folder.read("tree/main.c"), "int main(void) {\n  return 0;\n}\n");
  EXPECT_EQ(folder.read("tree/Makefile"), "all:\n\tcc main.c\nclean:\n\trm -f a.out\n");
  EXPECT_EQ(folder.read("tree/notes.txt"), "no section\r\nfor me");
  const std::map<std::string, ino_t> converted = inodes();
  EXPECT_EQ(converted.at("tree/notes.txt"), before.at("tree/notes.txt"));
  EXPECT_EQ(converted.at("tree/.editorconfig"), before.at("tree/.editorconfig"));
  EXPECT_NE(converted.at("tree/main.c"), before.at("tree/main.c"));

  result = folder.run({"--runs"});
  EXPECT_TRUE(contains(result.out, "3 files")) << result.out;

  // Now everything follows its properties: nothing would change, nothing is rewritten, and no
  // run is recorded.
  result = folder.run({"--editorconfig", "--dry-run", "tree", "/G"});
  EXPECT_EQ(result.out, "0 files would change, 5 files would stay the same\n");
  result = folder.run({"--editorconfig", "--in-place", "tree", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "0 changed, 5 unchanged, 0 skipped")) << result.err;
  EXPECT_EQ(inodes(), converted);
  ProgramResult runs = folder.run({"--runs"});
  EXPECT_EQ(std::count(runs.out.begin(), runs.out.end(), '\n'), 1) << runs.out;

  // The one recorded run is taken back.
  result = folder.run({"--undo"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("tree/main.c"), "int main(void) {\r\n  return 0;\r\n}");
}

TEST_F(EditorConfigRuns, UnknownPropertiesAndValuesChangeNothing) {
  folder.write("other/.editorconfig", "root = true\n[*]\n"
                                      "frobnicate = yes\n"
                                      "end_of_line = banana\n"
                                      "charset = unset\n"
                                      "max_line_length = 3\n"
                                      "indent_style = space\n");
  folder.write("other/a.txt", "\tlong line\r\n");
  const ino_t before = inode("other/a.txt");
  const ProgramResult result = folder.run({"--editorconfig", "--in-place", "other", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("other/a.txt"), "\tlong line\r\n");
  EXPECT_EQ(inode("other/a.txt"), before);
}

// A nested .editorconfig that says root = true is all there is for the files under it.
TEST_F(EditorConfigRuns, ANestedRootFileStandsAlone) {
  folder.write("tree/vendor/.editorconfig", "root = true\n[*.c]\nend_of_line = crlf\n");
  folder.write("tree/vendor/lib.c", "a\nb");
  folder.write("tree/src/.editorconfig", "[*.c]\ntrim_trailing_whitespace = true\n");
  folder.write("tree/src/own.c", "a  \r\nb");
  const ProgramResult result = folder.run({"--editorconfig", "--in-place", "tree", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("tree/vendor/lib.c"), "a\r\nb");
  EXPECT_EQ(folder.read("tree/src/own.c"), "a\nb\n");
}

TEST_F(EditorConfigRuns, TheSameResultsWithAnyJobs) {
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    folder.write("tree/many/" + n + ".c", "x" + n + "  \r\n");
    folder.write("tree/many/" + n + ".bat", "y" + n + "\n");
  }
  folder.write("tree/many/.editorconfig", "[*.c]\ntrim_trailing_whitespace = true\n");
  ProgramResult one = folder.run({"--editorconfig", "--diff", "--jobs=1", "tree", "/G"});
  ProgramResult many = folder.run({"--editorconfig", "--diff", "--jobs=8", "tree", "/G"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, many.out);
  EXPECT_TRUE(contains(one.out, "+x7\n")) << one.out;
  EXPECT_TRUE(contains(one.out, "+y7\r\n"));
}

TEST_F(EditorConfigRuns, AnUnreadableEditorConfigIsNamedOnceAndItsFilesLeftAlone) {
  folder.write("broken/.editorconfig", "root = true\n[*]\nend_of_line = lf\nnonsense\n");
  folder.write("broken/a.txt", "a\r\n");
  folder.write("broken/b.txt", "b\r\n");
  const ProgramResult result = folder.run({"--editorconfig", "--in-place", "broken", "/G"});
  EXPECT_EQ(result.status, 1);
  const std::string problem = folder.file("broken/.editorconfig") +
                              " line 4 is neither a section nor a property; the files it "
                              "concerns are left as they are";
  EXPECT_TRUE(contains(result.err, problem)) << result.err;
  EXPECT_EQ(result.err.find(problem), result.err.rfind(problem));
  EXPECT_EQ(folder.read("broken/a.txt"), "a\r\n");
}

TEST_F(EditorConfigRuns, StandardInputHasNoProperties) {
  const ProgramResult result = folder.run({"--stdio", "--editorconfig", "/G"}, "x\r\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(contains(result.err, "The properties of .editorconfig files apply to files"));
}

} // namespace
} // namespace tessik
