// The minigame event routines: the family's members against the function
// table, and the steps of the engine that touch globals (the camera record
// reset and its bound, the pair globals, the slot bytes, the forwards and
// the pool teardown's order).
#include <map>
#include <set>

#include "function_table.h"
#include "game_rows.h"
#include "minigame_test.h"
#include "ui/photo_mode/minigame_events.h"

namespace velra::test {
namespace {

using namespace game::minigame;

class MinigameEventsTest : public MinigameTest {};

TEST_F(MinigameEventsTest, TheTwentyOneMembersStandOnceInTheFunctionTable) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  std::set<uint32_t> members;
  for (const auto& m : game::rows::minigame_events) {
    members.insert(m.routine);
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
  }
  EXPECT_EQ(members.size(), 21u);
  EXPECT_EQ(game::rows::minigame_events.size(), 21u);
}

TEST_F(MinigameEventsTest, TheCameraResetTouchesOnlyCameraZeroToSevenWithALiveRecord) {
  constexpr uint32_t kRecords = 0x83E00000;
  put_u32(kCameraRecords, kRecords);
  struct Case {
    uint32_t d, live;
    bool reset;
  } cases[] = {{0, 1, true}, {7, 5, true}, {3, 0, false}, {8, 1, false}, {0xFFFFFFFF, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    const uint32_t r = kRecords + kCameraRecordSize * (c.d & 0xF);
    put_u32(kCameraIndex, c.d);
    put_u32(r + 3620, c.live);
    put_u32(r + 2928, 0x77);
    put_u32(r + 2932, 0x77);
    for (uint32_t k = 0; k < 12; ++k) put_u32(r + 2880 + 4 * k, 0x99);
    put_u32(r + 2876, 0x55);  // just before the cleared block
    minigame_event(ctx, base, MinigameEventRow{.camera = 1});
    EXPECT_EQ(u32(r + 2928), c.reset ? 11u : 0x77u);
    EXPECT_EQ(u32(r + 2932), c.reset ? 1u : 0x77u);
    for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(u32(r + 2880 + 4 * k), c.reset ? 0u : 0x99u);
    EXPECT_EQ(u32(r + 2876), 0x55u);
  }
}

TEST_F(MinigameEventsTest, GlobalsRowsWriteTheirSlotBytesPairFlagAndLocation) {
  for (uint32_t i = 0; i < 4; ++i) {
    put_u8(character_state(i) + 3, 9);
    put_u8(character_state(i) + 4, 9);
  }
  kCurrentLocationSlot(base) = 5;
  sub_824FE830(ctx, base);
  EXPECT_EQ(u8(character_state(1) + 3), 1);
  EXPECT_EQ(u8(character_state(1) + 4), 1);
  EXPECT_EQ(u8(character_state(2) + 3), 9) << "two records only";
  EXPECT_EQ(kCurrentLocationSlot(base), 0);

  put_u32(0x83CAF200, 1);
  kCurrentLocationSlot(base) = 5;
  sub_824FE718(ctx, base);
  EXPECT_EQ(u8(character_state(3) + 4), 3);
  EXPECT_EQ(u32(0x83CAF200), 0u);
  EXPECT_EQ(kCurrentLocationSlot(base), 0);

  for (uint8_t source : {1, 2}) {
    put_u8(0x839528FC, source);
    put_u8(0x8349E1F7, 7);
    for (uint32_t a : {0x839528E0u, 0x839528ECu, 0x839528F0u, 0x839528F4u, 0x839528F8u})
      put_u32(a, 0x1234);
    put_u32(0x839528E4, 0x1234);
    sub_824FE500(ctx, base);
    EXPECT_EQ(u8(0x8349E1F7), source == 1 ? 1 : 0);
    for (uint32_t a : {0x839528E0u, 0x839528ECu, 0x839528F0u, 0x839528F4u, 0x839528F8u})
      EXPECT_EQ(u32(a), 0u);
    EXPECT_EQ(u32(0x839528E4), 0x1234u);
  }
}

TEST_F(MinigameEventsTest, ForwardsKeepTheContextAndTeardownsGetTheirStateBlock) {
  struct Case {
    PPCFunc* routine;
    uint32_t target, r3;
  } cases[] = {
      {sub_824FE980, 0x82441148, 0x1234},
      {sub_824FE5F8, 0x82697668, 0x83952DE0},
      {sub_824FE6E0, 0x826A4040, 0x8395794C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    calls.clear();
    put_u32(0x8395759C, 0xABCD);
    put_u32(0x82E253F4, 5);
    put_u32(0x8395794C, 7);
    put_u8(0x833B74B3, 0);
    put_u32(0x82E22540, 1);  // the casino runs
    put_u8(0x833B8514, 1);
    ctx.r3 = 0x1234;
    c.routine(ctx, base);
    if (c.target == 0x82441148) {
      // The casino's end is translated: it ended the running casino and
      // cleared the hub flag.
      EXPECT_EQ(u32(0x82E22540), 0u);
      EXPECT_EQ(u8(0x833B8514), 0);
    } else if (c.target == 0x826A4040) {
      // The slide's end of a round is translated: it got the slide's phase
      // record (back to phase 0) and marked the event finished.
      EXPECT_EQ(u32(0x8395794C), 0u);
      EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
      EXPECT_EQ(u8(0x833B74B3), 1);
    } else {
      // The pool teardown is translated: it acts only while the scene-active
      // word is set, so its cue reset shows it ran before the word was cleared.
      EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu) << "teardown ran with the scene still active";
      EXPECT_EQ(u32(0x8395759C), 0u);
    }
  }
  // The race exit behind the race forward is translated: seen by what it clears.
  put_u8(0x82B49168, 0xFF);  // an empty race start list
  put_u8(0x8342D1F7, 1);
  put_u32(0x834CD944, 1);
  ctx.r3 = 0x1234;
  sub_824FE598(ctx, base);
  EXPECT_EQ(u8(0x8342D1F7), 0) << "the race is no longer ready";
  EXPECT_EQ(u32(0x834CD944), 0u) << "the racers are no longer set up";
  // The volleyball stub leads to the match preparation, which binds player 0's record.
  sub_824FE4C8(ctx, base);
  EXPECT_EQ(u32(0x839525C8), 0x833B8520u);
}

}  // namespace
}  // namespace velra::test
