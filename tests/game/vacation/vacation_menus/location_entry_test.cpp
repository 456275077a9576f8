// Entry of a location screen: the designated girl's readiness, the scene
// restart, the timeline of the girl or the fallback one, the outfit list of a
// girl on display and the activity picture id.
#include "vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSceneMode = 0x83975798;  // set by the scene switch
// Set by the scene set-up that the entry continues with.
constexpr uint32_t kSceneSetUp = 0x83420D13;
constexpr uint32_t kDesignated = 0x82AA60DF;
constexpr uint32_t kPlayer = 0x839BC0F0, kTrackArea = 0x83800000;
constexpr uint32_t kOutfits = 0x83DC9000;

class VacLocationTest : public VacationTest {
 protected:
  // The display model showing character code `code`, loaded and idle.
  void model_ready(uint8_t code) {
    put_u8(0x834BD181, code);
    put_u8(0x834BD185, 8);
    put_u8(0x834BD186, 0);
    put_u8(0x839472D8 + 730, 255);
  }
  uint32_t designated_ready() {
    sub_826B7B10(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t model_shows(uint32_t girl) {
    ctx.r3 = girl;
    sub_826B80F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint16_t> outfits(uint32_t g) {
    ctx.r3 = kOutfits;
    ctx.r4 = g;
    sub_826B7E38(ctx, base);
    std::vector<uint16_t> out;
    for (uint32_t k = 0; k < 6; ++k) out.push_back(u16(kOutfits + 2 * k));
    return out;
  }
};

TEST_F(VacLocationTest, LastSlotOrNoDesignatedGirlIsNeverReadyElseHerModelDecides) {
  struct Case {
    int8_t slot;
    uint8_t girl;
    bool loaded;
    uint32_t result;
  };
  const Case cases[] = {{3, 4, true, 0}, {7, 4, true, 0},  {2, 254, true, 0},
                        {6, 4, true, 1}, {0, 4, false, 0}, {1, 5, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.slot} << " " << int{c.girl});
    model_ready(14);  // girl 4's character code
    if (!c.loaded) put_u8(0x834BD185, 7);
    set_slot(c.slot);
    put_u8(kDesignated, c.girl);
    EXPECT_EQ(designated_ready(), c.result);
  }
}

TEST_F(VacLocationTest, ModelReadinessNeedsEveryConditionAndTheGirlsCode) {
  model_ready(10);  // girl 0's code
  EXPECT_EQ(model_shows(0), 1u);
  EXPECT_EQ(model_shows(120), 1u);  // not a girl: girl 0's code
  EXPECT_EQ(model_shows(1), 0u);
  model_ready(254);
  EXPECT_EQ(model_shows(254), 1u);
  EXPECT_EQ(model_shows(255), 0u);
  for (auto [address, value] :
       {std::pair{0x834BD186u, 1}, std::pair{0x834BD185u, 7}, std::pair{0x839472D8u + 730, 0}}) {
    model_ready(254);
    put_u8(address, static_cast<uint8_t>(value));
    EXPECT_EQ(model_shows(254), 0u) << std::hex << address;
  }
}

TEST_F(VacLocationTest, TheLastSlotOfADayTakesTheFallbackTimeline) {
  model_ready(14);
  put_u8(kDesignated, 4);
  put_u8(0x82E54009, 5);
  put_u16(0x82AB1074 + 20 * 5 + 2 * 3, 517);  // place 5's ambient scene at night
  put_u32(kPlayer + 928, kTrackArea);
  set_slot(7);
  ctx.r3 = 5;
  ctx.r4 = 1;
  sub_826B6AB8(ctx, base);
  // The visited place's ambient scene starts on track 6 in mode 3.
  EXPECT_EQ(u32(kTrackArea + 4144 * 6 + 2928), 3u);
  EXPECT_EQ(u32(kTrackArea + 4144 * 6 + 2880 + 20), 517u);
  EXPECT_EQ(u8(kSceneSetUp), 0);
  EXPECT_EQ(u32(0x82E2DDD8), 3u);  // lighting of the time of day
  EXPECT_EQ(u8(0x833B8514), 1);
}

TEST_F(VacLocationTest, AReadyGirlRestartsTrack6AndTheSameSceneKeepsItsRegistry) {
  model_ready(14);
  put_u8(kDesignated, 4);
  set_slot(5);
  put_u32(kPlayer + 928, kTrackArea);
  put_u32(kTrackArea + 28484, 1);  // track 6 playing
  put_u32(kTrackArea + 28460, 7);
  put_u32(kTrackArea + 28524, 7);
  put_u32(kPlayer + 968, 6);
  // The scene started before with the same codes.
  put_u32(0x83975784 + 20, 1);
  put_u8(0x83975784 + 24, 5);
  put_u8(0x83975784 + 25, 3);
  put_u8(0x833B745F, 3);
  set_events({{1, 5, 0}});          // event 1 at slot 5 on screen 0
  put_u32(0x834A3258 + 28 * 9, 1);  // script slot 9 runs already
  set_current(2);
  ctx.r3 = 5;
  ctx.r4 = 1;
  sub_826B6AB8(ctx, base);
  EXPECT_EQ(u32(0x82E2DD28), 0u);
  EXPECT_EQ(u32(kTrackArea + 28460), 0u);
  EXPECT_EQ(u32(kTrackArea + 28524), 0u);
  EXPECT_EQ(u32(kPlayer + 968), 6u);
  EXPECT_EQ(u32(kSceneMode), 1u) << "no event 0: the scene is not switched";
  // The intro flag continues with the full scene set-up: the current girl
  // (code 2) in character slot 0.
  EXPECT_EQ(u8(kSceneSetUp), 1);
  EXPECT_EQ(u8(0x833B8520 + 1), 2);

  // Another scene code resets the timing word.
  calls.clear();
  ctx.r3 = 6;
  ctx.r4 = 0;
  sub_826B6AB8(ctx, base);
  EXPECT_EQ(u32(0x82E2DD28), 1u);
}

TEST_F(VacLocationTest, OutfitListTakesTheWornOutfitAndEndsAtASixthAccessory) {
  const uint32_t g = 3;
  put_u32(0x823BD13C + 4 * g, 0x00070021);  // default outfit 33
  EXPECT_EQ(outfits(g), (std::vector<uint16_t>{33, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
  set_entry(g, 2, 56, 2);
  for (uint32_t k = 0; k < 5; ++k) set_entry(g, 5 + k, static_cast<uint16_t>(200 + k), 3);
  set_entry(g, 20, 209, 0);  // held, not worn
  set_entry(g, 30, 210, 3);  // the sixth accessory ends the walk
  set_entry(g, 31, 57, 2);   // ignored after it
  EXPECT_EQ(outfits(g), (std::vector<uint16_t>{56, 200, 201, 202, 203, 204}));
  girl(g).alt_outfit = 1;
  EXPECT_EQ(outfits(g), (std::vector<uint16_t>{59, 200, 201, 202, 203, 204}));
  // Ids 55 and 57 as well; 54 and 58 stay.
  for (auto [id, shown] :
       {std::pair{55, 58}, std::pair{57, 60}, std::pair{54, 54}, std::pair{58, 58}}) {
    set_entry(g, 2, static_cast<uint16_t>(id), 2);
    EXPECT_EQ(outfits(g)[0], shown) << id;
  }
  // A girl that is no girl has no outfits.
  EXPECT_EQ(outfits(254), std::vector<uint16_t>(6, 0xFFFF));
}

TEST_F(VacLocationTest, ActivityPictureIdByKindSlotAndValue) {
  for (uint32_t kind : {0u, 10u, 11u, 12u, 13u, 14u})
    put_u32(0x82AB1068 + 20 * kind + 4, 0x500 + kind);
  struct Case {
    uint32_t kind, counter, status, n, id;
  };
  const Case cases[] = {
      {10, 0, 0, 1, 0x1A0009},
      {10, 0, 0, 2, 0x1A000A},
      {10, 0, 0, 3, 0x1A000C},
      {10, 0, 0, 0, 0x50A},
      {10, 0, 0, 4, 0x50A},
      {11, 7, 6, 0, 0x1A0002},
      {11, 6, 6, 0, 0x50B},
      {12, 3, 1, 1, 0x50C},
      // 14 places: the last row is 13; past it (and -1 as 255) place 0's row.
      {13, 0, 0, 0, 0x50D},
      {14, 0, 0, 0, 0x500},
      {255, 0, 0, 0, 0x500},
  };
  for (const Case& c : cases) {
    ctx.r3 = c.kind;
    ctx.r4 = c.counter;
    ctx.r5 = c.status;
    ctx.r6 = c.n;
    sub_826B8C00(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.id) << c.kind << " " << c.n << " " << c.counter;
  }
}

TEST_F(VacLocationTest, LoadingAGirlForDisplayBuildsHerOutfitList) {
  put_u32(0x823BD13C + 4 * 3, 0x00000021);
  set_entry(3, 0, 201, 3);
  for (uint32_t k = 1; k < 6; ++k) put_u16(kOutfits + 2 * k, 0x1234);
  ctx.r3 = 3;
  sub_826B8060(ctx, base);
  for (uint32_t k = 0; k < 6; ++k)
    EXPECT_EQ(u16(kOutfits + 2 * k),
              (std::vector<uint16_t>{33, 201, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}[k]))
        << k;
}

}  // namespace
}  // namespace velra::test
