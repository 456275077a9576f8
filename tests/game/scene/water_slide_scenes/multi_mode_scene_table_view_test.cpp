// The table view's track slot 3 (set-up, selector changes, negative tracks)
// and its sprite record.
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Checks how track slot 3 is started, follows a selector, is drawn to a texture and hands the view
// back. The first fixture lays out eight slots in guest memory and fills their fields with a
// marker, so an untouched field can be told from a cleared one. The second builds on it, adding a
// draw queue and fakes that log the render steps in order. Both share the current-slot word, the
// remembered track and the frame counter, and several tests call SetUp() again to return these to
// a known state.
constexpr uint32_t kTableViewSlots = 0x83E30000;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kViewTrack = 0x82B7CC08;
constexpr uint32_t kCounter = 0x839857F8;

class TableViewTrackTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Tests call SetUp() more than once on the same fixture object, so the recorded calls must be
    // emptied here or they would carry over between rounds.
    calls.clear();
    put_u32(kPlayer + 928, kTableViewSlots);
    // 0x11 differs from the values the tests expect to be written, so finding it later proves that
    // the field was left alone.
    for (uint32_t s = 0; s < 8; ++s)
      for (const uint32_t f : {3536u, 3540u, 3544u, 3548u, 3552u, 3596u, 3660u, 3700u})
        put_u32(slot(s) + f, 0x11);
    for (uint32_t s = 0; s < 8; ++s) put_u32(slot(s) + 3620, 0);
    put_u32(kPlayer + 968, 0xFFFFFFFFu);
    put_f32(0x823E9434, 0.0f);
    // The lookup takes two steps: selector 2 reads the third word of the track table, giving 6,
    // and track 6 reads the word at 4 x 6 = 24 in the curve table, giving 0xC0DE.
    put_u32(0x82E2254C, 2);
    put_u32(0x821DEEDC + 8, 6);  // selector 2 names track 6
    put_u32(0x82E15A30 + 24, 0xC0DE);
    // The eight floats differ so that the copy can be followed: word 0 (100) must reach the start
    // of the first corner and word 5 (105) the second float of the other.
    for (uint32_t w = 0; w < 8; ++w) put_f32(0x821E01C0 + 4 * w, 100.0f + w);
    put_f32(0x834BE2B0, -1.0f);
    put_u32(kCounter, 9);
    // Turns the slot's address back into its index by dividing by the 4144-byte stride, and marks
    // the slot active through the word at 3620.
    fake(0x8241A770, [this](PPCContext& c, uint8_t* b) {
      calls.push_back((r32(c.r3) - kTableViewSlots) / 4144);
      guest::store_u32(b, r32(c.r3) + 3620, 1);
    });
  }
  static uint32_t slot(uint32_t s) { return kTableViewSlots + 4144 * s; }
  void expect_track(uint32_t s, uint32_t track, uint32_t curve) {
    EXPECT_EQ(u32(slot(s) + 3548), track) << s;
    EXPECT_EQ(u32(slot(s) + 3536), curve) << s;
    EXPECT_EQ(u32(slot(s) + 3552), 0u) << s;
  }
  std::vector<uint32_t> calls;
};

// Slot 3 is restarted even though it is already active. It becomes current when the current slot
// was 3 or none, but a different current slot, 5, stays in place.
TEST_F(TableViewTrackTest, SetUpRestartsSlotThreeAndKeepsItCurrent) {
  for (const uint32_t current : {3u, 0xFFFFFFFFu, 5u}) {
    SetUp();
    put_u32(slot(3) + 3620, 1);
    put_u32(kPlayer + 968, current);
    sub_826009D8(ctx, base);
    EXPECT_EQ(calls, std::vector<uint32_t>{3});
    EXPECT_EQ(u32(kPlayer + 968), current == 5 ? 5u : 3u) << current;
    EXPECT_EQ(u32(slot(3) + 3596), 0u);
    EXPECT_EQ(u32(slot(3) + 3660), 0u);
    expect_track(3, 6, 0xC0DE);
    EXPECT_EQ(u32(slot(3) + 3700), 1u);
    EXPECT_EQ(u32(slot(3) + 3696), 0u);
    EXPECT_EQ(u32(kViewTrack), 6u);
    EXPECT_EQ(f32(0x834BE2B0), 100.0f);
    EXPECT_EQ(f32(0x834BE350 + 4), 105.0f);
    EXPECT_EQ(u32(kCounter), 0u);
  }
}

TEST_F(TableViewTrackTest, UpdateFollowsOnlyAChangedSelector) {
  put_u32(slot(3) + 3620, 1);
  put_u32(slot(5) + 3620, 1);
  put_u32(kPlayer + 968, 5);
  put_u32(kViewTrack, 6);
  sub_82600B48(ctx, base);  // same track: nothing changes
  EXPECT_EQ(u32(slot(3) + 3548), 0x11u);
  EXPECT_EQ(u32(slot(5) + 3548), 0x11u);
  EXPECT_EQ(f32(0x834BE2B0), -1.0f);
  EXPECT_EQ(u32(kCounter), 9u);

  put_u32(kViewTrack, 4);
  sub_82600B48(ctx, base);
  expect_track(5, 0, 0);  // the current slot lets go of its track first
  expect_track(3, 6, 0xC0DE);
  EXPECT_EQ(f32(0x834BE2B0), 100.0f);
  EXPECT_EQ(u32(kCounter), 0u);

  // The earlier step left 6 as the remembered track, so -1 counts as a change; it is remembered as
  // it is and never used to look up a curve.
  put_u32(0x821DEEDC + 8, 0xFFFFFFFFu);  // a negative track clears slot 3's
  sub_82600B48(ctx, base);
  expect_track(3, 0, 0);
  EXPECT_EQ(u32(kViewTrack), 0xFFFFFFFFu);
}

// Slot 3 is inactive here because SetUp() leaves its word at 3620 zero. The new track is still
// remembered, so a later update would see no change.
TEST_F(TableViewTrackTest, InactiveSlotThreeKeepsItsFieldsButTheRectangleResets) {
  put_u32(kViewTrack, 4);
  sub_82600B48(ctx, base);
  EXPECT_EQ(u32(slot(3) + 3548), 0x11u);
  EXPECT_EQ(u32(kViewTrack), 6u);
  EXPECT_EQ(u32(kCounter), 0u);
}

// Worked through: x = 50 + 3 = 53, y = 20 - 2 = 18, width = 40.5 - 50 - 1 = -10.5 and height = 120
// - 20 + 4 = 104. The item passed on is 2 larger on each side, giving 51, 16, -6.5 and 108.
TEST_F(TableViewTrackTest, TheSpriteFillsTheRectangleMovedByTheLayerOffsets) {
  put_u32(0x839857EC, 0x83E3F000);
  put_f32(0x834BE2B0, 50.0f);
  put_f32(0x834BE2B4, 20.0f);
  put_f32(0x834BE350, 40.5f);  // x1 < x0: negative width
  put_f32(0x834BE354, 120.0f);
  put_u32(0x83DC8C6C, 3);
  put_u32(0x83DC8C70, 0xFFFFFFFEu);  // -2
  put_u32(0x83DC8C74, 0xFFFFFFFFu);  // -1
  put_u32(0x83DC8C78, 4);
  put_f32(0x821CE4A4, 2.0f);
  put_f32(0x821CE5A0, 4.0f);
  put_u32(0x82BF6D44, 0xABCD);
  std::vector<float> item;
  fake(0x824E48C0, [&](PPCContext& c, uint8_t* b) {
    for (uint32_t w = 0; w < 4; ++w) item.push_back(guest::load_f32(b, r32(c.r3) + 4 * w));
    EXPECT_EQ(guest::load_u32(b, r32(c.r3) + 20), 0xABCDu);
    EXPECT_EQ(guest::load_u8(b, r32(c.r3) + 28), 6u);
    EXPECT_EQ(guest::load_u8(b, r32(c.r3) + 31), 0xFFu);
    EXPECT_EQ(c.r4, 0u);
  });
  bool queued = false;
  fake(0x824E0CC8, [&](PPCContext& c, uint8_t*) { queued = r32(c.r3) == 0x83DC940C; });
  sub_826016C8(ctx, base);
  EXPECT_EQ(item, (std::vector<float>{51.0f, 16.0f, -6.5f, 108.0f}));
  EXPECT_TRUE(queued);
  EXPECT_EQ(u32(0x83DC940C), 0x83E3F000u);
  EXPECT_EQ(f32(0x83DC940C + 8), 53.0f);
  EXPECT_EQ(f32(0x83DC940C + 12), 18.0f);
  EXPECT_EQ(f32(0x83DC940C + 16), -10.5f);
  EXPECT_EQ(f32(0x83DC940C + 20), 104.0f);
  EXPECT_EQ(u16(0x83DC940C + 36), 0xFFF6u);  // -10 toward zero
  EXPECT_EQ(u16(0x83DC940C + 38), 104u);
  EXPECT_EQ(u8(0x83DC940C + 40), 5u);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

constexpr uint32_t kTableViewObject = 0x83E40000;
constexpr uint32_t kTableViewQueueBuffer = 0x83E41000;
constexpr uint32_t kTableViewLists = 0x83E42000;
constexpr uint32_t kQueue = 0x83DC8780;

class TableViewRenderTest : public TableViewTrackTest {
 protected:
  void SetUp() override {
    TableViewTrackTest::SetUp();
    log.clear();
    put_u32(0x839857EC, 0x83E4F000);
    put_u32(0x839857F0, 0x83E4E000);  // surfaces exist
    put_u32(slot(3) + 3620, 1);
    // Slot 1 is current and active, so the run has a slot other than 3 to return to.
    put_u32(kPlayer + 968, 1);
    put_u32(slot(1) + 3620, 1);
    put_u32(kViewTrack, 6);
    put_u32(kCounter, 0);
    track_length = 50;
    put_u8(0x833B4C68, 0);
    put_u32(kTableViewObject + 4, 0x83E43000);
    // The queue keeps a buffer start, a cursor and a count, and its six lists follow the same
    // pattern. Emptying means the cursor is back at the start and the count is 0, so both begin at
    // non-empty values here.
    put_u32(kQueue, kTableViewQueueBuffer);
    put_u32(kQueue + 8, kTableViewQueueBuffer + 0x40);
    put_u32(kQueue + 12, 0x40);
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t list = kTableViewLists + 0x100 * k;
      put_u32(kQueue + 16 + 16 * k, list);
      put_u32(kQueue + 24 + 16 * k, list);  // empty
      put_u32(kQueue + 28 + 16 * k, 0);
      put_u32(kQueue + 116 + 4 * k, list);
    }
    // List 1 holds one entry at depth point (0, 0, 3).
    put_u32(kQueue + 24 + 16, kTableViewLists + 0x100 + 4);
    put_u32(kQueue + 28 + 16, 1);
    put_u32(kTableViewLists + 0x100, 0x83E44000);
    put_f32(0x83E44000 + 16, 0.0f);
    put_f32(0x83E44000 + 20, 0.0f);
    put_f32(0x83E44000 + 24, 3.0f);
    // Replaces the inherited fake, so a restart during a render leaves the active word as the test
    // set it.
    fake(0x8241A770, [this](PPCContext&, uint8_t*) {});
    fake(0x824187E0, [this](PPCContext& c, uint8_t* b) {
      log.push_back("camera " + std::to_string(static_cast<int32_t>(r32(c.r4))));
      // The view matrix of the slot: identity with depth offset = slot.
      for (uint32_t w = 0; w < 16; ++w)
        guest::store_f32(b, kPlayer + 224 + 4 * w, (w % 5 == 0) ? 1.0f : 0.0f);
      // Word 14 is the depth translation. Making it equal to the slot number shows which slot's
      // view was used: depth 3 seen from slot 3 becomes 3 + 3 = 6.
      guest::store_f32(b, kPlayer + 224 + 56, static_cast<float>(static_cast<int32_t>(r32(c.r4))));
    });
    fake(0x82419218, [this](PPCContext& c, uint8_t*) { c.r3 = track_length; });
    fake(0x825B4458, [this](PPCContext&, uint8_t*) { ++draws; });
    fake(0x82546BA0, [this](PPCContext& c, uint8_t*) { c.r3 = 0x83E45000; });
    for (const uint32_t quiet : {0x82740E08u, 0x82703438u, 0x82703768u, 0x82703060u, 0x82545A68u,
                                 0x8273BAC8u, 0x8273C720u, 0x824DC2C8u})
      fake(quiet, [this](PPCContext&, uint8_t*) {});
    fake(0x826F86D0, [this](PPCContext&, uint8_t*) { log.push_back("clear"); });
    fake(0x826F90B0, [this](PPCContext& c, uint8_t*) {
      log.push_back("resolve " + std::to_string(r32(c.r6) == 0x83E4F000));
    });
    fake(0x827571F8, [this](PPCContext&, uint8_t*) { log.push_back("dispatch"); });
    // The three sorters share one fake. The list index comes from the 0x100 spacing of the lists,
    // and r5 is logged as the entry count.
    for (const uint32_t sorter : {0x824ED8B8u, 0x824EDA38u, 0x824EDBB8u})
      fake(sorter, [this](PPCContext& c, uint8_t*) {
        log.push_back("sort " + std::to_string((r32(c.r3) - kTableViewLists) / 0x100) + " " +
                      std::to_string(r32(c.r5)));
      });
    fake(0x8275AE18, [this](PPCContext&, uint8_t*) { log.push_back("scratch"); });
  }
  void run() {
    ctx.r3 = kTableViewObject;
    sub_82600C68(ctx, base);
  }
  void expect_queue_empty() {
    EXPECT_EQ(u32(kQueue + 8), kTableViewQueueBuffer);
    EXPECT_EQ(u32(kQueue + 12), 0u);
    EXPECT_EQ(u32(kQueue + 24 + 16), kTableViewLists + 0x100);
    EXPECT_EQ(u32(kQueue + 28 + 16), 0u);
  }
  std::vector<std::string> log;
  uint32_t track_length = 50;
  int draws = 0;
};

// Both early exits are tried in turn. The queue count keeps its 0x40, so leaving early skips the
// emptying as well as the drawing.
TEST_F(TableViewRenderTest, NoTextureOrInactiveSlotDoesNothing) {
  for (const bool texture : {false, true}) {
    SetUp();
    if (texture)
      put_u32(slot(3) + 3620, 0);
    else
      put_u32(0x839857EC, 0);
    run();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(u32(kCounter), 0u);
    EXPECT_EQ(u32(kQueue + 12), 0x40u);
  }
}

// Lists 1, 3 and 5 are sorted before 0, 2 and 4, and the dispatch comes after them. The view of
// slot 1 returns only once the picture is resolved.
TEST_F(TableViewRenderTest, DrawsSortsAndResolvesThenRestoresAndEmptiesTheQueue) {
  run();
  EXPECT_EQ(log, (std::vector<std::string>{"camera 3", "clear", "sort 1 1", "sort 3 0", "sort 5 0",
                                           "sort 0 0", "sort 2 0", "sort 4 0", "dispatch",
                                           "resolve 1", "camera 1", "scratch"}));
  EXPECT_EQ(draws, 30 + 45);
  EXPECT_EQ(f32(0x83E44000), 3.0f + 3.0f);  // depth of (0, 0, 3) in slot 3's view
  EXPECT_EQ(u32(kPlayer + 968), 1u);
  EXPECT_EQ(u32(kCounter), 1u);
  expect_queue_empty();
}

TEST_F(TableViewRenderTest, PresentationModesSkipTheDrawingButNotTheRestore) {
  for (const uint16_t mode : {163, 173}) {
    SetUp();
    put_u8(0x833B4C68, 1);
    put_u16(0x833B4C6E, mode);
    run();
    EXPECT_EQ(log, (std::vector<std::string>{"camera 3", "camera 1", "scratch"})) << mode;
    EXPECT_EQ(draws, 0);
    expect_queue_empty();
  }
}

TEST_F(TableViewRenderTest, TheTrackRestartsWhenTheCounterReachesItsLength) {
  // 49 advances to 50, which equals the track length, so the counter wraps to 0 and slot 3 is
  // started again.
  put_u32(kCounter, 49);
  run();
  EXPECT_EQ(u32(kCounter), 0u);
  EXPECT_EQ(u32(slot(3) + 3700), 1u);
  EXPECT_EQ(u32(slot(3) + 3536), 0xC0DEu);
  // A negative track has length -1: the counter only runs on.
  SetUp();
  put_u32(kViewTrack, 0xFFFFFFFFu);
  // A zero length would make the counter wrap at once if it were used, so reaching 50 shows that
  // the negative track takes another path.
  track_length = 0;
  put_u32(kCounter, 49);
  run();
  EXPECT_EQ(u32(kCounter), 50u);
  EXPECT_EQ(u32(slot(3) + 3548), 0x11u);
}

TEST_F(TableViewRenderTest, NoSavedSlotLeavesSlotThreeCurrent) {
  put_u32(kPlayer + 968, 0xFFFFFFFFu);
  run();
  EXPECT_EQ(u32(kPlayer + 968), 3u);
  // The camera call before the scratch step still receives -1, although slot 3 stays current.
  EXPECT_EQ(log[log.size() - 2], "camera -1");
}

}  // namespace
}  // namespace velra::test
