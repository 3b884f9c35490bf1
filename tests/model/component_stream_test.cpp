/*
 * Pins the byte format of the component stream by writing values, comparing the exact bytes, and
 * reading them back. Two helpers carry much of the work: one collects what a writer callback
 * produces, the other turns a reader failure into its message. The writer picks the shortest form
 * for a value while the reader also takes longer ones, so the two directions are tested apart as
 * well as together. The rest covers the error texts and the prefixes that nested reading errors
 * gather on their way out.
 */
#include "model/component_stream.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;

// The writer puts its bytes into the local string, which is complete once the callback returns.
std::string written(const std::function<void(TStreamWriter&)>& write) {
  std::string out;
  TStreamWriter writer(out);
  write(writer);
  return out;
}

// The message of the TStreamError that `read` throws, or "" when it throws none.
std::string readError(std::string_view bytes, const std::function<void(TStreamReader&)>& read) {
  TStreamReader reader(bytes);
  try {
    read(reader);
  } catch (const TStreamError& error) {
    // Just TStreamError is turned into text; an exception of another type leaves the helper and
    // fails the test.
    return error.what();
  }
  return "";
}

TEST(ComponentStream, IntegersTakeTheShortestForm) {
  struct Case {
    std::int32_t value;
    std::string bytes;
  };
  // The values sit on both sides of each width limit. Tag 2 is followed by one signed byte, 3 by
  // two and 4 by four, low byte first: 128 no longer fits a signed byte and becomes 03 80 00, and
  // 40000 is 0x9C40, so it becomes 04 40 9C 00 00.
  const Case cases[] = {
      {0, "\x02\x00"s},
      {-1, "\x02\xff"s},
      {127, "\x02\x7f"s},
      {-128, "\x02\x80"s},
      {128, "\x03\x80\x00"s},
      {-129, "\x03\x7f\xff"s},
      {32767, "\x03\xff\x7f"s},
      {-32768, "\x03\x00\x80"s},
      {32768, "\x04\x00\x80\x00\x00"s},
      {40000, "\x04\x40\x9c\x00\x00"s},
      {-32769, "\x04\xff\x7f\xff\xff"s},
      {INT32_MAX, "\x04\xff\xff\xff\x7f"s},
      {INT32_MIN, "\x04\x00\x00\x00\x80"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(written([&](TStreamWriter& w) { w.writeInteger(c.value); }), c.bytes);
    TStreamReader reader(c.bytes);
    EXPECT_EQ(reader.readInteger(), c.value);
    // The reader must stop right behind the value, or the next item in a stream would be read from
    // the wrong place.
    EXPECT_EQ(reader.position(), c.bytes.size());
  }
}

TEST(ComponentStream, ReaderAcceptsLongerIntegerForms) {
  // Holds 5 in two bytes, -2 in four and -1 in two, though one byte would do for each. The short
  // form is a rule for the writer alone, and the reader must extend the sign from whichever width
  // it finds.
  const std::string bytes = "\x03\x05\x00\x04\xfe\xff\xff\xff\x03\xff\xff"s;
  TStreamReader reader(bytes);
  EXPECT_EQ(reader.readInteger(), 5);
  EXPECT_EQ(reader.readInteger(), -2);
  EXPECT_EQ(reader.readInteger(), -1);
  EXPECT_TRUE(reader.atEnd());
}

TEST(ComponentStream, TextsUpTo255BytesTakeTheShortForm) {
  const std::string text255(255, 'x');
  const std::string text256(256, 'y');
  // Tag 6 has a one-byte length, so 255 (FF) is the longest text it can carry. At 256 the tag
  // changes to 0C with a four-byte length, low byte first: 00 01 00 00.
  EXPECT_EQ(written([&](TStreamWriter& w) { w.writeText(text255); }), "\x06\xff"s + text255);
  EXPECT_EQ(written([&](TStreamWriter& w) { w.writeText(text256); }),
            "\x0c\x00\x01\x00\x00"s + text256);
  EXPECT_EQ(written([&](TStreamWriter& w) { w.writeText(""); }), "\x06\x00"s);

  const std::string bytes = written([&](TStreamWriter& w) {
    w.writeText(text255);
    w.writeText(text256);
    // The s suffix keeps the leading zero byte, which would otherwise end the literal at once.
    // Zero bytes and bytes above 127 must pass through unchanged.
    w.writeText("\0\x80\xff"s);
  });
  TStreamReader reader(bytes);
  EXPECT_EQ(reader.readText(), text255);
  EXPECT_EQ(reader.readText(), text256);
  EXPECT_EQ(reader.readText(), "\0\x80\xff"s);
  EXPECT_TRUE(reader.atEnd());
}

TEST(ComponentStream, ReaderAcceptsShortTextsInTheLongForm) {
  const std::string bytes = "\x0c\x02\x00\x00\x00hi"s;
  TStreamReader reader(bytes);
  EXPECT_EQ(reader.readText(), "hi");
}

TEST(ComponentStream, SignatureNamesBooleansListsAndEnds) {
  const std::string bytes = written([](TStreamWriter& w) {
    w.writeSignature();
    w.writeShortName("TVersion");
    w.writeShortName("");
    w.writeBool(true);
    w.writeBool(false);
    w.writeListBegin();
    w.writeEndMarker();
  });
  // In order: the signature, a name with its length 8 in front, an empty name (00), true (09),
  // false (08), list begin (01) and end marker (00). An empty name and an end marker are the same
  // byte, so only the call made at that point tells them apart.
  EXPECT_EQ(bytes, "TPF0\x08TVersion\x00\x09\x08\x01\x00"s);

  TStreamReader reader(bytes);
  reader.readSignature();
  EXPECT_EQ(reader.readShortName(), "TVersion");
  EXPECT_EQ(reader.readShortName(), "");
  EXPECT_TRUE(reader.readBool());
  EXPECT_FALSE(reader.readBool());
  reader.readListBegin();
  EXPECT_TRUE(reader.atEndMarker());
  EXPECT_EQ(reader.position(), bytes.size() - 1); // peeking consumes nothing
  reader.readEndMarker();
  EXPECT_TRUE(reader.atEnd());
}

TEST(ComponentStream, LongNamesAreCutTo255Bytes) {
  const std::string name(300, 'n');
  // The length in front of a name is a single byte, so a 300-byte name is cut without an error and
  // its length written as FF.
  EXPECT_EQ(written([&](TStreamWriter& w) { w.writeShortName(name); }),
            "\xff"s + name.substr(0, 255));
}

TEST(ComponentStream, AnyBooleanTagButTrueReadsAsFalse) {
  // Tags 2 and 6 open an integer and a text, yet readBool takes them as false where readInteger
  // and readText would reject a wrong tag.
  const std::string bytes = "\x02\x06\x00\x09"s;
  TStreamReader reader(bytes);
  EXPECT_FALSE(reader.readBool());
  EXPECT_FALSE(reader.readBool()); // only the tag byte is consumed
  EXPECT_FALSE(reader.readBool());
  EXPECT_TRUE(reader.readBool());
}

TEST(ComponentStream, ErrorTexts) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(TStreamReader&)> read;
    std::string error;
  };
  // Two kinds of failure are kept apart: a wrong tag or signature found in the data, and data that
  // ends too early. The huge lengths belong to the second kind: 0x80000000 would be negative as a
  // signed 32-bit number, but with three bytes left it must simply count as too long. Even peeking
  // for an end marker throws when no byte is left.
  const Case cases[] = {
      {"signature", "TPF1\x00"s, [](TStreamReader& r) { r.readSignature(); },
       "Invalid stream format"},
      {"short signature", "TP", [](TStreamReader& r) { r.readSignature(); }, "Stream read error"},
      {"empty file", "", [](TStreamReader& r) { r.readSignature(); }, "Stream read error"},
      {"integer tag", "\x06\x01x"s, [](TStreamReader& r) { r.readInteger(); },
       "Invalid property value"},
      {"identifier for integer", "\x07\x01x"s, [](TStreamReader& r) { r.readInteger(); },
       "Invalid property value"},
      {"text tag", "\x02\x01"s, [](TStreamReader& r) { r.readText(); }, "Invalid property value"},
      {"wide text tag", "\x12\x00\x00\x00\x00"s, [](TStreamReader& r) { r.readText(); },
       "Invalid property value"},
      {"list tag", "\x00"s, [](TStreamReader& r) { r.readListBegin(); }, "Invalid property value"},
      {"end marker", "\x01"s, [](TStreamReader& r) { r.readEndMarker(); },
       "Invalid property value"},
      {"truncated int16", "\x03\x01"s, [](TStreamReader& r) { r.readInteger(); },
       "Stream read error"},
      {"truncated int32", "\x04\x01\x02\x03"s, [](TStreamReader& r) { r.readInteger(); },
       "Stream read error"},
      {"missing tag", "", [](TStreamReader& r) { r.readInteger(); }, "Stream read error"},
      {"truncated text",
       "\x06\x05"
       "abc"s,
       [](TStreamReader& r) { r.readText(); }, "Stream read error"},
      {"missing text length", "\x06"s, [](TStreamReader& r) { r.readText(); }, "Stream read error"},
      {"truncated long length", "\x0c\x00\x01"s, [](TStreamReader& r) { r.readText(); },
       "Stream read error"},
      {"2 GB text length",
       "\x0c\x00\x00\x00\x80"
       "abc"s,
       [](TStreamReader& r) { r.readText(); }, "Stream read error"},
      {"4 GB text length",
       "\x0c\xff\xff\xff\xff"
       "abc"s,
       [](TStreamReader& r) { r.readText(); }, "Stream read error"},
      {"truncated name", "\x08TVer", [](TStreamReader& r) { r.readShortName(); },
       "Stream read error"},
      {"missing name", "", [](TStreamReader& r) { r.readShortName(); }, "Stream read error"},
      {"missing boolean", "", [](TStreamReader& r) { r.readBool(); }, "Stream read error"},
      {"peek past the end", "", [](TStreamReader& r) { r.atEndMarker(); }, "Stream read error"},
      {"missing end", "", [](TStreamReader& r) { r.readEndMarker(); }, "Stream read error"},
      {"missing list", "", [](TStreamReader& r) { r.readListBegin(); }, "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readError(c.bytes, c.read), c.error);
  }
}

TEST(ComponentStream, OtherMessages) {
  EXPECT_EQ(classNotFoundMessage("TFooObject"), "Class TFooObject not found");
  EXPECT_STREQ(kPropertyDoesNotExist, "Property does not exist");
  EXPECT_STREQ(kStreamWriteError, "Stream write error");
}

TEST(ComponentStream, ReadingErrorsCarryTheComponentAndPropertyPrefix) {
  // A failure inside an entry inside the list property carries the root's prefix first.
  const std::string bytes = "\x06\x02"s;
  std::string message;
  try {
    try {
      try {
        // The bytes announce a text of two characters and then stop, which gives the innermost
        // message.
        TStreamReader(bytes).readText();
        FAIL() << "no error";
      } catch (const std::exception& inner) {
        throwReadingError("TSearchObject", "SearchObject", inner);
      }
    } catch (const std::exception& inner) {
      // Each level catches the error from below and throws a new one with its own prefix in front
      // of the old message, so the outermost component is named first.
      throwReadingError("TFilterList", "FilterList", inner);
    }
  } catch (const TStreamError& error) {
    message = error.what();
  }
  EXPECT_EQ(message, "Error reading TFilterList.FilterList: Error reading "
                     "TSearchObject.SearchObject: Stream read error");
}

} // namespace
} // namespace tessik
