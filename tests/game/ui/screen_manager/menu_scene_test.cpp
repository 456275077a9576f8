// Tests of the menu scene: track slots at open and their release at close,
// the show request of slot 0 and the stage poll of the loader.
#include <cstddef>
#include <functional>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

// Runs the menu scene's functions against hand-planted guest memory, then reads back the registers
// and bytes they leave. The scene block, four 44-byte actors, the 8-byte load slots and the
// player's track slots are tied together by index: actor i goes with load slot i, and an actor's
// first word names its track slot. Opening and closing hand track slots out and back, a show
// request arms load slot 0, and the stage request, stage poll and finish functions are each called
// alone, without the loader fiber driving them. Planted memory outlives a call, so table cases
// restore what they depend on.
constexpr uint32_t kScene = 0x82E2D888;
constexpr uint32_t kActors = kScene + 8;
constexpr uint32_t kSlots = 0x834BC8C0;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTrackSlots = 0x83E00000;  // eight 4,144-byte slots
constexpr uint32_t kTrackSize = 4144;
// Byte offset of a track slot's in-use word; nonzero makes opening pass over the slot, and closing
// writes it back to zero.
constexpr uint32_t kActive = 3620;
constexpr uint32_t kFirstSlot = kPlayer + 968;

class MenuSceneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The scene reaches the track slots through this pointer in the player block, so it must be
    // planted before any open or close.
    put_u32(kPlayer + 928, kTrackSlots);
    put_u32(kFirstSlot, 0xFFFFFFFFu);
    // Opening copies these three floats into actor fields: -2.0 to actor 0 and 2.0 to actor 1 at
    // +16, and 0.5 to actor 2 at +20.
    put_f32(0x82E71D28, -2.0f);
    put_f32(0x823EC758, 2.0f);
    put_f32(0x823EC75C, 0.5f);
  }
  uint32_t track(uint32_t k) const { return kTrackSlots + kTrackSize * k; }
  // The signed cast lets an actor without a track slot, stored as 0xFFFFFFFF, compare as -1.
  int32_t actor_track(uint32_t i) const { return static_cast<int32_t>(u32(kActors + 44 * i)); }
  void open(uint32_t tracked) {
    ctx.r3 = tracked;
    sub_8259ABB0(ctx, base);
  }
  void close() { sub_8259AE90(ctx, base); }
};

TEST_F(MenuSceneTest, OpenGivesTrackSlotsToTheFirstActorsAndCloseFreesThem) {
  struct Case {
    uint32_t tracked;
    std::vector<uint32_t> busy;
    std::vector<int32_t> tracks;
    int32_t first;
  };
  // With slot 0 busy and two tracked actors, actors 0 and 1 take slots 1 and 2, and actors 2 and 3
  // keep their 0x55 marker. A count of 1 takes no slot even though all eight are free, and writes
  // -1 to all four actors; a count of 4 with every slot busy also ends in -1.
  const Case cases[] = {
      {1, {}, {-1, -1, -1, -1}, -1},
      {2, {0}, {1, 2, 0x55, 0x55}, 1},
      {4, {0, 1, 2, 3, 4, 5, 6, 7}, {-1, -1, -1, -1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracked);
    for (uint32_t k = 0; k < 8; ++k) put_u32(track(k) + kActive, 0);
    for (uint32_t k : c.busy) put_u32(track(k) + kActive, 1);
    // 0x55 is neither a valid slot index nor -1, so an actor word that opening leaves alone can be
    // told from one it writes.
    for (uint32_t i = 0; i < 4; ++i) put_u32(kActors + 44 * i, 0x55);
    put_u32(kFirstSlot, 0xFFFFFFFFu);
    open(c.tracked);
    EXPECT_EQ(u32(kScene), 1u);
    EXPECT_EQ(u32(kScene + 4), 1u);
    EXPECT_EQ(u8(0x82E2D940), 9u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(actor_track(i), c.tracks[i]) << i;
    EXPECT_EQ(static_cast<int32_t>(u32(kFirstSlot)), c.first);
    EXPECT_EQ(f32(kActors + 16), -2.0f);
    EXPECT_EQ(f32(kActors + 44 + 16), 2.0f);
    EXPECT_EQ(f32(kActors + 88 + 20), 0.5f);
    EXPECT_EQ(u8(kActors + 13), 0xFEu);
    EXPECT_EQ(u16(kActors + 8), 3u);
    EXPECT_EQ(u8(0x833B8520 + 152 * 3 + 58), 1u);
    EXPECT_EQ(u8(0x833B8520 + 152 * 2 + 4), 2u);
    EXPECT_NE(u32(0x834A3258 + 28 * 7 + 12), 0u);  // the loader fiber's entry

    // Sets the flag first so that the zero expected after closing proves a write.
    put_u8(0x833B8520 + 10, 1);
    close();
    EXPECT_EQ(u32(kScene), 0u);
    EXPECT_EQ(u32(kScene + 4), 0u);
    EXPECT_EQ(u8(0x833B8520 + 10), 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(actor_track(i), -1) << i;
    // Only this case was given slots. Slot 0, marked busy by the test and owned by no actor, stays
    // active, which is why the player's first slot moves from 1 to 0.
    if (c.tracked == 2) {
      EXPECT_EQ(u32(track(1) + kActive), 0u);
      EXPECT_EQ(u32(track(2) + kActive), 0u);
      EXPECT_EQ(u32(kFirstSlot), 0u);  // slot 0 was active at the release
    }
  }
}

TEST_F(MenuSceneTest, CloseWithoutTheSecondOpenFlagDoesNothing) {
  // Only the first open word is set; the word at +4 stays zero, and closing must then leave the
  // track index and the flag as they are.
  put_u32(kScene, 1);
  put_u32(kActors, 3);
  put_u8(0x833B8520 + 10, 1);
  close();
  EXPECT_EQ(u32(kScene), 1u);
  EXPECT_EQ(u32(kActors), 3u);
  EXPECT_EQ(u8(0x833B8520 + 10), 1u);
}

TEST_F(MenuSceneTest, ShowingACharacterStartsSlotZeroOnlyForCodesUpToTwentyFour) {
  for (uint32_t k = 0; k < 6; ++k) put_u16(0x83DC9000 + 2 * k, static_cast<uint16_t>(100 + k));
  put_u8(kSlots + 2, 7);
  ctx.r4 = 25;
  sub_8259B550(ctx, base);
  // Code 25 is refused but still recorded in the slot, and the byte at +2 is cleared; the slot
  // stays inactive and no model numbers are copied to the actor.
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u8(kSlots + 1), 25u);
  EXPECT_EQ(u8(kSlots + 2), 0u);
  EXPECT_EQ(u8(kSlots + 6), 0u);
  EXPECT_EQ(u16(kActors + 32), 0u);

  // A leftover stage of 4 shows that an accepted request rewinds the slot to stage 0 while setting
  // its restart and active bytes.
  put_u8(kSlots + 5, 4);
  ctx.r4 = 24;
  sub_8259B550(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u8(0x833B8520 + 1), 24u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(u16(kActors + 32 + 2 * k), 100 + k);
  EXPECT_EQ(u8(kActors + 13), 24u);
  EXPECT_EQ(bytes(kSlots + 4, 3), (std::vector<uint8_t>{1, 0, 1}));
}

TEST_F(MenuSceneTest, StagePollAsksTheRecordOfTheCurrentStage) {
  constexpr uint32_t i = 2;
  const uint32_t slot = kSlots + 8 * i, actor = kActors + 44 * i;
  put_u8(slot + 0, 3);   // channel
  put_u8(slot + 1, 11);  // character
  put_u8(slot + 7, 10);  // first asset slot of stages 3 to 7
  put_u16(actor + 32, 500);
  // Stage k of 3 to 7 reads its asset number at actor + 28 + 2k, so stage 4 reads +36; 0xFFFF
  // means no asset, which polls as ready at once.
  for (uint32_t k = 3; k < 8; ++k) put_u16(actor + 28 + 2 * k, 0xFFFF);
  put_u16(actor + 36, 600);  // stage 4
  struct Case {
    uint8_t stage;
    std::function<void()> prepare;
    bool ready;
  };
  const uint32_t channel = 0x839472E0 + 48 * 3, asset = 0x839473A0 + 16 * 3;
  // Stage 4 uses asset slot 10 + (4 - 3) = 11. The character record is addressed from four bytes
  // in, where its current model number lies, while stage4 points at the record's start, hence the
  // + 4 below.
  const uint32_t character = 0x839473E4 + 20 * i, stage4 = 0x83947740 + 20 * 11;
  // Order matters: each failing case for stages 0, 1, 2 and 4 spoils one byte of the record its
  // passing case has just planted. Bytes 0x01F4 are model 500 and 0x0258 is 600, matching the
  // actor's numbers.
  const Case cases[] = {
      {0,
       [&] {
         put_bytes(channel, {255, 0, 0, 0, 0, 4});
       },
       true},
      {0, [&] { put_u8(channel + 5, 255); }, false},
      {1,
       [&] {
         put_bytes(asset, {255, 0, 0, 0, 0, 0, 1, 2});
       },
       true},
      {1, [&] { put_u8(asset + 7, 255); }, false},
      {2,
       [&] {
         put_bytes(character, {0x01, 0xF4, 11});
       },
       true},
      {2, [&] { put_u8(character + 2, 12); }, false},
      {3, [] {}, true},  // no asset named
      {4,
       [&] {
         put_bytes(stage4 + 4, {0x02, 0x58, 11});
       },
       true},
      {4, [&] { put_u8(stage4 + 6, 9); }, false},
      {8, [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    put_u8(slot + 5, c.stage);
    c.prepare();
    ctx.r3 = i;
    sub_8259B3C0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.ready ? 1u : 0u);
    // Stages 3 to 7 are also polled through the function taking actor and slot pointers, which
    // must give the same answer.
    if (c.stage >= 3 && c.stage < 8) {
      ctx.r3 = actor;
      ctx.r4 = slot;
      sub_8259B350(ctx, base);
      EXPECT_EQ(guest::r32(ctx.r3), c.ready ? 1u : 0u);
    }
  }
}

TEST_F(MenuSceneTest, FinishParameterisesTheTrackFromTheCameraSetAndMarksTheCharacter) {
  constexpr uint32_t i = 3, code = 2;
  const uint32_t actor = kActors + 44 * i;
  put_u32(actor, 1);  // track slot 1
  put_u32(track(1) + kActive, 1);
  put_u8(actor + 11, 1);  // second camera set
  put_u8(actor + 13, code);
  // The number 9 looked up for code 2 must reach three places: the actor at +8, the track's
  // request at +8 and the character state at +52.
  put_u16(0x82B841E8 + 2 * code, 9);
  put_u32(0x83985010 + 4 * code, 0x1234);
  put_f32(0x823EB8FC, 0.75f);
  ctx.r3 = actor;
  ctx.r4 = i;
  sub_8259B0D8(ctx, base);
  EXPECT_EQ(f32(track(1) + 48), 0.75f);
  EXPECT_EQ(u16(actor + 8), 9u);
  const uint32_t request = track(1) + offsetof(game::scene_timeline::SceneTrackSlot, shotParams);
  EXPECT_EQ(u32(request + 4), 1u);
  EXPECT_EQ(u32(request + 8), 9u);
  EXPECT_EQ(u32(request + 16), i);
  EXPECT_EQ(u32(request + 20), 0x1234u);
  const uint32_t state = 0x833B8520 + 152 * i;
  EXPECT_EQ(u8(state + 10), 1u);
  EXPECT_EQ(u8(state + 56), 1u);
  EXPECT_EQ(u8(state + 62), 7u);
  EXPECT_EQ(u16(state + 52), 9u);
  EXPECT_EQ(u32(0x833B8520 + 152 * 1 + 24), 0x8000u);  // odd slot: the pair's character turns
}

TEST_F(MenuSceneTest, StageRequestsNameTheSlotsAssetsAndTheModeFourVariant) {
  constexpr uint32_t kCharacterSlots = 0x839472E0, kMotionSlots = 0x839473A0;
  // Byte 0 at 0xFF marks a slot idle, and 0xFF in the pair bytes means nothing is requested or
  // loaded, so a request cannot be met by a pair already present.
  auto idle_empty_slots = [&] {
    for (uint32_t k = 0; k < 4; ++k) {
      put_bytes(kCharacterSlots + 48 * k, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
      put_bytes(kMotionSlots + 16 * k, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    }
  };
  idle_empty_slots();
  // The character's variant: every per-character asset byte is 3.
  for (uint32_t b = 0; b < 16 * 256; ++b) put_u8(0x82B2ADA8 + b, 3);
  put_u32(0x833B87A8 + 0x5E8, 4);  // the plan's slot counts
  put_u32(0x833B87A8 + 0x5F0, 17);
  constexpr uint32_t i = 1;
  const uint32_t slot = kSlots + 8 * i, actor = kActors + 44 * i;
  // Channel 1, character 6, stage 5, active, first asset slot 5; stage 5 therefore lands in object
  // model slot 5 + (5 - 3) = 7.
  put_bytes(slot, {1, 6, 0, 0, 0, 5, 1, 5});
  put_u16(actor + 32, 400);
  put_u16(actor + 38, 401);  // stage 5
  put_u32(0x833B84C8, 4);    // game mode 4
  put_u32(0x833B8D90, 3);
  put_u8(0x833B8520 + 152 * 2 + 3, i);  // character state 2 belongs to slot 1
  for (uint32_t stage : {0u, 1u, 2u, 5u}) {
    put_u8(slot + 5, static_cast<uint8_t>(stage));
    ctx.r3 = i;
    ctx.r4 = stage;
    sub_8259B180(ctx, base);
  }
  // Stage 0: character slot 1 loads {6, the mode-4 variant 3}; stage 1:
  // motion slot 1 loads {6, 1}; both held. The other slots are not asked.
  EXPECT_EQ(bytes(kCharacterSlots + 48 * i, 5), (std::vector<uint8_t>{0, 0, 1, 6, 3}));
  EXPECT_EQ(bytes(kMotionSlots + 16 * i, 6), (std::vector<uint8_t>{0, 0, 1, 6, 1, 0xFF}));
  for (uint32_t k : {0u, 2u, 3u}) {
    EXPECT_EQ(u8(kCharacterSlots + 48 * k + 3), 0xFF) << k;
    EXPECT_EQ(u8(kMotionSlots + 16 * k + 3), 0xFF) << k;
  }
  // Stage 2: model 400 for character 6 in character model slot 1; stage 5:
  // model 401 in object model slot 7.
  EXPECT_EQ(u16(0x839473E0 + 20 * 1 + 2), 400u);
  EXPECT_EQ(u8(0x839473E0 + 20 * 1 + 6), 6u);
  EXPECT_EQ(u16(0x83947740 + 20 * 7 + 2), 401u);
  EXPECT_EQ(u8(0x83947740 + 20 * 7 + 6), 6u);
  // The variant chosen for stage 0 is also kept in the load slot, whose byte +2 started at 0.
  EXPECT_EQ(u8(slot + 2), 3u);

  // Empties the slots again, so any change after the next call could only come from the request
  // for code 25.
  idle_empty_slots();
  put_u8(slot + 1, 25);  // no character: nothing is asked
  put_u8(slot + 5, 0);
  ctx.r3 = i;
  ctx.r4 = 0;
  sub_8259B180(ctx, base);
  EXPECT_EQ(bytes(kCharacterSlots + 48 * i, 5), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace velra::test
