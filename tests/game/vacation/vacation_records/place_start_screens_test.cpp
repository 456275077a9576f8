// The place-start screen (entry, update, leave) and the scripted screen
// (entry, update).
#include "core/main_loop/main_loop.h"
#include "location_screen_fixture.h"
#include "sound_probe.h"
#include "scene/scene_timeline/timeline_records.h"
#include "task_frames.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace st = game::scene_timeline;

constexpr uint32_t kManager = 0x834BCFE0;
constexpr uint32_t kTrackSlots = 0x83800000;
constexpr uint32_t kCurrentTrack = 0x839BC0F0 + 968;
constexpr uint32_t kFollowUpDone = 0x833B74B3;
constexpr uint32_t kSceneRequest = 0x834BC968;  // location code asked of the loader
constexpr uint32_t kPlaceRows = 0x82AB106C;     // 20 bytes per place, scene codes at +4

// Shared set-up for the place-start and scripted screens. The manager has a history one entry deep
// holding screen 2, so any step back must end with 2 in its next field. The tests run guest
// routines through call() and read the answer from ctx.r3.
class VacPlaceStartTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    // The track slots are reached through this pointer in guest memory. It has to hold the same
    // address that slot() computes from, or track_active() would read other memory than the code
    // under test.
    put_u32(0x839BC0F0 + 928, kTrackSlots);
    // All ones matches no slot index, so a track number found here later was stored by the code or
    // by the test itself.
    put_u32(kCurrentTrack, 0xFFFFFFFF);
    put_u8(kManager, 6);
    auto& m = game::screens::manager(base);
    m.depth = 1;
    m.history[0] = 2;
  }
  uint32_t slot(uint32_t k) const { return kTrackSlots + st::kSlotSize * k; }
  bool track_active(uint32_t k) const {
    return u32(slot(k) + offsetof(st::SceneTrackSlot, active)) != 0;
  }
  void call(PPCFunc* f) {
    ctx.r3 = kManager;
    f(ctx, base);
  }
};

TEST_F(VacPlaceStartTest, EntryOpensTheWindowsStartsBothFibersAndRequestsThePlace) {
  set_slot(9);  // time of day 1
  visit().place = 3;
  // Place 3's row starts 60 bytes in, its codes at 64, and time of day 1 selects byte 65. Only
  // that byte is set to 21, so a wrong place or time of day would not ask for 21.
  put_u8(kPlaceRows + 20 * 3 + 4 + 1, 21);
  // 255 differs from the expected 21, so the check below proves that the request was written.
  put_u8(kSceneRequest, 255);
  call(sub_826CFC10);
  EXPECT_EQ(game::ui::window_callbacks(base, 18).open.get(), 0x826C5B50u) << "windows registered";
  EXPECT_EQ(game::ui::window(base, 18).state.get(), uint32_t{game::ui::kWindowOpening});
  EXPECT_EQ(game::task(base, 12).entry.get(), 0x826B68A0u);
  EXPECT_EQ(game::task(base, 5).entry.get(), 0x8259B730u);
  EXPECT_EQ(u8(kSceneRequest), 21);
  EXPECT_EQ(guest::r32(ctx.r3), 1u) << "the location switch's answer: a load was posted";
}

TEST_F(VacPlaceStartTest, UpdateGoesBackOnlyInManagerModesZeroAndOne) {
  // Going back needs both the flag and a manager state of 0 or 1. States 2 and 3 hold it off with
  // the flag set, and the last row shows that state 1 without the flag is not enough.
  struct {
    uint8_t flag;
    int32_t state;
    bool back;
  } const cases[] = {{1, 0, true}, {1, 1, true}, {1, 2, false}, {1, 3, false}, {0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.flag} << " " << c.state);
    auto& m = game::screens::manager(base);
    m.state = c.state;
    // The value 255 must survive when the screen stays. On a return it becomes 2, the history
    // entry from SetUp.
    m.next = 255;
    put_u8(kFollowUpDone, c.flag);
    call(sub_826CFD90);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(m.state.get(), c.back ? game::screens::kStateReturning : c.state);
    EXPECT_EQ(m.next, c.back ? 2 : 255);
  }
}

TEST_F(VacPlaceStartTest, LeaveRestartsTrackSixOnlyFromTheSavedScene) {
  // The saved byte matters only while track 6 is stopped: 1 restarts it, 0 and 2 leave it stopped
  // with track 2 still current. A running track 6 becomes current even with a saved byte of 0.
  struct {
    bool active;
    uint8_t saved;
    bool active_after;
    uint32_t current;
  } const cases[] = {
      {false, 1, true, 6},  // restarted and shown
      {false, 0, false, 2},
      {false, 2, false, 2},
      {true, 0, true, 6},  // already running: shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << int{c.saved});
    put_u32(slot(6) + offsetof(st::SceneTrackSlot, active), c.active ? 1 : 0);
    put_u8(0x833B851B, c.saved);
    put_u32(kCurrentTrack, 2);
    // These three values are the opposite of what leaving must produce, and they are set again for
    // each case so that one case cannot pass on the results of the one before.
    scene().scene_active = 1;
    put_u32(0x82E2DD24, 1);
    put_u32(0x833B7454, 0);
    call(sub_826CFCE8);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(track_active(6), c.active_after);
    EXPECT_EQ(u32(kCurrentTrack), c.current);
    EXPECT_EQ(scene().scene_active.get(), 0u);
    EXPECT_EQ(u32(0x82E2DD24), 0u);
    EXPECT_EQ(u32(0x833B7454), 7u) << "scene event 7";
  }
}

// Adds the window, dialogue and fiber that the scripted screen works on, keeping the history of
// the base fixture so that its update can also go back to screen 2.
class VacScriptedScreenTest : public VacPlaceStartTest {
 protected:
  static constexpr uint32_t kWindowId = 7;
  void SetUp() override {
    VacPlaceStartTest::SetUp();
    // Window 26 is found through its byte in the slot map, here 7. The tests therefore look at
    // window record 7 when they speak of window 26.
    put_u8(game::ui::kSlotMap + 26, kWindowId);
    game::ui::window(base, kWindowId).state = game::ui::kWindowClosed;
    // The screen's fiber: task 7.
    put_u32(0x83A00000, 0x00060007);
    // The second word of the fiber record is the routine that task 7 must have as its entry after
    // the screen starts.
    put_u32(0x83A00004, 0x82A79300);
    auto& m = game::screens::manager(base);
    m.fibers = 0x83A00000;
    m.fiber_count = 1;
  }
  // Runs the entry routine with task frames in place for the length of the call. A failed ASSERT
  // here ends only this helper, and the calling test carries on.
  void enter() {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
    call(sub_826D0000);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
};

TEST_F(VacScriptedScreenTest, EntryPlacesAndOpensAClosedDialogueAndWindowTwentySix) {
  // The expected x is half the space left beside the 900-wide window, less 72: (1280 - 900) / 2 -
  // 72 = 118. Width 1045 rounds 72.5 down and gives 0, and width 1000 gives -22, so x may be
  // negative.
  struct {
    uint32_t width;
    int16_t x;
  } const cases[] = {{1280, 118}, {1045, 0}, {1000, -22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    calls.clear();
    auto& ds = game::ui_text::dialogue_stack(base);
    ds.window.state = game::ui::kWindowClosed;
    ds.width_plain = 900;
    ds.y = 1;
    put_u32(0x83DC8680, c.width);
    game::ui::window(base, kWindowId).state = game::ui::kWindowClosed;
    enter();
    EXPECT_EQ(ds.x.get(), c.x);
    EXPECT_EQ(ds.y.get(), 555);
    EXPECT_EQ(ds.text_y.get(), 555);
    EXPECT_EQ(ds.right.get(), static_cast<int16_t>(c.x + 900));
    EXPECT_EQ(ds.window.state.get(), game::ui::kWindowOpening);
    EXPECT_EQ(ds.window.frames.get(), 8);
    EXPECT_EQ(game::ui::window(base, kWindowId).frames.get(), 8);
    EXPECT_EQ(game::task(base, 7).entry.get(), 0x82A79300u);
    EXPECT_EQ(game::screens::manager(base).fiber_state.get(), 1u);
    EXPECT_EQ(ds.max_lines, 2) << "the window is laid out for two lines";
  }
}

// The location code is the byte of the loaded slot's entry in the code
// table, not the first code plus the slot.
TEST_F(VacScriptedScreenTest, EntryPlaysTheSoundOfTheLoadedSlotsLocation) {
  SoundProbe probe{ctx, base};
  probe.ready({501, 502, 503, 505});
  for (uint32_t code : {1u, 2u, 3u, 5u}) put_u32(0x82B82E58 + 4 * code, 500 + code);
  // Slot 1 is loaded and its entry is 5, which leads to sound 505. Adding the slot to the first
  // code would give 3 and play 503, which is also ready, so the mistake would show.
  put_bytes(0x833B851C, {2, 5});
  put_u8(0x833B745F, 1);
  put_f32(0x82063DE0, 1.0f);
  enter();
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{505});
}

TEST_F(VacScriptedScreenTest, EntryLeavesAnOpenDialogueInPlace) {
  for (uint32_t state : {game::ui::kWindowOpening, game::ui::kWindowOpen}) {
    SCOPED_TRACE(state);
    auto& ds = game::ui_text::dialogue_stack(base);
    ds.window.state = state;
    // Frames 3 and y 600 differ from the 8 and 555 of a fresh opening, so a dialogue that was
    // opened again would be noticed. Only x is expected to change.
    ds.window.frames = 3;
    ds.x = 40;
    ds.y = 600;
    put_u32(0x83DC8680, 1280);
    game::ui::window(base, kWindowId).state = game::ui::kWindowClosed;
    enter();
    EXPECT_EQ(ds.x.get(), 118) << "placed for two lines, centred on 1280";
    EXPECT_EQ(ds.y.get(), 600);
    EXPECT_EQ(ds.window.state.get(), state);
    EXPECT_EQ(ds.window.frames.get(), 3);
    EXPECT_EQ(game::ui::window(base, kWindowId).frames.get(), 8) << "window 26 still opens";
  }
}

TEST_F(VacScriptedScreenTest, UpdateMovesOnOnceTheFiberHasFinished) {
  auto& m = game::screens::manager(base);
  m.state = game::screens::kStateIdle;
  // With fiber state 1 the update must leave the manager idle. State 2 lets it act on the stored
  // request, and the state is then cleared to 0 so that the finished fiber is not handled twice.
  m.fiber_state = 1;
  m.screen_after_fiber = game::screens::kBackOneStep;
  call(sub_826D0118);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(m.state.get(), game::screens::kStateIdle);
  m.fiber_state = 2;
  call(sub_826D0118);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(m.state.get(), game::screens::kStateReturning);
  EXPECT_EQ(m.next, 2);
  EXPECT_EQ(m.fiber_state.get(), 0u);
}

}  // namespace
}  // namespace velra::test
