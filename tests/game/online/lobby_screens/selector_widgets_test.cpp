// The online selector widgets: the grid walk of the three layouts, the
// value stepper's bounds, the two-entry list selector's user, the menu step
// over the users, apply and revert, and the two-slot test.
#include <set>
#include <vector>

#include "online_screen_fixture.h"
#include "sound_probe.h"
#include "ui/screen_manager/menu_list.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kSoundTable = 0x83E68000;
constexpr uint32_t kCursorCue = 0x6444, kDecideCue = 0x6448, kCancelCue = 0x6452;
constexpr uint32_t kTop = 0x83E62000;
constexpr uint32_t kParent = 0x83E62200;
constexpr uint32_t kNode = 0x83E62400;
constexpr uint32_t kItems = 0x83E63000;  // grid item i at + 0x40 i
constexpr uint32_t kPad = 0x834A3508;
constexpr uint32_t kGetter = 0x82A79600, kSetter = 0x82A79604;
constexpr uint32_t kDown = 2, kUp = 1, kRight = 8, kLeft = 4;

class SelectorWidgetsTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    game::screens::kMenuSoundTable(base) = kSoundTable;
    put_u32(kSoundTable + 444, kCursorCue);
    put_u32(kSoundTable + 448, kDecideCue);
    put_u32(kSoundTable + 452, kCancelCue);
    probe.ready({kCursorCue, kDecideCue, kCancelCue});
    make_object(kTop);
    make_object(kParent, kTop);
    make_object(kNode, kParent);
    for (uint32_t i = 0; i < 8; ++i) {
      make_object(kItems + 0x40 * i, kNode);
      put_u32(kNode + 40 + 4 * i, kItems + 0x40 * i);
    }
    put_u32(on::kActivePadIndex, 0);
    fake(kGetter, [this](PPCContext& c, uint8_t*) { c.r3 = values[guest::r32(c.r3)]; });
    fake(kSetter, [this](PPCContext& c, uint8_t*) { values[guest::r32(c.r3)] = guest::r32(c.r4); });
    // Slot 21 passes no item list on; users 0-3 read pads 0-3.
    put_u32(kTable + 84, kSlotCode + 84);
    fake(
        kSlotCode + 84, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426248 + 4 * k, k);
      put_u8(game::screens::menu_input_user(k), static_cast<uint8_t>(k));
    }
  }
  void hold(uint32_t bits) { put_u32(kPad + 16, bits); }
  // The objects that were told they gained the focus (slot 8), in order.
  std::vector<uint32_t> focus_gained() const {
    std::vector<uint32_t> out;
    for (const SlotCall& c : calls_of(8)) out.push_back(c.object);
    return out;
  }
  // A stepper or apply/revert node: its getter and setter (over the grid's
  // items 2 and 3).
  void value_routines() {
    put_u32(kNode + 48, kGetter);
    put_u32(kNode + 52, kSetter);
  }

  SoundProbe probe{ctx, base};
  std::map<uint32_t, uint32_t> values;
};

TEST_F(SelectorWidgetsTest, GridWalksByRowsAndSkipsItemsThatRefuseTheCursor) {
  using Step = void (*)(PPCContext&, uint8_t*);
  struct Case {
    Step step;
    uint32_t from, held;
    std::set<uint32_t> refusing;
    uint32_t to;  // == from: no move
  };
  const Case cases[] = {
      // Seven: a single item at 0 and 7, rows 1-2, 3-4, 5-6.
      {sub_82564090, 0, kDown, {}, 1},
      {sub_82564090, 0, kDown | kRight, {}, 2},
      {sub_82564090, 1, kDown, {}, 3},
      {sub_82564090, 2, kDown, {}, 4},
      {sub_82564090, 1, kDown | kRight, {}, 4},
      {sub_82564090, 3, kRight, {}, 4},
      {sub_82564090, 4, kLeft, {}, 3},
      {sub_82564090, 0, kRight, {}, 0},
      {sub_82564090, 7, kLeft, {}, 7},
      {sub_82564090, 5, kDown, {}, 7},
      {sub_82564090, 6, kDown, {}, 7},
      {sub_82564090, 7, kDown, {}, 0},
      {sub_82564090, 0, kUp, {}, 7},
      {sub_82564090, 7, kUp, {}, 5},
      {sub_82564090, 7, kUp | kRight, {}, 6},
      {sub_82564090, 4, 0, {}, 4},
      // A refused row is passed over in the same direction.
      {sub_82564090, 1, kDown, {3}, 5},
      // Three: 0 on top, one row, 3 at the bottom.
      {sub_82563CE0, 3, kDown, {}, 0},
      {sub_82563CE0, 0, kUp, {}, 3},
      {sub_82563CE0, 1, kDown, {}, 3},
      // Six: no bottom item; up from 0 lands on 6 and goes on to 5.
      {sub_825645F0, 0, kUp, {}, 5},
      {sub_825645F0, 5, kDown, {}, 0},
      // The only other item of a row refuses: back to the start, no move.
      {sub_825645F0, 3, kRight, {4}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << &c - cases << ": " << c.from << " -> " << c.to);
    slot_calls.clear();
    slot_answers.clear();
    for (uint32_t r : c.refusing) slot_answers[{kItems + 0x40 * r, 10}] = 0;
    put_u8(kNode + 36, static_cast<uint8_t>(c.from));
    hold(c.held);
    EXPECT_EQ(run(c.step, kNode), c.to != c.from ? 1u : 0u);
    std::vector<uint64_t> selected;
    for (const SlotCall& s : calls_of(20)) selected.push_back(s.r4);
    EXPECT_EQ(selected, c.to != c.from ? std::vector<uint64_t>{c.to} : std::vector<uint64_t>{});
    EXPECT_EQ(probe.take_cues(),
              c.to != c.from ? std::vector<uint32_t>{kCursorCue} : std::vector<uint32_t>{});
  }
}

TEST_F(SelectorWidgetsTest, GridWalkThroughRefusingItemsEndsWithoutASelection) {
  // Every item refuses: the walk from 1 goes round to where it began.
  for (uint32_t i = 0; i < 8; ++i) slot_answers[{kItems + 0x40 * i, 10}] = 0;
  put_u8(kNode + 36, 1);
  hold(kDown);
  EXPECT_EQ(run(sub_82564090, kNode), 0u);
  EXPECT_TRUE(calls_of(20).empty());
}

TEST_F(SelectorWidgetsTest, ValueStepperWrapsBetweenBoundsGivenInEitherOrder) {
  constexpr uint32_t kTarget = 0x83E64000;
  value_routines();
  struct Case {
    uint32_t slot20, word60, value;
    int32_t dir;
    uint32_t expected;
  };
  const Case cases[] = {
      {2, 4, 3, 1, 4},  {2, 4, 4, 1, 2},  {4, 2, 4, 1, 2},  // hi wraps to lo, bounds swapped
      {2, 4, 2, -1, 4}, {4, 2, 3, -1, 2}, {2, 4, 3, 0, 3},
      {2, 4, 9, -1, 8},  // a value outside moves towards the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    slot_answers[{kNode, 20}] = c.slot20;
    put_u32(kNode + 60, c.word60);
    values[kTarget] = c.value;
    ctx.r3 = kNode;
    ctx.r4 = kTarget;
    ctx.r5 = guest::sign_extend(c.dir);
    sub_82564388(ctx, base);
    EXPECT_EQ(values[kTarget], c.expected);
  }
}

TEST_F(SelectorWidgetsTest, TwoEntryListSelectorStepsUserZeroOnlyAndNeedsTheFlagForCode16) {
  constexpr uint32_t kActive = 0x83426238;
  for (uint32_t k = 0; k < 4; ++k) put_u32(kActive + 4 * k, 1);
  struct Case {
    uint32_t pad, pressed, flags, top_result;
  };
  const Case cases[] = {
      {0, 0x10, 0, 2},     // user 0 chooses
      {1, 0x10, 0, 4},     // user 1 is not asked
      {0, 0x20, 0, 3},     // back
      {0, 0x40, 0, 4},     // code 16 without the flag
      {0, 0x40, 0x10, 0},  // and with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    for (uint32_t k = 0; k < 4; ++k) put_u32(kPad + 44 * k + 8, 0);
    put_u32(kPad + 44 * c.pad + 8, c.pressed);
    put_u32(kNode + 136, c.flags);
    put_u32(kTop + 56, 4);
    EXPECT_EQ(run(sub_82563B30, kNode), 0u);
    EXPECT_EQ(u32(kTop + 56), c.top_result);
  }
}

TEST_F(SelectorWidgetsTest, MenuStepOverUsersTriesAllFromMinusOneOrTheNamedUser) {
  constexpr uint32_t kActive = 0x83426238, kUserWord = 0x83E64100, kSelection = 0x83E64104;
  constexpr uint32_t kMenu = 0x83E64200;
  for (uint32_t k = 0; k < 4; ++k) put_u32(kActive + 4 * k, 1);
  put_u32(kPad + 44 * 2 + 8, 0x20);  // user 2 presses back
  auto step = [&](uint32_t word_address) {
    ctx.r3 = kMenu;
    ctx.r4 = 0;
    ctx.r5 = word_address;
    ctx.r6 = kSelection;
    sub_82564B68(ctx, base);
    return guest::r32(ctx.r3);
  };
  put_u32(kUserWord, 0xFFFFFFFF);
  EXPECT_EQ(step(kUserWord), 8u);
  EXPECT_EQ(u32(kUserWord), 2u) << "the user who answered";
  put_u32(kUserWord, 1);
  EXPECT_EQ(step(kUserWord), 0u) << "only user 1 asked";
  EXPECT_EQ(step(0), 8u);
}

TEST_F(SelectorWidgetsTest, ApplyAndRevertCopyTheValueAndGiveTheFocusToTheParent) {
  constexpr uint32_t kA = 0x83E64000, kB = 0x83E64010;
  value_routines();
  put_u32(kNode + 40, kA);
  put_u32(kNode + 44, kB);
  values[kA] = 7;
  values[kB] = 3;
  EXPECT_EQ(run(sub_82564438, kNode), 1u);
  EXPECT_EQ(values[kB], 7u);
  // The tree's top now holds the parent as its focus, and the parent was told.
  EXPECT_EQ(u32(kTop + 40), kParent);
  EXPECT_EQ(focus_gained(), std::vector<uint32_t>{kParent});
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{kDecideCue});

  put_u32(kTop + 40, 0);
  slot_calls.clear();
  values[kB] = 5;
  EXPECT_EQ(run(sub_825644E8, kNode), 1u);
  EXPECT_EQ(values[kA], 5u);
  EXPECT_EQ(u32(kTop + 40), kParent);
  EXPECT_EQ(focus_gained(), std::vector<uint32_t>{kParent});
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{kCancelCue});
}

TEST_F(SelectorWidgetsTest, TestAsksSlotSevenOnlyWhenSlotSixIsFalse) {
  for (uint32_t s : {6u, 7u}) {
    put_u32(kTable + 4 * s, kSlotCode + 4 * s);
    fake(kSlotCode + 4 * s, [this, s](PPCContext& c, uint8_t*) {
      slot_calls.push_back({guest::r32(c.r3), s, 0});
      const auto it = slot_answers.find({guest::r32(c.r3), s});
      c.r3 = it != slot_answers.end() ? it->second : 0;
    });
  }
  struct Case {
    uint32_t takes, six, seven, result;
    size_t sevens;
  };
  const Case cases[] = {{1, 1, 0, 1, 0}, {1, 0, 1, 1, 1}, {1, 0, 0, 0, 1}, {0, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    slot_calls.clear();
    slot_answers[{kNode, 10}] = c.takes;
    slot_answers[{kNode, 6}] = c.six;
    slot_answers[{kNode, 7}] = c.seven;
    EXPECT_EQ(run(sub_82563CD8, kNode), c.result);
    EXPECT_EQ(calls_of(7).size(), c.sevens);
  }
}

TEST_F(SelectorWidgetsTest, OpeningAListSelectorLaysOutItsEntriesAndTakesThePendingFlags) {
  struct Case {
    void (*open)(PPCContext&, uint8_t*);
    uint32_t entries, menu, flags;
  };
  const Case cases[] = {{sub_825637F0, 3, 60, 140}, {sub_82563AB8, 2, 56, 136}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    slot_calls.clear();
    guest::fill_guest(base, kNode + 36, 0, 120);
    put_u32(kNode + c.flags + 4, 0x030);
    put_f32(kNode + 40 + 4 * c.entries + 4, 96.0f);  // the width
    run(c.open, kNode);
    ASSERT_EQ(calls_of(20).size(), 1u);
    EXPECT_EQ(calls_of(20)[0].r4, 0u) << "entry 0 selected";
    EXPECT_EQ(u16(kNode + c.menu + 52), c.entries);
    EXPECT_EQ(u8(kNode + c.menu + 20), c.entries);
    EXPECT_EQ(f32(kNode + c.menu + 28), 96.0f) << "the layout's width";
    // The flag word is the menu record's sound word, which the layout sets;
    // the pending flags are added to what it holds then.
    EXPECT_EQ(u32(kNode + c.flags) & 0x30, 0x30u);
  }
}

TEST_F(SelectorWidgetsTest, SelectingMovesTheTreesFocusToTheItem) {
  run(sub_82563A10, kNode, 2);
  EXPECT_EQ(u32(kNode + 36), 2u);
  // The focus word of the tree's top names the item, which was told.
  EXPECT_EQ(u32(kTop + 40), kItems + 0x40 * 2);
  EXPECT_EQ(focus_gained(), std::vector<uint32_t>{kItems + 0x40 * 2});
  slot_calls.clear();
  run(sub_82563F10, kNode, 0x105);  // the low byte
  EXPECT_EQ(u8(kNode + 36), 5u);
  EXPECT_EQ(u32(kTop + 40), kItems + 0x40 * 5);
  EXPECT_EQ(focus_gained(), std::vector<uint32_t>{kItems + 0x40 * 5});
  ASSERT_EQ(calls_of(9).size(), 1u);
  EXPECT_EQ(calls_of(9)[0].object, kItems + 0x40 * 2) << "the old focus was told it lost it";
}

}  // namespace
}  // namespace velra::test
