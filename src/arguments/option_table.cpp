#include "arguments/option_table.h"

namespace tessik {

namespace {

using Kind = THelpBlock::Kind;
using enum TOptionValue;
using enum TOptionPrograms;

// clang-format off
constexpr THelpBlock kCommandLineBlocks[] = {
    {Kind::Paragraph, "",
     "Builds a filter list of conversions from the switches, in order, and runs it over the FILEs "
     "(wildcards such as '*.txt' and folders too) at each /G. Switches are not case-sensitive and "
     "may begin with '-' as well as '/': -cu is /CU. An argument whose part before '=' holds "
     "another '/' is a path, never a switch. A well-formed switch is a switch even when a file has "
     "its name (write ./-cu for the file); one that only looks like a switch is a path when it "
     "names an existing file or folder (/etc), and an error otherwise. '--' makes every following "
     "argument a file, and they are run with the list built before them as if a final /G "
     "followed."},
    {Kind::Paragraph, "",
     "Nothing is run or saved when the command line has an error: a switch that is not well "
     "formed, a filter list, map or list file that cannot be read, a width or size outside the "
     "editor's range, or files after the last /G.", {}, None, CommandLine, true},

    {Kind::Examples, "Examples:", ""},
    {Kind::Example, "tessik --in-place notes.txt /EDU /G", "DOS line ends to Unix, in place (this run)"},
    {Kind::Example, "tessik report.txt /CU /G",
     "upper case; in test mode (the default) the result goes to report.txt.tSk beside it"},
    {Kind::Example, "tessik /F=tidy.fll ~/docs /G", "a saved filter list over a folder"},
    {Kind::Example, "tessik /F=tidy.fll /F=more.fll /G", "two lists in one"},
    {Kind::Example, "tessik a.txt /S=cat /R=dog /G b.txt /TS8 /G", "two runs at once"},
    {Kind::Example, "printf 'x\\ty\\n' | tessik --stdio /TS4 /G",
     "in a pipe: standard input to standard output"},
    {Kind::Example, "tessik notes.txt --add=rot13 /G", "a conversion by its name"},
    {Kind::Example, "tessik a.txt --add=search-replace,search=colour,replace=color,whole-words /G",
     "an entry with its fields"},
    {Kind::Example, "tessik /F=tidy.fll --save=tidy.tessik",
     "a filter list file as a recipe, a text to read and edit"},

    {Kind::Heading, "Running:", ""},
    {Kind::Option, "/G", "run the list built so far over the files given so far, then start afresh",
     "/G", None, Both},
    {Kind::Option, "/Q", "accepted for compatibility: the program always ends after its last run",
     "/Q", None, Both},
    {Kind::Option, "--open FILE", "the same as /F=FILE", "--open", FilterList, Both},
    {Kind::Option, "--run FILE",
     "the same as /F=FILE /G: run a filter list file over its stored files (FILE is an argument "
     "of its own, as a desktop entry's %f gives it)", "--run", FilterList, Both},
    {Kind::Option, "/F=FILE",
     "load a filter list file: it replaces the list built before it, and a second /F= inserts its "
     "conversions ahead of the first one's; its stored files replace the files given before it",
     "/F=", FilterList, Both},
    {Kind::Option, "/L=FILE", "add every line of a text file as a file to process", "/L=", AnyFile,
     Both},
    {Kind::Option, "/T", "test mode: write NAME.tSk beside each file instead of replacing it", "/T",
     None, Both},
    {Kind::Option, "--in-place",
     "replace each file by its result (the counterpart of /T; --set testMode=0 makes it the "
     "remembered default)", "--in-place", None, Both},
    {Kind::Option, "--test-mode=yes|no", "the same as /T (yes) or --in-place (no)",
     "--test-mode=", Text, Both},
    {Kind::Option, "/N",
     "keep each file's date and time (new lists give each result a new time, as sed -i does)",
     "/N", None, Both},
    {Kind::Option, "--keep-date=yes|no", "the same as /N (yes), or its opposite", "--keep-date=",
     Text, Both},
    {Kind::Option, "/BP /BS", "binary files: process / skip", "/BP /BS", None, Both},
    {Kind::Option, "/I", "do not include subfolders", "/I", None, Both},
    {Kind::Option, "--input=FIELD=VALUE[,...]",
     "set fields of the list's input entry (listed with the entries below), e.g. "
     "--input=from=clipboard", "--input=", Text, Both},
    {Kind::Option, "--output=FIELD=VALUE[,...]",
     "set fields of the list's output entry, e.g. --output=new-folder,folder=out", "--output=",
     Text, Both},
    {Kind::Option, "--follow-links", "follow the symbolic links met in folders and wildcards",
     "--follow-links", None, Both},
    {Kind::Option, "--exclude=PATTERN",
     "neither collect nor enter files and folders of that name ('*' and '?' match any run and any "
     "one character); with a '/' the path below the folder given, as in .gitignore (sub/x.txt, "
     "/top.txt, **/*.o; a final '/' keeps to folders); may be given more than once", "--exclude=",
     Text, Both},
    {Kind::Option, "--editorconfig",
     "convert each file also by the properties its .editorconfig files give it, after the list's "
     "own conversions (see EditorConfig below)", "--editorconfig", None, Both},
    {Kind::Note, "", "These hold for their run, before or after /F=."},
    {Kind::Option, "--file=FILE",
     "a file, folder or wildcard to process, as a plain argument is (for names that look like "
     "switches)", "--file=", AnyFile, Both},

    {Kind::Paragraph, "",
     "Files: folders and wildcards collect regular files, those of subfolders first. They skip the "
     "symbolic links they meet (each is named; a link given by name is followed), never collect "
     "the runs' own NAME.tSk results, TSK*.TMP temporary files and the backups of the run's "
     "--backup suffix, and do not enter .git, .hg or .svn; they remove the temporary files of "
     "runs that were killed. New lists skip binary files (a NUL in the first 8 KB; or text that is not UTF-8 and "
     "has more than a fifth of its first 100 bytes outside 1..128); a stored list keeps its own "
     "choice, and /BP processes them. A list that starts with --charset=FROM:... tests files by "
     "FROM: only a NUL makes a file binary, no file is for UTF-16 or UTF-32, and one with their "
     "mark is not for BOM. Every name of a hard-linked file is converted: each name gets a file of "
     "its own. A result is never written over another result of the run or a file still to be "
     "read: that file is reported instead."},

    {Kind::Heading, "Conversions (added in the order given):", ""},
    {Kind::Option, "--add=NAME[,FIELD=VALUE]...",
     "add the conversion or entry NAME (the built-in conversions and the entries with fields "
     "below; a built-in conversion also by its number) with the fields given, the others as a "
     "new entry has them on a fresh installation, never as last remembered. A field alone means "
     "yes; a value runs to the next ',' as it stands, or goes in double quotes when it holds a "
     "',' or begins with '\"', and there \\\" \\\\ \\n \\r \\t \\xHH stand for a quote, a "
     "backslash, LF, CR, tab and the byte HH: --add='search-replace,search=\"a, b\",replace=c'. "
     "A misspelt name is answered with the nearest names",
     "--add=", Conversion, Both},
    {Kind::Option, "/EXY",
     "line ends from X (U Unix, M Mac, D DOS, A detect, Fnn fixed length nn) to Y (U, M, D, N "
     "none); /ER... keeps stray line-end characters (a lone LF going to Unix, or a lone CR going "
     "to Mac, is a line end and always stays)", "/E", LineEnds, Both},
    {Kind::Option, "/S=TEXT /R=NEW",
     "search and replace (/SC= match case, /SW= whole words, /K match case)",
     "/S= /SC= /SW= /SCW= /R= /K", Text, Both},
    {Kind::Option, "/AS=TEXT /AE=TEXT /AT=TEXT",
     "text at the start of lines / end of file / start of file", "/AS= /AE= /AT=", Text, Both},
    {Kind::Option, "/ALstart,step", "line numbers", "/AL", Number, Both},
    {Kind::Option, "/TSn /STn /WWn",
     "tabs to spaces / spaces to tabs (tab width n) / word wrap at n", "/TS /ST /WW", Number,
     Both},
    {Kind::Option, "/M=FILE", "character map from a map file", "/M=", MapFile, Both},
    {Kind::Option, "--regex=PATTERN --with=NEW",
     "replace what a regular expression matches in each line, as sed -E 's/PATTERN/NEW/g' (the "
     "line end is not part of the line); in NEW \\1 to \\9 or $1 to $9 is a group, & or \\0 the "
     "whole match, \\& an ampersand; --regex-i= ignores case", "--regex= --regex-i= --with=", Text, Both},
    {Kind::Option, "--keep-lines=PATTERN",
     "only show the lines a regular expression matches, as grep -E", "--keep-lines=", Text, Both},
    {Kind::Option, "--drop-lines=PATTERN",
     "remove the lines a regular expression matches, as grep -vE", "--drop-lines=", Text, Both},
    {Kind::Note, "", "(?i) at the start of a pattern ignores case"},
    {Kind::Option, "/CU /CL /CT /CS /CI /DL ... /HA /HO /PA /PE",
     "built-in conversions (see below)", "", None, Both},

    {Kind::Heading, "Options:", ""},
    {Kind::Option, "--stdio",
     "/G converts standard input to standard output (in place of the list's own input and "
     "output; binary data is skipped as binary files are, unless /BP); one /G only", "--stdio"},
    {Kind::Option, "--text=MODE",
     "the text of the list being built: windows (each byte a Windows-1252 character, CR LF "
     "inserted), unix (UTF-8, LF), detect (per file: UTF-8 when its first 64 KB are, else "
     "Windows-1252; line breaks as its first line end); new lists start in the remembered mode "
     "(--set textMode=..., detect unless set)", "--text=", TextMode, Both},
    {Kind::Option, "--charset=FROM:TO[:WHAT]",
     "convert from one character set to another (any ICU knows: UTF-8, UTF-16, UTF-16LE, UTF-32, "
     "ISO-8859-1, windows-1252, CP437, KOI8-R, Shift_JIS, GB18030, ...); FROM may be BOM (read "
     "from the byte order mark, UTF-8 without one), TO may end in -BOM to write one "
     "(UTF-16LE-BOM); without WHAT a file that cannot be converted without loss is left as it is "
     "and named with the first place (--dry-run names them too); WHAT asks for a substitute: ? or "
     "fffd (replace), report (replace and report each with its line)", "--charset=", Charset, Both},
    {Kind::Option, "--print", "print the list built so far (entries, files, options)", "--print",
     None, Both},
    {Kind::Option, "--print=recipe", "print the list built so far as a recipe", "--print=recipe",
     None, Both},
    {Kind::Option, "--save=FILE",
     "save the list built so far as a filter list file, or as a recipe when FILE ends in .tessik",
     "--save=", FilterList, Both},
    {Kind::Option, "--comment=TEXT", "add a line to the list's comments", "--comment=", Text,
     Both},
    {Kind::Option, "--settings", "show the remembered input and output options", "--settings"},
    {Kind::Option, "--set NAME=VALUE",
     "change a remembered option (before anything else), e.g. testMode=0 or textMode=unix (the "
     "text mode new lists start in)", "--set", Setting},
    {Kind::Option, "--quiet", "show errors only", "--quiet"},
    {Kind::Option, "--jobs=N",
     "convert up to N files at once (default: the number of processors); lists with a merge, an "
     "external program or a random order or case run one file at a time", "--jobs=", Number},
    {Kind::Option, "--shard=K/N",
     "convert only part K (from 1) of N parts of the files collected, chosen by their names "
     "relative to the arguments that name them, so that N machines sharing the files each take a "
     "part", "--shard=", Text},
    {Kind::Option, "--dry-run",
     "convert without writing anything: list each file that would change (sizes before and "
     "after, lines changed) and count those that would stay the same", "--dry-run"},
    {Kind::Option, "--diff",
     "like --dry-run, but print the changes as a unified diff (patch -p0 applies it)", "--diff"},
    {Kind::Option, "--backup=SUFFIX",
     "keep each original replaced in place as NAME+SUFFIX (a hard link); when that name is taken, "
     "as NAME+SUFFIX.~N~ (as cp --backup=numbered)", "--backup=", Text,
     Both},
    {Kind::Option, "--no-undo",
     "do not record the run for undo (needed when the journal cannot be kept)", "--no-undo"},
    {Kind::Option, "--undo[=N]",
     "restore the files of the last (N-th last) run, except those changed since",
     "--undo --undo=", Number},
    {Kind::Option, "--runs", "list the recorded runs that --undo can take back, with where they ran",
     "--runs"},
    {Kind::Option, "--help, --version", "", "--help --version", None, Both},

    {Kind::Paragraph, "",
     "EditorConfig: with --editorconfig each file gets what its .editorconfig files say, as the "
     "EditorConfig library reads them (sections, nested files, root = true), one chain for each "
     "set: end_of_line = lf, crlf or cr makes every line end (LF, CR LF or a lone CR) that one; "
     "charset = latin1, utf-8, utf-8-bom, utf-16le or utf-16be converts from what the file is "
     "(its byte order mark, else UTF-8 when it is valid UTF-8, else latin1), UTF-16 with a byte "
     "order mark, and a file with characters latin1 lacks is reported and keeps its set; "
     "trim_trailing_whitespace = true removes spaces and tabs at the ends of lines; "
     "insert_final_newline = true ends the last line (false takes nothing away); indent_style = "
     "tab or space rewrites only the blanks that start each line, tab stops every tab_width (or "
     "indent_size) columns, keeping tabs inside lines and lines of blanks alone, and space is not "
     "applied to make files (Makefile, *.mk, ...), whose recipes need their tabs. Unknown "
     "properties and values, unset and max_line_length (not enforced) change nothing. In place, "
     "a file that already follows its properties is left as it is (not rewritten, not recorded "
     "for undo); --dry-run names what each changed file gets."},
    {Kind::Paragraph, "",
     "Runs take turns on a file: one that finds a file being converted by another tessik waits "
     "for it, then converts that result. A file another program changes while it is converted is "
     "left as that program saved it (\"changed while it was converted\")."},
    {Kind::Paragraph, "",
     "Undo: every run that replaces files in place records their originals under "
     "$XDG_STATE_HOME/tessik/runs/ (the last undoRuns runs, at most undoMegabytes; see "
     "--settings). A run whose originals alone pass undoMegabytes keeps no journal: it goes on, "
     "saying it cannot be undone. Undo puts back only files, and originals, still as the run left "
     "them."},
    {Kind::Paragraph, "",
     "The clipboard: a list whose input or output is the clipboard reaches the desktop's "
     "clipboard through xclip or xsel (X11), or wl-paste and wl-copy of the package wl-clipboard "
     "(Wayland); without them such a run reports what is missing. The window tessik-gui needs "
     "none of them."},
    {Kind::Paragraph, "",
     "Recipes: a filter list kept as text, UTF-8, one option of the command line a line "
     "(--add=, --input=, --output=, --text=, --test-mode=, --keep-date=, --file=, --comment=), "
     "to read, edit and diff. --save=tidy.tessik writes one and --print=recipe prints one; /F=, "
     "--open and --run read one as they read a filter list file (a file that begins with TPF0 is "
     "a filter list file, whatever its name). Lines that begin with '#' are comments, and a line "
     "that ends with ',' goes on in the next. /F=tidy.fll --save=tidy.tessik turns a filter list "
     "file into a recipe, and /F=tidy.tessik --save=tidy.fll back, byte for byte; a recipe with "
     "an error is named with its line (tidy.tessik:3: ...) and nothing runs."},
    {Kind::Paragraph, "",
     "The log file: when Tessik.log exists in the current folder, every error is appended to it."},
    {Kind::Paragraph, "",
     "Exit status: 0 all runs completed without an error, 1 errors were reported, a run found no "
     "file or was interrupted (Ctrl-C, or the signals HUP, QUIT and TERM; the current file is "
     "left as it was), 2 the command line cannot be used, 141 standard output was closed by its "
     "reader (as behind '| head'; the program ends quietly, as the standard tools do).", {}, None,
     CommandLine, true},

    {Kind::Conversions, "Built-in conversions (--add=NAME, --add=ID, or the switch shown):", ""},
    {Kind::Entries,
     "Entries with fields (--add=NAME,FIELD=VALUE,...; the list's own input and output entries "
     "by --input= and --output=):", ""},
};

constexpr THelpBlock kWindowBlocks[] = {
    {Kind::Paragraph, "",
     "Opens the Tessik window. The switches and files are those of the command-line program (see "
     "tessik --help): they build the filter list and the files to process, and /G starts a run."},
    {Kind::Option, "--open FILE",
     "show the filter list file or recipe FILE (the same as /F=FILE); what opening a .fll or "
     ".tessik file from the file manager does", "--open", FilterList, Window},
    {Kind::Option, "--run FILE",
     "run the filter list file FILE over its stored files and close the window when the run is "
     "over (the same as /F=FILE /G /Q); the file manager's \"Run with Tessik\"", "--run",
     FilterList, Window},
    {Kind::Option, "/UNINSTALL",
     "(as the first argument) after asking, remove the program's launcher, the .fll file type and "
     "its association, and the settings; then end", "/UNINSTALL", None, Window},
    {Kind::Option, "--help, --version", "", "--help --version", None, Window},
    {Kind::Paragraph, "",
     "The options of tessik that build, print or save the list (--add=, --charset=, --text=, "
     "--input=, --output=, --comment=, --file=, --print, --print=recipe, --save=) and those of a "
     "run (--in-place, --test-mode=, --keep-date=, --follow-links, --exclude=, --editorconfig) "
     "work here as there; --backup=SUFFIX keeps each original that any run of the window replaces "
     "in place as "
     "NAME+SUFFIX. --stdio, --quiet, --settings and --set belong to tessik only."},
    {Kind::Paragraph, "",
     "The file comes as an argument of its own because a desktop entry cannot put the file inside "
     "a quoted argument such as \"/F=%f\"; paths with blanks need no further quoting."},
};
// clang-format on

constexpr THelpDocument kCommandLine{"tessik", "batch text converter with filter lists",
                                     "[OPTION | SWITCH | FILE]...", kCommandLineBlocks};

constexpr THelpDocument kWindow{"tessik-gui", "the window of the batch text converter Tessik",
                                "[--open FILE | --run FILE] [SWITCH | FILE]...", kWindowBlocks};

} // namespace

const THelpDocument& commandLineHelp() {
  return kCommandLine;
}

const THelpDocument& windowHelp() {
  return kWindow;
}

} // namespace tessik
