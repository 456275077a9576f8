// The item storage screen's set-up and close handlers: the grid layout's
// whole coordinates, the groups' page counts, the first state, the preview
// rectangle, the dialogue window opened only when it is not up, and the
// closes that leave a closing window alone.
#include "storage_screen_fixture.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

// Calls the storage screen's set-up, reset and close handlers one at a time on planted guest
// memory and reads back what they leave there. The fixture puts a layout block, a rectangle
// element and three group counts behind the guest addresses that set-up reads. Each test then goes
// through run(), which passes the manager and the record, and checks the screen record, the window
// records and some global words. Several fields first get values the handler would not leave, so a
// skipped write shows as a failure.
constexpr uint32_t kBlocks = 0x50700000, kBlock = 0x50700100;
constexpr uint32_t kRect = 0x50700200, kRectElement = 0x50700300;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kActionWindow = 0x833B955C;
constexpr uint32_t kFadeDuration = 0x83971630;

class StorageSetUpTest : public StorageScreenTest {
 protected:
  void SetUp() override {
    StorageScreenTest::SetUp();
    put_u8(game::screens::kScreenManager, 0x55);  // no opening layout entry to load
    put_u32(0x82C08A60, kBlocks);
    // Set-up reaches the block in two hops: the global word gives kBlocks, and the word 192 bytes
    // into that gives kBlock, the address later expected in layout_block.
    put_u32(kBlocks + 192, kBlock);
    // The fractions tell cutting from rounding: 70000.7 becomes 70000 and then 70000 - 65536 =
    // 4464, while -3.9 becomes -3 and not -4.
    put_f32(kBlock + 4, 70000.7f);
    put_f32(kBlock + 8, -3.9f);
    put_u32(0x82C08E90, kRect);
    put_u32(kRect + 8, kRectElement);
    // The negative entry checks the sign: -12 is stored as 0xFFF4 and has to come out as -12.0,
    // not as 65524.0.
    const int16_t rect[4] = {-12, 40, 300, 7};
    for (uint32_t k = 0; k < 4; ++k)
      put_u16(kRectElement + 8 + 2 * k, static_cast<uint16_t>(rect[k]));
    // The counts sit at the edges of a 20-cell page: 20 items still fit one page and the 21st
    // needs a second.
    const uint16_t counts[3] = {0, 20, 21};
    for (uint32_t g = 0; g < 3; ++g) put_u16(game::vacation::kItemCatalogue + 4 * g + 2, counts[g]);
  }
  // Both argument registers are loaded on every call because the handler's result comes back in
  // r3, over the manager's address.
  void run(PPCFunc* f) {
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kRecord;
    f(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  game::ui::UiWindow& window(uint32_t a) { return guest::at<game::ui::UiWindow>(base, a); }
};

TEST_F(StorageSetUpTest, SetUpEntersTheGridOnPageZeroOfGroupZero) {
  // Leftovers of an earlier visit, which set-up has to clear.
  for (uint32_t k = 0; k < 20; ++k) screen().cell_factors[k] = 77;
  screen().state = 4;
  screen().position = 9;
  run(sub_826DFFB8);
  EXPECT_EQ(u16(kBlock), 24);
  EXPECT_EQ(u16(kBlock + 2), 0x402);
  EXPECT_EQ(f32(kBlock + 4), 4464.0f);  // 70000 cut to its low 16 bits
  EXPECT_EQ(f32(kBlock + 8), -3.0f);
  EXPECT_EQ(bytes(kBlock + 20, 4), (std::vector<uint8_t>{0, 4, 5, 20}));
  const game::vacation::StorageScreenRecord& s = screen();
  EXPECT_EQ(s.state.get(), 0u);
  EXPECT_EQ(s.pending_mode.get(), 7u);
  EXPECT_EQ(s.frames.get(), 0u);
  EXPECT_EQ(s.transition, 0xFF);
  EXPECT_EQ(s.layout_block.get(), kBlock);
  EXPECT_EQ(s.position.get(), 0u);
  EXPECT_EQ(s.group, 0);
  EXPECT_EQ(s.group_count, 3);
  const uint16_t counts[3] = {0, 20, 21};
  const uint8_t pages[3] = {1, 1, 2};  // an empty group has one page
  for (uint32_t g = 0; g < 3; ++g) {
    EXPECT_EQ(s.item_counts[g].get(), counts[g]);
    EXPECT_EQ(s.page_counts[g], pages[g]);
    EXPECT_EQ(s.saved_pages[g], 0);
  }
  EXPECT_EQ(s.page_count, 1);
  for (uint32_t k = 0; k < 20; ++k) EXPECT_EQ(s.cell_factors[k].get(), 0);
  // Slots and cells point at each other, so both directions must agree; 0xFF marks a cell that no
  // slot holds.
  EXPECT_EQ(s.slot_cells[0], 0);
  EXPECT_EQ(s.cell_slots[0], 0);
  EXPECT_EQ(s.cell_slots[1], 0xFF);
  EXPECT_EQ(u8(game::ui::kPauseByte), 1);
  EXPECT_EQ(u32(kFadeDuration), 30u);
  EXPECT_EQ(f32(0x82E54024), -12.0f);
  EXPECT_EQ(f32(0x82E54028), 40.0f);
  EXPECT_EQ(f32(0x82E5402C), 300.0f);
  EXPECT_EQ(f32(0x82E54030), 7.0f);
  EXPECT_EQ(game::ui_text::dialogue_stack(base).max_lines, 2)
      << "the dialogue window is laid out for two lines";

  // The reset handler lets the pause go again.
  put_u8(0x83971634, 1);
  run(sub_826E0568);
  EXPECT_EQ(u8(game::ui::kPauseByte), 0);
  EXPECT_EQ(u8(0x83971634), 0);
}

TEST_F(StorageSetUpTest, SetUpOpensTheDialogueWindowOnlyWhenItIsNotUp) {
  for (uint32_t state : {0u, 1u, 2u, 5u}) {
    SCOPED_TRACE(state);
    window(kDialogueWindow).state = state;
    // 0xFFFF is a marker: it survives while the window counts as up (states 1 and 2), and opening
    // the window replaces it with 8.
    window(kDialogueWindow).frames = 0xFFFF;
    run(sub_826DFFB8);
    const bool up = state == 1 || state == 2;
    EXPECT_EQ(window(kDialogueWindow).frames.get(), up ? 0xFFFF : 8);
  }
}

TEST_F(StorageSetUpTest, CloseLeavesAClosingWindowAlone) {
  constexpr uint32_t kActionClose = 0x82A72000, kDialogueClose = 0x82A72100;
  std::vector<uint32_t> closed;
  // The two callbacks record different registers: the dialogue window's argument, the word planted
  // at +12, is looked for in r4. The single entry 0x1234 thus proves that only the dialogue
  // callback ran.
  fake(kActionClose, [&closed](PPCContext& c, uint8_t*) { closed.push_back(guest::r32(c.r3)); });
  fake(kDialogueClose, [&closed](PPCContext& c, uint8_t*) { closed.push_back(guest::r32(c.r4)); });
  put_u32(0x833B9774 + 8, kActionClose);
  put_u32(0x833BC464 + 8, kDialogueClose);
  put_u32(0x833BC464 + 12, 0x1234);
  window(kActionWindow).state = 4;  // closing already
  window(kDialogueWindow).state = 2;
  run(sub_826E03F0);
  EXPECT_EQ(closed, (std::vector<uint32_t>{0x1234}));
  EXPECT_EQ(window(kActionWindow).state.get(), 4u);
  EXPECT_EQ(window(kDialogueWindow).state.get(), game::ui::kWindowClosing);
  EXPECT_EQ(u32(kFadeDuration), 1u);
  EXPECT_EQ(u16(0x839715EC), 0xFFFF);
}

}  // namespace
}  // namespace velra::test
