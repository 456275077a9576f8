// The item screen's command execution: the mood items, the item packs and
// their limit of 48 entries, the refusals and confirmations of using and
// discarding, the girls' own commands and the direct return to browsing.
#include "item_state_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEntry = 0x50400000;  // the chosen command list entry
constexpr uint32_t kSlot = 3;
constexpr uint16_t kId = 40;

class ItemCommandTest : public ItemScreenTest {
 protected:
  void SetUp() override {
    ItemScreenTest::SetUp();
    set_lists({{5, kSlot}});
    point_at(0, 1);
    screen().state = 17;
    put_name(kId, u"Hat");
  }
  void run(uint16_t code, uint16_t id = kId) {
    put_u16(kEntry + 2, code);
    ctx.r3 = kRecord;
    ctx.r4 = id;
    ctx.r5 = kEntry;
    sub_826E8DC0(ctx, base);
  }
};

// Types 7 and 8 set the girl's mood byte (it is not added to) to +2 and -2,
// +1 and -1 in the last slot of the day; the item is used up and shown.
TEST_F(ItemCommandTest, MoodItemsSetTheMoodByDayTime) {
  struct Case {
    uint16_t type;
    int8_t slot_counter;
    int8_t mood;
  };
  for (const Case c : {Case{7, 5, 2}, Case{8, 5, -2}, Case{7, 7, 1}, Case{8, 7, -1}, Case{7, -1, 2},
                       Case{9, 7, 5}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " slot " << int{c.slot_counter});
    give(kSlot, kId, 0, c.type);
    girl(kGirl).byte272 = 5;
    set_slot(c.slot_counter);
    screen().state = 17;
    put_u16(0x839715EC, 0xFFFF);
    sounds();
    run(0x0102);
    EXPECT_EQ(static_cast<int8_t>(girl(kGirl).byte272), c.mood);
    EXPECT_EQ(screen().state.get(), 4u);
    EXPECT_EQ(item(kSlot).id.get(), 0xFFFF);  // used up
    EXPECT_EQ(u16(0x839715EC), kId);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{264});
  }
}

// A pack whose items would take the girl's list above 48 entries is refused
// with a message and stays; 48 exactly is taken; the last pack (705) is
// never refused.
TEST_F(ItemCommandTest, PacksAboveFortyEightEntriesAreRefused) {
  put_u32(0x82BF5C64, 697);  // pack 697 holds range 0 of record 0: three items
  put_u32(0x82BF4F80 + 0, 200);
  put_u32(0x82BF4F80 + 4, 3);
  put_u32(0x82BF4F80 + 8, 1);
  put_row(0x82E5EC04, u"No room for %s");
  struct Case {
    uint16_t id;
    uint8_t count;
    bool refused;
  };
  for (const Case c : {Case{697, 46, true}, Case{697, 45, false}, Case{705, 47, false}}) {
    SCOPED_TRACE(testing::Message() << "pack " << c.id << " count " << int{c.count});
    give(kSlot, c.id, 0, 1);
    put_name(c.id, u"Pack");
    put_u8(0x834A3AC6, c.count);
    screen().state = 17;
    put_wide(kBuffer, u"-");
    run(0x010B, c.id);
    if (c.refused) {
      EXPECT_EQ(wide(kBuffer), u"No room for Pack");
      EXPECT_EQ(screen().next_state.get(), 4u);
      EXPECT_EQ(screen().state.get(), 17u);
      EXPECT_EQ(item(kSlot).id.get(), c.id);
    } else {
      EXPECT_EQ(wide(kBuffer), u"-");
      EXPECT_EQ(screen().state.get(), 4u);
      EXPECT_EQ(item(kSlot).id.get(), 0xFFFF);
      EXPECT_EQ(u16(0x839715EC), c.id);
    }
  }
}

// Using or discarding: a worn item (kind 2) is refused with a message back
// to browsing; an item the girl has recorded is used without a question;
// discarding asks, naming the girl an item is reserved for unless it is the
// current girl's own.
TEST_F(ItemCommandTest, UseAndDiscardMessages) {
  put_wide(0x823E79CC, u"Worn: %s");
  put_wide(0x823E79F4, u"Wearing %s");
  put_row(0x82E5EBE0, u"Use %s");
  put_row(0x82E5EAE4, u"Record %s?");
  put_row(0x82E5EB08, u"Discard %s?");
  put_row(0x82E5EB2C, u"Discard %s's?");
  put_girl_name(3, u"Ayla");
  put_girl_name(kGirl, u"Own");
  struct Case {
    uint16_t code;
    uint8_t kind;
    bool recorded;
    const char16_t* text;
    uint32_t next;
  };
  for (const Case c :
       {Case{0x0200, 2, true, u"Worn: Hat", 4}, Case{0x0200, 0, true, u"Use Hat", 4},
        Case{0x0200, 0, false, u"Record Hat?", 18}, Case{0x0400, 2, false, u"Wearing Hat", 4},
        Case{0x0400, 13, false, u"Discard Ayla's?", 18},
        Case{0x0400, 12, false, u"Discard Hat?", 18},
        Case{0x0400, 0, false, u"Discard Hat?", 18}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " kind " << int{c.kind});
    give(kSlot, kId, c.kind, 2);
    set_state(kId, kGirl, c.recorded ? 2 : 0);
    screen().state = 17;
    sounds();
    run(c.code);
    EXPECT_EQ(wide(kBuffer), c.text);
    EXPECT_EQ(screen().next_state.get(), c.next);
    EXPECT_EQ(u8(0x834BC956), c.next == 4 ? 1 : 0);  // only the question waits for an answer
    EXPECT_EQ(screen().state.get(), 17u);
    EXPECT_EQ(item(kSlot).id.get(), kId);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{252});
  }
}

// A girl's own command sets the kind of her table row with the code on a
// type-16 item; an item of another type is refused and keeps its kind.
TEST_F(ItemCommandTest, GirlCommandsSetTheKindOfTypeSixteenItems) {
  constexpr uint32_t kTable = 0x50410000;
  put_u8(0x82AAA16C + kGirl, 3);
  put_u32(0x82AA9DC4 + 4 * kGirl, kTable);
  const uint32_t rows[3][2] = {{0x2003, 6}, {0x2001, 4}, {0x2001, 9}};  // {code, kind}
  for (uint32_t k = 0; k < 3; ++k) {
    put_u32(kTable + 8 * k, rows[k][0]);
    put_u8(kTable + 8 * k + 6, static_cast<uint8_t>(rows[k][1]));
  }
  put_u32(kTable + 8 * 3, 0x2002);  // past the girl's count
  struct Case {
    uint16_t code;
    uint16_t type;
    uint8_t kind;
    uint32_t sound;
  };
  for (const Case c : {Case{0x2001, 16, 4, 264}, Case{0x2003, 16, 6, 264}, Case{0x2001, 15, 1, 276},
                       Case{0x2002, 16, 1, 276}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " type " << c.type);
    give(kSlot, kId, 1, c.type);
    screen().state = 17;
    sounds();
    run(c.code);
    EXPECT_EQ(item(kSlot).state, c.kind);
    EXPECT_EQ(screen().state.get(), 4u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
  }
  // A row that sets kind 0 plays the other sound.
  put_u8(kTable + 6, 0);
  give(kSlot, kId, 1, 16);
  sounds();
  run(0x2003);
  EXPECT_EQ(item(kSlot).state, 0);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{268});
}

// Activating and deactivating go back to browsing without the state
// change: the entry action of browsing (girl menu choice reset) does not
// run.
TEST_F(ItemCommandTest, ActivationReturnsToBrowsingDirectly) {
  for (const uint16_t code : {uint16_t{0x0103}, uint16_t{0x0104}}) {
    SCOPED_TRACE(code);
    give(kSlot, kId, 0, 5);
    screen().state = 17;
    screen().state_frames = 9;
    put_u8(0x834BCAD9, 3);
    sounds();
    run(code);
    EXPECT_EQ(screen().state.get(), 4u);
    EXPECT_EQ(screen().state_frames.get(), 9u);
    EXPECT_EQ(u8(0x834BCAD9), 3);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{code == 0x0103 ? 264u : 268u});
  }
}

// Codes that move the screen on, and codes that do nothing.
TEST_F(ItemCommandTest, CodesThatMoveTheScreenOn) {
  give(kSlot, kId, 0, 0);
  struct Case {
    uint16_t code;
    uint32_t state;
  };
  for (const Case c : {Case{0x0105, 22}, Case{0x0108, 28}, Case{0x1000, 9}, Case{0x4001, 25},
                       Case{0x0800, 17}, Case{0x8000, 17}, Case{0x0100, 17}}) {
    SCOPED_TRACE(c.code);
    screen().state = 17;
    run(c.code);
    EXPECT_EQ(screen().state.get(), c.state);
  }
  // 0x0109 closes without an item but hands it back as the choice.
  screen().state = 17;
  run(0x0109);
  EXPECT_EQ(screen().state.get(), 23u);
  EXPECT_EQ(screen().chosen_id.get(), kId);
  EXPECT_EQ(item(kSlot).id.get(), 0xFFFF);
}

}  // namespace
}  // namespace velra::test
