// The item storage screen's per-frame handler and state machine: back and
// decide in the grid and the action menu, the answers of decide by the item's
// state, the message flow, the springs during a screen change, the highlight
// ring, the page scroll and the discard question.
#include "storage_screen_fixture.h"

namespace velra::test {
namespace {

using game::ui::UiSpring;

constexpr uint32_t kGirl = 3;
constexpr uint32_t kSprings = 0x83C0ED30;
// Group 1, position 2: index 12 of the catalogue.
constexpr uint32_t kItem = 112;

class StorageStateTest : public StorageScreenTest {
 protected:
  void SetUp() override {
    StorageScreenTest::SetUp();
    set_current(kGirl);
    screen().group = 1;
    screen().page_count = 3;
    screen().position = 2;
    put_u8(kItemCount, 5);
  }
  void frame() { handler(sub_826E0330); }
  void machine() { handler(sub_826E0588); }
  UiSpring& spring(uint32_t k) { return guest::at<UiSpring>(base, kSprings + 16 * k); }
  uint32_t state_bits(uint32_t id, uint32_t g) { return u32(0x83600000 + 4 * id) >> (2 * g) & 3; }
};

TEST_F(StorageStateTest, BackWinsOverDecideInTheGridDecideWinsInTheActionMenu) {
  set_state(kItem, kGirl, 2);  // stored for the girl
  press(kDecide | kBack);
  screen().state = 0;
  machine();
  EXPECT_EQ(game::screens::manager(base).state.get(), game::screens::kStateReturning);
  EXPECT_EQ(game::screens::manager(base).return_steps.get(), 1);
  EXPECT_EQ(screen().state.get(), 0u);
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kBackSound}));

  game::screens::manager(base).state = game::screens::kStateIdle;
  screen().state = 1;
  screen().action_cursor = 0;  // take out
  machine();
  EXPECT_EQ(screen().state.get(), 0u);
  EXPECT_EQ(state_bits(kItem, kGirl), 0u);  // out of storage
  EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), kItem);
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kTakenSound}));
}

// A taken-out type-10 item counts the girl's kept count of it (the first of
// her two bytes for item 625, the second for item 627, as the new-game
// defaults lay them out) in units of 256; with the list full nothing is
// added, but the item leaves storage all the same.
TEST_F(StorageStateTest, TakingOutAddsTheItemWithItsKeptCount) {
  auto& kept = game::records::game_state(base).type10_counts[kGirl];
  kept[0] = 5;
  kept[1] = 9;
  struct Case {
    uint16_t id, type;
    bool full;
    int16_t count;  // of the new entry 0
  };
  const Case cases[] = {{625, 10, false, 5 * 256},
                        {627, 10, false, 9 * 256},
                        {kItem, 3, false, 0},
                        {kItem, 10, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 100 + c.type + (c.full ? 1000000 : 0));
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(kGirl, k), 0xFFFF);
    if (c.full)
      for (uint32_t k = 0; k < 48; ++k) set_entry(kGirl, k, 1, 0);
    put_u16(game::vacation::kItemCatalogueIds + 2 * 12, c.id);
    put_u16(kItemRecords + 32 * c.id, c.type);
    put_u16(game::items::entry_address(kGirl, 0) + 12, 0);
    set_state(c.id, kGirl, 2);
    screen().state = 1;
    screen().action_cursor = 0;
    press(kDecide);
    machine();
    EXPECT_EQ(screen().state.get(), 0u);
    EXPECT_EQ(state_bits(c.id, kGirl), 0u);
    EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), c.full ? 1u : c.id);
    EXPECT_EQ(game::items::entry(base, kGirl, 0).count.get(), c.count);
  }
}

TEST_F(StorageStateTest, DecideAnswersByTheItemStateAndTheListCount) {
  put_text(991, u"The list is full.");
  put_text(1033, u"Not in storage: %s");
  put_text(1034, u"Never owned.");
  put_name(kItem, u"Straw hat");
  struct Case {
    uint32_t bits;  // the girl's two state bits
    uint8_t count;
    uint32_t state;
    std::u16string text;  // empty: no line
    uint32_t sound;
  };
  const Case cases[] = {
      {2, 47, 1, u"", kOpenSound},
      {2, 48, 0, u"The list is full.", kBackSound},
      {1, 5, 0, u"Not in storage: Straw hat", kBackSound},
      {0, 5, 0, u"Never owned.", kNeverSound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits * 100 + c.count);
    set_state(kItem, kGirl, c.bits);
    put_u8(kItemCount, c.count);
    screen().state = 0;
    put_u32(kLine, 0);
    put_u32(game::ui::kLayers + 232 * 1 + 224, 0);
    press(kDecide);
    machine();
    EXPECT_EQ(screen().state.get(), c.state);
    if (c.text.empty()) {
      EXPECT_EQ(line().text.get(), 0u);
      EXPECT_EQ(u32(game::ui::kLayers + 232 * 1 + 224), 5u);  // the action menu opened
    } else {
      EXPECT_EQ(wide(line().text), c.text);
      EXPECT_EQ(line().voice.get(), -1);
      EXPECT_EQ(line().speaker, 0xFE);
      EXPECT_EQ(u32(game::ui::kLayers + 232 * 1 + 224), 0u);
    }
    EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{c.sound}));
  }
}

// The state machine waits while a message runs and in the frame it ends, in
// which the pending mode (none: the grid) is entered; the frame count moves on.
TEST_F(StorageStateTest, AMessageHoldsTheStateMachineAndItsEndEntersThePendingMode) {
  put_f32(0x821E277C, 0.5f);
  put_f32(0x821CE558, 0.5f);
  struct Case {
    int32_t sequence;  // 0 waits (minimum frames not reached), 3 ends now, 2 idle
    uint32_t pending, state;
    bool springs_step;
    uint32_t frames;
  };
  const Case cases[] = {
      {0, 2, 4, false, 3},
      {3, 2, 2, false, 1},
      {3, 7, 0, false, 1},
      {2, 2, 4, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence * 10 + c.pending);
    entry0().state = c.sequence;
    entry0().frames = 0;
    entry0().minimum_frames = 5;
    entry0().queued = 0;
    entry0().read_index = 0;
    screen().state = 4;  // a timed half that does not end before frame 7
    screen().pending_mode = c.pending;
    screen().frames = 2;
    spring(0) = {0.0f, 0.0f, 0.0f, 1.0f};
    put_u32(game::ui::kPopupUp, 0);
    frame();
    EXPECT_EQ(screen().state.get(), c.state);
    EXPECT_EQ(screen().frames.get(), c.frames);
    EXPECT_EQ(float{spring(0).position} != 0.0f, c.springs_step);
    EXPECT_EQ(u32(game::ui::kPopupUp), c.state == 2 ? 1u : 0u);  // the yes/no pop-up
  }
}

TEST_F(StorageStateTest, DuringAScreenChangeTheSpringsStepButNoInputIsRead) {
  put_f32(0x821E277C, 0.5f);   // stiffness
  put_f32(0x821CE4A4, 0.25f);  // damping
  put_f32(0x821CE558, 0.5f);   // time step
  put_u32(0x821CE4C8, 0x3F400000);
  for (int32_t mode : {game::screens::kStateChanging, game::screens::kStateReturning}) {
    SCOPED_TRACE(mode);
    game::screens::manager(base).state = mode;
    spring(9) = {0.0f, 0.5f, 0.0f, 1.0f};
    spring(10) = {0.0f, 0.5f, 0.0f, 1.0f};  // not a highlight slot
    press(kBack);
    screen().state = 0;
    machine();
    // d = 0.125, a = 1 x 0.5 - d, v = a x 0.5 + 0.5, value = v x 0.5.
    EXPECT_EQ(float{spring(9).acceleration}, 0.375f);
    EXPECT_EQ(float{spring(9).velocity}, 0.6875f);
    EXPECT_EQ(float{spring(9).position}, 0.34375f);
    EXPECT_EQ(float{spring(10).position}, 0.0f);
    EXPECT_EQ(f32(0x82C0AB50), 0.25f);
    EXPECT_EQ(u32(0x82C0AB54), 0x3F400000u);
    EXPECT_EQ(game::screens::manager(base).state.get(), mode);
    EXPECT_TRUE(sound.take_cues().empty());
  }
}

// Moves within the page: the target row is freed from every slot first, the
// next ring slot takes it; the eleventh move reuses slot 1 and frees its row.
TEST_F(StorageStateTest, MovesWithinThePageWalkTheHighlightRing) {
  put_f32(0x82194838, 0.25f);
  ctx.r3 = kRecord;
  ctx.r4 = 0;
  sub_826E1468(ctx, base);  // slot 0 on row 0
  screen().state = 0;
  press(kRight);
  const uint32_t from[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13};
  for (uint32_t p : from) {
    screen().position = static_cast<uint16_t>(p);
    machine();
    ASSERT_EQ(screen().position.get(), p + 1);
  }
  EXPECT_EQ(screen().newest_slot, 1);
  EXPECT_EQ(screen().cell_slots[0], 0xFF);  // slot 0 left row 0 for row 13
  EXPECT_EQ(screen().cell_slots[1], 0xFF);
  EXPECT_EQ(screen().cell_slots[2], 2);
  EXPECT_EQ(screen().cell_slots[11], 9);
  EXPECT_EQ(screen().cell_slots[13], 0);
  EXPECT_EQ(screen().cell_slots[14], 1);
  EXPECT_EQ(screen().slot_cells[0], 13);
  EXPECT_EQ(screen().slot_cells[1], 14);
  EXPECT_EQ(float{spring(1).position}, 0.25f);
  EXPECT_EQ(float{spring(1).target}, 1.0f);
  EXPECT_EQ(sound.take_cues(), std::vector<uint32_t>(11, kMoveSound));

  // Back onto a row another slot holds: that slot lets it go.
  screen().position = 13;
  screen().slot_cells[5] = 14;
  screen().cell_slots[14] = 5;
  machine();
  EXPECT_EQ(screen().slot_cells[1], 0xFF);
  EXPECT_EQ(screen().slot_cells[5], 0xFF);
  EXPECT_EQ(screen().slot_cells[2], 14);
  EXPECT_EQ(screen().cell_slots[14], 2);
}

// A move that needs a page scroll only stores its target; the position, the
// page and the highlight follow in the second half, on the 7th frame after.
TEST_F(StorageStateTest, APageScrollLandsOnItsTargetInTheSecondHalf) {
  put_u8(0x82BF6DDC, 0);
  put_u8(0x82BF6DDD, 210);
  screen().state = 0;
  screen().position = 19;  // last cell of page 0
  press(0x02);             // down
  frame();
  EXPECT_EQ(screen().state.get(), 3u);
  EXPECT_EQ(screen().target_position.get(), 23u);
  EXPECT_EQ(screen().position.get(), 19u);
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kPageSound}));
  press(0);
  for (int k = 1; k <= 6; ++k) frame();
  EXPECT_EQ(screen().state.get(), 3u);
  EXPECT_EQ(screen().transition, 180);
  frame();
  EXPECT_EQ(screen().state.get(), 4u);
  EXPECT_EQ(screen().transition, 210);
  EXPECT_EQ(screen().position.get(), 23u);
  EXPECT_EQ(screen().page, 1);
  EXPECT_EQ(screen().saved_pages[1], 1);
  EXPECT_EQ(screen().slot_cells[0], 3);
  EXPECT_EQ(screen().cell_slots[3], 0);
}

TEST_F(StorageStateTest, TheDiscardQuestionClearsOnlyTheGirlsStorageBit) {
  put_text(1024, u"Discard %s?");
  put_name(kItem, u"Parasol");
  set_state(kItem, kGirl, 3);
  set_state(kItem, kGirl + 1, 2);
  screen().state = 1;
  screen().action_cursor = 1;
  press(kDecide);
  machine();
  EXPECT_EQ(wide(kBuffer), u"Discard Parasol?");
  EXPECT_EQ(screen().pending_mode.get(), 2u);
  EXPECT_EQ(entry0().keep_window, 1);
  EXPECT_EQ(entry0().wait_mode, 0);
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kOpenSound}));

  // Yes: answer 1 highlighted and confirmed.
  switch_to(2);
  put_u8(0x833B9390, 1);
  machine();
  EXPECT_EQ(screen().state.get(), 0u);
  EXPECT_EQ(state_bits(kItem, kGirl), 1u);      // the seen bit stays
  EXPECT_EQ(state_bits(kItem, kGirl + 1), 2u);  // another girl's storage stays
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kDiscardSound}));

  // No: back to the action menu on the discard line.
  switch_to(1);
  screen().action_cursor = 1;
  switch_to(2);
  put_u8(0x833B9390, 0);
  machine();
  EXPECT_EQ(screen().state.get(), 1u);
  EXPECT_EQ(screen().action_cursor, 1);
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kOpenSound}));
}

}  // namespace
}  // namespace velra::test
