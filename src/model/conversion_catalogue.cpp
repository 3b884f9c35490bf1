#include "model/conversion_catalogue.h"

#include "filters/backspace_filters.h"
#include "filters/base64.h"
#include "filters/buffered_line_filters.h"
#include "filters/byte_filters.h"
#include "filters/case_conversion.h"
#include "filters/character_cleanup.h"
#include "filters/character_translation.h"
#include "filters/column_filters.h"
#include "filters/email_filters.h"
#include "filters/hex_dump.h"
#include "filters/hex_http_rot13.h"
#include "filters/include_exclude_lines.h"
#include "filters/line_filters.h"
#include "filters/quoted_printable.h"
#include "filters/text_insertion.h"
#include "filters/utf8_case_conversion.h"
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "filters/whitespace_filters.h"
#include "model/buffer_byte_entries.h"
#include "model/charset_entry.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"

#include <algorithm>

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

// The filter F with its arguments after the successor; the same in every text mode.
template <class F, auto... Arguments> Next build(Next next, const TChainContext&) {
  return std::make_unique<F>(std::move(next), Arguments...);
}

// The filter F with its arguments and the text mode after the successor.
template <class F, auto... Arguments> Next buildForMode(Next next, const TChainContext& context) {
  return std::make_unique<F>(std::move(next), Arguments..., context.textMode);
}

// The design's filter in Windows text, else the one that also reads UTF-8.
template <class Design, class Unicode> Next buildDesignOr(Next next, const TChainContext& context) {
  if (context.textMode == TTextMode::Windows)
    return std::make_unique<Design>(std::move(next));
  return std::make_unique<Unicode>(std::move(next), context.textMode);
}

// Reversing a pipe holds what the sort setting lets a sort hold.
Next buildReverseLines(Next next, const TChainContext& context) {
  TSortSpace space;
  if (context.sortMegabytes > 0)
    space.memoryBytes = static_cast<std::uint64_t>(context.sortMegabytes) << 20;
  return std::make_unique<TReverseLines>(std::move(next), space);
}

// This note and the ones below start with a space because description() joins text and note
// without a separator. "Converts from ASCII to EBCDIC." is thus followed by " EBCDIC is the
// character...". Ids 1 and 2 share this note, so its wording has to suit both directions.
constexpr std::string_view kCollatingNote =
    " EBCDIC is the character collating sequence (order) commonly used on mainframes, while "
    "ASCII is the sequence used on PCs. Some characters cannot be converted because they exist "
    "in one character set but not the other";

// Shared by ids 3 and 4, so it must read correctly for both directions. The doubled CR/LF starts a
// new paragraph in the middle of the note.
constexpr std::string_view kCodePageNote =
    " ANSI is the character set used by Windows, and it includes all accentuated Roman "
    "characters used by non-English languages like French, German and Spanish. OEM character "
    "sets replace some of the less essential IBM drawing characters with the accented "
    "characters of one language, so the OEM sets of different languages do not agree with each "
    "other: a text must be converted to ANSI and then back to the right OEM set.\r\n\r\n"
    "This filter helps when you send a text file to someone who uses another language";

// Appended to the upper, lower, title, sentence and toggle case conversions, ids 5 to 9.
constexpr std::string_view kAnsiAware =
    " This routine is ANSI-aware (handles foreign character sets)";

// Shared by the encoder, id 20, and the decoder, id 27. In uuencoding the first character of a
// data line gives its byte count as its code minus 32: M is 77, so 45 bytes, and % is 37, so 5
// bytes. The line holding a lone backquote counts zero bytes and closes the data before "end".
// Changing a data line therefore means changing its first character too.
constexpr std::string_view kUuSample =
    " Files of this type are usually given an extension of .uue, and look like the "
    "following:\r\n\r\n"
    "begin 0777 clipboard\r\n"
    "M5&AI<R!I<R!A(&QI;F4@;V8@=&5X=\"!T:&%T(&ES(&)E:6YG(&5N8V]D960*\r\n"
    "%=&5X=`H`\r\n"
    "`\r\n"
    "end";

// Laid out like the uuencoded sample, but with the xxencode alphabet, which runs +, -, digits,
// capitals, small letters. The leading h is position 45 and the leading 3 is position 5, again the
// byte counts of their lines; the lone + is the zero-length line. Ids 32 and 33 share it.
constexpr std::string_view kXxSample =
    " Files of this type are usually given an extension of .xxe, and look like the "
    "following:\r\n\r\n"
    "begin 0777 clipboard\r\n"
    "hJ4VdQm-dQm-V64ldPaIUPqMUR4JsR0-oO43o64Zn647ZOKtb64JiMqxYNKE8\r\n"
    "3R4JsR+c+\r\n"
    "+\r\n"
    "end";

// Two hex digits stand for one byte, so the 40 digits of the first line represent 20 bytes. This
// is the doubling in size that the text of id 21 speaks of. Ids 21 and 22 both show it.
constexpr std::string_view kHexSample =
    " Files of this type are usually given an extension of .hex, and look like the "
    "following:\r\n\r\n"
    "54686973206973206120686578206C696E650D0A\r\n"
    "616E6420616E6F74686572206F6E650D0A";

// Four characters carry three bytes, and each = at the end stands for one byte fewer in the last
// group. The second line has 24 characters, or six groups, and ends in two of them, so it holds 18
// - 2 = 16 bytes. Ids 23 and 24 share the sample.
constexpr std::string_view kBase64Sample =
    " Files of this type are usually given an extension of .b64, and look like the "
    "following:\r\n\r\n"
    "VGhpcyBpcyBhIGxpbmUgb2YgdGV4dCB0aGF0IGlzIGJlaW5nIGVuY29kZWQK\r\n"
    "YW5kIGFub3RoZXIgb25lCg==";

// An = with two hex digits stands for one byte, as in =E9, while the = that ends the sample is a
// soft line break, which a decoder drops together with the line end. Shared by ids 25 and 26.
constexpr std::string_view kQpSample =
    " Files of this type are usually look like the following:\r\n\r\nNestl=E9 =D1orwich Strau=DF=";

// Shows both kinds of replacement in form encoding: a space becomes +, and reserved characters
// become % with two hex digits, so %2C is a comma and %25 the percent sign itself. Shared by ids
// 37 and 38.
constexpr std::string_view kHttpSample =
    " Used for encoding the (usually) small amount of information associated with a web page (a "
    "HTTP request). Information of this type usually looks like the following:\r\n\r\n"
    "name=John+Smith&address=12+High+St%2C+Town&note=50%25+off%21";

using enum TWindowMenu;
using enum TLineWork;

// clang-format off
// The last two values: its filter carries something from one input to the next; how it works
// on lines.
constexpr TConversion kConversions[] = {
    {1, "ascii-to-ebcdic", "Convert ASCII => EBCDIC", "Converts from ASCII to EBCDIC.", kCollatingNote, "/PA",
     Convert, build<TASCIItoEBCDIC>, false, MovesLineEnds},
    {2, "ebcdic-to-ascii", "Convert EBCDIC => ASCII", "Converts from EBCDIC to ASCII.", kCollatingNote, "/PE",
     Convert, build<TEBCDICtoASCII>, false, MovesLineEnds},
    {3, "ansi-to-oem", "Convert ANSI => OEM", "Converts from ANSI to OEM.", kCodePageNote, "/HA",
     Convert, build<TANSItoOEM>, false, KeepsLineEnds},
    {4, "oem-to-ansi", "Convert OEM => ANSI", "Converts from OEM to ANSI.", kCodePageNote, "/HO",
     Convert, build<TOEMtoANSI>, false, KeepsLineEnds},
    {5, "upper-case", "Convert to UPPERCASE", "Forces all text to UPPERCASE.", kAnsiAware, "/CU",
     Convert, buildDesignOr<TConvertToUpperCase, TUtf8UpperCase>, false, KeepsLineEnds},
    {6, "lower-case", "Convert to lowercase", "Forces all text to lowercase.", kAnsiAware, "/CL",
     Convert, buildDesignOr<TConvertToLowerCase, TUtf8LowerCase>, false, KeepsLineEnds},
    {7, "title-case", "Convert to Title Case",
     "Converts all text to Title Case ie the first letter of every word is capitalized, and all "
     "other letters are forced to lower case.", kAnsiAware, "/CT",
     Convert, buildDesignOr<TConvertToTitleCase, TUtf8TitleCase>, false, KeepsLineEnds},
    {8, "sentence-case", "Convert to Sentence Case",
     "Converts all text to Sentence case ie the first word in every sentence is capitalized, all "
     "other letters are left as is. Sentences are deemed to end after full stops.", kAnsiAware,
     "/CS", Convert, buildDesignOr<TConvertToSentenceCase, TUtf8SentenceCase>},
    {9, "toggle-case", "tOGGLE cASE",
     "tOGGLES tHE cASE of all text ie all UPPERCASE characters are converted to lowercase and "
     "vice-versa.", kAnsiAware, "/CI", Convert, buildDesignOr<TConvertToToggleCase, TUtf8ToggleCase>, false, KeepsLineEnds},
    {10, "remove-blank-lines", "Remove blank lines",
     "Removes blank lines. Note - lines with spaces or tabs on them will not be removed - use the "
     "Remove Blanks From Start Of Line filter to remove them first", "", "/DL",
     Remove, build<TRemoveBlankLines>, false, KeepsLineEnds},
    {11, "remove-trailing-blanks", "Remove blanks from End of Line",
     "Removes all spaces and tabs from the end of lines. In general, these characters are never "
     "used and can be removed with no ill-effects", "", "/DE",
     Remove, build<TRemoveBlanksFromEOL>, false, KeepsLineEnds},
    {12, "remove-leading-blanks", "Remove blanks from Start of Line",
     "Removes all spaces and tabs from the start of lines. This is equivalant to an unindent "
     "action", "", "/DS", Remove, build<TRemoveBlanksFromSOL>, false, KeepsLineEnds},
    {13, "remove-binary", "Remove binary characters",
     "Removes binary characters such as those higher than ASCII code 127, and those less than "
     "(ASCII code 32) except for carriage returns (ASCII code 13) and line feeds (ASCII code 10)",
     "", "/DB", Remove, buildDesignOr<TRemoveBinary, TUtf8RemoveBinary>, false, KeepsLineEnds},
    {14, "remove-ansi-codes", "Remove ANSI codes",
     "Removes ANSI codes. Useful when you have a file with embedded ANSI e.g. a screen capture "
     "from a BBS or terminal program", "", "/DA", Remove, build<TRemoveANSIcolour>},
    {15, "convert-drawing-characters", "Convert IBM drawing characters",
     "IBM drawing characters in the upper ASCII range are commonly used to draw lines and boxes. "
     "This filter turns them into the plain characters +, - and | so that the lines and boxes can "
     "still be seen where those characters cannot be shown", "", "/DD",
     Convert, build<TTranslateDrawing>, false, KeepsLineEnds},
    {16, "remove-html", "Remove HTML and SGML",
     "Remove HTML and SGML markup tags ie everything in <> brackets. HTML is a form of SGML; "
     "removing the tags makes HTML documents readable as plain text", "", "/DH",
     Remove, build<TRemoveHTML>},
    {17, "remove-backspaces", "Remove backspaces", "Remove backspaces ie all occurrences of ASCII code 8", "", "/DK",
     Remove, build<TRemoveBackspaces>, false, KeepsLineEnds},
    {18, "resolve-backspaces", "Resolve backspaces",
     "Resolve backspaces ie remove both the backspaces and the characters prior to the "
     "backspaces that would have been deleted had the file been displayed", "", "/DR",
     Remove, buildDesignOr<TResolveBackspaces, TUtf8ResolveBackspaces>},
    {19, "remove-multiple-whitespace", "Remove multiple whitespace",
     "Removes sequences of multiple spaces or tabs and replaces them with a single space", "",
     "/DW", Remove, build<TRemoveMultipleWhitespace>, false, KeepsLineEnds},
    {20, "uu-encode", "UUEncode",
     "UUEncode text. Usually used for transmitting binary files inside an email.", kUuSample, "",
     Email, buildForMode<TUUEncode, true>},
    {21, "hex-encode", "Hex Encode",
     "To Hex. A very simple encoding of a file. It suits small files only, since it doubles "
     "their size, but it is easy to encode and decode and passes through any mail gateway.",
     kHexSample, "", Email, buildForMode<TEncodeHex>},
    {22, "hex-decode", "Hex Decode",
     "From Hex. Converts a file from its hex representation back to binary.", kHexSample, "",
     Email, build<TDecodeHex>},
    {23, "base64-encode", "MIME Encode (Base 64)", "Encode as Mime:Base 64 format. Used for binary data.",
     kBase64Sample, "", Email, buildForMode<TEncodeBase64>},
    {24, "base64-decode", "MIME Decode (Base 64)", "Decode from Mime:Base 64 format.", kBase64Sample, "",
     Email, build<TDecodeBase64>},
    {25, "quoted-printable-encode", "MIME Encode (Quoted printable)", "Encode as Mime:Quoted printable.", kQpSample, "",
     Email, buildForMode<TEncodeQuotedPrintable, false>},
    {26, "quoted-printable-decode", "MIME Decode (Quoted printable)", "Decode from Mime:Quoted printable.", kQpSample, "",
     Email, build<TDecodeQuotedPrintable>},
    {27, "uu-decode", "UUDecode",
     "UUDecode text. Mail attachments can be uuencoded, use this filter to convert the file back "
     "to its correct form.", kUuSample, "", Email, build<TUUDecode, true>},
    {28, "extract-emails", "Extract email addresses",
     "Extract email addresses. This filter searches for email addresses of the form "
     "person@server.domain and writes them out one per line, using a DOS line feed (CR/LF)", "",
     "", Email, buildForMode<TExtractEmails>},
    {29, "rot13", "Unscramble (ROT13)",
     "Unscramble (ROT13). A simple, reversible encoding used in email: it affects only the "
     "letters A to Z and a to z, each moved 13 places round the alphabet, so applying it twice "
     "gives the original text back. For example:\r\n\r\n"
     "Guvf vf n fnzcyr bs EBG13 grkg.\r\n"
     "Nccyl vg ntnva gb ernq vg.", "", "", Email, build<TROT13>, false, KeepsLineEnds},
    {30, "hex-dump", "Hex dump",
     "Hex dump. This changes the text to lines consisting of 16 bytes each. Each line has an 8 "
     "hex digit file index, 16 bytes (in hex) and the ASCII representation:\r\n\r\n"
     "00000000  62 65 67 69  6E 0D 0A 20  20 20 20 20  20 61 64 64  begin..      add\r\n"
     "00000010  72 65 73 73  20 3D 20 30  3B 0D 0A 20  20 20 20 20  ress = 0;..     \r\n"
     "00000020  20 65 6E 64  3B 0D 0A                                end;..", "", "",
     Special, buildForMode<THexDump>},
    // Older lists hold it; it runs as duplicate removal with the default settings.
    {31, "old-remove-duplicates", "Error: Use new Remove duplicate lines function",
     "Please replace this filter with the new Remove Duplicate Lines filter", "", "",
     None, buildForMode<TRemoveDuplicateLines, false, 0>},
    {32, "xx-encode", "XXEncode",
     "XXEncode text. Usually used for transmitting binary files inside an email.", kXxSample, "",
     Email, buildForMode<TUUEncode, false>},
    {33, "xx-decode", "XXDecode",
     "XXDecode text. Mail attachments can be xxencoded, use this filter to convert the file back "
     "to its correct form.", kXxSample, "", Email, build<TUUDecode, false>},
    {34, "reverse-line-order", "Reverse line order",
     "Reverse the order of lines. The first input line becomes the last output line", "", "",
     Special, buildReverseLines},
    {35, "remove-email-headers", "Remove email headers",
     "Remove email headers. This includes the subject, to, from and various other header lines, "
     "and the first blank line before the actual subject. It restarts if it finds a period '.' "
     "on a line by itself (indicating the end of one message)", "", "",
     Email, build<TRemoveEmailHeaders>},
    {36, "decimal-dump", "Decimal dump",
     "Decimal dump. This changes the text to lines consisting of 10 bytes each. Each line has a "
     "10 digit file index, 10 bytes and the ASCII representation:\r\n\r\n"
     "0000000000  080 108 101 097 115  101 032 102 101 101  Please fee\r\n"
     "0000000010  108 032 102 114 101  101 032 116 111 032  l free to \r\n"
     "0000000020  097 115 107 046 013  010                  ask...", "", "",
     Special, buildForMode<TDecimalDump>},
    {37, "http-encode", "HTTP Encode", "HTTP Encode text.", kHttpSample, "", Email, build<THTTPEncode>, false, MovesLineEnds},
    {38, "http-decode", "HTTP Decode", "HTTP Decode text.", kHttpSample, "", Email, build<THTTPDecode>},
    {39, "randomize-lines", "Randomize lines",
     "Puts lines into random order. This can be very useful when you plan to feed Tessik's "
     "output into a sorting program, particularly one which uses QuickSort, which has worst "
     "performance when the input is already sorted", "", "", Special, build<TRandomizeLines>, true},
    {40, "word-list", "Create word list", "Puts each word on a line by itself. Useful for creating word lists",
     "", "", Convert, buildForMode<TTextToWordList>},
    // The example is the opening sentence reversed.
    {41, "reverse-each-line", "Reverse each line",
     "Reverses each line. The text on each line is output in reverse order e.g.\r\n\r\n"
     ".g.e redro esrever ni tuptuo si enil hcae no txet ehT .enil hcae sesreveR", "", "",
     Special, buildForMode<TReverseEachLine>, false, KeepsLineEnds},
    {42, "random-case", "Randomize case",
     "Randomize case. Running randomize again will generate different results e.g.\r\n\r\n"
     "RaNdOmIzE cAsE\r\nrAndOMizE CaSe\r\nrandOmiZe CAsE", "", "",
     Convert, buildDesignOr<TConvertToRandomCase, TUtf8RandomCase>, true},
    {43, "extract-urls", "Extract URLs",
     "Extract URLs. This filter lists http://, https://, ftp:// and gopher:// URLs one per line "
     "(using a DOS line feed, CR/LF).", "", "", Email, buildForMode<TExtractURLs>},
    {44, "final-newline", "Add final newline",
     "Ends the last line with a line end when it has none, the same kind of line end as the "
     "text's first (LF when the text has none). An empty text stays empty, and a text that "
     "already ends with a line end is left as it is, so running it again adds nothing (unlike "
     "Text at end of file).", "", "", Add, build<TAddFinalLineEnd>},
};

// The kinds the menus add.
constexpr const TEntryKind* Conversion = &TDescriptionObject::entryKind;
constexpr const TEntryKind* Number = &TNumberObject::entryKind;
constexpr const TEntryKind* Text = &TStringObject::entryKind;
constexpr const TEntryKind* LineNumber = &TLineNumberObject::entryKind;
constexpr const TEntryKind* InsertColumn = &TInsertColumnObject::entryKind;
constexpr const TEntryKind* HeadTail = &THeadTailObject::entryKind;
constexpr const TEntryKind* DeleteColumns = &TDeleteColumnsObject::entryKind;
constexpr const TEntryKind* Duplicate = &TDuplicateObject::entryKind;
constexpr const TEntryKind* Search = &TSearchObject::entryKind;
constexpr const TEntryKind* Sort = &TSortObject::entryKind;
constexpr const TEntryKind* EndOfLine = &TEOLObject::entryKind;
constexpr const TEntryKind* Execute = &TExecuteObject::entryKind;
constexpr const TEntryKind* Comment = &TCommentObject::entryKind;
constexpr const TEntryKind* Split = &TSplitObject::entryKind;
constexpr const TEntryKind* Merge = &TMergeObject::entryKind;
constexpr const TEntryKind* Maths = &TMathsObject::entryKind;
constexpr const TEntryKind* Pattern = &TPatternObject::entryKind;
constexpr const TEntryKind* Charset = &TCharsetObject::entryKind;

constexpr TMenuItem kMenuItems[] = {
    {Convert, "", "End of &line characters", EndOfLine, 0, "Ctrl+E",
     "Convert end of line characters", false},
    {Convert, "", "&IBM drawing characters", Conversion, 15, "", "", false},
    {Convert, "&Tabs", "&Tabs to spaces", Number, 0, "Ctrl+T", "", false},
    {Convert, "&Tabs", "&Spaces to tabs", Number, 1, "", "", false},
    {Convert, "&Character cAsE", "&UPPERCASE", Conversion, 5, "", "", false},
    {Convert, "&Character cAsE", "&lowercase", Conversion, 6, "", "", false},
    {Convert, "&Character cAsE", "&Title Case", Conversion, 7, "", "", false},
    {Convert, "&Character cAsE", "&Sentence case", Conversion, 8, "", "", false},
    {Convert, "&Character cAsE", "tOGGLE &cASE", Conversion, 9, "", "", false},
    {Convert, "&Character cAsE", "&raNDoM cASe", Conversion, 42, "", "", false},
    {Convert, "Collating s&equence (ABCabc)", "&ASCII => EBCDIC", Conversion, 1, "", "", false},
    {Convert, "Collating s&equence (ABCabc)", "&EBCDIC => ASCII", Conversion, 2, "", "", false},
    {Convert, "&OEM <=> ANSI (\xE0\xE7\xEB\xF5)", "&OEM => ANSI", Conversion, 4, "", "", false},
    {Convert, "&OEM <=> ANSI (\xE0\xE7\xEB\xF5)", "&ANSI => OEM", Conversion, 3, "", "", false},
    {Convert, "", "&Text to word list", Conversion, 40, "", "", false},
    {Convert, "", "Character &set...", Charset, 0, "", "", true},

    {Add, "", "00010 &Line numbers", LineNumber, 0, "Ctrl+L", "Add line numbers", false},
    {Add, "", "*Text at &start of lines", Text, 0, "", "", false},
    {Add, "", "Text at &end of lines*", Text, 3, "", "", false},
    {Add, "", "&Text at start of file", Text, 1, "", "", false},
    {Add, "", "Text at &end of file", Text, 2, "", "", false},
    {Add, "", "Final &newline", Conversion, 44, "", "", false},
    {Add, "", "Colu&mn of text", InsertColumn, 0, "", "", false},
    {Add, "", "&Word wrap", Number, 2, "Ctrl+W", "", true},
    {Add, "", "&Pad to width", Number, 3, "", "", false},
    {Add, "", "&Centre in width", Number, 4, "", "Centre", false},
    {Add, "", "&Right justify in width", Number, 5, "", "Right justify", false},

    {Remove, "", "   Blanks from &start of line", Conversion, 12, "", "", false},
    {Remove, "", "Blanks from &end of line   \xB6", Conversion, 11, "", "", false},
    {Remove, "", "Blank &lines", Conversion, 10, "", "", false},
    {Remove, "", "Multiple    &whitespace", Conversion, 19, "", "", false},
    {Remove, "", "&HTML and SGML <br>", Conversion, 16, "", "", true},
    {Remove, "Bac&kspaces", "&Remove entirely", Conversion, 17, "", "", false},
    {Remove, "Bac&kspaces", "Re&solve", Conversion, 18, "", "", false},
    {Remove, "", "&Duplicate lines", Duplicate, 0, "", "", true},
    {Remove, "", "&Head / tail", HeadTail, 0, "", "", false},
    {Remove, "", "&Columns", DeleteColumns, 0, "", "", false},
    {Remove, "", "&Binary characters (\xBF\xA7\x9C)", Conversion, 13, "", "", false},
    {Remove, "", "&ANSI codes (ESC0m;)", Conversion, 14, "", "", false},

    {Email, "", "&Extract email addresses", Conversion, 28, "", "Extract email addresses", false},
    {Email, "", "Ex&tract URLs", Conversion, 43, "", "", false},
    {Email, "", "Remove email &headers", Conversion, 35, "", "", false},
    {Email, "", "Unscramble (&ROT13)", Conversion, 29, "", "", false},
    {Email, "&Hex encoding", "&encode as Hex", Conversion, 21, "", "", false},
    {Email, "&Hex encoding", "&decode from Hex", Conversion, 22, "", "", false},
    {Email, "&MIME", "&encode as Base 64", Conversion, 23, "", "", false},
    {Email, "&MIME", "&decode from Base 64", Conversion, 24, "", "", false},
    {Email, "&MIME", "encode as &Quoted printable", Conversion, 25, "", "", false},
    {Email, "&MIME", "decode from quoted &printable", Conversion, 26, "", "", false},
    {Email, "&UUEncode", "UU&Encode", Conversion, 20, "", "", false},
    {Email, "&UUEncode", "UU&Decode", Conversion, 27, "", "", false},
    {Email, "&XXEncode", "XX&Encode", Conversion, 32, "", "", false},
    {Email, "&XXEncode", "XX&Decode", Conversion, 33, "", "", false},
    {Email, "HTT&P", "HTTP &Encode", Conversion, 37, "", "", false},
    {Email, "HTT&P", "HTTP &Decode", Conversion, 38, "", "", false},

    {Special, "", "&Replace", Search, 0, "Ctrl+H", "Search and replace", false},
    {Special, "", "Sor&t", Sort, 0, "", "Sort", false},
    {Special, "", "Randomi&ze lines", Conversion, 39, "", "", false},
    {Special, "", "Re&verse each line", Conversion, 41, "", "", false},
    {Special, "", "Reverse line &order", Conversion, 34, "", "", false},
    {Special, "", "&Execute external filter", Execute, 0, "", "", false},
    {Special, "", "Comment", Comment, 0, "", "", false},
    {Special, "", "Split &files", Split, 0, "", "", true},
    {Special, "", "Merge (&join) files", Merge, 0, "", "", false},
    {Special, "", "&Only show duplicate lines", Duplicate, 1, "", "", false},
    {Special, "", "Only show lines found in file", Merge, 1, "", "", false},
    {Special, "", "Remove lines found in file", Merge, 2, "", "", false},
    {Special, "", "Replace &pattern", Pattern, 0, "", "", true},
    {Special, "", "Only show lines &matching", Pattern, 1, "", "", false},
    {Special, "", "Remove lines matchin&g", Pattern, 2, "", "", false},
    {Special, "", "&Hex dump (4E EF F0)", Conversion, 30, "", "", true},
    {Special, "", "&Decimal dump (032 163 208)", Conversion, 36, "", "", false},
    {Special, "", "&Character maths (+-*/)", Maths, 0, "", "", false},
};
// clang-format on

} // namespace

// Joins the two parts into a new string on each call and leaves the table row untouched. A row
// with an empty note gives its text alone.
std::string TConversion::description() const {
  std::string described(text);
  described += note;
  return described;
}

// The span refers to a constant array with static lifetime, so callers may keep it, and pointers
// to its rows, for as long as the program runs. Rows come in ascending id order.
std::span<const TConversion> conversions() {
  return kConversions;
}

// Searches by the id field and not by position, so it would still work if ids had gaps. The
// pointer refers to the static table and must not be deleted. An id that is not in the table, such
// as 0 or 44, gives null, which callers have to check before using the result.
const TConversion* findConversion(std::int32_t id) {
  const auto* found = std::find_if(std::begin(kConversions), std::end(kConversions),
                                   [id](const TConversion& c) { return c.id == id; });
  // std::find_if reports a miss with the end pointer, which does not point at a row, so it is
  // turned into null here.
  return found == std::end(kConversions) ? nullptr : found;
}

// Compares the whole switch exactly, including the slash and the case of the letters: "/PA" finds
// id 1, while "/pa" and "PA" find nothing. Switches have to stay unique, since the first matching
// row wins.
const TConversion* findConversionBySwitch(std::string_view commandLineSwitch) {
  // A conversion may have no switch and then holds an empty one. Without this test an empty
  // argument would equal it, and the loop would return the first such row as if it had been asked
  // for.
  if (commandLineSwitch.empty()) {
    return nullptr;
  }
  for (const TConversion& c : kConversions) {
    if (c.commandLineSwitch == commandLineSwitch) {
      return &c;
    }
  }
  return nullptr;
}

// Reads the id of the last row, 43 at present, instead of searching for the largest. This holds
// only while the rows stay in ascending order, so a new conversion belongs at the end of the table
// with the next free id.
std::int32_t lastConversionId() {
  return std::end(kConversions)[-1].id;
}

// Rows are grouped by menu, and rows of the same submenu stand next to each other with an
// identical submenu caption. A new row should keep to that grouping and repeat the caption
// exactly, including its ampersand. The span stays valid for the whole run.
std::span<const TMenuItem> menuItems() {
  return kMenuItems;
}

// The ampersand marks the access key, as in Windows menu captions. The views refer to string
// literals, so they never expire.
std::string_view menuCaption(TWindowMenu menu) {
  switch (menu) {
  case TWindowMenu::Convert:
    return "&Convert";
  case TWindowMenu::Add:
    return "&Add";
  case TWindowMenu::Remove:
    return "&Remove";
  case TWindowMenu::Email:
    return "&Email";
  case TWindowMenu::Special:
    return "&Special";
  // Listed by name instead of using a default label, so that a compiler which checks enum switches
  // can point out a menu added later without a caption.
  case TWindowMenu::None:
    break;
  }
  // Reached for None, which has no caption because it stands for no visible menu, and for a value
  // outside the enumeration. The empty view lets callers tell this case from a real caption.
  return {};
}

std::unique_ptr<TListObject> newEntry(const TMenuItem& item, TSettingsStore& settings) {
  return item.kind->makeNew(item.tag, settings);
}

} // namespace tessik
