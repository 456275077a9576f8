// The variable-length-code tables: every entry of the sixteen built tables
// against one derived here from the code strings of the video syntax by plain
// prefix search; literal spot checks of the markers and the odd entries; the
// relocation into the fast block with the escape pairs that point there, and
// the directory without a block; every row routine in the function table.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "function_table.h"
#include "game_rows.h"
#include "game_test.h"
#include "sound/video_decoder/decoder_tables.h"
#include "sound/video_decoder/vlc_tables.h"

namespace velra::test {
namespace vlc_tables_test {
namespace {

using namespace game::video_decoder;

// One code of a table: the search key is the bit string itself, so a window matches when its text
// starts with `bits`. `level` stays 0 except in the DCT list, where `value` holds the run.
struct Code {
  std::string bits;  // without blanks
  int value;
  int level = 0;  // DCT codes
};

// Takes the blanks out of a code string; a blank left in would stop `prefix` from ever matching
// it, since the windows hold digits alone.
std::string strip(std::string s) {
  std::erase(s, ' ');
  return s;
}

std::vector<Code> codes(std::initializer_list<std::pair<const char*, int>> list) {
  std::vector<Code> out;
  for (const auto& [bits, value] : list) out.push_back({strip(bits), value});
  return out;
}

// Increments 1 to 33, then the two codes that are not increments: 34 is stuffing and 35 the
// escape. `derive` relies on that split at 33 to decide whether a macroblock type may follow.
const std::vector<Code> kIncrement = codes({
    {"1", 1},
    {"011", 2},
    {"010", 3},
    {"0011", 4},
    {"0010", 5},
    {"00011", 6},
    {"00010", 7},
    {"0000111", 8},
    {"0000110", 9},
    {"00001011", 10},
    {"00001010", 11},
    {"00001001", 12},
    {"00001000", 13},
    {"00000111", 14},
    {"00000110", 15},
    {"0000010111", 16},
    {"0000010110", 17},
    {"0000010101", 18},
    {"0000010100", 19},
    {"0000010011", 20},
    {"0000010010", 21},
    {"00000100011", 22},
    {"00000100010", 23},
    {"00000100001", 24},
    {"00000100000", 25},
    {"00000011111", 26},
    {"00000011110", 27},
    {"00000011101", 28},
    {"00000011100", 29},
    {"00000011011", 30},
    {"00000011010", 31},
    {"00000011001", 32},
    {"00000011000", 33},
    {"00000001111", 34},
    {"00000001000", 35},
});
// Macroblock types of P pictures as flag sums: 0x01 intra, 0x02 coded pattern, 0x08 forward
// motion, 0x10 new quantiser scale. So "00010" with 0x1A is forward motion, coded, with a
// quantiser.
const std::vector<Code> kP = codes({{"1", 0x0A},
                                    {"01", 0x02},
                                    {"001", 0x08},
                                    {"00011", 0x01},
                                    {"00010", 0x1A},
                                    {"00001", 0x12},
                                    {"000001", 0x11}});
// The same flags as in kP, with 0x04 for backward motion added; "11" with 0x0E is thus motion both
// ways plus a coded pattern.
const std::vector<Code> kB = codes({{"10", 0x0C},
                                    {"11", 0x0E},
                                    {"010", 0x04},
                                    {"011", 0x06},
                                    {"0010", 0x08},
                                    {"0011", 0x0A},
                                    {"00011", 0x01},
                                    {"00010", 0x1E},
                                    {"000011", 0x1A},
                                    {"000010", 0x16},
                                    {"000001", 0x11}});
// motion_code: 0 is "1"; for m = 1..16 the code of +m ends in 0, of -m in 1.
const std::vector<Code> kMotion = [] {
  // Codes for magnitudes 1 to 16 without their last bit, which is the sign and is appended in the
  // loop below. The index is the magnitude less one.
  const char* magnitude[16] = {"01",           "001",          "0001",         "0000 11",
                               "0000 101",     "0000 100",     "0000 011",     "0000 0101 1",
                               "0000 0101 0",  "0000 0100 1",  "0000 0100 01", "0000 0100 00",
                               "0000 0011 11", "0000 0011 10", "0000 0011 01", "0000 0011 00"};
  std::vector<Code> out{{"1", 0}};
  for (int m = 1; m <= 16; ++m) {
    out.push_back({strip(magnitude[m - 1]) + "0", m});
    out.push_back({strip(magnitude[m - 1]) + "1", -m});
  }
  return out;
}();
const std::vector<Code> kLuma = codes({{"100", 0},
                                       {"00", 1},
                                       {"01", 2},
                                       {"101", 3},
                                       {"110", 4},
                                       {"1110", 5},
                                       {"11110", 6},
                                       {"111110", 7},
                                       {"1111110", 8},
                                       {"11111110", 9},
                                       {"111111110", 10},
                                       {"111111111", 11}});
const std::vector<Code> kChroma = codes({{"00", 0},
                                         {"01", 1},
                                         {"10", 2},
                                         {"110", 3},
                                         {"1110", 4},
                                         {"11110", 5},
                                         {"111110", 6},
                                         {"1111110", 7},
                                         {"11111110", 8},
                                         {"111111110", 9},
                                         {"1111111110", 10},
                                         {"1111111111", 11}});
// The values run from 1 to 63 with no entry for 0, so a window that would mean an empty pattern
// finds no prefix and derives to the table's `none`.
const std::vector<Code> kPattern = codes({
    {"111", 60},       {"1101", 4},       {"1100", 8},       {"1011", 16},      {"1010", 32},
    {"10011", 12},     {"10010", 48},     {"10001", 20},     {"10000", 40},     {"01111", 28},
    {"01110", 44},     {"01101", 52},     {"01100", 56},     {"01011", 1},      {"01010", 61},
    {"01001", 2},      {"01000", 62},     {"001111", 24},    {"001110", 36},    {"001101", 3},
    {"001100", 63},    {"0010111", 5},    {"0010110", 9},    {"0010101", 17},   {"0010100", 33},
    {"0010011", 6},    {"0010010", 10},   {"0010001", 18},   {"0010000", 34},   {"00011111", 7},
    {"00011110", 11},  {"00011101", 19},  {"00011100", 35},  {"00011011", 13},  {"00011010", 49},
    {"00011001", 21},  {"00011000", 41},  {"00010111", 14},  {"00010110", 50},  {"00010101", 22},
    {"00010100", 42},  {"00010011", 15},  {"00010010", 51},  {"00010001", 23},  {"00010000", 43},
    {"00001111", 25},  {"00001110", 37},  {"00001101", 26},  {"00001100", 38},  {"00001011", 29},
    {"00001010", 45},  {"00001001", 53},  {"00001000", 57},  {"00000111", 30},  {"00000110", 46},
    {"00000101", 54},  {"00000100", 58},  {"000000111", 31}, {"000000110", 47}, {"000000101", 55},
    {"000000100", 59}, {"000000011", 27}, {"000000010", 39},
});
// DCT codes beginning with 0, without the sign: run in value, level.
const std::vector<Code> kDct = {
    {"011", 1, 1},       {"0100", 0, 2},      {"0101", 2, 1},      {"00101", 0, 3},
    {"00111", 3, 1},     {"00110", 4, 1},     {"000110", 1, 2},    {"000111", 5, 1},
    {"000101", 6, 1},    {"000100", 7, 1},    {"0000110", 0, 4},   {"0000100", 2, 2},
    {"0000111", 8, 1},   {"0000101", 9, 1},   {"00100110", 0, 5},  {"00100001", 0, 6},
    {"00100101", 1, 3},  {"00100100", 3, 2},  {"00100111", 10, 1}, {"00100011", 11, 1},
    {"00100010", 12, 1}, {"00100000", 13, 1},
};

// Returns the first code that begins the window, or null. The order of a list does not matter,
// because no code in it is a prefix of another. A code longer than the window cannot match, which
// is how a short table comes to hold its `none` entry for long codes: the five-bit window 00001
// finds nothing in kMotion.
const Code* prefix(const std::vector<Code>& list, const std::string& window) {
  for (const Code& c : list) {
    if (window.starts_with(c.bits)) return &c;
  }
  return nullptr;
}

// Writes the low `width` bits, most significant first, so that the text reads in stream order: 6
// in 5 bits gives "00110".
std::string bits_of(uint32_t value, uint32_t width) {
  std::string s;
  for (uint32_t b = width; b-- > 0;) s.push_back((value >> b & 1) ? '1' : '0');
  return s;
}

enum class Kind { type_p, type_b, combined_i, combined_p, combined_b, motion, dc, pattern, dct };

// Describes one built table: `entry` is its number in the directory, `address` its static place,
// `entries` the element count and `width` the bytes per element. `window` is the number of stream
// bits an index stands for, counting the four implied zeros when `after_zeros` is set.
struct Table {
  uint32_t entry, address, entries, width, window;
  bool after_zeros;
  Kind kind;
  const std::vector<Code>* list;
  uint32_t none;  // the entry where no code is a prefix
};

// The `entries` count agrees with the window: 2^window, or 2^(window - 4) after four zeros, as
// with 128 entries for an 11-bit window. Entry 21 is the exception, since 128 entries for 8 bits
// cover just the windows that begin with 0. The combined marker 0x0240 reads as increment 36 with
// length 0, a value that no increment code gives.
const Table kTables[] = {
    {2, 0x82E92B90, 32, 2, 5, false, Kind::motion, &kMotion, 0x007F},
    {3, 0x82E92BD0, 32, 2, 5, false, Kind::type_p, &kP, 0x1106},
    {4, 0x82E92C90, 32, 2, 5, false, Kind::combined_b, &kB, 0x0240},
    {5, 0x82E92850, 128, 2, 11, true, Kind::combined_b, &kB, 0x0240},
    {6, 0x82E92C10, 128, 1, 7, false, Kind::dc, &kLuma, 0x87},
    {7, 0x82E92B10, 64, 2, 6, false, Kind::combined_i, nullptr, 0x0240},
    {8, 0x82E92AD0, 32, 2, 5, false, Kind::combined_p, &kP, 0x0240},
    {9, 0x82E93350, 128, 2, 11, true, Kind::combined_p, &kP, 0x0240},
    {10, 0x82E92950, 64, 2, 6, false, Kind::type_b, &kB, 0x1F00},
    {12, 0x82E91E50, 1024, 1, 10, false, Kind::dc, &kChroma, 0},
    {13, 0x82E92250, 512, 2, 9, false, Kind::pattern, &kPattern, 0},
    {14, 0x82E92CD0, 128, 1, 7, false, Kind::dc, &kChroma, 0x88},
    {15, 0x82E93150, 256, 2, 12, true, Kind::combined_i, nullptr, 0x0240},
    {16, 0x82E929D0, 128, 2, 11, true, Kind::motion, &kMotion, 0x007F},
    {18, 0x82E92D50, 1024, 1, 10, false, Kind::dc, &kLuma, 0},
    {21, 0x82E92650, 128, 4, 8, false, Kind::dct, &kDct, 0},
};

// The entry a table must hold for one window.
uint32_t derive(const Table& t, const std::string& window) {
  // Combined entries hold an increment and, where it fits, the type after it, packed as flags <<
  // 10, increment << 4 and total length. For table 8 and window 10100, "1" is increment 1 and "01"
  // is type 0x02, so the entry is 0x22 << 10 | 1 << 4 | 3 = 0x8813.
  if (t.kind == Kind::combined_i || t.kind == Kind::combined_p || t.kind == Kind::combined_b) {
    const Code* inc = prefix(kIncrement, window);
    if (!inc) return t.none;
    uint32_t flags = 0, length = static_cast<uint32_t>(inc->bits.size());
    const std::string rest = window.substr(inc->bits.size());
    // Stuffing and escape take no type, and an increment that fills the window leaves nothing to
    // look at. In those cases, and when the type is cut off by the window's end, the flags stay 0
    // and the length covers the increment alone.
    if (inc->value <= 33 && !rest.empty()) {
      if (t.kind == Kind::combined_i) {
        flags = rest[0] == '1' ? 0x01 : 0x11;
        length += rest[0] == '1' ? 1 : 2;
      } else if (const Code* type = prefix(*t.list, rest)) {
        flags = static_cast<uint32_t>(type->value) | 32;
        length += static_cast<uint32_t>(type->bits.size());
      }
    }
    return flags << 10 | uint32_t(inc->value) << 4 | length;
  }
  // The escape has to be answered before the search, since kDct has no code for it and would yield
  // 0. The fixed value has length 6 in its upper half, and its run byte 0x40 lies above the
  // highest run of 63.
  if (t.kind == Kind::dct && window.starts_with("000001")) return 0x00064040;
  const Code* c = prefix(*t.list, window);
  if (!c) return t.none;
  const uint32_t v = static_cast<uint32_t>(c->value), n = static_cast<uint32_t>(c->bits.size());
  switch (t.kind) {
    // The length sits in the low byte for types and patterns but in the high byte for motion: P
    // type "001" gives 0x0803, while a vector of -1, code "011", gives 0x03FF. The mask with 0xFF
    // keeps a negative motion value from spilling into the length.
    case Kind::type_p:
    case Kind::type_b: return v << 8 | n;
    case Kind::motion: return n << 8 | (v & 0xFF);
    case Kind::dc: return v << 4 | n;
    // The two low bits, which stand for the chrominance blocks, are repeated in bits 6 and 7.
    // Pattern 61 is 0x3D with bit 0 set, so it becomes 0x7D and, with its 5-bit code, 0x7D05.
    case Kind::pattern: return (v | (v & 3) << 6) << 8 | n;
    // The length counts one bit more than the code string because the sign follows it. "011" with
    // run 1 and level 1 gives 4 << 16 | 1 << 8 | 1 = 0x00040101; for the 8-bit codes the sign lies
    // outside the window.
    case Kind::dct: return (n + 1) << 16 | uint32_t(c->level) << 8 | v;
    default: return t.none;
  }
}

// The fast block's layout: directory entry, offset, bytes.
struct Placed {
  uint32_t entry, offset, bytes;
};
// The tables lie end to end without gaps: each offset is the one before plus its byte count, for
// example 256 + 256 = 512. Seven come from the built tables and six from the long-code tables of
// the image.
constexpr Placed kFastLayout[] = {
    {10, 0, 128},  {3, 128, 64},  {2, 192, 64},   {16, 256, 256}, {14, 512, 128},
    {6, 640, 128}, {19, 768, 32}, {1, 800, 32},   {0, 832, 32},   {20, 864, 32},
    {11, 896, 32}, {17, 928, 16}, {21, 944, 512},
};
// Indexed by directory entry; a 0 means that the entry belongs to a built table in kTables. The
// initialiser stops at entry 20, so entry 21 is 0 by default.
constexpr uint32_t kLongCodeAddress[22] = {
    0x8204D840, 0x8204D820, 0, 0, 0, 0, 0,          0, 0,          0,         0,
    0x8204D880, 0,          0, 0, 0, 0, 0x8204D8A0, 0, 0x8204D800, 0x8204D860};

constexpr uint32_t kAreaB = 0x40200000;
// The block starts right behind the twelve escape words that sub_829DE660 writes at +4608, since
// 4608 + 12 * 4 = 4656.
constexpr uint32_t kBlock = kAreaB + 4656;

class VlcTablesTest : public GameTest {
 protected:
  // Runs the table builder with the fast block's address, or 0 for no block. The junk in r4 would
  // show up in the results if the routine began to use that register.
  void build(uint32_t block) {
    ctx.r3 = block;
    ctx.r4 = 0x5A5A5A5A;  // not read
    sub_829DDA00(ctx, base);
  }
  uint32_t directory(uint32_t n) const { return u32(VlcTableDirectory::entry(n)); }
  // Reads element `i` of a table that starts at `at`. The address is passed separately from `t`,
  // so the same shape can be read from the static place or through the directory.
  uint32_t entry(const Table& t, uint32_t at, uint32_t i) const {
    return t.width == 1 ? u8(at + i) : t.width == 2 ? u16(at + 2 * i) : u32(at + 4 * i);
  }
  // Distinct bytes in the six long-code tables of the image.
  void seed_long_codes() {
    for (uint32_t n = 0; n < 22; ++n) {
      if (!kLongCodeAddress[n]) continue;
      for (uint32_t i = 0; i < 32; ++i) put_u8(kLongCodeAddress[n] + i, uint8_t(n * 16 + i));
    }
  }
  // Looks a built table up by directory number. An unknown number falls back to the first row, so
  // callers must pass numbers listed in kTables; the long-code entries are sorted out beforehand
  // with kLongCodeAddress.
  const Table& table(uint32_t n) const {
    for (const Table& t : kTables) {
      if (t.entry == n) return t;
    }
    return kTables[0];
  }
};

TEST_F(VlcTablesTest, EveryBuiltEntryEqualsTheOneDerivedFromTheCodeStrings) {
  build(0);
  for (const Table& t : kTables) {
    ASSERT_EQ(directory(t.entry), t.address) << t.entry;
    for (uint32_t i = 0; i < t.entries; ++i) {
      // Rebuilds the full stream window from the index. For a table after zeros the index is the
      // part behind "0000": index 0x1F of table 15 becomes 0000 0001 1111.
      const std::string window =
          (t.after_zeros ? "0000" : "") + bits_of(i, t.window - (t.after_zeros ? 4 : 0));
      ASSERT_EQ(entry(t, t.address, i), derive(t, window))
          << "entry " << t.entry << " index " << i << " window " << window;
    }
  }
}

// These values are written out by hand, so a mistake in `derive` or in the code lists cannot hide
// a matching mistake in the built tables.
TEST_F(VlcTablesTest, MarkersAndOddEntriesHoldTheirLiteralValues) {
  build(0);
  struct Spot {
    uint32_t entry, index, value;
  };
  const Spot spots[] = {
      {15, 0b00011111, 0x022B},  // I long: 0000 0001 111 stuffing, 34, length 11, no type
      {15, 0b00010000, 0x023B},  // escape 35
      {15, 0b00000000, 0x0240},  // 0000 0000 0000: invalid
      {7, 0b000011, 0x0240},     // I short: window 0000.. goes to the long table
      {7, 0b011000, 0x11 << 10 | 2 << 4 | 5},  // increment 2, then 0: intra with quant, 3 + 2 bits
      {7, 0b101111, 0x11 << 10 | 1 << 4 | 3},  // 1, then 0: intra with quant, 1 + 2
      {10, 0, 0x1F00},                         // B type 000000
      {3, 0, 0x1106},                          // P type 00000 stands for 000001
      {9, 0b0111010, (0x02 | 32) << 10 | 14 << 4 | 10},  // 0000 0111 + 01 (P coded)
      {16, 0b0010111, 0x007F},                           // motion 0000 0010 111 rejected
      {16, 0b0011001, 0x0BF0},                           // 0000 0011 001: -16, length 11
      {2, 1, 0x007F},                                    // 0000 1 goes to the long table
      {21, 4, 0x00064040},                               // DCT 0000 01xx escape
      {21, 7, 0x00064040},
      {21, 3, 0},                    // 0000 0011: long code
      {21, 0b00100110, 0x00090500},  // 0010 0110 s: run 0, level 5, 9 bits
      {13, 1, 0},                    // pattern 0000 0000 1 not accepted
      {13, 0b011110000, 0x1C05},     // 0111 1: 28
      {13, 0b010110000, 0x4105},     // 0101 1: 1, bit 6 repeated
      {13, 0b001100000, 0xFF06},     // 0011 00: 63
      {6, 127, 0x87},                // luminance seven ones: size 8, length 7
      {14, 127, 0x88},               // chrominance seven ones: size 8, length 8
      {18, 0b1111111101, 0xA9},      // 10-bit luminance 1111 1111 0: 10
      {12, 0b1111111111, 0xBA},      // 10-bit chrominance 1111 1111 11: 11
  };
  for (const Spot& s : spots) {
    EXPECT_EQ(entry(table(s.entry), directory(s.entry), s.index), s.value)
        << "entry " << s.entry << " index " << s.index;
  }
}

TEST_F(VlcTablesTest, FastBlockHoldsTheThirteenTablesAndTheEscapePairsPointThere) {
  // The long-code tables must be filled before the build, which copies them into the block.
  seed_long_codes();
  // Sixteen marker bytes on both sides of the block catch a copy that starts too early or runs too
  // long.
  guest::fill_guest(base, kBlock - 16, 0xA5, 16);
  guest::fill_guest(base, kBlock + VlcFastBlock::kSize, 0xA5, 16);
  build(kBlock);
  for (const Placed& p : kFastLayout) {
    const uint32_t source =
        kLongCodeAddress[p.entry] ? kLongCodeAddress[p.entry] : table(p.entry).address;
    EXPECT_EQ(directory(p.entry), kBlock + p.offset) << p.entry;
    EXPECT_EQ(bytes(kBlock + p.offset, p.bytes), bytes(source, p.bytes)) << p.entry;
  }
  // The nine tables outside the block keep their static addresses.
  for (uint32_t n : {4u, 5u, 7u, 8u, 9u, 12u, 13u, 15u, 18u}) {
    EXPECT_EQ(directory(n), table(n).address) << n;
  }
  // This check has to come before sub_829DE660, because the last four escape words occupy the same
  // 16 bytes in front of the block.
  EXPECT_EQ(bytes(kBlock - 16, 16), std::vector<uint8_t>(16, 0xA5));
  EXPECT_EQ(bytes(kBlock + VlcFastBlock::kSize, 16), std::vector<uint8_t>(16, 0xA5));

  ctx.r3 = kAreaB;
  sub_829DE660(ctx, base);
  // Pairs of a biased table address and a number, from the highest block offset down. The bias is
  // 16 bytes for entry 17 and 32 for the others, so the stored address plus the bias is the
  // table's first byte: kBlock + 912 plus 16 reaches offset 928.
  const uint32_t pairs[12] = {kBlock + 928 - 16, 21, kBlock + 896 - 32, 19, kBlock + 864 - 32, 18,
                              kBlock + 832 - 32, 17, kBlock + 800 - 32, 16, kBlock + 768 - 32, 15};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(u32(kAreaB + 4608 + 4 * i), pairs[i]) << i;
}

TEST_F(VlcTablesTest, WithoutABlockTheDirectoryKeepsTheStaticAddresses) {
  guest::fill_guest(base, kBlock, 0xA5, VlcFastBlock::kSize);
  build(0);
  for (uint32_t n = 0; n < 22; ++n) {
    const uint32_t expected = kLongCodeAddress[n] ? kLongCodeAddress[n] : table(n).address;
    EXPECT_EQ(directory(n), expected) << n;
  }
  EXPECT_EQ(bytes(kBlock, 64), std::vector<uint8_t>(64, 0xA5));
  ctx.r3 = kAreaB;
  sub_829DE660(ctx, base);
  // Without a block the pairs are formed from the static addresses. The first word belongs to
  // entry 17, and the one at +40, the address of the sixth pair, to entry 19.
  EXPECT_EQ(u32(kAreaB + 4608), 0x8204D8A0u - 16);
  EXPECT_EQ(u32(kAreaB + 4608 + 40), 0x8204D800u - 32);
}

TEST_F(VlcTablesTest, WordCopyLeavesBothPointersPastTheData) {
  // The source has one word more than is copied. A copy that ran one word too far would put 0x1011
  // over the 0xCAFEF00D marker behind the target.
  for (uint32_t i = 0; i < 18; ++i) put_u32(0x40300000 + 4 * i, 0x1000 + i);
  put_u32(0x40400000 + 4 * 17, 0xCAFEF00D);
  ctx.r3 = 0x40400000;
  ctx.r4 = 0x40300000;
  ctx.r5 = 17;  // one odd word, then one block of 16
  sub_829DDA58(ctx, base);
  EXPECT_EQ(bytes(0x40400000, 68), bytes(0x40300000, 68));
  EXPECT_EQ(u32(0x40400000 + 68), 0xCAFEF00Du);
  EXPECT_EQ(guest::r32(ctx.r3), 0x40400000u + 68);
  EXPECT_EQ(guest::r32(ctx.r4), 0x40300000u + 68);
}

TEST_F(VlcTablesTest, EveryRowRoutineIsInTheFunctionTableOnce) {
  std::map<uint32_t, int> in_table;
  // Counting the addresses, rather than just collecting them, lets a double registration fail as
  // well; a routine absent from the table reads as 0 through the map's operator.
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  EXPECT_EQ(game::rows::vlc_tables.size(), 22u);
  for (const auto& m : game::rows::vlc_tables)
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
}

}  // namespace
}  // namespace vlc_tables_test
}  // namespace velra::test
