#include "fake_editor_page.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;

TEST(DescriptionObject, CaptionsAndDescriptions) {
  struct Case {
    int id;
    const char* title;
    const char* descriptionStart;
  };
  const Case cases[] = {
      {1, "Convert ASCII => EBCDIC", "Converts from ASCII to EBCDIC. EBCDIC is"},
      {5, "Convert to UPPERCASE", "Forces all text to UPPERCASE. This routine is ANSI-aware"},
      {9, "tOGGLE cASE", "tOGGLES tHE cASE"},
      {20, "UUEncode", "UUEncode text. Usually used"},
      {25, "MIME Encode (Quoted printable)", "Encode as Mime:Quoted printable. Files of"},
      {30, "Hex dump", "Hex dump. This changes"},
      {31, "Error: Use new Remove duplicate lines function", "Please replace this filter"},
      {34, "Reverse line order", "Reverse the order of lines."},
      {36, "Decimal dump", "Decimal dump."},
      {39, "Randomize lines", "Puts lines into random order."},
      {43, "Extract URLs", "Extract URLs. This filter lists"},
      {0, "<error>", "<error>"},
      {lastConversionId() + 1, "<error>", "<error>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TDescriptionObject entry(c.id);
    EXPECT_EQ(entry.title(), c.title);
    EXPECT_EQ(entry.description().rfind(c.descriptionStart, 0), 0u) << entry.description();
  }
  for (const TConversion& c : conversions()) {
    EXPECT_NE(descriptionTitle(c.id), "<error>") << c.id;
    EXPECT_NE(descriptionText(c.id), "<error>") << c.id;
  }
  EXPECT_EQ(descriptionText(41).substr(descriptionText(41).size() - 8), "sesreveR");
}

TEST(DescriptionObject, UndefinedIdBuildsNothing) {
  TDescriptionObject entry(lastConversionId() + 1);
  EXPECT_EQ(entry.buildFilters(nullptr, {}), nullptr);
}

TEST(DescriptionObject, ShowingNeverMarksAChange) {
  TDescriptionObject entry(16);
  FakeEditorPage page;
  entry.showOnPage(page);
  EXPECT_EQ(page.activePage, "desc");
  EXPECT_EQ(page.texts["filterDescription"], entry.description());
  page.texts["filterDescription"] = "typed";
  EXPECT_FALSE(entry.differsFromPage(page));
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

// Each built-in conversion runs its filter; outputs are what that filter makes of the input.
TEST(DescriptionObject, BuildsItsFilter) {
  struct Case {
    int id;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {5, "abc Def", "ABC DEF"}, {6, "ABC Def", "abc def"},
      {9, "aBc", "AbC"},         {10, "a\r\n\r\nb\r\n", "a\r\nb\r\n"},
      {11, "a  \r\n", "a\r\n"},  {12, "  a\r\n", "a\r\n"},
      {17, "ab\bc", "abc"},      {18, "ab\bc", "ac"},
      {21, "AB", "4142"},        {22, "4142", "AB"},
      {23, "Man", "TWFu"},       {24, "TWFu\r\n", "Man"},
      {29, "Hello", "Uryyb"},    {37, "a b&", "a+b%26"},
      {38, "a+b%26", "a b&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TDescriptionObject entry(c.id);
    auto build = [&](std::unique_ptr<TFilter> tail) {
      return entry.buildFilters(std::move(tail), {});
    };
    std::string got = testing::runWhole(build, c.input).text();
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DescriptionObject, AlphabetFlagsOfUuAndXx) {
  auto encode = [](int id) {
    TDescriptionObject entry(id);
    return testing::runWhole(
               [&](std::unique_ptr<TFilter> tail) {
                 return entry.buildFilters(std::move(tail), {});
               },
               "some text")
        .text();
  };
  std::string uu = encode(20);
  std::string xx = encode(32);
  EXPECT_NE(uu.find("begin"), std::string::npos);
  EXPECT_NE(xx.find("begin"), std::string::npos);
  EXPECT_NE(uu, xx);
  for (int id : {27, 33}) {
    TDescriptionObject decode(id);
    auto build = [&](std::unique_ptr<TFilter> tail) {
      return decode.buildFilters(std::move(tail), {});
    };
    EXPECT_EQ(testing::runWhole(build, id == 27 ? uu : xx).text(), "some text") << id;
  }
}

TEST(DescriptionObject, EveryDefinedIdBuildsAFilter) {
  for (const TConversion& c : conversions()) {
    TDescriptionObject entry(c.id);
    EXPECT_NE(entry.buildFilters(nullptr, {}), nullptr) << c.id;
  }
}

} // namespace
} // namespace tessik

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
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "filters/whitespace_filters.h"

#include <algorithm>
#include <typeinfo>

namespace tessik {
namespace {

using namespace std::string_literals;

// Every id: its caption and the one filter class it builds (undefined ids build nothing).
TEST(DescriptionObject, EveryIdHasItsCaptionAndFilterClass) {
  struct Case {
    int id;
    const char* title;
    const std::type_info* filter;
  };
  const Case cases[] = {
      {1, "Convert ASCII => EBCDIC", &typeid(TASCIItoEBCDIC)},
      {2, "Convert EBCDIC => ASCII", &typeid(TEBCDICtoASCII)},
      {3, "Convert ANSI => OEM", &typeid(TANSItoOEM)},
      {4, "Convert OEM => ANSI", &typeid(TOEMtoANSI)},
      {5, "Convert to UPPERCASE", &typeid(TConvertToUpperCase)},
      {6, "Convert to lowercase", &typeid(TConvertToLowerCase)},
      {7, "Convert to Title Case", &typeid(TConvertToTitleCase)},
      {8, "Convert to Sentence Case", &typeid(TConvertToSentenceCase)},
      {9, "tOGGLE cASE", &typeid(TConvertToToggleCase)},
      {10, "Remove blank lines", &typeid(TRemoveBlankLines)},
      {11, "Remove blanks from End of Line", &typeid(TRemoveBlanksFromEOL)},
      {12, "Remove blanks from Start of Line", &typeid(TRemoveBlanksFromSOL)},
      {13, "Remove binary characters", &typeid(TRemoveBinary)},
      {14, "Remove ANSI codes", &typeid(TRemoveANSIcolour)},
      {15, "Convert IBM drawing characters", &typeid(TTranslateDrawing)},
      {16, "Remove HTML and SGML", &typeid(TRemoveHTML)},
      {17, "Remove backspaces", &typeid(TRemoveBackspaces)},
      {18, "Resolve backspaces", &typeid(TResolveBackspaces)},
      {19, "Remove multiple whitespace", &typeid(TRemoveMultipleWhitespace)},
      {20, "UUEncode", &typeid(TUUEncode)},
      {21, "Hex Encode", &typeid(TEncodeHex)},
      {22, "Hex Decode", &typeid(TDecodeHex)},
      {23, "MIME Encode (Base 64)", &typeid(TEncodeBase64)},
      {24, "MIME Decode (Base 64)", &typeid(TDecodeBase64)},
      {25, "MIME Encode (Quoted printable)", &typeid(TEncodeQuotedPrintable)},
      {26, "MIME Decode (Quoted printable)", &typeid(TDecodeQuotedPrintable)},
      {27, "UUDecode", &typeid(TUUDecode)},
      {28, "Extract email addresses", &typeid(TExtractEmails)},
      {29, "Unscramble (ROT13)", &typeid(TROT13)},
      {30, "Hex dump", &typeid(THexDump)},
      {31, "Error: Use new Remove duplicate lines function", &typeid(TRemoveDuplicateLines)},
      {32, "XXEncode", &typeid(TUUEncode)},
      {33, "XXDecode", &typeid(TUUDecode)},
      {34, "Reverse line order", &typeid(TReverseLines)},
      {35, "Remove email headers", &typeid(TRemoveEmailHeaders)},
      {36, "Decimal dump", &typeid(TDecimalDump)},
      {37, "HTTP Encode", &typeid(THTTPEncode)},
      {38, "HTTP Decode", &typeid(THTTPDecode)},
      {39, "Randomize lines", &typeid(TRandomizeLines)},
      {40, "Create word list", &typeid(TTextToWordList)},
      {41, "Reverse each line", &typeid(TReverseEachLine)},
      {42, "Randomize case", &typeid(TConvertToRandomCase)},
      {43, "Extract URLs", &typeid(TExtractURLs)},
      {44, "Add final newline", &typeid(TAddFinalLineEnd)},
      {0, "<error>", nullptr},
      {lastConversionId() + 1, "<error>", nullptr},
      {-1, "<error>", nullptr},
  };
  // Every row of the catalogue has its case.
  for (const TConversion& c : conversions()) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&c](const Case& k) {
      return k.id == c.id && k.filter;
    })) << c.id;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TDescriptionObject entry(c.id);
    EXPECT_EQ(entry.title(), c.title);
    std::unique_ptr<TFilter> built = entry.buildFilters(nullptr, {});
    if (!c.filter) {
      EXPECT_EQ(built, nullptr);
      EXPECT_EQ(entry.description(), "<error>");
      continue;
    }
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(typeid(*built), *c.filter) << typeid(*built).name();
    EXPECT_EQ(built->getNext(), nullptr); // exactly one filter
  }
}

std::string runId(int id, std::string_view input) {
  TDescriptionObject entry(id);
  return testing::runWhole(
             [&](std::unique_ptr<TFilter> tail) { return entry.buildFilters(std::move(tail), {}); },
             input)
      .text();
}

// The arguments the built-in conversions pass besides the successor.
TEST(DescriptionObject, BuiltInConversionsPassTheirFixedArguments) {
  // Quoted-printable without the strict flag keeps '!' and '~' as they are.
  EXPECT_EQ(runId(25, "a!~").substr(0, 3), "a!~");
  // The old duplicate removal compares whole lines (ignore-leading 0), case included.
  EXPECT_EQ(runId(31, "xa\r\nya\r\nya\r\nYA\r\n"), "xa\r\nya\r\nYA\r\n");
  // UU uses the back-quote alphabet, XX the one starting with '+'.
  EXPECT_NE(runId(20, "\0\0\0"s).find("\r\n#````\r\n"), std::string::npos) << runId(20, "\0\0\0"s);
  // Three zero bytes make four six-bit zeros, each written as the first character of the alphabet,
  // '+'. The character in front is the byte count 3, written with the same alphabet, whose fourth
  // character is '1'. UU writes that count as the character with code 32 + 3 = 35, which is '#'.
  EXPECT_NE(runId(32, "\0\0\0"s).find("\r\n1++++\r\n"), std::string::npos) << runId(32, "\0\0\0"s);
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

// The explanation texts: whole where they are fixed, else their fixed opening.
TEST(DescriptionObject, DescriptionTexts) {
  const std::string collating =
      " EBCDIC is the character collating sequence (order) commonly used on mainframes, while "
      "ASCII is the sequence used on PCs. Some characters cannot be converted because they exist "
      "in one character set but not the other";
  const std::string codePage =
      " ANSI is the character set used by Windows, and it includes all accentuated Roman "
      "characters used by non-English languages like French, German and Spanish.";
  const std::string ansiAware = " This routine is ANSI-aware (handles foreign character sets)";
  const std::string qpSample = " Files of this type are usually look like the following:\r\n\r\n"
                               "Nestl=E9 =D1orwich Strau=DF=";
  const std::string uuNote = " Files of this type are usually given an extension of .uue, and "
                             "look like the following:\r\n\r\nbegin 0777 clipboard\r\n";
  const std::string xxNote = " Files of this type are usually given an extension of .xxe";
  const std::string httpNote =
      " Used for encoding the (usually) small amount of information associated with a web page (a "
      "HTTP request). Information of this type usually looks like the following:\r\n\r\n";
  struct Case {
    int id;
    std::string text;
    bool whole;
  };
  const Case cases[] = {
      {1, "Converts from ASCII to EBCDIC." + collating, true},
      {2, "Converts from EBCDIC to ASCII." + collating, true},
      {3, "Converts from ANSI to OEM." + codePage, false},
      {4, "Converts from OEM to ANSI." + codePage, false},
      {5, "Forces all text to UPPERCASE." + ansiAware, true},
      {6, "Forces all text to lowercase." + ansiAware, true},
      {7,
       "Converts all text to Title Case ie the first letter of every word is capitalized, and all "
       "other letters are forced to lower case." +
           ansiAware,
       true},
      {8,
       "Converts all text to Sentence case ie the first word in every sentence is capitalized, all "
       "other letters are left as is. Sentences are deemed to end after full stops." +
           ansiAware,
       true},
      {9,
       "tOGGLES tHE cASE of all text ie all UPPERCASE characters are converted to lowercase and "
       "vice-versa." +
           ansiAware,
       true},
      {10,
       "Removes blank lines. Note - lines with spaces or tabs on them will not be removed - use "
       "the Remove Blanks From Start Of Line filter to remove them first",
       true},
      {11,
       "Removes all spaces and tabs from the end of lines. In general, these characters are never "
       "used and can be removed with no ill-effects",
       true},
      {12,
       "Removes all spaces and tabs from the start of lines. This is equivalant to an unindent "
       "action",
       true},
      {13,
       "Removes binary characters such as those higher than ASCII code 127, and those less than "
       "(ASCII code 32) except for carriage returns (ASCII code 13) and line feeds (ASCII code 10)",
       true},
      {14,
       "Removes ANSI codes. Useful when you have a file with embedded ANSI e.g. a screen capture "
       "from a BBS or terminal program",
       true},
      {15,
       "IBM drawing characters in the upper ASCII range are commonly used to draw lines and boxes.",
       false},
      {16, "Remove HTML and SGML markup tags ie everything in <> brackets.", false},
      {17, "Remove backspaces ie all occurrences of ASCII code 8", true},
      {18,
       "Resolve backspaces ie remove both the backspaces and the characters prior to the "
       "backspaces that would have been deleted had the file been displayed",
       true},
      {19, "Removes sequences of multiple spaces or tabs and replaces them with a single space",
       true},
      {20, "UUEncode text. Usually used for transmitting binary files inside an email." + uuNote,
       false},
      {21, "To Hex. A very simple encoding of a file.", false},
      {22, "From Hex. Converts a file from its hex representation back to binary.", false},
      {23, "Encode as Mime:Base 64 format. Used for binary data.", false},
      {24, "Decode from Mime:Base 64 format.", false},
      {25, "Encode as Mime:Quoted printable." + qpSample, true},
      {26, "Decode from Mime:Quoted printable." + qpSample, true},
      {27,
       "UUDecode text. Mail attachments can be uuencoded, use this filter to convert the file back "
       "to its correct form." +
           uuNote,
       false},
      {28, "Extract email addresses. This filter searches for email addresses of the form", false},
      {29, "Unscramble (ROT13).", false},
      {30,
       "Hex dump. This changes the text to lines consisting of 16 bytes each. Each line has an 8 "
       "hex digit file index, 16 bytes (in hex) and the ASCII representation:",
       false},
      {31, "Please replace this filter with the new Remove Duplicate Lines filter", true},
      {32, "XXEncode text. Usually used for transmitting binary files inside an email." + xxNote,
       false},
      {33,
       "XXDecode text. Mail attachments can be xxencoded, use this filter to convert the file back "
       "to its correct form." +
           xxNote,
       false},
      {34, "Reverse the order of lines. The first input line becomes the last output line", true},
      {35,
       "Remove email headers. This includes the subject, to, from and various other header lines, "
       "and the first blank line before the actual subject. It restarts if it finds a period '.' "
       "on a line by itself (indicating the end of one message)",
       true},
      {36,
       "Decimal dump. This changes the text to lines consisting of 10 bytes each. Each line has a "
       "10 digit file index, 10 bytes and the ASCII representation:",
       false},
      {37, "HTTP Encode text." + httpNote, false},
      {38, "HTTP Decode text." + httpNote, false},
      {39,
       "Puts lines into random order. This can be very useful when you plan to feed Tessik's "
       "output into a sorting program, particularly one which uses QuickSort, which has worst "
       "performance when the input is already sorted",
       true},
      {40, "Puts each word on a line by itself. Useful for creating word lists", true},
      {41, "Reverses each line. The text on each line is output in reverse order e.g.\r\n\r\n",
       false},
      {42, "Randomize case. Running randomize again will generate different results e.g.\r\n\r\n",
       false},
      {43,
       "Extract URLs. This filter lists http://, https://, ftp:// and gopher:// URLs one per line "
       "(using a DOS line feed, CR/LF).",
       true},
      {44, "Ends the last line with a line end when it has none", false},
  };
  // Every row of the catalogue has its case.
  for (const TConversion& c : conversions()) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&c](const Case& k) {
      return k.id == c.id;
    })) << c.id;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string text = TDescriptionObject(c.id).description();
    if (c.whole) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_EQ(text.substr(0, c.text.size()), c.text);
      EXPECT_GT(text.size(), c.text.size());
    }
  }
}

} // namespace
} // namespace tessik
