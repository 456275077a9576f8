// The vacation's scene routines: the relation change at the end of a scene
// with a guest (only the nine girls get the guest mark), the scene started
// by the scene variant, and the vacation screen's table entry.
#include "load_queue_world.h"
#include "refused_load_wait.h"
#include "sound/sound_manager/sound_records.h"
#include "task_frames.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace v = game::vacation;

constexpr uint32_t kGirl = 3, kPartner = 5;
constexpr uint32_t kEventTable = 0x82BF5FD8;
constexpr uint32_t kRoutines = 0x82A79400;  // test code addresses, 16 apart

class VacSceneRoutinesTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    seed(77);
    set_current(kGirl);
    set_partner(kPartner);
    for (uint32_t e = 0; e < 8; ++e) {
      const uint32_t routine = kRoutines + 16 * e;
      fake(routine, [this, e](PPCContext&, uint8_t*) { ran.push_back(e); });
      put_u32(kEventTable + 16 * e + 4, routine);  // start routine
      put_u32(kEventTable + 16 * e + 8, routine);  // end routine
    }
    // The return to the main screen that ends a scene: place 3 shows scene
    // 0x13 in the first part of the day, its asset 7 held by asset-group
    // entry 0, and slot 25's resource loads into the screen buffer.
    v::visit_state(base).place = 3;
    put_u8(0x82AB106C + 20 * 3 + 4, 0x13);
    put_u32(0x82AB0230, 7);
    put_bytes(0x8394743C, {255, 0, 7, 7});
    put_bytes(0x8394743C + 16, {255, 0, 255, 255});
    put_u16(0x82B20F70 + 4 * 7, 0xFFFF);
    set_up_free_load_queue(base);
    put_u32(0x82C095CC, 0x83E40000);
    put_u32(0x83E40000, 0x0B07);
    put_u32(0x82BFC8B8, 0x83E50000);
    put_u32(0x82BFC984, 0x83E60000);
    put_u32(0x83E60000, 1);
    put_u8(0x834BCFE0, 1);
    put_u8(0x834BC8C1, 0xEE);
  }
  // Runs the scene end as a script task whose waits see the queued loads
  // complete, the menu scene's model loaded and the sound slot idle.
  void end_scene() {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto f) { fake(a, std::move(f)); },
        [&] {
          PPCContext pump = ctx;
          complete_queued_loads(pump, base);
          put_bytes(0x834BD181, {u8(0x834BC8C1), 0, 0, 0, 8, 0});
          put_u8(0x839472D8 + 730, 255);
          auto& common = game::sound_manager::asset_manager(base).common;
          common.state = game::sound_manager::kSlotIdle;
          common.current_index = 0;
        });
    sub_826E1790(ctx, base);
  }
  v::VacationSceneState& scene() { return v::scene_state(base); }
  std::vector<uint32_t> ran;
};

// The guest mark (bit 4 of +275) lasts until the time-slot advance at the
// end of the scene, which reads girl 0's mark: unmarked, the current girl's
// relation towards girl 0 drops by 5 there. A guest without a record (254,
// 255) marks nobody and writes nothing past the nine records.
TEST_F(VacSceneRoutinesTest, SceneEndChangesTheRelationAndMarksOnlyAGirlGuest) {
  struct Case {
    uint8_t guest;
    int32_t stage;
    uint8_t relation;  // the current girl's towards her partner afterwards
    uint8_t to_girl0;  // her relation towards girl 0 afterwards
  };
  const Case cases[] = {
      {kPartner, 2, 55, 45}, {0, 2, 45, 50},  // girl 0 marked: no drop at the advance
      {2, 3, 45, 45},        {254, 2, 45, 45},
      {255, 2, 45, 45},      {0, 1, 50, 45},  // the first stage changes and marks nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.guest} << " " << c.stage);
    put_u8(game::records::profile_address(254) + 275, 0x01);
    put_u8(game::records::profile_address(255) + 275, 0x01);
    set_relation(kGirl, kPartner, 50);
    set_relation(kGirl, 0, 50);
    set_slot(1);  // the advance from slot 1 reads girl 0's mark
    put_u32(0x833B7454, 4);
    ran.clear();
    scene().partner = c.guest;
    scene().participants = static_cast<uint32_t>(c.stage);
    end_scene();
    EXPECT_EQ(ran, std::vector<uint32_t>{4}) << "the current event's end routine";
    EXPECT_EQ(girl(kGirl).relation[kPartner], c.relation);
    EXPECT_EQ(girl(kGirl).relation[0], c.to_girl0);
    EXPECT_EQ(u8(game::records::profile_address(254) + 275), 0x01);
    EXPECT_EQ(u8(game::records::profile_address(255) + 275), 0x01);
    EXPECT_EQ(static_cast<int8_t>(u8(0x83989EA7)), 2) << "one time slot on";
  }
}

TEST_F(VacSceneRoutinesTest, SceneStartRunsTheSceneOfItsVariant) {
  const uint32_t expected[] = {2, 5, 3, 6, 4};
  for (uint32_t variant = 0; variant < 7; ++variant) {
    SCOPED_TRACE(variant);
    ran.clear();
    scene().previous_slot = -1;
    scene().activity = variant;
    scene().scene_active = 1;
    put_u8(0x833B74B3, 1);
    EXPECT_EQ(call(sub_826E14F0), 1);
    EXPECT_EQ(ran,
              variant < 5 ? std::vector<uint32_t>{expected[variant]} : std::vector<uint32_t>{});
    EXPECT_EQ(scene().scene_active.get(), 0u);
    EXPECT_EQ(u8(0x833B74B3), 0);
  }
}

TEST_F(VacSceneRoutinesTest, TheScreenEntryFromNoScreenSetsTheSceneFlagsAndAnswersDone) {
  auto& m = game::screens::manager(base);
  m.previous = 0xFF;
  scene().scene_active = 0;
  ctx.r3 = game::screens::kScreenManager;
  sub_826E1BD8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(scene().scene_active.get(), 1u);
  EXPECT_EQ(u32(0x82E2DD24), 1u);
}

// The entry from screen 4 reloads the background into slot 25 with the
// queue full: the refused load stays counted outstanding and is asked for
// again once the queue has room (after the first frame), also while the
// buffer still holds another resource that no slot owns; it arrives in the
// second frame and only then is it counted finished. Id 0xFFFF is never
// queued: nothing waits for it.
TEST_F(VacSceneRoutinesTest, TheEntryFromScreenFourAsksAgainForABackgroundTheQueueRefused) {
  constexpr uint32_t kPending = 0x83D9F90C, kPendingFlag = 0x83CAF8A4;
  game::screens::manager(base).previous = 4;
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other ? "another resource in the buffer" : "an empty buffer");
    set_up_free_load_queue(base);
    fill_load_queue(base);
    put_u32(0x82C09888 + 8 * 25 + 4, 0);  // slot 25 holds nothing yet
    if (other) put_loaded_resource(base, 0x0999, 0x83E50000, 0x100);
    put_u32(kPending, 2);  // two other 2D loads outstanding
    put_u32(kPendingFlag, 1);
    const RefusedLoadWait seen = wait_out_refused_load(
        ctx, base, [this](uint32_t a, auto f) { fake(a, std::move(f)); }, kPending,
        [&] { EXPECT_EQ(call(sub_826E1C28, game::screens::kScreenManager), 1); });
    EXPECT_EQ(seen.frames, 2);
    EXPECT_EQ(seen.queued, (std::vector<std::vector<std::string>>{{}, {"queue B07 83E50000 -30"}}));
    EXPECT_EQ(seen.watched, (std::vector<uint32_t>{3, 3})) << "counted outstanding while refused";
    EXPECT_EQ(u32(0x82C09888 + 8 * 25 + 4), 0x83E50000u);  // slot 25 content: the buffer
    EXPECT_EQ(u32(kPending), 2u);
    EXPECT_EQ(u32(kPendingFlag), 1u);
  }

  put_u32(0x83E40000, 0xFFFF);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto f) { fake(a, std::move(f)); }, [] {});
  EXPECT_EQ(call(sub_826E1C28, game::screens::kScreenManager), 1);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(u32(kPending), 2u);
}

// The movie screen ends with the movie or on the decide button; from no
// screen the button works only once a vacation has been played. The end
// restores the brightness (two frames waited) and leaves by the screen the
// movie came from.
TEST_F(VacSceneRoutinesTest, MovieEndsWithTheMovieOrTheDecideButton) {
  constexpr uint32_t kStatusRoutine = 0x829BD948, kHandle = 0x83E70000;
  uint32_t status = 2;  // playing
  fake(kStatusRoutine, [&](PPCContext& c, uint8_t*) { c.r3 = status; });
  put_u32(0x83D9F930, kHandle);
  put_u32(0x82E95C64, 0);
  ctx.r3 = u8(0x82E2D948);
  sub_824FFF20(ctx, base);
  const uint32_t pad = guest::r32(ctx.r3);
  auto& m = game::screens::manager(base);
  m.table = 0x83E80000;  // empty entries: no routines
  struct Case {
    uint8_t from;
    int32_t phase;
    uint32_t status, buttons;
    uint16_t vacations;
    int32_t manager_state;  // afterwards
    uint8_t next;           // 0xFF: back past an empty history
    int32_t steps;
  };
  const Case cases[] = {
      {0xFF, 1, 2, 0x10, 0, 1, 0xAA, 0},  // no vacation yet: the button is ignored
      {0xFF, 1, 2, 0x10, 1, 2, 0, 0},     // to screen 0
      {4, 1, 2, 0x10, 0, 3, 0xFF, 2},     // two screens back from screen 4
      {5, 1, 4, 0, 0, 3, 0xFF, 1},        // the movie ended: one back
      {5, 0, 4, 0x10, 1, 0, 0xAA, 0},     // outside phase 1 nothing ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.from} << " " << c.phase << " " << c.status);
    status = c.status;
    put_u32(pad + 8, c.buttons);
    game::records::game_state(base).repeat_count = c.vacations;
    m.previous = c.from;
    m.state = c.phase;
    m.next = 0xAA;
    m.return_steps = 0;
    m.history_mode = 0;
    put_u32(0x82B85498, 0);
    {
      TaskFrames task(
          ctx, base, [this](uint32_t a, auto f) { fake(a, std::move(f)); }, [] {});
      EXPECT_EQ(call(sub_826E1AF8, game::screens::kScreenManager), 1);
      EXPECT_EQ(task.frames > 0, c.manager_state != c.phase) << "the restore waits";
    }
    EXPECT_EQ(m.state.get(), c.manager_state);
    EXPECT_EQ(m.next, c.next);
    EXPECT_EQ(m.return_steps.get(), c.steps);
    EXPECT_EQ(u32(0x82B85498), c.manager_state == c.phase ? 0u : 1u) << "brightness restored";
  }
}

}  // namespace
}  // namespace velra::test
