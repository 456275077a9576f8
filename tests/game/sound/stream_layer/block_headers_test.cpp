// Block-format header fields: the marker search at even offsets, the
// closing-block length, the initial history and the loop description of
// both layouts, and the choice of the mask-sequence parameters.
#include <string>
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBytes = 0x40100000;
constexpr uint32_t kOut = 0x40200000;       // output words, 16 bytes apart
constexpr uint32_t kKeyTable = 0x8204A5C8;  // the scale key table, s16 entries

class BlockHeaderTest : public FormatRecordTest {
 protected:
  int32_t run(PPCFunc* routine, uint32_t count) {
    ctx.r3 = kBytes, ctx.r4 = count;
    ctx.r5 = kOut, ctx.r6 = kOut + 16, ctx.r7 = kOut + 32, ctx.r8 = kOut + 48;
    ctx.r9 = kOut + 64, ctx.r10 = kOut + 80;
    guest::set_stack_arg(base, guest::r32(ctx.r1), 8, kOut + 96);
    routine(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  void fill_outputs() {
    for (uint32_t i = 0; i < 7; ++i) put_u32(kOut + 16 * i, 0xAAAAAAAA);
  }
  // A header with the marker, size and version, and byte k = k elsewhere.
  void put_header(uint16_t marker, int16_t size, uint8_t version) {
    for (uint32_t k = 0; k < 64; ++k) put_u8(kBytes + k, static_cast<uint8_t>(k));
    put_u16(kBytes, marker);
    put_u16(kBytes + 2, static_cast<uint16_t>(size));
    put_u8(kBytes + 18, version);
  }
};

struct MarkerCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t count;
  int32_t result;
  uint16_t offset;
};

// Markers count only at even offsets whose two bytes both lie inside the
// count.
TEST_F(BlockHeaderTest, MarkersAreFoundOnlyAtEvenOffsets) {
  const MarkerCase cases[] = {
      {"odd offset only", {0x00, 0x00, 0x00, 0x80, 0x00, 0x00}, 6, -1, 0},
      {"odd ones skipped", {0x00, 0x80, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00}, 8, 0, 6},
      {"last even offset", {0x11, 0x00, 0x11, 0x00, 0x80, 0x00}, 6, 0, 4},
      {"second byte outside", {0x11, 0x00, 0x11, 0x00, 0x80, 0x00}, 5, -1, 0},
      {"two bytes", {0x80, 0x00}, 2, 0, 0},
      {"one byte", {0x80, 0x00}, 1, -1, 0},
      {"no bytes", {0x80, 0x00}, 0, -1, 0},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    put_bytes(kBytes, c.bytes.data(), c.bytes.size());
    put_u16(kOut, 0xAAAA);
    EXPECT_EQ(run(sub_829B7448, c.count), c.result);
    EXPECT_EQ(u16(kOut), c.offset);
  }
}

// A closing block occupies its body length + 4 bytes (in 16 bits); a short
// or unmarked one leaves the output alone.
TEST_F(BlockHeaderTest, ClosingBlockLength) {
  const struct {
    uint16_t marker, body;
    uint32_t count;
    int32_t result;
    uint16_t out;
  } cases[] = {
      {0x8001, 12, 16, 0, 16},         {0x8001, 0x7FFF, 16, 0, 0x8003},
      {0x8001, 0xFFFE, 16, 0, 0x0002}, {0x8001, 12, 15, -1, 0xAAAA},
      {0x8000, 12, 16, -2, 0xAAAA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "body " << c.body << " count " << c.count);
    put_u16(kBytes, c.marker);
    put_u16(kBytes + 2, c.body);
    put_u16(kOut, 0xAAAA);
    EXPECT_EQ(run(sub_829B78D8, c.count), c.result);
    EXPECT_EQ(u16(kOut), c.out);
  }
}

struct HistoryCase {
  const char* name;
  uint16_t marker;
  int16_t size;
  uint8_t version;
  uint32_t count;
  int32_t result;
  uint32_t a, b;  // the two s16 of each pair as one word
};

// Version 4 and later take the history from offsets 24 to 30 (A = 24 and
// 28, B = 26 and 30); earlier versions start from zero.
TEST_F(BlockHeaderTest, InitialHistoryByVersion) {
  constexpr uint32_t kUntouched = 0xAAAAAAAA;
  const HistoryCase cases[] = {
      {"version 5", 0x8000, 28, 5, 32, 0, 0x18191C1D, 0x1A1B1E1F},
      {"version 4", 0x8000, 28, 4, 32, 0, 0x18191C1D, 0x1A1B1E1F},
      {"version 3", 0x8000, 16, 3, 20, 0, 0, 0},
      {"version 4, 31 bytes", 0x8000, 28, 4, 31, -1, kUntouched, kUntouched},
      {"version 4, size 27", 0x8000, 27, 4, 32, -1, kUntouched, kUntouched},
      {"size 15", 0x8000, 15, 3, 32, -1, kUntouched, kUntouched},
      {"size -4 (signed)", 0x8000, -4, 3, 32, -1, kUntouched, kUntouched},
      {"19 bytes", 0x8000, 16, 3, 19, -1, kUntouched, kUntouched},
      {"unmarked", 0x8001, 28, 4, 32, -1, kUntouched, kUntouched},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    put_header(c.marker, c.size, c.version);
    fill_outputs();
    ctx.r3 = kBytes, ctx.r4 = c.count, ctx.r5 = kOut, ctx.r6 = kOut + 16;
    sub_829B7628(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.result);
    EXPECT_EQ(u32(kOut), c.a);
    EXPECT_EQ(u32(kOut + 16), c.b);
  }
}

// The loop reader takes only version 4 as the long layout (fields from 32),
// every other version from 20; the flag must be 1 for the fields to be read.
TEST_F(BlockHeaderTest, LoopDescriptionByLayout) {
  struct Case {
    const char* name;
    uint16_t marker;
    int16_t size;
    uint8_t version;
    uint32_t count;
    uint32_t loop;  // offset of the loop fields, 0 = none read
    int32_t result;
  };
  const Case cases[] = {
      {"version 4", 0x8000, 56, 4, 60, 32, 0},
      {"version 5", 0x8000, 44, 5, 48, 20, 0},
      {"version 3", 0x8000, 44, 3, 48, 20, 0},
      {"version 4, 59 bytes", 0x8000, 56, 4, 59, 0, -1},
      {"version 4, size 55", 0x8000, 55, 4, 60, 0, -1},
      {"version 5, 47 bytes", 0x8000, 44, 5, 47, 0, -1},
      {"size -4 (signed)", 0x8000, -4, 4, 60, 0, -1},
      {"19 bytes", 0x8000, 44, 5, 19, 0, -1},
      {"unmarked", 0x8001, 56, 4, 60, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_header(c.marker, c.size, c.version);
    if (c.loop) {
      put_u16(kBytes + c.loop, 0xFFFE);  // first loop value -2
      put_u16(kBytes + c.loop + 2, 1);
    }
    fill_outputs();
    EXPECT_EQ(run(sub_829B76B0, c.count), c.result);
    EXPECT_EQ(u16(kOut + 16), c.loop ? 1 : 0);
    if (!c.loop) {
      EXPECT_EQ(u32(kOut), 0xAAAAAAAAu);
      continue;
    }
    const uint32_t l = c.loop;
    auto word = [l](uint32_t k) {  // the big-endian word of bytes l + k .. l + k + 3
      return (l + k) << 24 | (l + k + 1) << 16 | (l + k + 2) << 8 | (l + k + 3);
    };
    EXPECT_EQ(u32(kOut), 0xFFFFFFFEu);
    EXPECT_EQ(u16(kOut + 32), static_cast<uint16_t>((l + 6) << 8 | (l + 7)));
    EXPECT_EQ(u32(kOut + 48), word(8));
    EXPECT_EQ(u32(kOut + 64), word(12));
    EXPECT_EQ(u32(kOut + 80), word(16));
    EXPECT_EQ(u32(kOut + 96), 0x04050607u);
  }

  // A flag other than 1 is stored and refused, the fields untouched.
  put_header(0x8000, 44, 5);
  put_u16(kBytes + 22, 2);
  fill_outputs();
  EXPECT_EQ(run(sub_829B76B0, 48), -2);
  EXPECT_EQ(u16(kOut + 16), 2);
  EXPECT_EQ(u16(kOut + 32), 0xAAAA);
  EXPECT_EQ(u32(kOut + 96), 0xAAAAAAAAu);
}

// Versions before 4 and coding types below 8 give zeros; types 8 to 15 give
// the record's values, taken from the library defaults only while all three
// are 0; types of 16 and more derive them from the number as text. Only the
// low bytes of version and type count.
TEST_F(BlockHeaderTest, MaskParametersByVersionAndCodingType) {
  put_u16(0x82E7D83C, 5);
  put_u16(0x82E7D840, 6);
  put_u16(0x82E7D844, 7);
  put_string(0x8204ADF0, "%d");
  struct Case {
    const char* name;
    uint32_t version, coding;
    int16_t preset[3];
    int16_t out[3];
    bool derived;
  };
  const Case cases[] = {
      {"version 3", 3, 8, {0, 0, 0}, {0, 0, 0}, false},
      {"version 3, type 16", 3, 16, {1, 2, 3}, {0, 0, 0}, false},
      {"type 7", 4, 7, {1, 2, 3}, {0, 0, 0}, false},
      {"type 7 in its low byte", 4, 0x107, {1, 2, 3}, {0, 0, 0}, false},
      {"version 4 in its low byte", 0x204, 8, {0, 0, 0}, {5, 6, 7}, false},
      {"type 8 from the defaults", 4, 8, {0, 0, 0}, {5, 6, 7}, false},
      {"type 15 keeps its own", 5, 15, {0, 9, 0}, {0, 9, 0}, false},
      // The key table's entry 0 alone is set: any text derives it three times.
      {"type 16 derives", 4, 16, {1, 2, 3}, {0x55, 0x55, 0x55}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) {
      record().mask_params[i] = c.preset[i];
      put_u16(kOut + 16 * i, 0xFFFF);
    }
    put_u16(kKeyTable, 0x55);
    // The derivation's text is formatted in the routine's frame (128 bytes,
    // the text at +80), left below the stack pointer after the call.
    const uint32_t text_at = guest::r32(ctx.r1) - 128 + 80;
    put_u8(text_at, 0);
    ctx.r3 = kRecord, ctx.r4 = c.version, ctx.r5 = c.coding, ctx.r6 = 0x1234;
    ctx.r7 = kOut, ctx.r8 = kOut + 16, ctx.r9 = kOut + 32;
    sub_829B8B00(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    EXPECT_EQ(guest::read_cstring(base, text_at), c.derived ? "4660" : "");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<int16_t>(u16(kOut + 16 * i)), c.out[i]) << i;
      if (c.coding == 8 && c.version == 4) {
        EXPECT_EQ(record().mask_params[i].get(), c.out[i]) << i;
      }
    }
  }
  EXPECT_EQ(record().mask_params[0].get(), 1);  // the derivation leaves the record alone
}

}  // namespace
}  // namespace velra::test
