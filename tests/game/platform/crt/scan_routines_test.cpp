// The formatted scan (sscanf): conversions, widths, suppression and sizes,
// the count it answers (-1 only when the text ends before the first
// conversion), and stores that touch exactly the bytes of their size.
#include <string>
#include <vector>

#include "crt_test.h"

namespace {

using velra::test::CrtTest;

class CrtScanTest : public CrtTest {
 protected:
  static constexpr uint32_t kText = kScratch;
  static constexpr uint32_t kFormat = kScratch + 0x100;
  static constexpr uint32_t kOut = kScratch + 0x200;  // one 16-byte cell per value

  // sscanf(text, format, kOut, kOut + 16, ...) with the cells filled with 0xAA.
  int32_t scan(const std::string& text, const char* format, int values = 3) {
    put_string(kText, text);
    put_string(kFormat, format);
    guest::fill_guest(base, kOut, 0xAA, 0x100);
    ctx.r3 = kText;
    ctx.r4 = kFormat;
    uint64_t* slots[] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (int i = 0; i < values; ++i) *slots[i] = cell(i);
    sub_829EEB10(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  static uint32_t cell(int i) { return kOut + 16 * static_cast<uint32_t>(i); }
  int32_t s32_at(int i) const { return static_cast<int32_t>(u32(cell(i))); }
};

TEST_F(CrtScanTest, IntegerConversionsAndTheirCount) {
  struct Case {
    std::string text;
    const char* format;
    int32_t count;
    std::vector<int32_t> values;  // cells 0.. after the call
  };
  const Case cases[] = {
      {"25", "%d", 1, {25}},
      {"  -17,1f,077", "%d,%x,%o", 3, {-17, 0x1F, 077}},
      {"7 8\t9", "%d %d %d", 3, {7, 8, 9}},
      {"0x10 010 10", "%i %i %i", 3, {16, 8, 10}},
      {"0X1a", "%x", 1, {0x1A}},
      {"+42", "%u", 1, {42}},
      {"12345", "%3d%d", 2, {123, 45}},  // the width ends the first field
      {"5 6", "%*d %d", 1, {6}},         // suppressed: read, not assigned or counted
      {"4294967297", "%d", 1, {1}},      // wraps modulo 2^32
      {"12,x", "%d,%d", 1, {12}},        // a matching failure ends the scan
      {"abc", "%d", 0, {}},
      {"1:2", "%d;%d", 1, {1}},  // a literal that does not match
      {"", "%d", -1, {}},        // the text ends before the first conversion
      {"   ", "%d", -1, {}},
      {"9", "%d %d", 1, {9}},  // ended after one: the count, not -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.format);
    EXPECT_EQ(scan(c.text, c.format), c.count);
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(s32_at(static_cast<int>(i)), c.values[i]);
    // The first cell not assigned keeps its fill.
    EXPECT_EQ(u32(cell(static_cast<int>(c.values.size()))), 0xAAAAAAAAu);
  }
}

TEST_F(CrtScanTest, SizesStoreExactlyTheirBytes) {
  EXPECT_EQ(scan("-2 300 7 9", "%hd %hhu %lld %ld", 4), 4);
  EXPECT_EQ(u16(cell(0)), 0xFFFEu);
  EXPECT_EQ(u8(cell(0) + 2), 0xAAu);
  EXPECT_EQ(u8(cell(1)), 300u & 0xFF);
  EXPECT_EQ(u8(cell(1) + 1), 0xAAu);
  EXPECT_EQ(u64(cell(2)), 7u);
  EXPECT_EQ(u8(cell(2) + 8), 0xAAu);
  EXPECT_EQ(u32(cell(3)), 9u);
  EXPECT_EQ(u8(cell(3) + 4), 0xAAu);
}

TEST_F(CrtScanTest, CharactersTextsAndPositions) {
  // %c takes the next characters as they are (no terminator, no skipping);
  // %s a run up to white space, terminated; %n the characters read so far
  // (not counted); %% a literal percent sign.
  EXPECT_EQ(scan(" ab cd 50%", "%c%2c%s%n %d%%", 5), 4);
  EXPECT_EQ(u8(cell(0)), ' ');
  EXPECT_EQ(u8(cell(0) + 1), 0xAAu);
  EXPECT_EQ(u8(cell(1)), 'a');
  EXPECT_EQ(u8(cell(1) + 1), 'b');
  EXPECT_EQ(u8(cell(1) + 2), 0xAAu);
  EXPECT_EQ(guest::read_cstring(base, cell(2), 16), "cd");
  EXPECT_EQ(u32(cell(3)), 6u);
  EXPECT_EQ(s32_at(4), 50);
  // A %s with a width stops at it.
  EXPECT_EQ(scan("abcdef", "%3s%s", 2), 2);
  EXPECT_EQ(guest::read_cstring(base, cell(0), 16), "abc");
  EXPECT_EQ(guest::read_cstring(base, cell(1), 16), "def");
}

TEST_F(CrtScanTest, ConversionsItDoesNotTakeEndTheScan) {
  EXPECT_EQ(scan("3 2.5", "%d %f", 2), 1);
  EXPECT_EQ(s32_at(0), 3);
  EXPECT_EQ(u32(cell(1)), 0xAAAAAAAAu);
}

}  // namespace
