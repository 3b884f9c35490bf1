/*
 * Describes the editor's pages as plain data and finds pages and controls in it by name.
 * `buildPages` assembles the table from small helpers, `editorPages` keeps the single copy, and
 * `findPage` and `PageLayout::control` search it. `setSpinValue` follows that path to a spin
 * edit's range, shows the clamped number and hands the page the unclamped one as well. A page or
 * control name that isn't found leaves the value unclamped instead of failing.
 */
#include "model/editor_page.h"

#include <algorithm>

namespace tessik {

namespace {

// Sets what the kinds have in common. Whatever a helper below doesn't add keeps its default, such
// as a range of 0 to 0, a step of 1 and no items.
ControlLayout control(std::string name, ControlKind kind, std::string caption = {}) {
  ControlLayout c;
  c.name = std::move(name);
  c.kind = kind;
  c.caption = std::move(caption);
  return c;
}
ControlLayout label(std::string name) {
  return control(std::move(name), ControlKind::Label);
}
ControlLayout edit(std::string name, std::string caption = {}) {
  return control(std::move(name), ControlKind::Edit, std::move(caption));
}
ControlLayout memo(std::string name, bool readOnly) {
  ControlLayout c = control(std::move(name), ControlKind::Memo);
  c.readOnly = readOnly;
  return c;
}
ControlLayout check(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::CheckBox, std::move(caption));
}
ControlLayout radio(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::RadioButton, std::move(caption));
}
// The position of an item, counted from 0, is the control's value, so a new item belongs at the
// end: inserted earlier, it would change what the values after it mean.
ControlLayout group(std::string name, std::string caption, std::vector<std::string> items) {
  ControlLayout c = control(std::move(name), ControlKind::RadioGroup, std::move(caption));
  c.items = std::move(items);
  return c;
}
ControlLayout combo(std::string name, std::vector<std::string> items) {
  ControlLayout c = control(std::move(name), ControlKind::ComboBox);
  c.items = std::move(items);
  return c;
}
// `minValue` must not exceed `maxValue`, because `std::clamp` requires ordered bounds. The step
// doesn't restrict values: `firstLineNumber` moves by 10, yet a 7 set from code stays 7.
ControlLayout spin(std::string name, int minValue, int maxValue, int step = 1) {
  ControlLayout c = control(std::move(name), ControlKind::SpinEdit);
  c.minValue = minValue;
  c.maxValue = maxValue;
  c.step = step;
  return c;
}
ControlLayout button(std::string name, std::string caption) {
  return control(std::move(name), ControlKind::Button, std::move(caption));
}

// The order of the calls is the notebook's order. Control names have to differ across all pages,
// not just within one, since `TEditorPage` reads and writes a control by its name alone.
std::vector<PageLayout> buildPages() {
  std::vector<PageLayout> pages;
  pages.push_back({"desc", {memo("filterDescription", true)}});
  pages.push_back({"string",
                   {label("stringLabel"), edit("stringField"), memo("stringPanelDescription", true),
                    button("stringClearButton", "Clear")}});
  pages.push_back({"number",
                   {label("numberLabel"), spin("numberField", 1, 100000),
                    memo("numberPanelDescription", true)}});
  // The two groups don't share one numbering: 0 to 2 name the same line ends in both, but 3 is
  // "Auto detect" for the input and "None" for the output.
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
  // The first item is a prompt, so the sizes start at index 1 and "1.44 Mb" is 4.
  pages.push_back({"split",
                   {spin("splitSize", 1, 100000000, 1024),
                    combo("commonSplitSizes", {"Choose a common size", "360 Kb", "720 Kb", "1.2 Mb",
                                               "1.44 Mb", "2.88 Mb"})}});
  pages.push_back(
      {"merge", {label("Label7"), edit("mergeFilename"), button("mergeBrowseButton", "...")}});
  // The browse buttons' order is their tag (1 to 3), which tells the window which edit to fill.
  pages.push_back({"execute",
                   {edit("commandLine", "&Command line"), button("commandLineBrowse", "..."),
                    edit("programOutputFilename", "Program's &Input filename"),
                    button("programOutputFilenameBrowse", "..."),
                    edit("programInputFilename", "Program's &Output filename"),
                    button("programInputFilenameBrowse", "...")}});
  pages.push_back(
      {"input",
       {check("promptEachfile", "&Confirm before processing each file"),
        check("recurse_subs", "&Include subfolders"),
        group("skipBinary", " &Binary Files ", {"Process", "Skip", "Confirm before processing"}),
        radio("fileInputRadio", "&Input from files(s)"),
        radio("clipInputRadio", "Input from &clipboard"),
        group("textMode", " &Text ", {"Windows", "Unix", "Detect per file"})}});
  pages.push_back({"output",
                   {check("testMode", "&Test mode (add .tSk to output filename)"),
                    check("retainDateTime", "&Keep original file's date and time"),
                    radio("outputToFileRadio", "&Output to file(s)"),
                    radio("outputToClipRadio", "Output to &clipboard (merge)"),
                    check("changeExtension", "Change e&xtension to"), edit("newExtension"),
                    check("changeBaseDir", "&Output folder"), edit("newBaseDir"),
                    button("browseBaseDir", "...")}});
  // This memo takes the user's own text, while the memos on the other pages are read-only
  // explanations.
  pages.push_back(
      {"comment",
       {edit("commentFilterListText", "&Display in filter list"),
        memo("commentFilterComments", false), button("commentFilterClearButton", "Clear")}});
  // No helper sets columns and rows, and their default of 0 would describe a grid without cells.
  ControlLayout grid = control("userReplacement", ControlKind::Grid);
  grid.columns = 3;
  grid.rows = 257;
  pages.push_back({"map", {grid}});
  pages.push_back({"charset",
                   {edit("fromCharset", "&From character set (BOM: from the byte order mark)"),
                    edit("toCharset", "&To character set (NAME-BOM: with a byte order mark)"),
                    group("charsetErrors", " What cannot be converted ",
                          {"Replace with ?", "Replace with U+FFFD", "Report with its line"})}});
  // `insertPos` spans the whole range of `int`, so clamping never alters it and negative positions
  // are kept.
  pages.push_back(
      {"insertcolumn",
       {edit("insertStr"), spin("insertPos", INT_MIN, INT_MAX), button("BitBtn4", "Clear")}});
  pages.push_back(
      {"regex",
       {label("regexLabel"), edit("regexPattern", "&Pattern"),
        edit("regexReplacement", "Replace &with"), check("regexIgnoreCase", "&Ignore case"),
        check("regexWholeLine", "The pattern must match the &whole line"),
        check("regexFirstOnly", "Only the &first match in each line"), label("regexProblem"),
        memo("regexDescription", true)}});
  pages.push_back({"linepattern",
                   {label("linePatternLabel"), edit("linePattern", "&Pattern"),
                    check("lineIgnoreCase", "&Ignore case"),
                    check("lineWholeLine", "The pattern must match the &whole line"),
                    label("linePatternProblem"), memo("linePatternDescription", true)}});
  return pages;
}

} // namespace

// Compares names exactly, upper and lower case included, and returns null when the page has no
// such control. The pointer leads into `controls`, so changing that vector may invalidate it.
const ControlLayout* PageLayout::control(std::string_view controlName) const {
  for (const ControlLayout& c : controls) {
    if (c.name == controlName) {
      return &c;
    }
  }
  return nullptr;
}

const std::vector<PageLayout>& editorPages() {
  // Built on the first call, and only once even if several threads arrive together. The table is
  // const and static, so pointers from `findPage` stay good while the program runs.
  static const std::vector<PageLayout> pages = buildPages();
  return pages;
}

const PageLayout* findPage(std::string_view pageName) {
  for (const PageLayout& page : editorPages()) {
    if (page.name == pageName) {
      return &page;
    }
  }
  return nullptr;
}

// Controls of other kinds have the default range of 0 to 0, and clamping would turn each of their
// values into 0; they pass through unchanged. For `numberField`, 0 becomes 1 and 250000 becomes
// 100000.
int clampToRange(const ControlLayout& layout, int value) {
  if (layout.kind != ControlKind::SpinEdit) {
    return value;
  }
  return std::clamp(value, layout.minValue, layout.maxValue);
}

void TEditorPage::setSpinValue(std::string_view pageName, std::string_view control, int value) {
  const PageLayout* page = findPage(pageName);
  // The page is tested first because an unknown name gives null, which can't be searched for a
  // control.
  const ControlLayout* layout = page ? page->control(control) : nullptr;
  setValue(control, layout ? clampToRange(*layout, value) : value);
  // Passes on the value from before clamping: 300 for `mathsOperand` shows as 255, but the page is
  // told 300 and can return that until the user edits the control. A page that doesn't override
  // this call keeps only the 255.
  keepEntryValue(control, value);
}

} // namespace tessik
