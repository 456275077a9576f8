// The lobby choice list window: rows, greyed choices, cursor and region note.
#include <algorithm>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/layout_walk_probe.h"

namespace velra::test {
namespace {

class LobbyChoiceListTest : public GameTest {
 protected:
  static constexpr uint32_t kWindow = 0x83E00000;
  static constexpr uint32_t kPanel = 0x833BB258;
  static constexpr uint32_t kRows = 0x83E00100;   // list kind 0
  static constexpr uint32_t kRowsB = 0x83E00200;  // list kind 5
  static constexpr uint32_t kSession = 0x83E01000;
  static constexpr uint32_t kIndex = 0x83E00300;
  static constexpr uint32_t kCursor = 0x83E00400;  // UI resource window 18
  static constexpr uint32_t kE0 = 0x83E00500, kE8 = 0x83E00540, kE12 = 0x83E00580;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821E2778, 20.0f);
    put_f32(0x822A77C4, 44.0f);
    put_f32(0x82194838, 0.5f);
    put_f32(0x823EC99C, 3.0f);
    put_f32(0x823EC998, 100.0f);
    put_f32(0x821CE7D4, 16.0f);
    put_f32(0x821CD640, 0.8f);
    put_f32(kWindow + 16, 1.0f);
    // Backdrop {100, 200, 500, 200}: centre y 300; bottom bar {120, 500, 400, 60}.
    const float panel[8] = {100, 200, 500, 200, 120, 500, 400, 60};
    for (uint32_t k = 0; k < 8; ++k) put_f32(kPanel + 4 * k, panel[k]);
    const std::pair<uint32_t, uint32_t> lists[4] = {{0, kRows}, {5, kRowsB}, {6, 0}, {7, 0}};
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x82C0A1F0 + 12 * k, lists[k].first);
      put_u32(0x82C0A1F0 + 12 * k + 8, lists[k].second);
    }
    put_u32(0x82C0A1F0 + 4, 3);
    put_u32(0x82C0A1F0 + 16, 2);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kRows + 8 * i, 0xFFFFFFFF);  // empty captions
    put_u32(kRowsB, 0xFFFFFFFF);
    put_u32(kRowsB + 8, 0xFFFFFFFF);
    put_u32(0x82E27BD8, kSession);
    put_u32(0x83984128, kIndex);
    put_u32(0x82C08998, 0x83E00600);
    put_u32(0x83E00600 + 4 * 18, kCursor);
    put_u32(kCursor, kE0);
    put_u32(kCursor + 8, kE8);
    put_u32(kCursor + 12, kE12);
    put_f32(kE8 + 12, 7.9f);
    watch_layout(base, 10, 0);
    watch_layout(base, 0x00120000, 1);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      const uint32_t r3 = guest::r32(c.r3);
      switch (address) {
        case 0x824E48C0:
          calls.push_back(fmt::format("box {} {} {} {} {:02X}", f32(r3), f32(r3 + 4), f32(r3 + 8),
                                      f32(r3 + 12), u8(r3 + 0x1F)));
          break;
        case 0x824DF368:
          calls.push_back(fmt::format("text {:X} {} {} {:08X}", u32(r3 + 4), f32(r3 + 8),
                                      f32(r3 + 12), u32(r3 + 16)));
          break;
        case 0x824E40C0: calls.push_back(fmt::format("cursor {:X}", r3)); break;
        default: break;
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // Runs the list window and returns what it draws after the shared panel
  // window. The panel draws first, at the window's fade: its backdrop box
  // (the panel's first rectangle, alpha FF at progress 1) first and its
  // layout element 10 last.
  std::vector<std::string> run(uint32_t kind) {
    put_u32(kPanel + 0x40, kind);
    calls.clear();
    ctx.r3 = kWindow;
    sub_824C79E8(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    const auto all = std::exchange(calls, {});
    const auto panel_end = std::find(all.begin(), all.end(), "cursor A");
    if (panel_end == all.end()) {
      ADD_FAILURE() << "the panel window was not drawn";
      return all;
    }
    EXPECT_EQ(all.front(), "box 100 200 500 200 FF");
    return {panel_end + 1, all.end()};
  }
  std::vector<std::string> calls;
};

TEST_F(LobbyChoiceListTest, OddListCentresOnThePanelAndGreysWithoutASessionMember) {
  put_u32(kIndex, 2);
  const std::string empty = "822A761C";
  using Calls = std::vector<std::string>;
  // No member slot tagged 254: rows 0 and 1 are greyed; row 2 is selected.
  EXPECT_EQ(run(0), (Calls{"box 320 270 380 44 FF", "text " + empty + " 320 270 7F888888",
                           "box 320 330 380 44 FF", "text " + empty + " 320 330 7F888888",
                           "box 320 390 380 44 FF", "text " + empty + " 320 390 FFFFFFFF",
                           "cursor 120000", "text 823BCD90 320 540 FFFFFFFF"}));
  EXPECT_EQ(u32(kRows + 4), 1u);
  EXPECT_EQ(u32(kRows + 12), 1u);
  // The cursor sits on row 2: 270 + 120 - 29.
  EXPECT_EQ(f32(kE0 + 8), 361.0f);
  EXPECT_EQ(f32(kE0 + 4), 84.0f);
  EXPECT_EQ(f32(kE8 + 24), 3.0f);
  EXPECT_EQ(f32(kE12 + 12), 107.0f);
}

TEST_F(LobbyChoiceListTest, CompleteMemberSlotMakesTheFirstChoicesAvailable) {
  put_u32(kSession + 7140 + 12, 254);  // the second slot is the first tagged 254
  put_u32(kSession + 7140 + 16, 1);
  put_u32(kSession + 7140 + 20, 2);
  run(0);
  EXPECT_EQ(u32(kRows + 4), 3u);
  put_u32(kSession + 7140 + 20, 0);
  run(0);
  EXPECT_EQ(u32(kRows + 4), 1u);
}

TEST_F(LobbyChoiceListTest, EvenListStartsAtTheCentreAndUnmatchedKindDrawsOnlyThePanel) {
  const auto calls = run(5);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "box 320 300 380 44 FF");
  EXPECT_EQ(calls[2], "box 320 360 380 44 FF");
  EXPECT_EQ(calls[4], "cursor 120000");
  EXPECT_EQ(u32(kRowsB + 4), 0u);  // only list 0 has its states written
  EXPECT_TRUE(run(9).empty());
}

}  // namespace
}  // namespace velra::test
