// The movie header's field readers over blocks of both layouts: every
// descriptor field with its offset, width, byte order and transform, the
// descriptor searches (first match, table order, the last 32-byte
// descriptors), the version-1 text-version conditions, the stream flags,
// the block fields, and the bound at the block's end.
#include <map>
#include <set>
#include <tuple>

#include "game_rows.h"
#include "game_test.h"
#include "sound/movie_player/movie_header_blocks.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "function_table.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
namespace mh = movie_header_blocks;
using E = MovieHeaderInfo;

class HeaderFieldReadersTest : public GameTest {
 protected:
  static constexpr uint32_t kBlock = 0x40200000;
  static constexpr uint32_t kEntry = 0x40210000;
  static constexpr uint32_t kResult = 0x40220000, kSecond = 0x40220004;

  void entry(int32_t format, int32_t text, int32_t state = 2) {
    put_u32(kEntry + E::kState, static_cast<uint32_t>(state));
    put_u32(kEntry + E::kBlock, kBlock);
    put_u32(kEntry + E::kLength, 2048);
    put_u32(kEntry + E::kTextVersion, static_cast<uint32_t>(text));
    put_u32(kEntry + E::kFormatVersion, static_cast<uint32_t>(format));
  }
  // Descriptor reader: (answer, result word, second word), both preset.
  std::tuple<uint32_t, uint32_t, uint32_t> read(PPCFunc* fn, uint32_t id) {
    put_u32(kResult, 0xAAAAAAAA);
    put_u32(kSecond, 0xBBBBBBBB);
    ctx.r3 = kEntry;
    ctx.r4 = id;
    ctx.r5 = kResult;
    ctx.r6 = kSecond;
    fn(ctx, base);
    return {guest::r32(ctx.r3), u32(kResult), u32(kSecond)};
  }

  // A version-1 block: stream 0xC3 in descriptor 5 and, with other bytes,
  // in descriptor 9 (the first match counts).
  void version1_block() {
    guest::fill_guest(base, kBlock, 0, 2048);
    for (const uint32_t i : {5u, 9u}) {
      const uint32_t d = mh::descriptor1(kBlock, i);
      guest::fill_guest(base, d, i == 9 ? 0x77 : 0, 64);
      put_u8(d + 24, 0xC3);
    }
    const uint32_t d = mh::descriptor1(kBlock, 5);
    put_bytes(d + 25, {2, 0x9C, 0xFE, 0x16, 0x00, 0xF0, 5, 1, 0x21, 0x42, 0x10, 0x63, 63, 64, 7});
  }
  // A version-2 block: audio stream 0xC3 in audio descriptor 3, video stream
  // 0xE1 in video descriptor 2.
  void version2_block() {
    guest::fill_guest(base, kBlock, 0, 2048);
    const uint32_t a = kBlock + 448 + 16 * 3;
    put_bytes(a, {0xC3, 0x2A, 0x5B, 0xB8, 0x80});
    put_u32(a + 12, 0x00012345);
    const uint32_t v = kBlock + 960 + 64 * 2;
    put_bytes(v, {0xE1, 0x30, 0x02, 0xD0, 0x01, 0xE0});
    put_u16(v + 10, 29970);
    put_u32(v + 12, 0xFFFFFFFF);
    put_bytes(v + 32, {5, 0x21, 0x42, 0x10, 0x63, 63, 64, 7});
  }
};

TEST_F(HeaderFieldReadersTest, EachRowStandsOnceInTheFunctionTable) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i) {
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  }
  std::set<uint32_t> members;
  for (const auto& m : game::rows::header_field_readers) {
    members.insert(m.routine);
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
  }
  EXPECT_EQ(members.size(), 52u);
  for (const auto& m : game::rows::header_version_switches) {
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
  }
  EXPECT_EQ(game::rows::header_version_switches.size(), 8u);
}

TEST_F(HeaderFieldReadersTest, VersionOneDescriptorFields) {
  version1_block();
  entry(100, 210);
  struct Case {
    PPCFunc* fn;
    uint32_t answer, value, second;
  } cases[] = {
      {sub_829D5BC0, 1, 1, 0xBBBBBBBB},           // presence
      {sub_829D5C60, 1, 1, 0xBBBBBBBB},           // flag byte +32
      {sub_829D5440, 1, 6, 0xBBBBBBBB},           // coding byte 2
      {sub_829D54F8, 1, 0x9C, 0xBBBBBBBB},        // byte +26 with coding byte 2
      {sub_829D5560, 1, 0xFE, 0xBBBBBBBB},        // byte +27
      {sub_829D55B8, 1, 0x05F00016, 0xBBBBBBBB},  // +28 little-endian
      {sub_829D5640, 1, 3, 0xBBBBBBBB},           // coding class of byte 2
      {sub_829D56E8, 1, 0xFFFFFE9C, 0xBBBBBBBB},  // +26 little-endian, signed
      {sub_829D5768, 1, 352, 240},                // packed 12-bit size
      {sub_829D57F0, 1, 30000, 0xBBBBBBBB},       // frame_rate_code 5
      {sub_829D5850, 1, 0x21, 0xBBBBBBBB},
      {sub_829D58A8, 1, 0x42, 0xBBBBBBBB},
      {sub_829D5900, 1, 0, 0xBBBBBBBB},  // bit 0 of 0x10
      {sub_829D5960, 1, 1, 0xBBBBBBBB},  // bit 4 of 0x10
      {sub_829D59C0, 1, 0x63, 0xBBBBBBBB},
      {sub_829D5A18, 1, 63, 0xBBBBBBBB},
      {sub_829D5A80, 1, 0xFFFFFFFF, 0xBBBBBBBB},  // 64 and above: -1
      {sub_829D5AE8, 1, 7, 0xBBBBBBBB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(read(c.fn, 0xC3), std::make_tuple(c.answer, c.value, c.second));
    EXPECT_EQ(read(c.fn, 0x1C3), std::make_tuple(c.answer, c.value, c.second)) << "low 8 bits";
    EXPECT_EQ(std::get<0>(read(c.fn, 0xC4)), 0u) << "no descriptor";
  }
}

TEST_F(HeaderFieldReadersTest, VersionTwoDescriptorFields) {
  version2_block();
  entry(200, 0, 1);  // neither the state nor the text version counts
  struct Case {
    PPCFunc* fn;
    uint32_t id, answer, value, second;
  } cases[] = {
      {sub_829D4EB0, 0xC3, 1, 1, 0xBBBBBBBB},
      {sub_829D4998, 0xC3, 1, 7, 0xBBBBBBBB},
      {sub_829D4A50, 0xC3, 1, 10, 0xBBBBBBBB},
      {sub_829D4A88, 0xC3, 1, 5, 0xBBBBBBBB},
      {sub_829D4AC0, 0xC3, 1, 0xBB880, 0xBBBBBBBB},
      {sub_829D4B10, 0xC3, 1, 3, 0xBBBBBBBB},
      {sub_829D4B78, 0xC3, 1, 0x12345, 0xBBBBBBBB},
      {sub_829D4B10, 0xE1, 1, 4, 0xBBBBBBBB},
      {sub_829D4B78, 0xE1, 1, 0, 0xBBBBBBBB},  // all ones read as 0
      {sub_829D4BD8, 0xE1, 1, 720, 480},
      {sub_829D4C38, 0xE1, 1, 29970, 0xBBBBBBBB},
      {sub_829D4EF0, 0xE1, 1, 1, 0xBBBBBBBB},  // flag byte 5
      {sub_829D4EF0, 0xC3, 0, 0, 0xBBBBBBBB},  // audio: no flag, result 0
      {sub_829D4C80, 0xE1, 1, 0x21, 0xBBBBBBBB},
      {sub_829D4CB8, 0xE1, 1, 0x42, 0xBBBBBBBB},
      {sub_829D4CF0, 0xE1, 1, 0, 0xBBBBBBBB},
      {sub_829D4D28, 0xE1, 1, 1, 0xBBBBBBBB},
      {sub_829D4D60, 0xE1, 1, 0x63, 0xBBBBBBBB},
      {sub_829D4D98, 0xE1, 1, 63, 0xBBBBBBBB},
      {sub_829D4DD8, 0xE1, 1, 0xFFFFFFFF, 0xBBBBBBBB},
      {sub_829D4E18, 0xE1, 1, 7, 0xBBBBBBBB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(read(c.fn, c.id), std::make_tuple(c.answer, c.value, c.second));
  }
  // Coding nibbles 0 and 8..15 give code 0 and class 0, answered.
  for (const uint8_t nibble : {0, 8, 15}) {
    put_u8(kBlock + 448 + 16 * 3 + 1, static_cast<uint8_t>(nibble << 4));
    EXPECT_EQ(read(sub_829D4998, 0xC3), std::make_tuple(1u, 0u, 0xBBBBBBBBu)) << int{nibble};
    EXPECT_EQ(read(sub_829D4B10, 0xC3), std::make_tuple(1u, 0u, 0xBBBBBBBBu)) << int{nibble};
  }
  // A video stream whose flag byte is 0: result 0, answered 0.
  put_u8(kBlock + 960 + 64 * 2 + 32, 0);
  EXPECT_EQ(read(sub_829D4EF0, 0xE1), std::make_tuple(0u, 0u, 0xBBBBBBBBu));
}

TEST_F(HeaderFieldReadersTest, VersionTwoSearchOrderAndTheBlocksEnd) {
  guest::fill_guest(base, kBlock, 0, 2048);
  entry(200, 0);
  // 0xC5 in the audio and the video table: the audio descriptor answers.
  put_bytes(kBlock + 448 + 16 * 31, {0xC5, 0x10});
  put_bytes(kBlock + 960, {0xC5, 0x30});
  EXPECT_EQ(read(sub_829D4B10, 0xC5), std::make_tuple(1u, 1u, 0xBBBBBBBBu));
  // 0xBF only in the second 32-byte descriptor, past all 48 others.
  put_bytes(kBlock + 2016, {0xBF, 0x0C});
  guest::fill_guest(base, kBlock + 2048, 0x5A, 16);  // what lies behind the block
  EXPECT_EQ(read(sub_829D4EB0, 0xBF), std::make_tuple(1u, 1u, 0xBBBBBBBBu));
  EXPECT_EQ(read(sub_829D4A50, 0xBF), std::make_tuple(1u, 12u, 0xBBBBBBBBu));
  // Its video fields would lie past the block: not read.
  for (PPCFunc* fn : {sub_829D4C80, sub_829D4E18, sub_829D4D98}) {
    EXPECT_EQ(read(fn, 0xBF), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu));
  }
  // The first 32-byte descriptor's are inside it.
  put_bytes(kBlock + 1984, {0xBD});
  put_u8(kBlock + 1984 + 33, 0x44);
  EXPECT_EQ(read(sub_829D4C80, 0xBD), std::make_tuple(1u, 0x44u, 0xBBBBBBBBu));
}

TEST_F(HeaderFieldReadersTest, VersionOneDescriptorsNeedAnAnalysedEntryOfAUsableVersion) {
  version1_block();
  struct Case {
    int32_t state, text;
    bool usable;
  } cases[] = {{2, 107, true}, {2, 108, false}, {2, 109, false}, {2, 110, true}, {1, 110, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.state << " " << c.text);
    entry(100, c.text, c.state);
    // Presence needs neither.
    EXPECT_EQ(read(sub_829D5BC0, 0xC3), std::make_tuple(1u, 1u, 0xBBBBBBBBu));
    for (const auto& m : game::rows::header_field_readers) {
      if (m.row.source != game::video_decoder::HeaderSource::Descriptor1) continue;
      if (m.row.min_text > c.text) continue;
      SCOPED_TRACE(::testing::Message() << std::hex << m.routine);
      EXPECT_EQ(std::get<0>(read(guest::find_indirect(ctx, base, m.routine), 0xC3)),
                c.usable ? 1u : 0u);
      if (!c.usable) {
        EXPECT_EQ(u32(kResult), 0xAAAAAAAAu);
      }
    }
  }
}

TEST_F(HeaderFieldReadersTest, VersionOneConditionsAndTransforms) {
  version1_block();
  entry(100, 209);
  const uint32_t d = mh::descriptor1(kBlock, 5);
  // Byte +39 needs text version 2.10.
  EXPECT_EQ(read(sub_829D5AE8, 0xC3), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu));
  // The flag: a byte other than 0 or 1 reads as 0; a private stream has none;
  // below 1.10 there is none.
  put_u8(d + 32, 2);
  EXPECT_EQ(read(sub_829D5C60, 0xC3), std::make_tuple(1u, 0u, 0xBBBBBBBBu));
  put_u8(mh::descriptor1(kBlock, 0) + 24, 0xBD);
  EXPECT_EQ(std::get<0>(read(sub_829D5BC0, 0xBD)), 1u);
  EXPECT_EQ(read(sub_829D5C60, 0xBD), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu));
  entry(100, 107);
  EXPECT_EQ(read(sub_829D5C60, 0xC3), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu));
  // Coding bytes 0..4 and past them; the detail only with coding byte 2.
  const uint32_t codes[] = {1, 2, 6, 7, 8, 0, 0}, classes[] = {1, 3, 3, 4, 0, 0, 0};
  const uint8_t bytes[] = {0, 1, 2, 3, 4, 5, 0xFF};
  for (uint32_t i = 0; i < 7; ++i) {
    put_u8(d + 25, bytes[i]);
    EXPECT_EQ(read(sub_829D5440, 0xC3), std::make_tuple(1u, codes[i], 0xBBBBBBBBu)) << i;
    EXPECT_EQ(read(sub_829D5640, 0xC3), std::make_tuple(1u, classes[i], 0xBBBBBBBBu)) << i;
    EXPECT_EQ(std::get<0>(read(sub_829D54F8, 0xC3)), bytes[i] == 2 ? 1u : 0u) << i;
  }
  // The frame-rate byte is taken whole: 0x23 is no code.
  for (const auto& [code, rate] : {std::pair<uint8_t, uint32_t>{5, 30000},
                                   {0x23, 0},
                                   {0, 0},
                                   {1, 23976},
                                   {8, 60000},
                                   {9, 0}}) {
    put_u8(d + 31, code);
    EXPECT_EQ(read(sub_829D57F0, 0xC3), std::make_tuple(1u, rate, 0xBBBBBBBBu)) << int{code};
  }
}

TEST_F(HeaderFieldReadersTest, BlockFieldsAndConstants) {
  for (uint32_t k = 0; k < 256; ++k) put_u8(kBlock + k, static_cast<uint8_t>(k ^ 0x5A));
  entry(0, 0, 0);  // block fields need nothing of the entry
  const auto b = [](uint32_t k) { return (k ^ 0x5A) & 0xFF; };
  const auto le = [&](uint32_t k) {
    return b(k) | b(k + 1) << 8 | b(k + 2) << 16 | b(k + 3) << 24;
  };
  const auto be = [&](uint32_t k) {
    return b(k) << 24 | b(k + 1) << 16 | b(k + 2) << 8 | b(k + 3);
  };
  const std::pair<PPCFunc*, uint32_t> cases[] = {
      {sub_829D5180, le(128)},
      {sub_829D51D0, b(132)},
      {sub_829D51F0, static_cast<uint32_t>(int32_t{static_cast<int16_t>(b(136) | b(137) << 8)})},
      {sub_829D5228, le(140)},
      {sub_829D5278, b(176)},
      {sub_829D52C0, b(179)},
      {sub_829D5330, le(184)},
      {sub_829D5370, le(188)},
      {sub_829D53B0, le(192)},
      {sub_829D4798, 0},
      {sub_829D47A8, 2},
      {sub_829D47B8, b(18) << 8 | b(19)},
      {sub_829D4848, b(192)},
      {sub_829D4890, b(195)},
      {sub_829D48E0, be(200)},
      {sub_829D4918, be(204)},
  };
  for (const auto& [fn, value] : cases) {
    SCOPED_TRACE(value);
    put_u32(kResult, 0xAAAAAAAA);
    ctx.r3 = kEntry;
    ctx.r4 = kResult;
    fn(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(u32(kResult), value);
  }
}

}  // namespace
}  // namespace velra::test
