// The inventory screen's set-up and return: the option bytes handed to the
// inventory, the two special choices, the matching-outfit event once per
// girl and outfit and the ways back; the dialogue close.
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

namespace s = game::screens;

// Calls the inventory screen's set-up, its return step and the dialogue close directly, without
// running the screen manager's own loop. SetUp leaves the manager idle, chose() and matching()
// prepare what the return step reads, and the outcome shows in the manager's state, next screen
// and history mode and in the event mode byte. Guest memory carries over between the cases of a
// test, so reset_manager() has to come before each step().
constexpr uint32_t kRecord = 0x83E60000;  // the inventory record
constexpr uint32_t kRemembered = 0x83974DE4;
constexpr uint32_t kEventMode = 0x839757FC;
constexpr uint32_t kGirl = 2, kPartner = 6;
constexpr uint16_t kOutfit = 120, kOtherOutfit = 130;

class VacInventoryRoutinesTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    auto& m = s::manager(base);
    m.table = 0x83E40000;  // empty entries: no routines
    m.state = s::kStateIdle;
    m.previous = 4;
    m.depth = 1;
    set_current(kGirl);
    put_u8(0x82E2D949, 1);
    set_slot(5);  // day 2, slot 1
    for (uint16_t id : {kOutfit, kOtherOutfit}) put_u16(kItemRecords + 32 * id, 2);  // outfits
  }
  void wear(uint32_t g, uint16_t id) {
    // Every entry is cleared first, so an outfit worn in an earlier case cannot still count as the
    // girl's.
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(g, k), 0xFFFF);
    set_entry(g, 0, id, 2);
  }
  // The inventory closed on command `code` with item `item` chosen.
  void chose(uint16_t code, uint16_t item) {
    put_u16(kRecord + 12, 1);
    // The code is the second halfword of the second 4-byte entry from +16, in line with the index
    // 1 written to +12.
    put_u16(kRecord + 16 + 4 + 2, code);
    put_u16(kRecord + 198, item);
    put_u8(kRecord + 261, 1);
  }
  // The matching outfit: remembered 130, now 120, the partner in 120 too.
  void matching() {
    put_u32(kRemembered, kOtherOutfit);
    wear(kGirl, kOutfit);
    set_partner(kPartner);
    wear(kPartner, kOutfit);
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void step() { ASSERT_EQ(call(sub_826DAA10, s::kScreenManager, kRecord), 1); }
  void reset_manager() {
    auto& m = s::manager(base);
    m.state = s::kStateIdle;
    m.next = 0;
    // 3 is neither of the expected results, 0 for a screen change and 2 for going back, so a step
    // that writes nothing is noticed.
    m.history_mode = 3;
    put_u8(kEventMode, 0);
  }
  bool went_back() { return s::manager(base).state.get() == s::kStateReturning; }
};

TEST_F(VacInventoryRoutinesTest, SetUpRemembersTheOutfitAndSetsTheOptionsFromStorageAtNight) {
  struct Case {
    uint8_t previous;
    int8_t counter;
    uint32_t options;
  };
  wear(kGirl, kOutfit);
  // Only the storage screen (5) together with the last of four slots (7 = 4 + 3) sets both option
  // bytes. The negative counters guard against masking: -1 & 3 and -5 & 3 are both 3, yet neither
  // counts as a last slot.
  for (const Case c :
       {Case{5, 7, 0x0101}, Case{5, 6, 0}, Case{4, 7, 0}, Case{5, -1, 0}, Case{5, -5, 0}}) {
    SCOPED_TRACE(testing::Message() << int{c.previous} << " " << int{c.counter});
    s::manager(base).previous = c.previous;
    set_slot(c.counter);
    put_u32(kRemembered, 0);
    auto& inventory = game::vacation::inventory_screen(base);
    // Neither expected value is 0xFFFF, so even the 0 must have been written by the routine.
    inventory.opening_half = 0xFFFF;
    ASSERT_EQ(call(sub_826DA938, s::kScreenManager), 1);
    // The item screen opened with the options halfword.
    EXPECT_EQ(inventory.opening_half.get(), c.options);
    EXPECT_EQ(u32(kRemembered), kOutfit);
  }
}

TEST_F(VacInventoryRoutinesTest, SpecialChoicesChangeTheScreen) {
  struct Case {
    uint16_t code, item;
    uint8_t screen, event_mode;  // screen 0: no change, back instead
  };
  // Remembered and worn outfit are equal, which keeps the matching-outfit event out of these
  // cases.
  put_u32(kRemembered, kOutfit);
  wear(kGirl, kOutfit);
  for (const Case c : {Case{261, 40, 22, 0}, Case{261, 0xFFFF, 0, 0}, Case{265, 695, 7, 5},
                       Case{265, 694, 0, 0}, Case{262, 40, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.item);
    reset_manager();
    chose(c.code, c.item);
    step();
    if (c.screen != 0) {
      EXPECT_EQ(s::manager(base).state.get(), s::kStateChanging);
      EXPECT_EQ(s::manager(base).next, c.screen);
    } else {
      EXPECT_TRUE(went_back());
    }
    EXPECT_EQ(u8(kEventMode), c.event_mode);
    EXPECT_EQ(s::manager(base).history_mode.get(), c.screen != 0 ? 0 : 2);
  }
}

// A newly worn outfit that the partner wears too starts the event once; the
// flag of the girl and the outfit keeps it from starting again.
TEST_F(VacInventoryRoutinesTest, MatchingOutfitStartsItsEventOnce) {
  matching();
  reset_manager();
  step();
  EXPECT_EQ(s::manager(base).next, 7);
  EXPECT_EQ(u8(kEventMode), 4);
  // One bit per outfit, 40 bytes per girl: outfit 120 of girl 2 is bit 0 of byte 80 + 15 = 95.
  EXPECT_EQ(u8(0x83989F05 + 40 * kGirl + kOutfit / 8) & 1u << (kOutfit % 8), 1u << (kOutfit % 8));
  // This clears the event byte but not the outfit flag, so only the flag can stop the second
  // event.
  reset_manager();
  step();
  EXPECT_TRUE(went_back());
  EXPECT_EQ(u8(kEventMode), 0);
}

TEST_F(VacInventoryRoutinesTest, MatchingOutfitNeedsEveryCondition) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"same outfit as at the opening", [&] { put_u32(kRemembered, kOutfit); }},
      {"last slot of the day", [&] { set_slot(7); }},
      {"no partner", [&] { set_partner(254); }},
      {"from the storage screen", [&] { s::manager(base).previous = 5; }},
      {"partner in another outfit", [&] { wear(kPartner, kOtherOutfit); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each change outlives its case, so the full set of conditions is restored before one of them
    // is broken. reset_manager() does not touch the previous screen, hence the separate write.
    matching();
    set_slot(5);
    s::manager(base).previous = 4;
    c.change();
    reset_manager();
    step();
    EXPECT_TRUE(went_back());
    EXPECT_EQ(u8(kEventMode), 0);
  }
}

TEST_F(VacInventoryRoutinesTest, ReturnWaitsForInputAndTheScreenChange) {
  // The event is ready to start, so an event byte that stays 0 proves the step really waited.
  matching();
  struct Case {
    uint8_t input, next;
    int32_t phase;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1, 22, 1}, Case{1, 0, 2}, Case{1, 0, 3}}) {
    SCOPED_TRACE(testing::Message() << int{c.input} << " " << int{c.next} << " " << c.phase);
    reset_manager();
    put_u8(0x82E2D949, c.input);
    // These writes must follow reset_manager(), which would set next to 0 and the state to idle
    // again.
    s::manager(base).next = c.next;
    s::manager(base).state = c.phase;
    step();
    EXPECT_EQ(s::manager(base).state.get(), c.phase);
    EXPECT_EQ(u8(kEventMode), 0);
  }
}

TEST_F(VacInventoryRoutinesTest, DialogueCloseClosesOverEightFrames) {
  auto& w = game::ui_text::dialogue_stack(base).window;
  w.state = 2;
  ASSERT_EQ(call(sub_826DAA38, s::kScreenManager), 1);
  EXPECT_EQ(w.state.get(), 4u);
  EXPECT_EQ(w.frames.get(), 8);
}

}  // namespace
}  // namespace velra::test
