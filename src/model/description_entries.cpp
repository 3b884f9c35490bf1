#include "model/description_entries.h"

#include "filters/backspace_filters.h"
#include "filters/base64.h"
#include "filters/byte_filters.h"
#include "filters/case_conversion.h"
#include "filters/character_cleanup.h"
#include "filters/character_translation.h"
#include "filters/email_filters.h"
#include "filters/hex_http_rot13.h"
#include "filters/quoted_printable.h"
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "filters/whitespace_filters.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

template <class F, class... Args> Next make(Next next, Args... args) {
  return std::make_unique<F>(std::move(next), args...);
}

const char* const kCollatingNote =
    " EBCDIC is the character collating sequence (order) commonly used on mainframes, while "
    "ASCII is the sequence used on PCs. Some characters cannot be converted because they exist "
    "in one character set but not the other";

const char* const kCodePageNote =
    " ANSI is the character set used by Windows, and it includes all accentuated Roman "
    "characters used by non-English languages like French, German and Spanish. OEM character "
    "sets replace some of the less essential IBM drawing characters with the accented "
    "characters of one language, so the OEM sets of different languages do not agree with each "
    "other: a text must be converted to ANSI and then back to the right OEM set.\r\n\r\n"
    "This filter helps when you send a text file to someone who uses another language";

const char* const kAnsiAware = " This routine is ANSI-aware (handles foreign character sets)";

const char* const kUuSample = " Files of this type are usually given an extension of .uue, and "
                              "look like the following:\r\n\r\n"
                              "begin 0777 clipboard\r\n"
                              "M5&AI<R!I<R!A(&QI;F4@;V8@=&5X=\"!T:&%T(&ES(&)E:6YG(&5N8V]D960*\r\n"
                              "%=&5X=`H`\r\n"
                              "`\r\n"
                              "end";

const char* const kXxSample = " Files of this type are usually given an extension of .xxe, and "
                              "look like the following:\r\n\r\n"
                              "begin 0777 clipboard\r\n"
                              "hJ4VdQm-dQm-V64ldPaIUPqMUR4JsR0-oO43o64Zn647ZOKtb64JiMqxYNKE8\r\n"
                              "3R4JsR+c+\r\n"
                              "+\r\n"
                              "end";

const char* const kHexSample = " Files of this type are usually given an extension of .hex, and "
                               "look like the following:\r\n\r\n"
                               "54686973206973206120686578206C696E650D0A\r\n"
                               "616E6420616E6F74686572206F6E650D0A";

const char* const kBase64Sample = " Files of this type are usually given an extension of .b64, "
                                  "and look like the following:\r\n\r\n"
                                  "VGhpcyBpcyBhIGxpbmUgb2YgdGV4dCB0aGF0IGlzIGJlaW5nIGVuY29kZWQK\r\n"
                                  "YW5kIGFub3RoZXIgb25lCg==";

const char* const kQpSample =
    " Files of this type are usually look like the following:\r\n\r\nNestl=E9 =D1orwich Strau=DF=";

const char* const kHttpSample =
    " Used for encoding the (usually) small amount of information associated with a web page (a "
    "HTTP request). Information of this type usually looks like the following:\r\n\r\n"
    "name=John+Smith&address=12+High+St%2C+Town&note=50%25+off%21";

} // namespace

std::string descriptionTitle(std::int32_t id) {
  switch (id) {
  case 1:
    return "Convert ASCII => EBCDIC";
  case 2:
    return "Convert EBCDIC => ASCII";
  case 3:
    return "Convert ANSI => OEM";
  case 4:
    return "Convert OEM => ANSI";
  case 5:
    return "Convert to UPPERCASE";
  case 6:
    return "Convert to lowercase";
  case 7:
    return "Convert to Title Case";
  case 8:
    return "Convert to Sentence Case";
  case 9:
    return "tOGGLE cASE";
  case 10:
    return "Remove blank lines";
  case 11:
    return "Remove blanks from End of Line";
  case 12:
    return "Remove blanks from Start of Line";
  case 13:
    return "Remove binary characters";
  case 14:
    return "Remove ANSI codes";
  case 15:
    return "Convert IBM drawing characters";
  case 16:
    return "Remove HTML and SGML";
  case 17:
    return "Remove backspaces";
  case 18:
    return "Resolve backspaces";
  case 19:
    return "Remove multiple whitespace";
  case 20:
    return "UUEncode";
  case 21:
    return "Hex Encode";
  case 22:
    return "Hex Decode";
  case 23:
    return "MIME Encode (Base 64)";
  case 24:
    return "MIME Decode (Base 64)";
  case 25:
    return "MIME Encode (Quoted printable)";
  case 26:
    return "MIME Decode (Quoted printable)";
  case 27:
    return "UUDecode";
  case 28:
    return "Extract email addresses";
  case 29:
    return "Unscramble (ROT13)";
  case 30:
    return "Hex dump";
  case 31:
    return "Error: Use new Remove duplicate lines function";
  case 32:
    return "XXEncode";
  case 33:
    return "XXDecode";
  case 34:
    return "Reverse line order";
  case 35:
    return "Remove email headers";
  case 36:
    return "Decimal dump";
  case 37:
    return "HTTP Encode";
  case 38:
    return "HTTP Decode";
  case 39:
    return "Randomize lines";
  case 40:
    return "Create word list";
  case 41:
    return "Reverse each line";
  case 42:
    return "Randomize case";
  case 43:
    return "Extract URLs";
  default:
    return "<error>";
  }
}

std::string descriptionText(std::int32_t id) {
  std::string s;
  switch (id) {
  case 1:
    return std::string("Converts from ASCII to EBCDIC.") + kCollatingNote;
  case 2:
    return std::string("Converts from EBCDIC to ASCII.") + kCollatingNote;
  case 3:
    return std::string("Converts from ANSI to OEM.") + kCodePageNote;
  case 4:
    return std::string("Converts from OEM to ANSI.") + kCodePageNote;
  case 5:
    return std::string("Forces all text to UPPERCASE.") + kAnsiAware;
  case 6:
    return std::string("Forces all text to lowercase.") + kAnsiAware;
  case 7:
    return std::string("Converts all text to Title Case ie the first letter of every word is "
                       "capitalized, and all other letters are forced to lower case.") +
           kAnsiAware;
  case 8:
    return std::string("Converts all text to Sentence case ie the first word in every sentence is "
                       "capitalized, all other letters are left as is. Sentences are deemed to end "
                       "after full stops.") +
           kAnsiAware;
  case 9:
    return std::string("tOGGLES tHE cASE of all text ie all UPPERCASE characters are converted to "
                       "lowercase and vice-versa.") +
           kAnsiAware;
  case 10:
    return "Removes blank lines. Note - lines with spaces or tabs on them will not be removed - "
           "use the Remove Blanks From Start Of Line filter to remove them first";
  case 11:
    return "Removes all spaces and tabs from the end of lines. In general, these characters are "
           "never used and can be removed with no ill-effects";
  case 12:
    return "Removes all spaces and tabs from the start of lines. This is equivalant to an unindent "
           "action";
  case 13:
    return "Removes binary characters such as those higher than ASCII code 127, and those less "
           "than (ASCII code 32) except for carriage returns (ASCII code 13) and line feeds "
           "(ASCII code 10)";
  case 14:
    return "Removes ANSI codes. Useful when you have a file with embedded ANSI e.g. a screen "
           "capture from a BBS or terminal program";
  case 15:
    return "IBM drawing characters in the upper ASCII range are commonly used to draw lines and "
           "boxes. This filter turns them into the plain characters +, - and | so that the "
           "lines and boxes can still be seen where those characters cannot be shown";
  case 16:
    return "Remove HTML and SGML markup tags ie everything in <> brackets. HTML is a form of "
           "SGML; removing the tags makes HTML documents readable as plain text";
  case 17:
    return "Remove backspaces ie all occurrences of ASCII code 8";
  case 18:
    return "Resolve backspaces ie remove both the backspaces and the characters prior to the "
           "backspaces that would have been deleted had the file been displayed";
  case 19:
    return "Removes sequences of multiple spaces or tabs and replaces them with a single space";
  case 20:
    return std::string("UUEncode text. Usually used for transmitting binary files inside an "
                       "email.") +
           kUuSample;
  case 21:
    return std::string("To Hex. A very simple encoding of a file. It suits small files only, "
                       "since it doubles their size, but it is easy to encode and decode and "
                       "passes through any mail gateway.") +
           kHexSample;
  case 22:
    return std::string("From Hex. Converts a file from its hex representation back to binary.") +
           kHexSample;
  case 23:
    return std::string("Encode as Mime:Base 64 format. Used for binary data.") + kBase64Sample;
  case 24:
    return std::string("Decode from Mime:Base 64 format.") + kBase64Sample;
  case 25:
    return std::string("Encode as Mime:Quoted printable.") + kQpSample;
  case 26:
    return std::string("Decode from Mime:Quoted printable.") + kQpSample;
  case 27:
    return std::string("UUDecode text. Mail attachments can be uuencoded, use this filter to "
                       "convert the file back to its correct form.") +
           kUuSample;
  case 28:
    return "Extract email addresses. This filter searches for email addresses of the form "
           "person@server.domain and writes them out one per line, using a DOS line feed "
           "(CR/LF)";
  case 29:
    return "Unscramble (ROT13). A simple, reversible encoding used in email: it affects only the "
           "letters A to Z and a to z, each moved 13 places round the alphabet, so applying it "
           "twice gives the original text back. For example:\r\n\r\n"
           "Guvf vf n fnzcyr bs EBG13 grkg.\r\n"
           "Nccyl vg ntnva gb ernq vg.";
  case 30:
    return "Hex dump. This changes the text to lines consisting of 16 bytes each. Each line has "
           "an 8 hex digit file index, 16 bytes (in hex) and the ASCII representation:\r\n\r\n"
           "00000000  62 65 67 69  6E 0D 0A 20  20 20 20 20  20 61 64 64  begin..      add\r\n"
           "00000010  72 65 73 73  20 3D 20 30  3B 0D 0A 20  20 20 20 20  ress = 0;..     \r\n"
           "00000020  20 65 6E 64  3B 0D 0A                                end;..";
  case 31:
    return "Please replace this filter with the new Remove Duplicate Lines filter";
  case 32:
    return std::string("XXEncode text. Usually used for transmitting binary files inside an "
                       "email.") +
           kXxSample;
  case 33:
    return std::string("XXDecode text. Mail attachments can be xxencoded, use this filter to "
                       "convert the file back to its correct form.") +
           kXxSample;
  case 34:
    return "Reverse the order of lines. The first input line becomes the last output line";
  case 35:
    return "Remove email headers. This includes the subject, to, from and various other header "
           "lines, and the first blank line before the actual subject. It restarts if it finds "
           "a period '.' on a line by itself (indicating the end of one message)";
  case 36:
    return "Decimal dump. This changes the text to lines consisting of 10 bytes each. Each line "
           "has a 10 digit file index, 10 bytes and the ASCII representation:\r\n\r\n"
           "0000000000  080 108 101 097 115  101 032 102 101 101  Please fee\r\n"
           "0000000010  108 032 102 114 101  101 032 116 111 032  l free to \r\n"
           "0000000020  097 115 107 046 013  010                  ask...";
  case 37:
    return std::string("HTTP Encode text.") + kHttpSample;
  case 38:
    return std::string("HTTP Decode text.") + kHttpSample;
  case 39:
    return "Puts lines into random order. This can be very useful when you plan to feed Tessik's "
           "output into a sorting program, particularly one which uses QuickSort, which has "
           "worst performance when the input is already sorted";
  case 40:
    return "Puts each word on a line by itself. Useful for creating word lists";
  case 41:
    s = "Reverses each line. The text on each line is output in reverse order e.g.";
    return s + "\r\n\r\n" + std::string(s.rbegin(), s.rend());
  case 42:
    return "Randomize case. Running randomize again will generate different results e.g."
           "\r\n\r\nRaNdOmIzE cAsE\r\nrAndOMizE CaSe\r\nrandOmiZe CAsE";
  case 43:
    return "Extract URLs. This filter lists http://, https://, ftp:// and gopher:// URLs one per "
           "line (using a DOS line feed, CR/LF).";
  default:
    return "<error>";
  }
}

void TDescriptionObject::showInEditor(TEditorPage& page) {
  filling = true;
  page.setText("filterDescription", description());
  filling = false;
  page.activatePage(pageName());
}

std::string TDescriptionObject::title() const {
  return descriptionTitle(id);
}

std::string TDescriptionObject::description() const {
  return descriptionText(id);
}

std::unique_ptr<TFilter> TDescriptionObject::add_filter(std::unique_ptr<TFilter> next,
                                                        const TChainContext&) {
  switch (id) {
  case 1:
    return make<TASCIItoEBCDIC>(std::move(next));
  case 2:
    return make<TEBCDICtoASCII>(std::move(next));
  case 3:
    return make<TANSItoOEM>(std::move(next));
  case 4:
    return make<TOEMtoANSI>(std::move(next));
  case 5:
    return make<TConvertToUpperCase>(std::move(next));
  case 6:
    return make<TConvertToLowerCase>(std::move(next));
  case 7:
    return make<TConvertToTitleCase>(std::move(next));
  case 8:
    return make<TConvertToSentenceCase>(std::move(next));
  case 9:
    return make<TConvertToToggleCase>(std::move(next));
  case 10:
    return make<TRemoveBlankLines>(std::move(next));
  case 11:
    return make<TRemoveBlanksFromEOL>(std::move(next));
  case 12:
    return make<TRemoveBlanksFromSOL>(std::move(next));
  case 13:
    return make<TRemoveBinary>(std::move(next));
  case 14:
    return make<TRemoveANSIcolour>(std::move(next));
  case 15:
    return make<TTranslateDrawing>(std::move(next));
  case 16:
    return make<TRemoveHTML>(std::move(next));
  case 17:
    return make<TRemoveBackspaces>(std::move(next));
  case 18:
    return make<TResolveBackspaces>(std::move(next));
  case 19:
    return make<TRemoveMultipleWhitespace>(std::move(next));
  case 20:
    return make<TUUEncode>(std::move(next), true);
  case 21:
    return make<TEncodeHex>(std::move(next));
  case 22:
    return make<TDecodeHex>(std::move(next));
  case 23:
    return make<TEncodeBase64>(std::move(next));
  case 24:
    return make<TDecodeBase64>(std::move(next));
  case 25:
    return make<TEncodeQuotedPrintable>(std::move(next), false);
  case 26:
    return make<TDecodeQuotedPrintable>(std::move(next));
  case 27:
    return make<TUUDecode>(std::move(next), true);
  case 28:
    return make<TExtractEmails>(std::move(next));
  case 29:
    return make<TROT13>(std::move(next));
  case 30:
    return make<THexDump>(std::move(next));
  case 32:
    return make<TUUEncode>(std::move(next), false);
  case 33:
    return make<TUUDecode>(std::move(next), false);
  case 35:
    return make<TRemoveEmailHeaders>(std::move(next));
  case 36:
    return make<TDecimalDump>(std::move(next));
  case 37:
    return make<THTTPEncode>(std::move(next));
  case 38:
    return make<THTTPDecode>(std::move(next));
  case 40:
    return make<TTextToWordList>(std::move(next));
  case 42:
    return make<TConvertToRandomCase>(std::move(next));
  case 43:
    return make<TExtractURLs>(std::move(next));
  default:
    return buildLineConversion(id, std::move(next));
  }
}

void TDescriptionObject::writeData(TStreamWriter& writer) const {
  writer.writeInteger(id);
}

void TDescriptionObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  id = reader.readInteger();
}

} // namespace tessik
