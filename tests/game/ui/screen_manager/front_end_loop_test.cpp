// Front-end fiber: the online start's parked change with redirect 32, the
// normal start's choice between resuming and a fresh set-up, the per-frame
// step and the refresh of the menu input users.
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/screen_manager/front_end_loop.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

using namespace game::screens;

// Runs the front-end routines directly on guest memory and checks what they leave in the screen
// manager and the words around it. The fixture gives all nine screen records one fake update
// routine, so `updates` counts screen steps whichever screen is current, while calls to unbuilt
// routines go into a log. Each test seeds its tables and flags before the call; many seeds differ
// from the expected result, so a field left untouched fails the check.
constexpr uint32_t kItems = 0x83E20000;
constexpr uint32_t kUpdate = 0x82500000;

class FrontEndLoopTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kFadeHigh, 1.0f);
    // Screen records are 36 bytes with the update routine at +4, so record 8 takes it at 292.
    for (uint32_t s = 0; s < 9; ++s) put_u32(kScreenTable + 36 * s + 4, kUpdate);
    fake(kUpdate, [this](PPCContext&, uint8_t*) { ++updates; });
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.emplace_back(address, guest::r32(c.r4));
    });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be gone before the fixture is destroyed.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  bool called(uint32_t address) const {
    for (const auto& [a, r4] : unbuilt)
      if (a == address) return true;
    return false;
  }

  int updates = 0;
  std::vector<std::pair<uint32_t, uint32_t>> unbuilt;
};

TEST_F(FrontEndLoopTest, OnlineStartParksOnScreen255WithRedirect32) {
  // Items (kind, shown): the kind-3 item is the third shown one.
  const uint32_t items[][2] = {{1, 1}, {2, 0}, {5, 1}, {3, 1}, {3, 1}};
  for (uint32_t i = 0; i < 5; ++i) {
    put_u32(kItems + 28 * i, items[i][0]);
    put_u32(kItems + 28 * i + 24, items[i][1]);
  }
  put_u32(0x834BCF24, kItems);
  put_u32(0x834BCF28, 5);
  kOnlineCompanion(base) = 2;
  sub_825A30B8(ctx, base);

  const ScreenManager& m = manager(base);
  // Zero-based position among the shown items. Counting the hidden item too would give 3, and so
  // would taking the later kind-3 item, so 2 confirms both the skipping and the first match.
  EXPECT_EQ(u32(0x834BCF10), 2u);
  EXPECT_EQ(kOnlineCompanion(base).get(), 0u);
  EXPECT_EQ(m.current, 0);
  EXPECT_EQ(m.next, 255);
  EXPECT_EQ(m.state.get(), kStateChanging);
  EXPECT_EQ(m.redirect_argument.get(), 32);
  EXPECT_EQ(m.history_mode.get(), 4);
  EXPECT_EQ(m.table.get(), kScreenTable);
  EXPECT_EQ(m.screen_count.get(), 9);
  EXPECT_EQ(m.overlay.get(), kOverlayEntry);

  std::vector<uint32_t> redirects;
  // Faked only after the start has returned, so the one redirect recorded comes from the frames
  // below.
  fake(kRedirectRoutine, [&](PPCContext& c, uint8_t*) { redirects.push_back(guest::r32(c.r4)); });
  for (int i = 0; i < 30; ++i) sub_825A0FD8(ctx, base);
  EXPECT_EQ(static_cast<uint8_t>(m.current), 255);
  EXPECT_EQ(redirects, std::vector<uint32_t>{32});
  // 255 lies outside the nine-entry table, so a further frame has no update routine to run.
  const int seen = updates;
  sub_825A0FD8(ctx, base);
  EXPECT_EQ(updates, seen);  // parked
}

TEST_F(FrontEndLoopTest, OnlineMenuSelectionWithoutAKind3ItemIsZero) {
  put_u32(kItems, 1);
  put_u32(kItems + 24, 1);
  put_u32(0x834BCF24, kItems);
  put_u32(0x834BCF28, 1);
  put_u32(0x834BCF10, 9);
  sub_825A30B8(ctx, base);
  EXPECT_EQ(u32(0x834BCF10), 0u);
}

TEST_F(FrontEndLoopTest, NormalStartResumesOrSetsUpFresh) {
  struct Case {
    uint32_t online, mode;
    uint8_t follow_up;
    uint32_t companion, companion_after, online_after;
    int8_t current;
    bool fresh;
  };
  const Case cases[] = {
      {1, 5, 0, 1, 2, 1, 4, false},  // online in mode 5: screen 4, companion toggled
      {1, 5, 0, 7, 1, 1, 4, false},
      {1, 2, 0, 2, 0, 0, 0, false},  // online in another mode: back to screen 0
      {0, 5, 1, 3, 3, 0, 4, false},  // the follow-up byte: screen 4
      {0, 5, 0, 3, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    // Seeded anew on each turn, because the call changes the history, depth and screen left by the
    // case before.
    ScreenManager& m = manager(base);
    m.table = kScreenTable;
    m.screen_count = 9;
    m.overlay = 0;
    m.resumed = 0;
    m.current = 2;
    const uint8_t history[] = {0, 4, 1};
    std::copy(std::begin(history), std::end(history), m.history);
    m.depth = 3;
    kOnlineFlag(base) = c.online;
    put_u32(0x833B84C8, c.mode);
    put_u8(0x833B851E, c.follow_up);
    kOnlineCompanion(base) = c.companion;
    // Player slot 1 has an input above 3; slot 2's input 3 is the first usable.
    put_u32(0x83426238 + 4, 1);
    put_u32(0x83426228 + 4, 7);
    put_u32(0x83426238 + 8, 1);
    put_u32(0x83426228 + 8, 3);
    put_u32(0x82B83C04, 0);
    sub_825A2E68(ctx, base);

    EXPECT_EQ(m.current, c.current) << c.online << c.mode;
    EXPECT_EQ(kOnlineCompanion(base).get(), c.companion_after) << c.online << c.mode;
    EXPECT_EQ(kOnlineFlag(base).get(), c.online_after) << c.online << c.mode;
    EXPECT_EQ(m.resumed.get(), c.fresh ? 0u : 1u);
    EXPECT_EQ(m.state.get(), kStateEntering);
    // This is the input number of slot 2, not the slot number.
    EXPECT_EQ(kFirstPlayerInput(base).get(), 3u);
    EXPECT_EQ(u32(0x82B83C04), 0xFFFFFFFFu);
    if (c.fresh) {
      EXPECT_EQ(m.depth.get(), 0);
      for (uint8_t h : m.history) EXPECT_EQ(h, 255);
      EXPECT_EQ(m.overlay.get(), kOverlayEntry);
      EXPECT_EQ(m.redirect.get(), kRedirectRoutine);
    } else {
      // The new depth is the resumed screen's index in the history {0, 4, 1}: screen 4 sits at 1
      // and screen 0 at 0, so depth 3 is cut to 1 or 0.
      EXPECT_EQ(m.depth.get(), c.current == 4 ? 1 : 0);
      EXPECT_EQ(m.overlay.get(), 0u);
    }
  }
}

TEST_F(FrontEndLoopTest, InputUsersFreezeWhileTheOnlineScreensRun) {
  ScreenManager& m = manager(base);
  m.current = 1;
  m.table = kScreenTable;
  m.screen_count = 9;
  kOnlineFlag(base) = 1;
  for (uint32_t k = 0; k < 4; ++k) {
    put_u8(menu_input_user(k) + 2, 1);
    // The refresh test below shows this byte and the word at +4 being zeroed, so 0x01 and 6
    // surviving two frames means that no refresh ran.
    put_u8(menu_input_user(k) + 3, 0x01);
    put_u32(menu_input_user(k) + 4, 6);
  }
  front_end_frame(ctx, base);
  front_end_frame(ctx, base);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(called(0x825A1AA0));
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u8(menu_input_user(k) + 3), 0x01);
    EXPECT_EQ(u32(menu_input_user(k) + 4), 6u);
  }
}

TEST_F(FrontEndLoopTest, RefreshGivesEveryUserItsInputStatus) {
  // Users on slots 0..3: no input, input 2, input 5 (naming input 3), input 0.
  const uint32_t inputs[] = {255, 2, 5, 0};
  const uint8_t statuses[] = {0, 7, 9, 1};
  for (uint32_t k = 0; k < 4; ++k) {
    put_u8(menu_input_user(k), static_cast<uint8_t>(k));
    put_u8(menu_input_user(k) + 3, 0x0F);
    put_u32(menu_input_user(k) + 4, 40);
    put_u32(0x83426228 + 4 * k, inputs[k]);
  }
  put_u32(0x83DC8604, 3);
  // The status is byte 88 of a 600-byte record per input. Slot 2 holds input 5, which the word
  // above redirects to input 3, so it reads offset 600 * 3 + 88 = 1888 and gets 9.
  put_u8(0x83DC78F8 + 600 * 2 + 88, 7);
  put_u8(0x83DC78F8 + 600 * 3 + 88, 9);
  put_u8(0x83DC78F8 + 600 * 0 + 88, 1);
  sub_825A1A18(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) {
    // Set even for slot 0, whose input 255 means none and gives status 0.
    EXPECT_EQ(u8(menu_input_user(k) + 1), 1) << k;
    EXPECT_EQ(u8(menu_input_user(k) + 2), statuses[k]) << k;
    EXPECT_EQ(u8(menu_input_user(k) + 3), 0) << k;
    EXPECT_EQ(u32(menu_input_user(k) + 4), 0u) << k;
  }
}

}  // namespace
}  // namespace velra::test
