// The movie header's version switches: each reads its field in the
// version-1 layout (little-endian) or the version-2 layout (big-endian) by
// the entry's format version, and nothing for any other; a version-2 block
// whose format bytes are 2, 1 is analysed as 201 and no field reads.
#include <tuple>
#include <vector>

#include "game_test.h"
#include "movie_header_blocks.h"
#include "sound/movie_player/movie_header_info_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
namespace mh = movie_header_blocks;
using E = MovieHeaderInfo;

// Calls a switch through registers in guest memory and gathers its answer with both result words,
// so a test can compare all three at once. The entry here is a lone record the tests fill
// themselves, with no pool set up around it.
class HeaderVersionSwitchesTest : public GameTest {
 protected:
  static constexpr uint32_t kBlock = 0x40200000;
  static constexpr uint32_t kEntry = 0x40210000;
  static constexpr uint32_t kResult = 0x40220000, kSecond = 0x40220004;

  void SetUp() override {
    GameTest::SetUp();
    mh::put_constants(base);
  }
  // (answer, result, second) of a switch over a header field (entry,
  // result, second) or a stream field (entry, id, result, second).
  std::tuple<uint32_t, uint32_t, uint32_t> read(PPCFunc* fn, uint32_t id) {
    // Two different markers show which result words a switch wrote: a one-value switch must leave
    // 0xBBBBBBBB in the second, and a refused read must leave both.
    put_u32(kResult, 0xAAAAAAAA);
    put_u32(kSecond, 0xBBBBBBBB);
    // Set again before every call, because the answer comes back in the same register.
    ctx.r3 = kEntry;
    // An id of 0 selects the header-field argument order, so a stream field can't be read here
    // with stream id 0.
    if (id == 0) {
      ctx.r4 = kResult;
      ctx.r5 = kSecond;
    } else {
      ctx.r4 = id;
      ctx.r5 = kResult;
      ctx.r6 = kSecond;
    }
    fn(ctx, base);
    return {guest::r32(ctx.r3), u32(kResult), u32(kSecond)};
  }
};

TEST_F(HeaderVersionSwitchesTest, EachSwitchReadsItsLayoutsFieldAndNothingForOtherVersions) {
  // One block carrying the fields of both layouts at their own places.
  guest::fill_guest(base, kBlock, 0, 2048);
  mh::put_text(base, kBlock + 96, "MVER1.07", 8);
  mh::put_text(base, kBlock + 64, "MVER2.11", 8);
  put_u8(kBlock + 56, 1);
  // Stored low byte first: version 1 must answer 0x04030201.
  put_bytes(kBlock + 140, {0x01, 0x02, 0x03, 0x04});
  put_u16(kBlock + 18, 0x1234);
  put_u8(kBlock + 178, 0x78);
  put_u8(kBlock + 194, 0x94);
  // Two adjacent little-endian words, 0x44332211 at +184 and 0xCCBBAA99 at +188; version 2 has its
  // counterparts at +200 and +204.
  put_bytes(kBlock + 184, {0x11, 0x22, 0x33, 0x44, 0x99, 0xAA, 0xBB, 0xCC});
  put_u32(kBlock + 200, 0x55667788);
  put_u32(kBlock + 204, 0xDDEEFF01);
  // Stream 0xC0: version-1 descriptor 0, version-2 audio descriptor 0.
  put_u8(mh::descriptor1(kBlock, 0) + 24, 0xC0);
  put_u8(mh::descriptor1(kBlock, 0) + 25, 3);
  put_bytes(kBlock + 448, {0xC0, 0x40});
  // Stream 0xE0: version-1 descriptor 25, version-2 video descriptor 0.
  const uint32_t v1 = mh::descriptor1(kBlock, 25);
  put_u8(v1 + 24, 0xE0);
  mh::put_packed_size(base, v1 + 28, 720, 480);
  put_u8(v1 + 35, 0x10);
  // Big-endian sizes after the id: 0x0280 is 640 and 0x0168 is 360, unlike the 720 by 480 of
  // version 1, so a read from the wrong layout shows.
  put_bytes(kBlock + 960, {0xE0, 0, 0x02, 0x80, 0x01, 0x68});
  put_u8(kBlock + 960 + 35, 0x01);

  struct Case {
    PPCFunc* fn;
    uint32_t id;
    std::tuple<uint32_t, uint32_t, uint32_t> version1, version2;
  } cases[] = {
      {sub_829C4A68, 0, {1, 1, 7}, {1, 2, 11}},
      {sub_829C4B08, 0, {1, 0x04030201, 0xBBBBBBBB}, {1, 0x1234, 0xBBBBBBBB}},
      {sub_829C4B80, 0, {1, 0x78, 0xBBBBBBBB}, {1, 0x94, 0xBBBBBBBB}},
      {sub_829C4BF8, 0, {1, 0x44332211, 0xBBBBBBBB}, {1, 0x55667788, 0xBBBBBBBB}},
      {sub_829C4C20, 0, {1, 0xCCBBAA99, 0xBBBBBBBB}, {1, 0xDDEEFF01, 0xBBBBBBBB}},
      {sub_829C4C70, 0xC0, {1, 7, 0xBBBBBBBB}, {1, 3, 0xBBBBBBBB}},
      {sub_829C4D60, 0xE0, {1, 720, 480}, {1, 640, 360}},
      {sub_829C4E28, 0xE0, {1, 1, 0xBBBBBBBB}, {1, 0, 0xBBBBBBBB}},
  };
  // State 2 is what a successful identification leaves; setting it directly lets the loop change
  // the format version alone.
  put_u32(kEntry + E::kState, 2);
  put_u32(kEntry + E::kBlock, kBlock);
  // Differs from both texts in the block, so the expected 1, 7 and 2, 11 can't come from this
  // word.
  put_u32(kEntry + E::kTextVersion, 110);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    put_u32(kEntry + E::kFormatVersion, 100);
    EXPECT_EQ(read(c.fn, c.id), c.version1);
    put_u32(kEntry + E::kFormatVersion, 200);
    EXPECT_EQ(read(c.fn, c.id), c.version2);
    // Only exactly 100 and 200 select a layout: 150 and 201 would pass if just the hundreds were
    // compared, and -100 if the sign were dropped.
    for (const int32_t other : {0, 150, 201, -100}) {
      put_u32(kEntry + E::kFormatVersion, static_cast<uint32_t>(other));
      EXPECT_EQ(read(c.fn, c.id), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu)) << other;
    }
  }
}

TEST_F(HeaderVersionSwitchesTest, FormatVersionTwoPointOneReadsNoField) {
  mh::put_block(base, kBlock, 2, "MVER2.00", 2, 1);
  // Both streams exist in the block, so a refusal below can't be blamed on a missing descriptor.
  put_bytes(kBlock + 448, {0xC0, 0x10});
  put_bytes(kBlock + 960, {0xE0, 0x10});
  put_u32(kEntry + E::kState, 1);
  put_u32(kEntry + E::kBlock, kBlock);
  // The shortest length the identification accepts.
  put_u32(kEntry + E::kLength, 2048);
  put_u32(kResult, 0);
  ctx.r3 = kEntry;
  ctx.r4 = kResult;
  sub_829C4888(ctx, base);
  // Stops here on failure, since an unidentified entry could make the refusals below pass for the
  // wrong reason.
  ASSERT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(kEntry + E::kTextVersion), 200u);
  // Major 2 times 100 plus minor 1.
  EXPECT_EQ(u32(kEntry + E::kFormatVersion), 201u);
  PPCFunc* const header_fields[] = {sub_829C4A68, sub_829C4A90, sub_829C4AB8, sub_829C4AE0,
                                    sub_829C4B08, sub_829C4B30, sub_829C4B58, sub_829C4B80,
                                    sub_829C4BA8, sub_829C4BD0, sub_829C4BF8, sub_829C4C20,
                                    sub_829C4C48};
  PPCFunc* const stream_fields[] = {
      sub_829C4A18, sub_829C4A40, sub_829C4C70, sub_829C4C98, sub_829C4CC0, sub_829C4CE8,
      sub_829C4D10, sub_829C4D38, sub_829C4D60, sub_829C4D88, sub_829C4DB0, sub_829C4DD8,
      sub_829C4E00, sub_829C4E28, sub_829C4E50, sub_829C4E78, sub_829C4EA0, sub_829C4EC8};
  for (PPCFunc* fn : header_fields) {
    EXPECT_EQ(read(fn, 0), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu));
  }
  for (PPCFunc* fn : stream_fields) {
    // Audio and video fields alike are asked for both ids, so each meets a stream of its own kind.
    for (const uint32_t id : {0xC0u, 0xE0u}) {
      EXPECT_EQ(read(fn, id), std::make_tuple(0u, 0xAAAAAAAAu, 0xBBBBBBBBu));
    }
  }
}

}  // namespace
}  // namespace velra::test
