// The girl-selection screen: the entry's scene, parameter record and list
// window (with its wait for the pending asset request), the update's menu
// logic and change to screen 1 behind the text channels, the selection step
// that starts the vacation once, the leave routine and the dialogue window
// placement.
#include <cmath>

#include "core/main_loop/main_loop.h"
#include "load_queue_world.h"
#include "location_screen_fixture.h"
#include "ppc/records/game_state_block.h"
#include "scene/scene_timeline/timeline_records.h"
#include "task_frames.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace ui = game::ui;
constexpr uint32_t kManager = 0x834BCFE0, kParams = 0x83E00000;
constexpr uint32_t kPad = 0x839848D8;  // the pad record of an unbound slot
constexpr uint32_t kChannels = 0x833BC7B0;
constexpr uint32_t kList = 0x833B94C0, kGirlRows = 0x82AAE0E4;
constexpr uint32_t kPopUp = 0x833B93D0, kTransition1 = 0x833B955C, kDialogue = 0x833BC450;
constexpr uint32_t kListWindow = 7;
constexpr uint32_t kTracks = 0x83800000, kTrackSize = 4144;
constexpr uint32_t kRequestPending = 0x839472D8, kLoadRequest = 0x833B8514;

class VacGirlScreenTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    seed(11);  // the vacation start's first time-slot advance draws
    // A 4 marks a text channel as idle and a 1 as busy; the four records are 28 bytes apart.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kChannels + 28 * k, 4);
    put_u8(ui::kSlotMap + 21, kListWindow);
    put_u32(ui::window_address(kListWindow), ui::kWindowOpen);
    put_u32(kTransition1, ui::kWindowOpen);
    put_u32(kDialogue, ui::kWindowOpen);
    // Row k of the list is girl 8 - k.
    for (uint32_t k = 0; k < 9; ++k) put_u8(kGirlRows + 8 * k, static_cast<uint8_t>(8 - k));
    put_u32(0x82E2D88C, 1);  // the vacation menu state is set up
  }
  game::screens::ScreenManager& manager() { return game::screens::manager(base); }
  game::records::GameStateBlock& state() { return game::records::game_state(base); }
  uint32_t list_window_state() { return u32(ui::window_address(kListWindow)); }
  void set_list(int16_t cursor, int16_t top, int16_t count) {
    put_u16(kList + 42, static_cast<uint16_t>(cursor));
    put_u16(kList + 44, static_cast<uint16_t>(top));
    put_u16(kList + 46, static_cast<uint16_t>(count));
  }
  void update() {
    ctx.r3 = kManager;
    ctx.r4 = kParams;
    sub_826D1518(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void select() {
    ctx.r4 = kParams;
    sub_826D1618(ctx, base);
  }
};

TEST_F(VacGirlScreenTest, EntryBuildsTheSceneAndOpensTheListAfterThePendingRequest) {
  put_u32(0x833B87A8 + 1504, 16);  // the asset layout is in game-flow mode 16 already
  put_u32(0x839BC0F0 + 928, kTracks);
  // No track is current at first (-1), so the 6 found later has to come from the entry.
  put_u32(0x839BC0F0 + 968, 0xFFFFFFFF);
  put_u8(0x833B851B, 1);  // the menu scene is up
  // Ambient row 1: asset 7, already loaded in slot 1, and the scene word.
  scene().ambient = 1;
  put_u8(0x82AB0230 + 8, 7);
  put_u32(0x82AB0230 + 12, 0x63);
  put_bytes(0x8394743C, {255, 0, 255, 255});
  put_bytes(0x8394743C + 16, {255, 0, 7, 7});
  put_u16(0x82B20F70 + 4 * 7, 0xFFFF);
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x8221860C + 4 * k, 0xFFFFFFFF);  // no pair icons
  // This flag and the two words below start at values the entry must change: 1, 1 and 3 all end as
  // 0.
  scene().scene_active = 1;
  put_u32(0x82E2DD24, 1);
  put_u32(0x82E2DDD8, 3);
  // Fills the whole 56-byte record, so a field that should be reset to 0 cannot pass by having
  // been 0 already.
  put_bytes(kParams, std::vector<uint8_t>(56, 0x5A).data(), 56);
  put_u32(ui::window_address(kListWindow), ui::kWindowClosed);
  put_u8(kRequestPending, 1);
  set_up_free_load_queue(base);

  int waits = 0;
  bool early_scene = false;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          // The callback runs at each wait of the entry. It looks for the scene's load request
          // before clearing the pending byte on the third wait, so a request made too early is
          // caught. If the byte were not cleared, the entry would go on waiting.
          early_scene |= u8(kLoadRequest) != 0;
          complete_queued_loads(ctx, base);
          if (++waits == 3) put_u8(kRequestPending, 0);
        });
    ctx.r3 = kManager;
    ctx.r4 = kParams;
    sub_826D1180(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  // At least 3, since waits after the pending request has cleared are counted too.
  EXPECT_GE(waits, 3);
  EXPECT_FALSE(early_scene) << "the scene waits for the pending request";
  EXPECT_EQ(scene().scene_active.get(), 0u);
  EXPECT_EQ(u32(0x82E2DD24), 0u);
  EXPECT_EQ(scene().asset_slot, 1);
  EXPECT_EQ(u8(0x833B745F), 1);
  EXPECT_EQ(u32(0x82E2DDD4), 1u);

  // Track slot 6 is started again, made current and given the scene.
  auto& slot6 = guest::at<game::scene_timeline::SceneTrackSlot>(base, kTracks + 6 * kTrackSize);
  EXPECT_NE(slot6.active.get(), 0);
  EXPECT_EQ(static_cast<int32_t>(u32(0x839BC0F0 + 968)), 6);
  EXPECT_EQ(slot6.shotKind.get(), 3);
  EXPECT_EQ(u32(kTracks + 6 * kTrackSize + 2880 + 4), 1u);
  EXPECT_EQ(u32(kTracks + 6 * kTrackSize + 2880 + 20), 0x63u);
  EXPECT_EQ(u8(kLoadRequest), 1);
  EXPECT_EQ(u32(0x82E2DDD8), 0u) << "view mode";
  EXPECT_EQ(u32(0x82E2DD28), 1u);

  // 254 is no girl: the row table in this test's set-up holds girls 0 to 8.
  EXPECT_EQ(u8(kParams + 1), 254);
  EXPECT_EQ(u8(kParams + 49), 254);
  EXPECT_EQ(u8(kParams + 48), 2);
  EXPECT_EQ(u32(kParams + 4), 0u);
  EXPECT_EQ(u32(kParams + 8), 0u);
  EXPECT_EQ(u32(kParams + 52), 0u);
  EXPECT_EQ(game::task(base, 5).entry.get(), 0x8259B730u);

  EXPECT_EQ(u16(0x833BC6C0 + 8), 30u);
  EXPECT_EQ(u8(0x833BC6C0 + 1), 1);
  EXPECT_EQ(u8(0x833BC6C0 + 3), 1);
  EXPECT_EQ(u8(0x833BC6C0 + 16), 1);
  EXPECT_EQ(u32(0x833B959C), 1u);
  EXPECT_EQ(u8(0x833B94DC), 1);
  EXPECT_EQ(ui::layer(base, 1).requested.get(), 9u);
  auto& w = ui::window(base, kListWindow);
  // The window was closed and does not open at once: it enters its delay state, with a delay of 31
  // and 24 frames.
  EXPECT_EQ(w.state.get(), ui::kWindowOpenDelay);
  EXPECT_EQ(w.delay.get(), 31u);
  EXPECT_EQ(w.frames.get(), 24u);
}

TEST_F(VacGirlScreenTest, UpdateRunsTheMenuOrLeavesOnlyBehindIdleTextChannels) {
  struct {
    int32_t mode;
    uint32_t busy_channel;  // 4: none
    // Step 0 with idle channels runs the menu in modes 0 and 1. Step 1, tried in mode 1, changes
    // to screen 1 and turns a history mode of 3 into 0, while 4 stays. A busy channel, mode 2 or
    // step 2 allows neither.
    uint32_t step;
    int32_t history_mode;
    bool menu, change;
    int32_t history_after;
  } const cases[] = {
      {0, 4, 0, 3, true, false, 3},  {1, 4, 0, 3, true, false, 3},  {1, 2, 0, 3, false, false, 3},
      {2, 4, 0, 3, false, false, 3}, {1, 4, 1, 3, false, true, 0},  {1, 4, 1, 4, false, true, 4},
      {1, 0, 1, 3, false, false, 3}, {1, 4, 2, 3, false, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " busy " << c.busy_channel << " step "
                                    << c.step << " +32 " << c.history_mode);
    calls.clear();
    // A busy_channel of 4 matches no k, so all four stay idle.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kChannels + 28 * k, k == c.busy_channel ? 1 : 4);
    manager().state = c.mode;
    manager().history_mode = c.history_mode;
    // 0xFF stays in place unless the update asks for a screen, which tells "no change" from a
    // change to 1.
    manager().next = 0xFF;
    put_u32(kParams + 4, c.step);
    put_u8(kParams + 48, 0x5A);
    put_u32(kPad + 8, 0x10);
    put_u32(0x833DE530, 7);
    update();
    // The input step shows itself by the confirm held down: it selects the
    // girl of the current row, which ends the choosing step.
    EXPECT_EQ(u32(kParams + 4), c.menu ? 1u : c.step);
    EXPECT_EQ(u8(kParams + 48), c.menu ? 3 : 0x5A);
    EXPECT_EQ(manager().next, c.change ? 1 : 0xFF);
    EXPECT_EQ(manager().history_mode.get(), c.history_after);
    // Mode 0 also clears this word; the 7 stays in the other modes.
    EXPECT_EQ(u32(0x833DE530), c.mode == 0 ? 0u : 7u);
  }
}

TEST_F(VacGirlScreenTest, TheFirstSelectionStartsTheVacationWithTheRowsGirl) {
  set_list(3, 2, 9);  // row 5: girl 3
  // The start must replace this and the 40 at +8; both end as 0.
  state().time_slot = 7;
  put_u32(kParams + 8, 40);
  select();
  // The cursor counts from the top row: 3 + 2 is row 5, which holds girl 8 - 5 = 3, and the code
  // is 10 more than the girl.
  EXPECT_EQ(state().girl_code, 13) << "girl 3's code";
  EXPECT_EQ(state().time_slot, 0) << "the start runs the first time-slot advance";
  EXPECT_EQ(list_window_state(), ui::kWindowClosing);
  EXPECT_EQ(u16(ui::window_address(kListWindow) + 14), 24u);
  EXPECT_EQ(u32(kParams + 4), 1u);
  EXPECT_EQ(u32(kParams + 8), 0u);
  EXPECT_EQ(u32(kPopUp), 1u);
  EXPECT_EQ(u32(kTransition1), ui::kWindowClosing);
  EXPECT_EQ(u32(kDialogue), ui::kWindowClosing);
  EXPECT_EQ(u32(0x82E2D888), 0u) << "the menu scene is already open";
}

TEST_F(VacGirlScreenTest, ASelectionBeforeTheMenuStateOpensTheMenuScene) {
  // Undoes the 1 from the set-up; with that still in place the menu scene is not opened again, as
  // the test above shows.
  put_u32(0x82E2D88C, 0);
  set_list(0, 0, 9);
  select();
  EXPECT_EQ(state().girl_code, 18) << "row 0: girl 8";
  EXPECT_EQ(u32(0x82E2D888), 1u);
}

TEST_F(VacGirlScreenTest, ASecondSelectionOnlyClosesAgain) {
  set_list(3, 2, 9);
  state().time_slot = 7;
  state().girl_code = 2;
  // The 1 at +4 marks the vacation as started. The row is the same as in the first selection, so
  // girl_code would turn from 2 to 13 if the start ran again.
  put_u32(kParams + 4, 1);
  put_u32(kParams + 8, 40);
  select();
  EXPECT_EQ(state().girl_code, 2);
  EXPECT_EQ(state().time_slot, 7);
  EXPECT_EQ(list_window_state(), ui::kWindowOpen) << "the list window is left alone";
  EXPECT_EQ(u32(kParams + 4), 1u);
  // Reset on both paths, as the two windows below are closed on both, so a repeat still has
  // effects.
  EXPECT_EQ(u32(kParams + 8), 0u);
  EXPECT_EQ(u32(kTransition1), ui::kWindowClosing);
  EXPECT_EQ(u32(kDialogue), ui::kWindowClosing);
}

TEST_F(VacGirlScreenTest, LeaveClosesThePopUpTheListAndTheDialogue) {
  // Starts at 0 so that the 1 has to come from the leave routine; the three windows were left open
  // by the set-up.
  put_u32(kPopUp, 0);
  ctx.r3 = kManager;
  sub_826D1B40(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(kPopUp), 1u);
  EXPECT_EQ(u32(kTransition1), ui::kWindowClosing);
  EXPECT_EQ(list_window_state(), ui::kWindowClosing);
  EXPECT_EQ(u32(kDialogue), ui::kWindowClosing);
}

TEST_F(VacGirlScreenTest, TheDialogueWindowIsCentredAndAsHighAsItsScaledLines) {
  struct {
    // The x is half of the display width less 1044: (1280 - 1044) / 2 = 118, while 1000 gives -22,
    // or 0xFFEA in 16 bits. The height is 6 plus twice the truncated product of lines and scale: 3
    // x 1.5 = 4.5 becomes 4, so 14. The line count is signed, and a product too large for 32 bits
    // saturates before it is doubled.
    uint32_t display_width, lines;
    float scale;
    uint16_t x, height;
  } const cases[] = {
      {1280, 3, 1.5f, 118, 14},          // 4.5 lines truncate to 4
      {1280, 0, 1.5f, 118, 6},           // no lines: 6
      {1000, 2, 1.0f, 0xFFEA, 10},       // narrower than the window: the unsigned shift
      {1280, 2, NAN, 118, 6},            // the most negative value doubled wraps to 0
      {1280, 2, 3e9f, 118, 4},           // the largest value doubled wraps to -2
      {1280, 0xFFFFFFFF, 1.0f, 118, 4},  // -1 line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.display_width << " " << c.lines << " " << c.scale);
    put_u32(0x83DC8680, c.display_width);
    put_u32(0x833BE2D8, c.lines);
    put_f32(0x82BF6D94, c.scale);
    put_u16(0x833BC38C, 900);
    sub_826D1C90(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(u8(0x833BC37D), 2);
    EXPECT_EQ(u16(0x833BC388), c.x);
    EXPECT_EQ(u16(0x833BC38A), 600u);
    EXPECT_EQ(u16(0x833BC39A), 600u);
    EXPECT_EQ(u16(0x833BC39C), 900u);
    // The sum is kept to 16 bits, so 0xFFEA plus 900 gives 878, the same as -22 + 900.
    EXPECT_EQ(u16(0x833BC396), static_cast<uint16_t>(c.x + 900));
    EXPECT_EQ(u16(0x833BC390), c.height);
  }
}

}  // namespace
}  // namespace velra::test
