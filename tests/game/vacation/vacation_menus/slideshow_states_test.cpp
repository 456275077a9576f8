// The photo slideshow screen: its reset and the routines of states 0-3
// and 5, over a screen object whose set-state slot the test records.
#include <vector>

#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kScreen = 0x83100000, kScreenTable = 0x82F00000;
constexpr uint32_t kObjectTable = 0x82F00100;
constexpr uint32_t kSequence = 0x83DA34F8, kAsset = 0x83DA34DC;
constexpr uint32_t kSet = 0x82E53BE0;
constexpr uint32_t kReadingStarted = 0x83986CA8, kReadingEnded = 0x83986CAC;

class SlideshowStatesTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_u32(kScreen, kScreenTable);
    put_u32(kScreenTable + 4, 0x82500000);
    fake(0x82500000, [this](PPCContext& c, uint8_t*) {
      states.push_back(guest::r32(c.r4));
      put_u32(guest::r32(c.r3) + 8, guest::r32(c.r4));
      put_u8(guest::r32(c.r3) + 4, 1);
    });
    // Tile-set objects: slot 1 answers "loaded" for the frame object, slot
    // 2 is recorded.
    put_u32(kObjectTable + 4, 0x82500010);
    put_u32(kObjectTable + 8, 0x82500020);
    fake(0x82500010, [this](PPCContext& c, uint8_t*) { c.r3 = frame_loaded ? 1 : 0; });
    fake(0x82500020, [this](PPCContext& c, uint8_t*) { started.push_back(guest::r32(c.r3)); });
    put_u32(show::kFrameObject, kObjectTable);
    put_u32(show::kFirstObject, kObjectTable);
  }
  uint32_t step(void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = kScreen;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  void enter(uint32_t state, uint32_t status) {
    put_u32(kScreen + 8, state);
    put_u8(kScreen + 4, 1);
    put_u32(kScreen + 12, status);
    states.clear();
  }
  void asset(bool ready) {
    put_u32(kAsset + 4, ready ? 1 : 0);
    put_u32(kAsset + 8, ready ? 1 : 0);
    frame_loaded = ready;
  }
  std::vector<uint32_t> states;
  std::vector<uint32_t> started;
  bool frame_loaded = false;
};

TEST_F(SlideshowStatesTest, ResetLeavesStateZeroWithEverythingCleared) {
  put_u32(kScreen + 12, 0x2081);
  put_u32(kScreen + 16, 77);
  put_u32(kSequence + 16, 5);
  put_u32(kSet + 800, 0x3F);
  put_u32(kSet + 648 + 8, 0x12345678);
  put_u32(kReadingEnded, 1);
  put_u32(0x834A3250, 1);
  step(sub_826C3568);
  EXPECT_EQ(states, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(u32(kScreen + 8), 0u);
  EXPECT_EQ(u8(kScreen + 4), 1u);
  EXPECT_EQ(u32(kScreen + 12), 0u);
  EXPECT_EQ(u32(kScreen + 16), 0u);
  EXPECT_EQ(u32(kSequence + 16), 600u);
  EXPECT_EQ(u32(kAsset), 1u);
  EXPECT_EQ(u32(kSet + 800), 0u);
  EXPECT_EQ(u32(kSet + 796), 1u);
  EXPECT_EQ(u32(kSet + 648 + 8), 0u);
  EXPECT_EQ(u32(show::kFrameObject + 4), 0x530000u);
  EXPECT_EQ(u32(show::kFrameObject + 8), kArena);
  EXPECT_EQ(u32(show::kFrameObject + 12), 0x1400000u);
  EXPECT_EQ(u32(show::kFrameObject + 16), 0u);             // 1 minus the layout bit
  EXPECT_EQ(u32(show::kAnimator + 128), show::kAnimator);  // the animator's free list
  EXPECT_EQ(u32(kReadingEnded), 0u);
}

TEST_F(SlideshowStatesTest, StartStateWantsTheFirst27PhotosAndCancelOverridesStart) {
  put_u32(show::kPhotoCount, 40);
  put_u32(0x82E1D0E8, 1);  // the storage handle is there
  enter(0, 0x1 | 0x2000);
  EXPECT_EQ(step(sub_826C37E8), 1u);
  EXPECT_EQ(states, (std::vector<uint32_t>{1, 6}));
  EXPECT_EQ(u32(kScreen + 8), 6u);
  EXPECT_EQ(u32(show::kFilesToRead), 27u);
  EXPECT_EQ(u32(show::kReadWanted + 4 * 26), 1u);
  EXPECT_EQ(u32(show::kReadWanted + 4 * 27), 0u);
  EXPECT_EQ(u32(show::kPhotoReading), 1u);
  EXPECT_EQ(u32(kReadingStarted), 1u);
  // The pump ran in the same step: the first read is out.
  EXPECT_EQ(u32(show::kReadStatus), 5u);

  enter(0, 0);
  put_u8(kScreen + 4, 0);
  EXPECT_EQ(step(sub_826C37E8), 0u);
  EXPECT_TRUE(states.empty());
}

// Ending the loading phase on state 1's first step ends the reading and
// builds the textures and the tile set in that step; the message shows
// only while the asset is not ready, and never before the end.
TEST_F(SlideshowStatesTest, LoadingStateEndsTheReadingAndShowsTheMessageWhileNotReady) {
  struct Case {
    uint32_t status;
    bool ready, message, ended;
  };
  const Case cases[] = {
      {0x80, false, true, true}, {0x80, true, false, true}, {0x00, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status | (c.ready ? 1 : 0));
    put_u32(kReadingEnded, 0);
    put_u32(kSet + 800, 0);
    put_u8(0x83DC9300 + 9, 0);
    asset(c.ready);
    enter(1, c.status);
    step(sub_826C3928);
    EXPECT_EQ(u32(kSequence), 1u);
    EXPECT_EQ(u32(kScreen + 12) & 0x2, 0x2u);
    EXPECT_EQ(u32(kReadingEnded), c.ended ? 1u : 0u);
    EXPECT_EQ(u32(kSet + 800) & 0x30, c.ended ? 0x30u : 0u);
    EXPECT_EQ((u32(kScreen + 12) & 0x80000) != 0, c.message);
    EXPECT_EQ(u8(0x83DC9300 + 9), c.message ? 170u : 0u);
  }
}

TEST_F(SlideshowStatesTest, LoadingStateMovesOnWhenReadyAndTheTileSetLoads) {
  struct Case {
    bool ready;
    uint32_t flags, pass, progress;
    std::vector<uint32_t> states;
  };
  const Case cases[] = {
      {true, 0x4, 0, 0, {2}}, {true, 0, 1, 3, {2}},   {true, 0, 1, 0, {}},
      {true, 0, 2, 3, {}},    {false, 0x4, 0, 0, {}},
  };
  for (const Case& c : cases) {
    asset(c.ready);
    put_u32(kSet + 800, c.flags);
    put_u32(kSet + 784, c.pass);
    put_u32(kSet + 788, c.progress);
    put_u32(kReadingEnded, 1);
    put_u32(kSequence + 16, 600);  // the load sequence stops after its first step
    enter(1, 0x100);
    EXPECT_EQ(step(sub_826C3928), c.states.empty() ? 0u : 1u);
    EXPECT_EQ(states, c.states);
  }
  // A cancel goes to the unload.
  enter(1, 0x2000);
  EXPECT_EQ(step(sub_826C3928), 1u);
  EXPECT_EQ(states.back(), 5u);
}

TEST_F(SlideshowStatesTest, ReadyStateStartsEveryTileSetObjectOnTheEnd) {
  put_u32(kReadingEnded, 1);
  for (uint32_t p = 0; p < 27; ++p) {
    put_u32(kSet + 24 * p, kObjectTable);
    if (p % 9 != 4) put_u32(kSet + 648 + 4 * p, kSet + 24 * p);
  }
  enter(2, 0);
  EXPECT_EQ(step(sub_826C3C08), 0u);
  EXPECT_TRUE(started.empty());
  enter(2, 0x80);
  EXPECT_EQ(step(sub_826C3C08), 1u);
  EXPECT_EQ(states, std::vector<uint32_t>{3});
  ASSERT_EQ(started.size(), 25u);
  EXPECT_EQ(started[0], show::kFirstObject);
  EXPECT_EQ(started[1], kSet);
  EXPECT_EQ(started[5], kSet + 24 * 5);  // pointer 4 is null
}

TEST_F(SlideshowStatesTest, SoundStateWaitsForTheAudioEngineAndCancelLeavesThroughUnload) {
  enter(3, 0x80000);
  step(sub_826C3DA0);
  EXPECT_EQ(u32(kScreen + 12) & 0x100000, 0x100000u);
  EXPECT_EQ(u8(kScreen + 4), 0u);
  enter(3, 0x2000);
  EXPECT_EQ(step(sub_826C3DA0), 1u);
  EXPECT_EQ(states.back(), 5u);
  EXPECT_EQ(u32(kScreen + 12) & 0x20, 0x20u);
}

TEST_F(SlideshowStatesTest, LeavingStateUnloadsThenEnds) {
  put_u32(kSequence + 16, 600);  // no unload step may start yet
  enter(5, 0);
  EXPECT_EQ(step(sub_826C4238), 0u);
  EXPECT_EQ(u32(kSequence), 2u);
  EXPECT_EQ(u32(kSequence + 8), 1u);
  EXPECT_EQ(u32(kScreen + 12), 0x10000u);
  EXPECT_EQ(u32(kSequence + 12), 1u);  // the unload was stepped: its frame counter moved
  put_u32(kSequence + 4, 3);
  EXPECT_EQ(step(sub_826C4238), 1u);
  EXPECT_EQ(states, std::vector<uint32_t>{6});
  EXPECT_EQ(u32(kScreen + 12), 0x30000u);
}

}  // namespace
}  // namespace velra::test
