// The returns to the vacation's main screen: the scene girl's preparation,
// the place choice, the return after a scene and the return after a
// minigame with its payout and visit counters.
#include <algorithm>
#include <array>

#include "load_queue_world.h"
#include "ppc/records/game_state_block.h"
#include "records_fixture.h"
#include "sound/sound_manager/sound_records.h"
#include "task_frames.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;

constexpr uint32_t kScreen = 0x834BCFE0;
constexpr uint32_t kPlaceRows = 0x82AB106C;  // 20 bytes per place, scene codes at +4
constexpr uint32_t kAssetRecords = 0x8394743C;
constexpr uint32_t kSceneGirlCode = 0x834BC8C1;  // character asked of the menu scene's loader
constexpr uint32_t kModelCode = 0x834BD181;      // +4 load state, +5 busy
constexpr uint32_t kRequest = 0x834BC968, kRequestEntry = 0x834BC966;
constexpr uint32_t kTitle = 0x83DC9300;
constexpr uint32_t kPlacePopup = 0x8259C0E0, kStandardPopup = 0x8259BFE0;
constexpr uint32_t kSoundHandler = 0x8259C010, kIdlePopup = 0x826E4558;
constexpr uint32_t kMinigame = 0x833B7454, kMinigameMoney = 0x839528EC;
constexpr uint32_t kReturnRoutine = 0x82A79300;  // test code address

class VacScreenReturnTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    seed(9);  // the time-slot advance draws (shop stock, placement)
    set_current(2);
    set_slot(9);  // day 2, time of day 1
    put_u8(kScreen, 1);
    // Scene index 0 shows asset 7, held by asset-group entry 0.
    put_u32(0x839757A0, 0);
    put_u32(0x82AB0230, 7);
    set_asset_entry(0);
    put_u16(0x82B20F70 + 4 * 7, 0xFFFF);  // asset 7 has no sound bank
    // Slot 25's resource and the screen buffer.
    set_up_free_load_queue(base);
    constexpr uint32_t kIds = 0x83E40000, kReferences = 0x83E60000;
    put_u32(0x82C095CC, kIds);
    put_u32(kIds, 0x0B07);
    put_u32(0x82BFC8B8, 0x83E50000);
    put_u32(0x82BFC984, kReferences);
    put_u32(kReferences, 1);
    put_u8(kSceneGirlCode, 0xEE);
  }
  // Asset 7 in asset-group entry e; the other entry holds nothing.
  void set_asset_entry(uint32_t e) {
    put_bytes(kAssetRecords + 16 * e, {255, 0, 7, 7});
    put_bytes(kAssetRecords + 16 * (1 - e), {255, 0, 255, 255});
  }
  void vacation_place(int8_t p) { game::vacation::visit_state(base).place = p; }
  game::screens::ScreenManager& m() { return game::screens::manager(base); }
  std::vector<uint32_t> popups() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < m().wait_count.get() && k < 4; ++k)
      out.push_back(m().wait_handler[k].get());
    return out;
  }
  void set_scene_code(uint32_t place, uint32_t part, uint8_t code) {
    put_u8(kPlaceRows + 20 * place + 4 + part, code);
  }
  // The menu scene's display model shows character `code`, loaded.
  void model_ready(uint8_t code) {
    put_bytes(kModelCode, {code, 0, 0, 0, 8, 0});
    put_u8(0x839472D8 + 730, 255);
  }
  // The sound slot holds resource 0.
  void sound_ready() {
    auto& common = sm::asset_manager(base).common;
    common.state = sm::kSlotIdle;
    common.current_index = 0;
  }
  // Runs fn as a script task: from frame model_frame of its waits on the
  // display model shows the character asked of the loader (0: character
  // `code` before the start), from frame sound_frame on the sound resource
  // is there (0: before the start); queued loads complete every frame.
  int run_task(void (*fn)(PPCContext&, uint8_t*), uint8_t code, int model_frame, int sound_frame) {
    if (model_frame == 0) model_ready(code);
    if (sound_frame == 0) sound_ready();
    int frame = 0;
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto f) { fake(a, std::move(f)); },
        [&] {
          PPCContext pump = ctx;
          complete_queued_loads(pump, base);
          ++frame;
          if (model_frame > 0 && frame >= model_frame) model_ready(u8(kSceneGirlCode));
          if (sound_frame > 0 && frame >= sound_frame) sound_ready();
        });
    fn(ctx, base);
    return task.frames;
  }
};

TEST_F(VacScreenReturnTest, TheSceneShowsTheStandByGirlForEventZeroAndWaitsForHerAssets) {
  struct Case {
    const char* name;
    uint32_t current;
    int event;  // at the current slot and screen; -1 none
    uint8_t code;
    int model_frame, sound_frame;
  };
  const Case cases[] = {
      {"event 0: the stand-by girl", 2, 0, 16, 2, 0},
      {"event 0 of girl 6: girl 0", 6, 0, 10, 0, 3},
      {"another event: the current girl", 2, 4, 12, 3, 1},
      {"no event: the current girl", 2, -1, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_current(c.current);
    // Event 0 at another screen and at another slot never counts.
    if (c.event < 0) {
      set_events({{0, 9, 2}, {0, 8, 1}});
    } else {
      set_events({{0, 9, 2}, {0, 8, 1}, {static_cast<uint8_t>(c.event), 9, 1}});
    }
    put_u8(kSceneGirlCode, 0xEE);
    put_u8(kModelCode, 0xEE);
    sm::asset_manager(base).common.state = 0;
    put_u32(0x82E2D88C, 0);
    const int frames = run_task(sub_826CEB08, c.code, c.model_frame, c.sound_frame);
    EXPECT_EQ(u8(kSceneGirlCode), c.code);
    EXPECT_EQ(frames, std::max(c.model_frame, c.sound_frame));
    EXPECT_EQ(u32(0x82E2D88C), 0u) << "the screen state is closed again";
  }
}

TEST_F(VacScreenReturnTest, AtNightThePlaceChoiceUsesPlaceEleven) {
  vacation_place(5);
  set_scene_code(5, 1, 0x25);
  set_scene_code(5, 3, 0x35);
  set_scene_code(11, 3, 0x3B);
  girl(2).status = 1;  // place 11 at night: the code of group 1
  struct Case {
    int8_t slot;
    int8_t place;
    uint16_t values;
    uint8_t code;
  };
  for (const Case& c : {Case{9, 5, 7, 0x25}, Case{11, 11, 11, 31}, Case{7, 11, 11, 31}}) {
    SCOPED_TRACE(int{c.slot});
    set_slot(c.slot);
    vacation_place(5);
    put_u16(0x82E5400A, 7);
    put_u16(0x82E5400C, 7);
    m().wait_count = 0;
    sub_826CF170(ctx, base);
    EXPECT_EQ(game::vacation::visit_state(base).place, c.place);
    EXPECT_EQ(u16(0x82E5400A), c.values);
    EXPECT_EQ(u16(0x82E5400C), c.values);
    EXPECT_EQ(u8(kRequest), c.code);
    EXPECT_EQ(popups(), (std::vector<uint32_t>{kSoundHandler, kPlacePopup}));
    EXPECT_EQ(m().wait_argument[1].get(), 0u);
    EXPECT_EQ(m().wait_bits.get() & 1, 1u);
  }
}

TEST_F(VacScreenReturnTest, ThePlaceIsRequestedIntoTheOtherAssetEntry) {
  struct Case {
    uint32_t mode, held_by;
    uint8_t requested_into;
  };
  for (const Case& c : {Case{4, 0, 1}, Case{4, 1, 0}, Case{5, 0, 0}}) {
    SCOPED_TRACE(c.mode * 10 + c.held_by);
    put_u32(0x833B84C8, c.mode);
    set_asset_entry(c.held_by);
    put_u8(kRequestEntry, 9);
    sub_826CF170(ctx, base);
    EXPECT_EQ(u8(0x8397579D), c.held_by);
    EXPECT_EQ(u8(kRequestEntry), c.requested_into);
  }
}

TEST_F(VacScreenReturnTest, AFullPopUpStackSkipsThePushButStillRequestsThePlace) {
  vacation_place(3);
  set_scene_code(3, 1, 0x13);
  m().wait_count = 4;
  for (uint32_t k = 0; k < 4; ++k) m().wait_handler[k] = 0x1000 + k;
  sub_826CF170(ctx, base);
  EXPECT_EQ(m().wait_count.get(), 4u);
  EXPECT_EQ(m().wait_handler[3].get(), 0x1003u);
  EXPECT_EQ(u8(kRequest), 0x13);
}

TEST_F(VacScreenReturnTest, AfterASceneTheMainScreenComesBackWithThePlaceScene) {
  vacation_place(3);
  set_scene_code(3, 1, 0x13);
  put_u8(kTitle + 11, 1);
  put_u8(kTitle + 12, 1);
  put_u32(0x839715F4, 5);
  run_task(sub_826CEE40, 0, 1, 1);
  EXPECT_EQ(game::task(base, 5).entry.get(), 0x8259B730u);
  EXPECT_EQ(u8(kTitle + 9), 170);
  EXPECT_EQ(u8(kTitle + 11), 0);
  EXPECT_EQ(u8(kTitle + 12), 0);
  EXPECT_EQ(u8(kSceneGirlCode), 12);
  EXPECT_EQ(u32(0x839715F4), 0u);
  EXPECT_EQ(u8(kRequest), 0x13);
  EXPECT_EQ(popups(), (std::vector<uint32_t>{kSoundHandler, kPlacePopup, kStandardPopup}));
}

class VacMinigameReturnTest : public VacScreenReturnTest {
 protected:
  void SetUp() override {
    VacScreenReturnTest::SetUp();
    set_current(3);
    put_u32(kMoney + 12, 500);
    fake(kReturnRoutine, [this](PPCContext&, uint8_t*) { ++returned; });
    for (uint32_t g = 0; g < 4; ++g) put_u32(0x82BF5FD8 + 16 * g + 8, kReturnRoutine);
    put_u32(0x834E6CB0, 0);
    put_u32(0x834D9D04, 3);
  }
  void set_counters(std::array<uint8_t, 3> v) {
    for (uint32_t k = 0; k < 3; ++k) game::records::game_state(base).visit_counters[k] = v[k];
  }
  std::array<uint8_t, 3> counters() {
    std::array<uint8_t, 3> out{};
    for (uint32_t k = 0; k < 3; ++k) out[k] = game::records::game_state(base).visit_counters[k];
    return out;
  }
  int32_t run_return(uint32_t minigame, uint32_t first, uint32_t second) {
    put_u32(kMinigame, minigame);
    put_u32(kMinigameMoney, first);
    put_u32(kMinigameMoney + 4, second);
    run_task(sub_826CF798, 0, 1, 1);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  int returned = 0;
};

TEST_F(VacMinigameReturnTest, PaysTheSumOfBothWordsWithinTheMoneyRange) {
  struct Case {
    uint32_t first, second, money;
  };
  const Case cases[] = {
      {1200, 34, 1734},
      {2'000'000'000, 2'000'000'000, 99'999'999},  // the 32-bit sum would be a loss
      {0xFFFFFF00, 6, 250},                        // 500 - 256 + 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    put_u32(kMoney + 12, 500);
    set_slot(9);
    put_u8(0x83989EC6, 0);
    set_item(300, 4, 0xFFFF, 0);
    set_entry(2, 0, 300, 0);
    game::items::entry(base, 2, 0).count = 2;  // a timed item
    set_counters({4, 4, 4});
    calls.clear();
    returned = 0;
    EXPECT_EQ(run_return(2, c.first, c.second), 1);
    EXPECT_EQ(u32(kMoney + 12), c.money);
    EXPECT_EQ(counters(), (std::array<uint8_t, 3>{4, 4, 4}));
    EXPECT_EQ(returned, 1);
    // One time-slot advance (9 to 10) that commits the play time (r3 = 1:
    // resume kind 255) and counts the timed items down (r5 = 1).
    EXPECT_EQ(static_cast<int8_t>(u8(0x83989EA7)), 10);
    EXPECT_EQ(u8(0x83989EC6), 255);
    EXPECT_EQ(game::items::entry(base, 2, 0).count.get(), 1);
    EXPECT_EQ(game::task(base, 5).entry.get(), 0x8259B730u);
    EXPECT_EQ(u8(kTitle + 11), 0);
  }
}

TEST_F(VacMinigameReturnTest, ThePlaceMinigamePaysNothingAndCountsTheVisits) {
  struct Case {
    const char* name;
    int8_t slot;
    uint32_t all, mode;
    std::array<uint8_t, 3> before, after;
  };
  const Case cases[] = {
      {"every place: each up to 2, 255 wraps to 0", 9, 1, 3, {1, 2, 255}, {2, 2, 0}},
      {"part 1 raises counter 1", 9, 0, 3, {5, 5, 5}, {5, 6, 5}},
      {"part 2 raises counter 2 past 2", 10, 0, 3, {2, 2, 2}, {2, 2, 3}},
      {"part 3 raises counter 0", 11, 0, 3, {5, 5, 5}, {6, 5, 5}},
      {"part 0", 8, 0, 3, {0, 0, 0}, {1, 0, 0}},
      {"not counted in mode 2", 9, 1, 2, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_slot(c.slot);
    put_u32(0x834D86B0, c.all);
    put_u32(0x834D9D04, c.mode);
    set_counters(c.before);
    put_u32(kMoney + 12, 500);
    m().wait_count = 0;
    run_return(1, 700, 800);
    EXPECT_EQ(u32(kMoney + 12), 500u);
    EXPECT_EQ(counters(), c.after);
    const auto handlers = popups();
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), kIdlePopup), 1);
  }
}

TEST_F(VacMinigameReturnTest, OtherMinigamesPushNoStreamingPopUp) {
  m().wait_count = 0;
  run_return(3, 0, 0);
  EXPECT_EQ(popups(), (std::vector<uint32_t>{kSoundHandler, kPlacePopup, kStandardPopup}));
}

}  // namespace
}  // namespace velra::test
