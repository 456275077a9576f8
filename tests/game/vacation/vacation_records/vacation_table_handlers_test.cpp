// The vacation's table handlers: the event scene exit (its waits for kind 23
// and the clean-up of the scene's tracks), the facility activity, the event
// display teardown, the place record and the activity of a kind.
#include "load_queue_world.h"
#include "location_screen_fixture.h"
#include "scene/scene_timeline/timeline_records.h"
#include "task_frames.h"

namespace velra::test {
namespace {

namespace tl = game::scene_timeline;
constexpr uint32_t kTracks = 0x83800000;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kEventRecord = 0x83E00000;
constexpr uint32_t kLoaderState = 0x834BC968;  // 255 idle, else the code asked of the loader
constexpr uint32_t kEventTable = 0x82BF5FD8;
constexpr uint32_t kCurrentEvent = 0x833B7454;
// The watercraft choice that the facility scene of kind 23 runs: its state
// word (5 = the race is set up, the step answers 1), the craft index shown
// and the girls' default crafts.
constexpr uint32_t kChoiceState = 0x83973CD4, kShownCraft = 0x83986D80;
constexpr uint32_t kDefaultCrafts = 0x83989EFB;
// The participants' write-out: CharacterState k's code at +1 (152 bytes
// each), the first racer's flag of the watercraft race.
constexpr uint32_t kCharacterStates = 0x833B8520, kGirlToCode = 0x82BE4B74;
constexpr uint32_t kFirstRacer = 0x834CD948;
constexpr uint32_t kPlaceRows = 0x82AB106C;  // 20 bytes per place, scene codes at +4
constexpr uint32_t kFollowUps = 0x82AB0730;  // {key, value} words
constexpr uint32_t kMoneyCounter = 0x83975640;

class VacTableHandlersTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    put_u32(kPlayer + 928, kTracks);
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    put_u8(kLoaderState, 255);
    for (uint32_t e = 0; e < 8; ++e) {
      const uint32_t start = 0x82510000 + 0x10 * e, end = 0x82520000 + 0x10 * e;
      put_u32(kEventTable + 16 * e + 4, start);
      put_u32(kEventTable + 16 * e + 8, end);
      fake(start, [this, e](PPCContext&, uint8_t*) { started.push_back(e); });
      fake(end, [this, e](PPCContext&, uint8_t*) { ended.push_back(e); });
    }
    set_current(2);
    set_slot(9);  // slot 1 of the day
  }
  tl::SceneTrackSlot& track(uint32_t i) {
    return guest::at<tl::SceneTrackSlot>(base, kTracks + sizeof(tl::SceneTrackSlot) * i);
  }
  int32_t current_track() { return static_cast<int32_t>(u32(kPlayer + 968)); }
  // Runs the event scene exit of kind `kind` as the current script task.
  void exit_scene(uint8_t kind, std::function<void()> frame = {}) {
    put_u8(kEventRecord, kind);
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          ++frames;
          if (frame) frame();
        });
    ctx.r3 = kEventRecord;
    ctx.r4 = 0x1234;
    sub_826CF468(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void set_scene_code(uint32_t place, uint32_t part, uint8_t code) {
    put_u8(kPlaceRows + 20 * place + 4 + part, code);
  }

  // The current girl (2) gets a code that no other girl has; slot 0's code
  // and the first racer's flag start as values that no write-out leaves.
  void unwritten_participants() {
    put_u8(kGirlToCode + 2, 0x2C);
    put_u8(kCharacterStates + 1, kUnwritten);
    put_u32(kFirstRacer, 7);
  }

  static constexpr uint8_t kUnwritten = 0xEE;
  std::vector<uint32_t> started, ended;
  int frames = 0;
  bool chosen_before_a_step = false, prepared = true;
};

TEST_F(VacTableHandlersTest, KindTwentyThreeWaitsForTheLoaderAndItsSceneFirst) {
  unwritten_participants();
  put_u8(kLoaderState, 7);
  put_u8(kDefaultCrafts + 2, 11);
  put_u32(kShownCraft, 40);
  put_u32(kChoiceState, 4);
  exit_scene(23, [this] {
    if (frames == 2) put_u8(kLoaderState, 255);
    // The choice was prepared before the wait: state 0, her default shown.
    if (frames == 1 && (u32(kChoiceState) != 0 || u32(kShownCraft) != 11)) prepared = false;
    // The third step finds the race set up.
    if (frames == 5) put_u32(kChoiceState, 5);
    if (u8(kCharacterStates + 1) != kUnwritten) chosen_before_a_step = true;
  });
  // Two frames for the loader, then one per facility step until it answers.
  EXPECT_EQ(frames, 2 + 3);
  EXPECT_TRUE(prepared);
  EXPECT_EQ(u8(kDefaultCrafts + 2), 11) << "the craft shown becomes her default";
  // The participants of event 23, the race, are chosen after the last step:
  // the current girl in slot 0 and as the first racer.
  EXPECT_EQ(u8(kCharacterStates + 1), 0x2C);
  EXPECT_EQ(u32(kFirstRacer), 1u);
  EXPECT_FALSE(chosen_before_a_step) << "clean-up comes after";
  EXPECT_EQ(started, std::vector<uint32_t>{1}) << "the next display: event 1";
  EXPECT_EQ(u8(0x839528FC), 1);

  calls.clear();
  started.clear();
  frames = 0;
  unwritten_participants();
  put_u8(kLoaderState, 7);  // another kind does not wait
  exit_scene(5);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(u32(kChoiceState), 5u) << "no choice step";
  // Event 5 has the current girl in slot 0 and no race.
  EXPECT_EQ(u8(kCharacterStates + 1), 0x2C);
  EXPECT_EQ(u32(kFirstRacer), 7u);
  EXPECT_EQ(started, std::vector<uint32_t>{0});
}

TEST_F(VacTableHandlersTest, TheExitLeavesSlotZeroCurrentAndStopsSlotsOneToFour) {
  struct {
    const char* name;
    std::vector<uint32_t> active;
    int32_t current, current_after;
    int32_t shot;  // the slot that gets the mode-4 shot request, -1 none
  } const cases[] = {
      {"slots 0 and 3, current 3", {0, 3}, 3, 0, 0},
      {"slot 2 current, slot 0 idle", {2}, 2, -1, -1},
      {"nothing current", {1}, -1, -1, -1},
      {"slot 5 current", {5}, 5, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 8; ++i) {
      track(i).active = 0;
      track(i).mode_argument = 7;
      track(i).current_slot = 7;
      track(i).shotKind = 9;
      track(i).shotParamsSet = 0;
      put_u32(kTracks + sizeof(tl::SceneTrackSlot) * i + 2880, 0x5A5A5A5A);
    }
    for (uint32_t i : c.active) track(i).active = 1;
    put_u32(kPlayer + 968, static_cast<uint32_t>(c.current));
    exit_scene(5);
    EXPECT_EQ(current_track(), c.current_after);
    for (uint32_t i = 1; i <= 4; ++i) {
      const bool was_active = std::find(c.active.begin(), c.active.end(), i) != c.active.end();
      EXPECT_EQ(track(i).active.get(), 0) << i;
      EXPECT_EQ(track(i).mode_argument.get(), was_active ? 0 : 7) << i;
      EXPECT_EQ(track(i).current_slot.get(), was_active ? 0 : 7) << i;
    }
    for (uint32_t i = 0; i < 8; ++i) {
      const bool shot = static_cast<int32_t>(i) == c.shot;
      EXPECT_EQ(track(i).shotKind.get(), shot ? 4 : 9) << i;
      EXPECT_EQ(track(i).shotParamsSet.get(), shot ? 1 : 0) << i;
      EXPECT_EQ(u32(kTracks + sizeof(tl::SceneTrackSlot) * i + 2880), shot ? 0u : 0x5A5A5A5Au) << i;
    }
  }
}

TEST_F(VacTableHandlersTest, TheMenuSceneGetsItsAmbientTrackBack) {
  put_u8(0x833B851B, 1);
  exit_scene(5);
  EXPECT_NE(track(6).active.get(), 0);
  EXPECT_EQ(current_track(), 6);
  // Outside the menu scene a running ambient track is shown as it is; with
  // none running, nothing is.
  put_u8(0x833B851B, 0);
  track(0).active = 1;
  exit_scene(5);
  EXPECT_EQ(current_track(), 6);
  track(6).active = 0;
  exit_scene(5);
  EXPECT_EQ(current_track(), 0);
}

TEST_F(VacTableHandlersTest, TheFacilityActivityIsTheCodeOfItsSlotOfTheDay) {
  visit().place = 3;
  set_scene_code(3, 1, 0x2A);
  set_scene_code(3, 0, 0x11);
  put_u8(0x833B74B3, 1);
  put_u32(kCurrentEvent, 5);
  sub_826CF728(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x2Au);
  EXPECT_EQ(u32(0x833B74B4), 0x2Au);
  EXPECT_EQ(u8(0x833B74B3), 0);
  EXPECT_EQ(u32(kCurrentEvent), 0u);
}

TEST_F(VacTableHandlersTest, TheDisplayTeardownEndsTheEventAndReloadsTheScreenSet) {
  set_up_free_load_queue(base);
  put_u32(0x82BFC8B8, 0x40400000);
  for (uint32_t held : {0u, 3u, 4u}) {
    SCOPED_TRACE(held);
    ended.clear();
    auto& m = game::screens::manager(base);
    m.wait_count = held;
    for (uint32_t k = 0; k < 4; ++k) m.wait_handler[k] = 0;
    put_u32(kCurrentEvent, 2);
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] { complete_queued_loads(ctx, base); });
    sub_826CFDE0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(ended, std::vector<uint32_t>{2});
    EXPECT_EQ(u32(0x83DC9990), 25u);
    EXPECT_EQ(u32(0x82C09954), 0x40400000u);
    // The place choice and the screen set's wait, while the list has room.
    std::vector<uint32_t> waits;
    for (uint32_t k = held; k < m.wait_count.get(); ++k) waits.push_back(m.wait_handler[k]);
    if (held == 0) {
      EXPECT_EQ(waits, (std::vector<uint32_t>{0x8259C0E0, 0x826E4508}));
      EXPECT_EQ(m.wait_argument[1].get(), 0x83DC9990u);
    } else if (held == 3) {
      EXPECT_EQ(waits, std::vector<uint32_t>{0x8259C0E0});
    } else {
      EXPECT_TRUE(waits.empty());
    }
  }
  // An event id past the eight entries has no teardown routine.
  ended.clear();
  put_u32(kCurrentEvent, 8);
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] { complete_queued_loads(ctx, base); });
    sub_826CFDE0(ctx, base);
  }
  EXPECT_TRUE(ended.empty());
}

TEST_F(VacTableHandlersTest, RecordingThePlaceMovesTheGirlAndHerPartner) {
  struct {
    const char* name;
    uint8_t current, partner, place, facility;
    uint8_t girl_after, partner_after;
  } const cases[] = {
      {"alone", 2, 254, 5, 0, 5, 9},           {"with her partner", 2, 4, 13, 0, 13, 13},
      {"no girl current", 254, 4, 5, 0, 9, 9}, {"a place past 13", 2, 4, 14, 0, 9, 9},
      {"the shop", 2, 4, 5, 4, 9, 9},
  };
  constexpr uint32_t kQ = 0x83E10000, kP = 0x83E10010;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t g = 0; g < 9; ++g) girl(g).location = 9;
    set_current(2);
    set_partner(c.partner);
    set_current(c.current);
    game::records::game_state(base).money[2] = 4321;
    put_u8(kQ + 2, c.facility);
    put_bytes(kP, {0xEE, c.place});
    put_u8(0x83971634, 1);
    ctx.r3 = kQ;
    ctx.r4 = kP;
    sub_826D3588(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(u8(kP), 9) << "the time slot";
    EXPECT_EQ(girl(2).location, c.girl_after);
    EXPECT_EQ(girl(4).location, c.partner_after);
    EXPECT_EQ(u8(0x83971634), 0);
  }
  // The money counter shows the current girl's money at once.
  EXPECT_EQ(u32(kMoneyCounter), 4321u);
  EXPECT_EQ(u32(kMoneyCounter + 8), 4321u);
}

TEST_F(VacTableHandlersTest, TheActivityOfAKindMovesTheVisitToItsFacility) {
  put_u32(kFollowUps, 3);
  put_u32(kFollowUps + 4, 6);  // kind 3: facility 6
  put_u32(kFollowUps + 8, 4);
  put_u32(kFollowUps + 12, 14);  // kind 4: none
  put_u32(kFollowUps + 16, 1);
  put_u32(kFollowUps + 20, 6);  // kind 1, outside 2 to 7
  set_scene_code(6, 1, 0x33);
  for (uint32_t kind : {1u, 4u, 8u, 3u}) {
    SCOPED_TRACE(kind);
    visit().place = 9;
    visit().cursor_place = 9;
    visit().shown_place = 9;
    put_u8(kLoaderState, 255);
    ctx.r3 = kind;
    ctx.r4 = 0;
    ctx.r5 = 0x839757A8;
    sub_826D6A70(ctx, base);
    const bool set = kind == 3;
    EXPECT_EQ(visit().place, set ? 6 : 9);
    EXPECT_EQ(visit().cursor_place.get(), set ? 6u : 9u);
    EXPECT_EQ(visit().shown_place.get(), set ? 6u : 9u);
    EXPECT_EQ(u8(kLoaderState), set ? 0x33 : 255) << "the facility's scene asked for";
  }
}

}  // namespace
}  // namespace velra::test
