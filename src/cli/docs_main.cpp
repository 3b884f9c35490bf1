// tessik-docs: writes, at build time, what the programs' option table and the conversion
// catalogue tell the user outside --help: the manual pages, the HTML manual's reference and the
// bash completion. Not installed.

#include "arguments/manual_page.h"
#include "arguments/option_table.h"
#include "arguments/reference_text.h"
#include "arguments/shell_completion.h"
#include "cli/settings_options.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/io_entries.h"
#include "model/recipe_file.h"
#include "platform/small_files.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unicode/ucnv.h>
#include <vector>

namespace {

using namespace tessik;

std::string readFile(const std::string& path) {
  std::string text;
  int error = 0;
  if (!readWholeFile(path, text, error))
    throw std::runtime_error("Cannot open file " + path);
  return text;
}

void writeFile(const std::string& path, const std::string& text) {
  int error = 0;
  if (!replaceFile(path, text, 0644, error))
    throw std::runtime_error("Cannot create file " + path);
}

const THelpDocument& documentOf(std::string_view program) {
  if (program == "tessik")
    return commandLineHelp();
  if (program == "tessik-gui")
    return windowHelp();
  throw std::runtime_error("no program called " + std::string(program));
}

// The names ICU gives its converters, with their IANA and MIME names.
std::vector<std::string> charsetNames() {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < ucnv_countAvailable(); ++i) {
    const char* name = ucnv_getAvailableName(i);
    // Variants with options ("UTF-16,version=1") are not for typing.
    if (std::string_view(name).find(',') != std::string_view::npos)
      continue;
    names.emplace_back(name);
    for (const char* standard : {"IANA", "MIME"}) {
      UErrorCode error = U_ZERO_ERROR;
      const char* alias = ucnv_getStandardName(name, standard, &error);
      if (U_SUCCESS(error) && alias != nullptr)
        names.emplace_back(alias);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

TCompletionValues completionValues() {
  TCompletionValues values;
  for (const TConversion& conversion : conversions())
    if (conversion.offered())
      values.conversions.push_back(std::to_string(conversion.id));
  for (const TConversion& conversion : conversions())
    if (conversion.offered())
      values.conversions.emplace_back(conversion.name);
  // Every other name --add= takes: the other entries' as the table of kinds gives them; not the
  // list's own input and output entries, which have options of their own.
  for (const TNamedEntry& named : entryNames()) {
    const bool ofTheList = named.kind == &TInputObject::entryKind ||
                           named.kind == &TOutputObject::entryKind ||
                           named.kind == &TListObject::entryKind;
    if (!ofTheList && named.kind != &TDescriptionObject::entryKind)
      values.conversions.emplace_back(named.name);
  }
  values.charsets = charsetNames();
  for (const std::string_view name : settingNames())
    values.settings.emplace_back(name);
  values.listSuffixes = {"fll", std::string(kRecipeExtension.substr(1))};
  return values;
}

// The manual with each "<!-- reference: PROGRAM -->" line replaced by that program's reference.
std::string manualWithReferences(const std::string& manual,
                                 const std::vector<std::string>& references) {
  std::string out;
  std::size_t at = 0;
  while (at < manual.size()) {
    const std::size_t end = std::min(manual.find('\n', at), manual.size());
    const std::string line = manual.substr(at, end - at);
    at = end + 1;
    const std::string marker = "<!-- reference: ";
    if (!line.starts_with(marker) || !line.ends_with(" -->")) {
      out += line + "\n";
      continue;
    }
    const std::string program = line.substr(marker.size(), line.size() - marker.size() - 4);
    const THelpDocument& document = documentOf(program);
    const auto source = std::find_if(references.begin(), references.end(), [&](auto& path) {
      return path.ends_with("/" + program + ".1.md");
    });
    if (source == references.end())
      throw std::runtime_error("no reference text given for " + program);
    const std::string heading =
        program == "tessik" ? "The command line in full" : "The window program in full";
    out += manualHtml(document, readReference(readFile(*source)), heading, program + "-reference");
  }
  return out;
}

int usage() {
  std::cerr << "Usage: tessik-docs man PROGRAM REFERENCE.md DATE VERSION OUT\n"
               "       tessik-docs html MANUAL.html OUT REFERENCE.md...\n"
               "       tessik-docs bash OUT\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 6 && args[0] == "man") {
      const TManualEdition edition{args[3], args[4]};
      writeFile(args[5],
                manualPage(documentOf(args[1]), readReference(readFile(args[2])), edition));
    } else if (args.size() >= 3 && args[0] == "html") {
      writeFile(args[2],
                manualWithReferences(readFile(args[1]),
                                     std::vector<std::string>(args.begin() + 3, args.end())));
    } else if (args.size() == 2 && args[0] == "bash") {
      writeFile(args[1], bashCompletion(completionValues()));
    } else {
      return usage();
    }
  } catch (const std::exception& error) {
    std::cerr << "tessik-docs: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
