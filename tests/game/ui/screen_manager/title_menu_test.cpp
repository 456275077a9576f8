// Title menu screen: the entry lookup among present entries, confirm, back
// and list input of both phases over the four players, the selection mode
// and the list step's result codes and sounds.
#include "front_end_pads_fixture.h"
#include "ui/screen_manager/menu_list.h"
#include "ui/screen_manager/title_menu.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kEntries = 0x83E21000;  // 28-byte entries
constexpr uint32_t kHeader = 0x83E21200;
constexpr uint32_t kSessionReady = 0x83C13BE0;

class TitleMenuScreenTest : public FrontEndPadsFixture {
 protected:
  void SetUp() override {
    FrontEndPadsFixture::SetUp();
    block().main_items.entries = kEntries;
    block().main_items.count = 5;
  }
  TitleMenuBlock& block() { return kTitleMenuBlock(base); }
  TitleMenuItem& entry(uint32_t i) { return guest::at<TitleMenuItem>(base, kEntries + 28 * i); }
  void entries(std::initializer_list<int32_t> states) {
    uint32_t i = 0;
    for (int32_t s : states) {
      entry(i).state = s;
      entry(i).kind = static_cast<int32_t>(10 + i);
      ++i;
    }
  }
  void update() {
    ctx.r3 = kScreenManager;
    sub_825A0420(ctx, base);
  }
  // The list step of the title menu's second list on player slot `slot`.
  uint32_t list_step(uint32_t items, uint32_t slot, uint32_t cursor_word) {
    ctx.r3 = kTitleSecondList;
    ctx.r4 = items;
    ctx.r5 = slot;
    ctx.r6 = cursor_word;
    sub_825A0A78(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(TitleMenuScreenTest, EntryLookupCountsOnlyPresentEntries) {
  struct Case {
    std::initializer_list<int32_t> states;
    int32_t count, n;
    uint32_t expected;  // entry index
  };
  const Case cases[] = {
      {{3, 0, 3, 3, 0}, 5, 2, 3},  // the third present entry is the fourth
      {{3, 0, 3, 3, 0}, 5, 0, 0}, {{0, 1, 0, 0, 7}, 5, 1, 4},  // any non-zero state is present
      {{3, 0, 3, 3, 0}, 5, 3, 0},  // past the present entries: the first
      {{0, 0, 0, 0, 0}, 5, 0, 0},  // all hidden: the first
      {{3, 3, 3, 3, 3}, 0, 1, 0},  // no count: the first
  };
  for (const Case& c : cases) {
    entries(c.states);
    put_u32(kHeader, kEntries);
    put_u32(kHeader + 4, static_cast<uint32_t>(c.count));
    ctx.r3 = kHeader;
    ctx.r4 = guest::sign_extend(c.n);
    sub_825A0A20(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kEntries + 28 * c.expected) << c.n;
  }
}

TEST_F(TitleMenuScreenTest, ConfirmChangesToTheEntrysScreenOrHandsOverOnline) {
  struct Case {
    uint8_t target;
    int32_t history_before, history_after, redirect_after;
    int32_t sound_choice;
    uint32_t sound_heard;
  };
  const Case cases[] = {
      {255, 2, 4, 32, 0, sound(kSoundDecide)},
      {4, 2, 0, -1, 1, kConfirmSound},
      {4, 4, 4, -1, 0, sound(kSoundDecide)},  // 4 is kept
  };
  for (const Case& c : cases) {
    entries({0, 3, 3, 3, 3});
    block().selection = 1;  // the third entry
    block().phase = 0;
    entry(2).target = c.target;
    entry(2).sound = c.sound_choice;
    m().state = kStateIdle;
    m().history_mode = c.history_before;
    m().redirect_argument = -1;
    probe.forget();
    pad(0, kPadConfirm);
    update();
    EXPECT_EQ(m().state, kStateChanging);
    EXPECT_EQ(m().next, c.target);
    EXPECT_EQ(m().history_mode, c.history_after);
    EXPECT_EQ(m().redirect_argument, c.redirect_after);
    EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{c.sound_heard}));
  }
}

TEST_F(TitleMenuScreenTest, FirstActivePlayerActsAndThePendingChangeStopsTheOthers) {
  entries({3, 3, 3, 3, 3});
  entry(0).target = 1;
  put_u32(0x83426238, 0);  // player 0 not joined: its confirm is ignored
  pad(0, kPadBack);
  pad(1, kPadConfirm);
  pad(2, kPadBack);
  update();
  EXPECT_EQ(m().state, kStateChanging);  // player 1's confirm, not player 2's back
  EXPECT_EQ(m().next, 1);

  // While a change is pending nobody acts.
  probe.forget();
  update();
  EXPECT_TRUE(probe.cues().empty());
}

TEST_F(TitleMenuScreenTest, BackReturnsAndAHiddenConfirmFallsThroughToTheList) {
  entries({3, 3, 3, 3, 3});
  m().depth = 1;
  m().history[0] = 2;
  pad(3, kPadBack);
  update();
  EXPECT_EQ(m().state, kStateReturning);
  EXPECT_EQ(m().next, 2);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(kSoundBack)}));

  // A confirm on a present entry whose state is not 3 is no confirm: the
  // layer's list takes the input (here a press of down), and a move sets the
  // selection from it.
  m().state = kStateIdle;
  probe.forget();
  entries({1, 1, 1, 1, 1});
  auto& list = guest::at<game::ui::UiList>(base, kTitleLayerList);
  list.visible = 4;
  list.visible_copy = 4;
  list.count = 10;
  list.value = 20;
  list.timing64 = 4;
  list.timing66 = 2;
  list.timing68 = 5;
  list.byte33 = 1;
  list.first = 2;
  list.row = 1;
  list.position = 1;
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x83426238 + 4 * k, 0);
  pad(3, kPadConfirm | 0x0002, 0x0002);
  update();
  EXPECT_EQ(m().state, kStateIdle);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(kSoundCursor)}));
  ctx.r3 = kTitleLayerList;
  sub_824C4B80(ctx, base);
  EXPECT_EQ(block().selection, static_cast<int32_t>(guest::r32(ctx.r3)));
  EXPECT_NE(block().selection, 3);  // the list moved off entry 3
}

TEST_F(TitleMenuScreenTest, SecondPhaseConfirmLeadsToTheScriptScreenWithTheScriptId) {
  put_u32(kHeader, kEntries);
  put_u32(kHeader + 4, 5);
  entries({3, 0, 3, 3, 3});
  block().second_items.entries = kEntries;
  block().second_items.count = 5;
  block().phase = 1;
  // Highlight row 1 over first entry 0: position 1, the second present entry.
  put_u32(kTitleSecondList + 40, 1);
  put_u16(kTitleSecondList + 52, 5);
  m().history_mode = 3;
  pad(0, kPadConfirm);
  update();
  EXPECT_EQ(m().next, 8);
  EXPECT_EQ(m().history_mode, 0);
  EXPECT_EQ(u32(kScriptId), 12u);  // kind of entry 2
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{kConfirmSound}));

  // Back in phase 1 goes back to phase 0 without leaving the screen.
  m().state = kStateIdle;
  probe.forget();
  pad(0, kPadBack);
  update();
  EXPECT_EQ(block().phase, 0);
  EXPECT_EQ(m().state, kStateIdle);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(kSoundBack)}));
}

TEST_F(TitleMenuScreenTest, SelectionModeAsksTheSessionWhileOnline) {
  entries({3, 0, 3, 3, 3});
  entry(2).kind = 2;
  block().selection = 1;
  sub_825A0860(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 2u);

  kOnlineFlag(base) = 1;
  entry(2).kind = 7;  // never read while online
  for (const auto& [ready, mode] : {std::pair{1, 2u}, std::pair{0, 1u}, std::pair{2, 1u}}) {
    put_u8(kSessionReady, static_cast<uint8_t>(ready));
    sub_825A0860(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), mode) << ready;
  }
}

TEST_F(TitleMenuScreenTest, ListStepResultsAndSoundsFollowTheMask) {
  put_u32(kHeader, kEntries);
  put_u32(kHeader + 4, 5);
  constexpr uint32_t kCursorWord = 0x83E21300;
  struct Case {
    const char* name;
    int32_t state;  // of the entry at the cursor
    uint32_t down, mask;
    bool with_items;
    uint32_t result;
    std::vector<uint32_t> heard;
  };
  const Case cases[] = {
      {"plain confirm", 3, kPadConfirm, 0xFF, true, 2, {kConfirmSound}},
      {"kind-1 confirm", 1, kPadConfirm, 0xFF, true, 4, {sound(kSoundBack)}},
      {"other kind", 2, kPadConfirm, 0xFF, true, 0, {}},
      {"no entries", 2, kPadConfirm, 0xFF, false, 2, {kConfirmSound}},
      {"back", 3, kPadBack, 0xFF, true, 8, {sound(kSoundBack)}},
      {"silent back", 3, kPadBack, 0xF7, true, 8, {}},
      {"0x40 before 0x8000", 3, 0x8040, 0xFF, true, 16, {kConfirmSound}},
      {"0x4000", 3, 0x4000, 0xFF, true, 128, {kConfirmSound}},
      {"0x8000 silent", 3, 0x8000, 0x3F, true, 64, {}},
  };
  for (const Case& c : cases) {
    entries({3, 3, c.state, 3, 3});
    put_u32(kCursorWord, 2);
    put_u32(kTitleSecondList + 80, c.mask);
    pad(1, c.down);
    probe.forget();
    EXPECT_EQ(list_step(c.with_items ? kHeader : 0, 1, kCursorWord), c.result) << c.name;
    EXPECT_EQ(probe.cues(), c.heard) << c.name;
  }

  // A slot whose active word is not 1 reads nothing.
  put_u32(0x83426238 + 4, 2);
  pad(1, kPadConfirm);
  probe.forget();
  EXPECT_EQ(list_step(kHeader, 1, kCursorWord), 0u);
  EXPECT_TRUE(probe.cues().empty());
}

TEST_F(TitleMenuScreenTest, ListStepMoveWinsOverConfirmAndStoresThePosition) {
  constexpr uint32_t kCursorWord = 0x83E21300;
  auto& list = game::screens::menu_list(base, kTitleSecondList);
  list.mode = game::screens::kListFreeCursor;
  list.rows = 4;
  list.count = 10;
  ctx.r3 = kTitleSecondList;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.f1 = 10.0;
  sub_8259C100(ctx, base);
  list.sound_mask = 0x01;
  put_u32(kCursorWord, 0);
  pad(0, kPadConfirm | 0x0002, 0x0002);  // down and confirm in one frame
  EXPECT_EQ(list_step(kHeader, 0, kCursorWord), 1u);
  EXPECT_EQ(u32(kCursorWord), static_cast<uint32_t>(game::screens::menu_list_selected(list)));
  EXPECT_EQ(u32(kCursorWord), 1u);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(kSoundCursor)}));
}

}  // namespace
}  // namespace velra::test
