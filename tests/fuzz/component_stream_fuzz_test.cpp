// Mutated component streams: reading them must end in a value or one of the stream's own errors,
// never in a crash, a hang or an allocation larger than the input.

#include "model/component_stream.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace tessik {
namespace {

using namespace std::string_literals;

// Reads a stream shaped like a filter list file (records, each with properties whose values are
// integers, booleans, texts and lists; the "FilterList" property holds a list of records) and
// writes back what it read, so a clean read can be compared with the input.
class Walker {
public:
  // The length is kept beside the reader because checked() measures texts and positions against
  // the whole input.
  Walker(std::string_view bytes, std::string& copy)
      : reader(bytes), writer(copy), size(bytes.size()) {}

  void file() {
    reader.readSignature();
    writer.writeSignature();
    record(0);
  }

private:
  // Layout of a record: two names, properties up to an end marker, then child records up to a
  // second end marker. The smallest record is therefore two names and two markers.
  void record(int depth) {
    // Listed records and child records both add to the depth, so recursion stops after levels 0 to
    // 16 however the damaged bytes nest.
    if (depth > 16) {
      throw TStreamError("too deep");
    }
    name();
    name();
    // This test must stay outside advancing(): a property's value loop stops at the record's end
    // marker without consuming it, so the position here equals the last one recorded and the guard
    // would throw "no progress" on valid input.
    while (!reader.atEndMarker()) {
      const std::string property = name();
      if (property == "FilterList") {
        reader.readListBegin();
        writer.writeListBegin();
        while (!advancing([&] { return reader.atEndMarker(); })) {
          record(depth + 1);
        }
        end();
      } else {
        // Values have no terminator of their own. They run up to the marker that closes the
        // record's properties, which the end() after the outer loop consumes.
        while (!advancing([&] { return reader.atEndMarker(); })) {
          value(0);
        }
      }
    }
    end();
    while (!advancing([&] { return reader.atEndMarker(); })) {
      record(depth + 1);
    }
    end();
  }

  // Chooses the read by the tag byte without consuming it. Tags not listed go to readInteger(),
  // which has to accept or refuse them. The writer gets only the decoded value, so a text may be
  // written back in another form than the one it was read from.
  void value(int depth) {
    const std::size_t before = reader.position();
    switch (reader.peekByte()) {
    case 0x01:
      if (depth > 16) {
        throw TStreamError("too deep");
      }
      reader.readListBegin();
      writer.writeListBegin();
      // Nested lists recurse with their own depth count, which starts again at 0 for each value
      // directly under a property.
      while (!reader.atEndMarker()) {
        value(depth + 1);
      }
      end();
      break;
    case 0x06:
    case 0x0C:
      writer.writeText(checked(reader.readText()));
      break;
    case 0x08:
    case 0x09:
      writer.writeBool(reader.readBool());
      break;
    default:
      writer.writeInteger(reader.readInteger());
      break;
    }
    // The list loop above has no guard against standing still; it ends only because each value
    // takes at least one byte.
    EXPECT_GT(reader.position(), before);
  }

  std::string name() {
    std::string text = checked(reader.readShortName());
    writer.writeShortName(text);
    return text;
  }

  void end() {
    reader.readEndMarker();
    writer.writeEndMarker();
  }

  // The argument is read before this runs, so the position tested is the one just after the text.
  // A text longer than the input would mean its length was believed without the bytes to back it.
  std::string checked(std::string text) {
    EXPECT_LE(text.size(), size);
    EXPECT_LE(reader.position(), size);
    return text;
  }

  // Guards the loops: a round that consumes nothing would never end.
  template <class Test> bool advancing(Test test) {
    // One position is shared by all guarded loops, nested ones included. That works because an
    // inner loop's end marker is consumed before an outer guarded loop tests again.
    if (reader.position() == lastLoopPosition) {
      throw TStreamError("no progress");
    }
    lastLoopPosition = reader.position();
    return test();
  }

  TStreamReader reader;
  TStreamWriter writer;
  std::size_t size;
  // No input position equals this, so the first guarded test passes even at the start.
  std::size_t lastLoopPosition = SIZE_MAX;
};

std::string randomText(std::mt19937& random) {
  // 255 is the largest length one byte can hold; 256 and 300 need a wider length field.
  const std::size_t lengths[] = {0, 1, 5, 255, 256, 300};
  std::string text(lengths[random() % 6], '\0');
  for (char& c : text) {
    c = static_cast<char>(random() % 256);
  }
  return text;
}

// Builds one outer record whose "FilterList" property lists one to five records, in the layout
// that Walker::record() reads. A record may get no values, so its property name is followed
// directly by the end marker.
std::string validStream(std::mt19937& random) {
  std::string out;
  TStreamWriter w(out);
  w.writeSignature();
  w.writeShortName("TFilterList");
  w.writeShortName("");
  w.writeShortName("FilterList");
  w.writeListBegin();
  const int records = 1 + random() % 5;
  for (int r = 0; r < records; ++r) {
    w.writeShortName(r == 0 ? "TVersion" : "TSearchObject");
    w.writeShortName("");
    w.writeShortName(r == 0 ? "Version" : "SearchObject");
    const int values = random() % 6;
    for (int v = 0; v < values; ++v) {
      switch (random() % 4) {
      case 0:
        // The random shift spreads the sizes from full 32-bit values down to 0 or -1, so small and
        // large integers both occur.
        w.writeInteger(static_cast<std::int32_t>(random()) >> (random() % 32));
        break;
      case 1:
        w.writeBool(random() % 2);
        break;
      case 2:
        w.writeText(randomText(random));
        break;
      default:
        w.writeListBegin();
        for (int n = random() % 3; n > 0; --n) {
          w.writeText(randomText(random));
        }
        w.writeEndMarker();
      }
    }
    w.writeEndMarker();
    w.writeEndMarker();
  }
  // In order, these close the list, the outer record's properties and its empty run of children.
  w.writeEndMarker();
  w.writeEndMarker();
  w.writeEndMarker();
  return out;
}

void mutate(std::string& bytes, std::mt19937& random) {
  const int edits = 1 + random() % 4;
  // Truncating at 0 or erasing can empty the string, and the modulo below needs a size above zero.
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const std::size_t at = random() % bytes.size();
    switch (random() % 6) {
    case 0:
      bytes[at] = static_cast<char>(random() % 256);
      break;
    case 1:
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
      break;
    case 2:
      bytes.erase(at, 1 + random() % 8);
      break;
    case 3:
      bytes.insert(at, 1, static_cast<char>(random() % 16));
      break;
    case 4:
      bytes.resize(at); // truncated file
      break;
    default: { // a long text whose length claims far more than the file holds
      // The s suffix keeps the zero bytes; as a plain C string this would end after the tag. The
      // length reads 0x80000000, low byte first.
      const std::string huge = "\x0c\x00\x00\x00\x80"s;
      bytes.insert(at, huge);
      break;
    }
    }
  }
}

// An empty error means a clean read; after an error the copy holds what was written up to that
// point. Other exception types, such as a failed allocation, pass through and fail the test.
std::string readCopy(std::string_view bytes, std::string& error) {
  std::string copy;
  try {
    Walker(bytes, copy).file();
    error.clear();
  } catch (const TStreamError& e) {
    error = e.what();
  }
  return copy;
}

TEST(ComponentStreamFuzz, ValidStreamsReadBackByteForByte) {
  std::mt19937 random(11);
  for (int n = 0; n < 300; ++n) {
    const std::string bytes = validStream(random);
    std::string error;
    ASSERT_EQ(readCopy(bytes, error), bytes);
    ASSERT_EQ(error, "");
  }
}

TEST(ComponentStreamFuzz, MutatedStreamsFailCleanly) {
  // The last two messages come from Walker itself, the others from the reader.
  const std::set<std::string> known = {"Stream read error", "Invalid property value",
                                       "Invalid stream format", "too deep", "no progress"};
  std::mt19937 random(12345);
  int clean = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string bytes = validStream(random);
    mutate(bytes, random);
    std::string error;
    const std::string copy = readCopy(bytes, error);
    if (error.empty()) {
      ++clean;
      // What a clean read gives reads again to the same thing.
      std::string again;
      // The copy is compared with itself read again, not with the mutated bytes: Walker stops at
      // the outer record's last marker, so bytes inserted after it are dropped from the copy.
      ASSERT_EQ(readCopy(copy, again), copy);
      ASSERT_EQ(again, "");
    } else {
      ASSERT_TRUE(known.count(error)) << error;
    }
  }
  // Without one clean read the comparison above would never have run.
  EXPECT_GT(clean, 0);
}

TEST(ComponentStreamFuzz, RandomPrimitiveReadsOverRandomBytes) {
  std::mt19937 random(99);
  for (int n = 0; n < 20000; ++n) {
    std::string bytes(random() % 24, '\0');
    for (char& c : bytes) {
      // About one byte in sixteen takes any value; the rest stay below 16, where the tags Walker
      // looks for lie, so that reads get past their first byte more often.
      c = static_cast<char>(random() % 16 == 0 ? random() % 256 : random() % 16);
    }
    TStreamReader reader(bytes);
    try {
      // Inputs hold at most 23 bytes and each successful read takes at least one, so most rounds
      // end in the exception rather than at step 64.
      for (int step = 0; step < 64; ++step) {
        const std::size_t before = reader.position();
        switch (random() % 7) {
        case 0:
          reader.readInteger();
          break;
        case 1:
          ASSERT_LE(reader.readText().size(), bytes.size());
          break;
        case 2:
          ASSERT_LE(reader.readShortName().size(), bytes.size());
          break;
        case 3:
          reader.readBool();
          break;
        case 4:
          reader.readListBegin();
          break;
        case 5:
          reader.readEndMarker();
          break;
        // Queries must not move the position, so this case skips the progress check below.
        default:
          reader.atEndMarker();
          reader.position();
          ASSERT_EQ(reader.position(), before);
          continue;
        }
        ASSERT_GT(reader.position(), before);
        ASSERT_LE(reader.position(), bytes.size());
      }
    } catch (const TStreamError&) {
    }
  }
}

} // namespace
} // namespace tessik
