#include "model/editor_page.h"

#include <algorithm>

namespace tessik {

namespace {

ControlSpec label(std::string name, std::string caption = {}) {
  return {std::move(name), ControlKind::Label, std::move(caption)};
}
ControlSpec edit(std::string name, std::string caption = {}) {
  return {std::move(name), ControlKind::Edit, std::move(caption)};
}
ControlSpec memo(std::string name, bool readOnly) {
  ControlSpec c{std::move(name), ControlKind::Memo};
  c.readOnly = readOnly;
  return c;
}
ControlSpec check(std::string name, std::string caption) {
  return {std::move(name), ControlKind::CheckBox, std::move(caption)};
}
ControlSpec radio(std::string name, std::string caption) {
  return {std::move(name), ControlKind::RadioButton, std::move(caption)};
}
ControlSpec group(std::string name, std::string caption, std::vector<std::string> items) {
  ControlSpec c{std::move(name), ControlKind::RadioGroup, std::move(caption)};
  c.items = std::move(items);
  return c;
}
ControlSpec combo(std::string name, std::vector<std::string> items) {
  ControlSpec c{std::move(name), ControlKind::ComboBox};
  c.items = std::move(items);
  return c;
}
ControlSpec spin(std::string name, int minValue, int maxValue, int step = 1) {
  ControlSpec c{std::move(name), ControlKind::SpinEdit};
  c.minValue = minValue;
  c.maxValue = maxValue;
  c.step = step;
  return c;
}
ControlSpec button(std::string name, std::string caption) {
  return {std::move(name), ControlKind::Button, std::move(caption)};
}

std::vector<PageSpec> buildPages() {
  std::vector<PageSpec> pages;
  pages.push_back({"desc", {memo("filterDescription", true)}});
  pages.push_back({"string",
                   {label("stringLabel"), edit("stringField"), memo("stringPanelDescription", true),
                    button("stringClearButton", "Clear")}});
  pages.push_back({"number",
                   {label("numberLabel"), spin("numberField", 1, 100000),
                    memo("numberPanelDescription", true)}});
  pages.push_back(
      {"eol",
       {group("convertFrom", " &Input line feeds ",
              {"Unix/Amiga (#10)", "Macintosh (#13)", "DOS (PC) (#13#10)", "Auto detect",
               "Fixed length"}),
        spin("fixedLineLength", 1, 99999), check("removeExtraneous", "&Remove bad EOLs"),
        group("convertTo", " &Output line feeds ",
              {"Unix/Amiga", "Macintosh", "DOS (PC)", "None"})}});
  pages.push_back(
      {"linenumber",
       {spin("firstLineNumber", 0, 10000, 10), spin("lineNumberIncrement", 1, 1000, 5)}});
  pages.push_back({"deletecolumn",
                   {group("locateMethod", " &Column Specification ",
                          {"Start column, end column", "Start column, width", "End column, width",
                           "Start column to end of line", "Width to End of line"}),
                    spin("param1", 1, 10000), spin("param2", 1, 10000)}});
  pages.push_back(
      {"headtail",
       {group("includeOrExclude", "", {"Include", "Exclude"}),
        spin("linesOrBytesCount", 1, 1000000), group("linesOrBytes", "", {"lines", "characters"}),
        group("StartOrEndOfFile", "", {"from start of file", "from end of file"})}});
  pages.push_back(
      {"maths",
       {combo("mathsOperation",
              {"+ (Plus)", "- (Minus)", "* (Times)", "Div (Integer division)",
               "Mod (Integer remainder)", "Xor", "And", "Or", "Not (invert)",
               "Shift left (discard)", "Shift right (discard)", "Rotate left", "Rotate right"}),
        spin("mathsOperand", 0, 255), label("operandBases")}});
  pages.push_back({"sort",
                   {check("sortAllowDuplicates", "&Remove duplicate lines"),
                    check("sortReverseOrder", "Re&verse sort order")}});
  pages.push_back({"search",
                   {edit("searchString"), edit("replaceString"),
                    check("caseSensitiveMatch", "&Case sensitive match"),
                    check("wholeWord", "&Whole words only"), label("mismatchWarning")}});
  pages.push_back(
      {"duplicatelines",
       {check("dupIgnoreCase", "&Ignore case"), spin("dupIgnoreLeadingChars", 0, 10000)}});
  pages.push_back({"split",
                   {spin("splitSize", 1, 100000000, 1024),
                    combo("commonSplitSizes", {"Choose a common size", "360 Kb", "720 Kb", "1.2 Mb",
                                               "1.44 Mb", "2.88 Mb"})}});
  pages.push_back(
      {"merge", {label("Label7"), edit("mergeFilename"), button("mergeBrowseButton", "...")}});
  pages.push_back({"execute",
                   {edit("commandLine", "&Command line"),
                    edit("programOutputFilename", "Program's &Input filename"),
                    edit("programInputFilename", "Program's &Output filename")}});
  pages.push_back(
      {"input",
       {check("promptEachfile", "&Confirm before processing each file"),
        check("recurse_subs", "&Include subfolders"),
        group("skipBinary", " &Binary Files ", {"Process", "Skip", "Confirm before processing"}),
        radio("fileInputRadio", "&Input from files(s)"),
        radio("clipInputRadio", "Input from &clipboard")}});
  pages.push_back({"output",
                   {check("testMode", "&Test mode (add .tSk to output filename)"),
                    check("retainDateTime", "&Keep original file's date and time"),
                    radio("outputToFileRadio", "&Output to file(s)"),
                    radio("outputToClipRadio", "Output to &clipboard (merge)"),
                    check("changeExtension", "Change e&xtension to"), edit("newExtension"),
                    check("changeBaseDir", "&Output folder"), edit("newBaseDir"),
                    button("browseBaseDir", "...")}});
  pages.push_back(
      {"comment",
       {edit("commentFilterListText", "&Display in filter list"),
        memo("commentFilterComments", false), button("commentFilterClearButton", "Clear")}});
  ControlSpec grid{"userReplacement", ControlKind::Grid};
  grid.columns = 3;
  grid.rows = 257;
  pages.push_back({"map", {grid}});
  pages.push_back(
      {"insertcolumn",
       {edit("insertStr"), spin("insertPos", INT_MIN, INT_MAX), button("BitBtn4", "Clear")}});
  return pages;
}

} // namespace

const ControlSpec* PageSpec::control(std::string_view controlName) const {
  for (const ControlSpec& c : controls) {
    if (c.name == controlName) {
      return &c;
    }
  }
  return nullptr;
}

const std::vector<PageSpec>& editorPages() {
  static const std::vector<PageSpec> pages = buildPages();
  return pages;
}

const PageSpec* findPage(std::string_view pageName) {
  for (const PageSpec& page : editorPages()) {
    if (page.name == pageName) {
      return &page;
    }
  }
  return nullptr;
}

int clampToRange(const ControlSpec& spec, int value) {
  if (spec.kind != ControlKind::SpinEdit) {
    return value;
  }
  return std::clamp(value, spec.minValue, spec.maxValue);
}

void TEditorPage::setSpinValue(std::string_view pageName, std::string_view control, int value) {
  const PageSpec* page = findPage(pageName);
  const ControlSpec* spec = page ? page->control(control) : nullptr;
  setValue(control, spec ? clampToRange(*spec, value) : value);
}

} // namespace tessik
