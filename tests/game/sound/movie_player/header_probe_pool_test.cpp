// The header probe pool: takes hand out free entries in index order and a
// full pool answers 0 without scanning, a pool whose count is below the
// capacity but holds no free entry answers 0 too, a give-back of anything
// but a taken entry changes nothing, the set-up is counted, and the
// identification stores the versions of the layout it recognised.
#include <optional>

#include "frame_interface_fixture.h"
#include "movie_header_blocks.h"
#include "sound/movie_player/movie_header_info_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using E = MovieHeaderInfo;

constexpr uint32_t kArray = 0x40470000;
constexpr uint32_t kBlock = 0x40480000;
constexpr uint32_t entry(uint32_t i) { return kArray + E::kSize * i; }

class HeaderProbePoolTest : public FrameInterfaceTest {
 protected:
  void SetUp() override {
    FrameInterfaceTest::SetUp();
    play_probe_helpers();
    handlers[0x829C4720] = [](PPCContext& c, uint8_t*) { c.r3 = 0x8204CACC; };
    setup(32);
  }
  void setup(uint32_t count) {
    ctx.r3 = count;
    ctx.r4 = kArray;
    sub_829C4730(ctx, base);
  }
  void shutdown() { sub_829C4790(ctx, base); }
  uint32_t take(uint32_t length = 2048) {
    ctx.r3 = kBlock;
    ctx.r4 = length;
    sub_829C47B8(ctx, base);
    return guest::r32(ctx.r3);
  }
  void give_back(uint32_t e) {
    ctx.r3 = e;
    sub_829C4850(ctx, base);
  }
  std::vector<uint8_t> pool() const { return bytes(kArray, E::kSize * 32); }
};

TEST_F(HeaderProbePoolTest, TakesRunInIndexOrderUntilThePoolIsFull) {
  for (uint32_t i = 0; i < 32; ++i) {
    ASSERT_EQ(take(2048 + i), entry(i));
    EXPECT_EQ(u32(entry(i) + E::kState), 1u);
    EXPECT_EQ(u32(entry(i) + E::kBlock), kBlock);
    EXPECT_EQ(u32(entry(i) + E::kLength), 2048 + i);
  }
  EXPECT_EQ(u32(kProbeTakenCount), 32u);
  neighbours.clear();
  EXPECT_EQ(take(), 0u) << "a 33rd take";
  EXPECT_TRUE(calls_to(0x829D4478).empty()) << "no scan of a full pool";
  give_back(entry(5));
  EXPECT_EQ(u32(entry(5) + E::kState), 0u);
  EXPECT_EQ(u32(kProbeTakenCount), 31u);
  EXPECT_EQ(take(), entry(5));
}

TEST_F(HeaderProbePoolTest, NoFreeEntryAndGiveBacksOfAnythingButATakenEntry) {
  for (uint32_t i = 0; i < 32; ++i) take();
  give_back(entry(7));
  const auto check_unchanged = [&](const char* what, uint32_t taken) {
    SCOPED_TRACE(what);
    const std::vector<uint8_t> before = pool();
    give_back(entry(7));      // free already
    give_back(entry(7) + 4);  // inside an entry
    give_back(entry(32));     // just past the array
    give_back(kArray - E::kSize);
    give_back(0);
    EXPECT_EQ(pool(), before);
    EXPECT_EQ(u32(kProbeTakenCount), taken);
  };
  check_unchanged("one free entry", 31);
  // The count says 31 of 32 while every entry is in use: no entry to hand out.
  put_u32(entry(7) + E::kState, static_cast<uint32_t>(kProbeRejected));
  const std::vector<uint8_t> before = pool();
  EXPECT_EQ(take(), 0u);
  EXPECT_EQ(pool(), before);
  EXPECT_EQ(u32(kProbeTakenCount), 31u);
  // Identified and rejected entries are taken ones and do go back.
  give_back(entry(7));
  EXPECT_EQ(u32(kProbeTakenCount), 30u);
  EXPECT_EQ(take(), entry(7));
}

TEST_F(HeaderProbePoolTest, SetUpAndShutDownAreCounted) {
  EXPECT_EQ(u32(kProbeSetups), 1u);
  EXPECT_EQ(u32(kProbeText), 0x8204CACCu);
  take();
  setup(8);  // set up already: nothing
  EXPECT_EQ(u32(kProbeSetups), 1u);
  EXPECT_EQ(u32(kProbeCapacity), 32u);
  EXPECT_EQ(u32(kProbeTakenCount), 1u);
  shutdown();
  EXPECT_EQ(u32(kProbeArray), 0u);
  EXPECT_EQ(u32(kProbeCapacity), 0u);
  shutdown();
  EXPECT_EQ(static_cast<int32_t>(u32(kProbeSetups)), -1);
  EXPECT_EQ(take(), 0u) << "a pool without entries";
  put_u32(entry(3) + E::kState, 2);
  setup(4);
  EXPECT_EQ(u32(kProbeSetups), 0u);
  EXPECT_EQ(u32(kProbeCapacity), 4u);
  EXPECT_EQ(u32(kProbeArray), kArray);
  EXPECT_EQ(u32(entry(3) + E::kState), 0u) << "the set-up clears the entries";
  setup(4);
  EXPECT_EQ(u32(kProbeSetups), 1u);
}

TEST_F(HeaderProbePoolTest, IdentificationStoresTheVersionsOfTheRecognisedLayout) {
  namespace mh = movie_header_blocks;
  mh::put_constants(base);
  struct Case {
    const char* name;
    int32_t state;
    uint32_t length;
    int layout;  // 0: neither signature (the last character of the first one differs)
    const char* text;
    uint8_t a, b, c, d;  // bytes +56..+59
    uint32_t answer;
    int32_t state_after;
    uint32_t versions[3];  // +12, +16, +20 when answered
  } cases[] = {
      {"free entry", 0, 4096, 1, "MVER1.10", 1, 0, 0, 0, 0, 0, {}},
      {"2047 bytes", 1, 2047, 1, "MVER1.10", 1, 0, 0, 0, 0, -1, {}},
      {"first layout, bytes above the text",
       1,
       2048,
       1,
       "x MVER1.05",
       1,
       10,
       7,
       7,
       1,
       2,
       {110, 100, 0}},
      {"first layout, text above the bytes",
       1,
       2048,
       1,
       "MVER1.12",
       1,
       10,
       0,
       0,
       1,
       2,
       {112, 100, 0}},
      {"first layout without the token", 1, 2048, 1, "MVE1.12", 1, 10, 0, 0, 0, 1, {}},
      {"second layout", 1, 2048, 2, "MVER2.3", 2, 1, 1, 5, 1, 2, {203, 201, 105}},
      {"second layout, text ends after the major",
       1,
       4096,
       2,
       "MVER2",
       2,
       0,
       0,
       0,
       1,
       2,
       {200, 200, 0}},
      // The first signature's check has rejected the entry already.
      {"second layout without the token", 1, 2048, 2, "2.00", 2, 0, 0, 0, 0, -1, {}},
      {"neither layout", 1, 2048, 0, "MVER1.10", 1, 0, 0, 0, 0, -1, {}},
      {"neither layout, identified before", 2, 2048, 0, "MVER1.10", 1, 0, 0, 0, 0, -1, {}},
  };
  constexpr uint32_t kResult = 0x40490000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t e = entry(0);
    mh::put_block(base, kBlock, c.layout == 0 ? 1 : c.layout, c.text, c.a, c.b, c.c, c.d);
    if (c.layout == 0) put_u8(kBlock + 32 + 23, '!');
    put_u32(e + E::kState, static_cast<uint32_t>(c.state));
    put_u32(e + E::kBlock, kBlock);
    put_u32(e + E::kLength, c.length);
    for (const uint32_t offset : {E::kTextVersion, E::kFormatVersion, E::kThirdVersion}) {
      put_u32(e + offset, 0xEEEE);
    }
    put_u32(kResult, 0xEEEE);
    ctx.r3 = e;
    ctx.r4 = kResult;
    sub_829C4888(ctx, base);
    EXPECT_EQ(ctx.r3, c.answer);
    EXPECT_EQ(u32(kResult), c.answer);
    EXPECT_EQ(static_cast<int32_t>(u32(e + E::kState)), c.state_after);
    const uint32_t offsets[] = {E::kTextVersion, E::kFormatVersion, E::kThirdVersion};
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(u32(e + offsets[i]), c.answer == 1 ? c.versions[i] : 0xEEEEu) << i;
    }
  }
}

}  // namespace
}  // namespace velra::test
