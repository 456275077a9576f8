// Stream-header block accessors: an unknown layout answers 0 and writes
// nothing, the block fields each accessor reads itself in both layouts (byte
// order, width, sign, the version-A condition), and the layout readers every
// other accessor hands its arguments to unchanged, with their answer passed on.
#include <algorithm>
#include <tuple>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/movie_header_info_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using Entry = MovieHeaderInfo;

struct HeaderAccessorRow {
  const char* name;
  PPCFunc* fn;
  bool per_stream;
  uint32_t little_reader, big_reader;  // 0 = read by the accessor itself
};

const HeaderAccessorRow kAccessors[] = {
    {"block word +128", sub_829C4A90, false, 0, 0},
    {"block byte +132", sub_829C4AB8, false, 0, 0},
    {"block s16 +136", sub_829C4AE0, false, 0, 0},
    {"block byte +176", sub_829C4B30, false, 0, 0},
    {"block byte +177", sub_829C4B58, false, 0x829D5290, 0x829D4860},
    {"block byte +179", sub_829C4BA8, false, 0, 0x829D4890},
    {"block word +180", sub_829C4BD0, false, 0, 0},
    {"block word +192", sub_829C4C48, false, 0x829D53B0, 0},
    {"presence", sub_829C4A18, true, 0x829D5BC0, 0x829D4EB0},
    {"flag", sub_829C4A40, true, 0x829D5C60, 0x829D4EF0},
    {"coding detail", sub_829C4C98, true, 0x829D54F8, 0x829D4A50},
    {"audio value", sub_829C4CC0, true, 0x829D5560, 0x829D4A88},
    {"sampling frequency", sub_829C4CE8, true, 0x829D55B8, 0x829D4AC0},
    {"coding class", sub_829C4D10, true, 0x829D5640, 0x829D4B10},
    {"descriptor value", sub_829C4D38, true, 0x829D56E8, 0x829D4B78},
    {"frame rate", sub_829C4D88, true, 0x829D57F0, 0x829D4C38},
    {"byte +33", sub_829C4DB0, true, 0x829D5850, 0x829D4C80},
    {"byte +34", sub_829C4DD8, true, 0x829D58A8, 0x829D4CB8},
    {"bit 0 of +35", sub_829C4E00, true, 0x829D5900, 0x829D4CF0},
    {"byte +36", sub_829C4E50, true, 0x829D59C0, 0x829D4D60},
    {"byte +37", sub_829C4E78, true, 0x829D5A18, 0x829D4D98},
    {"byte +38", sub_829C4EA0, true, 0x829D5A80, 0x829D4DD8},
    {"class byte", sub_829C4EC8, true, 0x829D5AE8, 0x829D4E18},
};

class HeaderAccessorsTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kEntry = 0x83E04000;
  static constexpr uint32_t kBlock = 0x40200000;
  static constexpr uint32_t kResult = 0x83E04100;
  static constexpr uint32_t kStreamId = 0xE0;

  // Entry over a block whose byte k holds the low byte of k.
  void entry(int32_t layout, int32_t version_a = 110) {
    put_u32(kEntry + Entry::kState, 2);
    put_u32(kEntry + Entry::kBlock, kBlock);
    put_u32(kEntry + Entry::kLength, 2048);
    put_u32(kEntry + Entry::kTextVersion, static_cast<uint32_t>(version_a));
    put_u32(kEntry + Entry::kFormatVersion, static_cast<uint32_t>(layout));
    for (uint32_t k = 0; k < 2048; ++k) put_u8(kBlock + k, static_cast<uint8_t>(k));
  }
  // Calls the accessor with the result word preset; answers (r3, result word).
  std::pair<uint32_t, uint32_t> call(const HeaderAccessorRow& row) {
    put_u32(kResult, 0xAAAAAAAA);
    if (row.per_stream) {
      run(row.fn, kEntry, kStreamId, kResult);
    } else {
      run(row.fn, kEntry, kResult);
    }
    return {guest::r32(ctx.r3), u32(kResult)};
  }
};

TEST_F(HeaderAccessorsTest, UnknownLayoutAnswersZeroAndWritesNothing) {
  for (int32_t layout : {150, 0, -100, 201}) {
    entry(layout);
    for (const HeaderAccessorRow& row : kAccessors) {
      SCOPED_TRACE(::testing::Message() << row.name << " layout " << layout);
      EXPECT_EQ(call(row), std::make_pair(0u, 0xAAAAAAAAu));
    }
  }
  EXPECT_TRUE(neighbours.empty());
}

TEST_F(HeaderAccessorsTest, BlockFieldsReadInTheirLayoutsOwnOrder) {
  struct Case {
    PPCFunc* fn;
    int32_t layout, version_a;
    uint32_t answer, value;
  };
  const Case cases[] = {
      {sub_829C4A90, 100, 110, 1, 0x83828180},  // little-endian at +128
      {sub_829C4A90, 200, 110, 1, 0x1213},      // big-endian u16 at +18
      {sub_829C4AB8, 100, 110, 1, 0x84},
      {sub_829C4AB8, 200, 110, 1, 0},
      {sub_829C4AE0, 100, 110, 1, 0xFFFF8988},  // sign-extended from bit 15
      {sub_829C4AE0, 200, 110, 1, 2},
      {sub_829C4B30, 100, 110, 1, 0xB0},
      {sub_829C4B30, 200, 110, 1, 0xC0},
      {sub_829C4BA8, 100, 110, 1, 0xB3},
      {sub_829C4BD0, 100, 110, 1, 0xB7B6B5B4},  // +180 only from version A 110
      {sub_829C4BD0, 100, 109, 0, 0xAAAAAAAA},
      {sub_829C4BD0, 200, 0, 1, 0xC4C5C6C7},  // +196 big-endian, no version condition
      {sub_829C4C48, 200, 110, 1, 0xD0D1D2D3},
  };
  for (const Case& c : cases) {
    entry(c.layout, c.version_a);
    const auto row = std::find_if(std::begin(kAccessors), std::end(kAccessors),
                                  [&](const HeaderAccessorRow& r) { return r.fn == c.fn; });
    SCOPED_TRACE(::testing::Message() << row->name << " layout " << c.layout);
    EXPECT_EQ(call(*row), std::make_pair(c.answer, c.value));
  }
  EXPECT_TRUE(neighbours.empty());
}

TEST_F(HeaderAccessorsTest, SignedWordAtOneThirtySixSpansTheWholeRange) {
  entry(100);
  struct Case {
    uint8_t lo, hi;
    int32_t value;
  };
  for (const Case& c : {Case{0xFF, 0x7F, 32767}, Case{0x00, 0x80, -32768}, Case{0xFF, 0xFF, -1}}) {
    put_u8(kBlock + 136, c.lo);
    put_u8(kBlock + 137, c.hi);
    EXPECT_EQ(call(kAccessors[2]), std::make_pair(1u, static_cast<uint32_t>(c.value)));
  }
}

TEST_F(HeaderAccessorsTest, OtherFactsGoToTheLayoutsReaderUnchanged) {
  // Each accessor answers what its layout's reader answers on the same
  // arguments: the version-1 descriptor 1 and (by the block's byte pattern)
  // the version-2 audio descriptor 2 carry the stream id.
  constexpr uint32_t kSecond = kResult + 4;
  const auto run_row = [&](PPCFunc* fn, bool per_stream) {
    put_u32(kResult, 0xAAAAAAAA);
    put_u32(kSecond, 0xBBBBBBBB);
    if (per_stream) {
      ctx.r6 = kSecond;
      run(fn, kEntry, kStreamId, kResult);
    } else {
      run(fn, kEntry, kResult);
    }
    return std::make_tuple(guest::r32(ctx.r3), u32(kResult), u32(kSecond));
  };
  for (int32_t layout : {100, 200}) {
    entry(layout);
    put_u8(kBlock + 384 + 64 + 24, kStreamId);
    for (const HeaderAccessorRow& row : kAccessors) {
      const uint32_t reader = layout == 100 ? row.little_reader : row.big_reader;
      if (reader == 0) continue;
      SCOPED_TRACE(::testing::Message() << row.name << " layout " << layout);
      const auto direct = run_row(guest::find_indirect(ctx, base, reader), row.per_stream);
      EXPECT_EQ(run_row(row.fn, row.per_stream), direct);
    }
  }
  EXPECT_TRUE(neighbours.empty());
}

}  // namespace
}  // namespace velra::test
