// The online menu widgets: the input step over a user's pad with its order of
// tests and sounds, the widget frame's results, the focus test, the option
// value step and toggle, and the pad direction routines.
#include <set>

#include "online_screen_fixture.h"
#include "sound_probe.h"
#include "ui/screen_manager/menu_list.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

namespace on = game::online;
namespace sc = game::screens;

constexpr uint32_t kPads = 0x834A3508;
constexpr uint32_t kSoundTable = 0x83E68000;
constexpr uint32_t kWidget = 0x83E62000;
constexpr uint32_t kMenu = kWidget + 60;
constexpr uint32_t kScreen = 0x83E62400;  // the widget's topmost owner
constexpr uint32_t kPanel = 0x83E62600;   // between them
constexpr uint32_t kItems = 0x83E64000;
constexpr uint32_t kList = 0x83E64100;
constexpr uint32_t kCursor = 0x83E64200;
constexpr uint32_t kTarget = 0x83E64300;  // option target: its value byte
constexpr uint32_t kGetter = 0x82A79600;
constexpr uint32_t kSetter = 0x82A79604;
constexpr uint32_t kValidity = 0x82A79608;

constexpr uint32_t kDown = 0x2, kAccept = 0x10, kBack = 0x20;

class MenuWidgetsTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    sc::kMenuSoundTable(base) = kSoundTable;
    std::vector<uint32_t> events;
    for (uint32_t k = 8; k <= 16; k += 4) {
      put_u32(kSoundTable + k, 0x5000 + k);
      events.push_back(0x5000 + k);
    }
    probe.ready(events);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);
      put_u32(0x83426248 + 4 * k, k);
      put_u8(sc::menu_input_user(k), static_cast<uint8_t>(k));
    }
    put_u32(kTable + 84, kSlotCode + 84);
    fake(kSlotCode + 84, [this](PPCContext& c, uint8_t*) {
      slot_calls.push_back({guest::r32(c.r3), 21, c.r4});
      c.r3 = kList;
    });
    fake(kGetter, [this](PPCContext& c, uint8_t*) { c.r3 = u8(guest::r32(c.r3)); });
    fake(kSetter, [this](PPCContext& c, uint8_t*) {
      sets.push_back(static_cast<uint32_t>(c.r4));
      put_u8(guest::r32(c.r3), static_cast<uint8_t>(c.r4));
    });
    fake(kValidity, [this](PPCContext& c, uint8_t*) {
      checked.push_back(guest::r32(c.r3));
      c.r3 = rejected.count(guest::r32(c.r3)) ? 0 : 1;
    });
    make_object(kScreen);
    make_object(kPanel, kScreen);
    make_object(kWidget, kPanel);
    reset_menu();
  }
  // A vertical free-cursor list of 4 entries, 4 rows, cursor on row 1, first
  // entry 2, wrapping, idle.
  void reset_menu() {
    auto& l = sc::menu_list(base, kMenu);
    l = sc::MenuList{};
    l.rows = 4;
    l.count = 4;
    l.cursor_row = 1;
    l.highlight_row = 1;
    l.first = 2;
    l.wraps = 1;
    l.repeat_frames = 4;
    l.repeat_delay = 8;
  }
  // User 0's pad: `pressed` newly pressed this frame (low button layout).
  void press(uint32_t pressed) {
    put_u32(kPads, 0);
    put_u32(kPads + 8, pressed);
  }
  uint32_t step(uint32_t list, uint32_t slot, uint32_t cursor) {
    ctx.r3 = kMenu;
    ctx.r4 = list;
    ctx.r5 = slot;
    ctx.r6 = cursor;
    sub_82564C00(ctx, base);
    return guest::r32(ctx.r3);
  }
  void items(const std::vector<uint32_t>& kinds) {
    for (size_t i = 0; i < kinds.size(); ++i)
      put_u32(kItems + 8 * static_cast<uint32_t>(i) + 4, kinds[i]);
    put_u32(kList, kItems);
    put_u32(kList + 4, static_cast<uint32_t>(kinds.size()));
  }
  void option_range(uint32_t minimum, uint32_t slot20) {
    put_u32(kWidget + 48, kGetter);
    put_u32(kWidget + 52, kSetter);
    put_u32(kWidget + 60, minimum);
    put_u32(kWidget + 68, kValidity);
    slot_answers[{kWidget, 20}] = slot20;
  }
  void option_step(int32_t s) {
    ctx.r3 = kWidget;
    ctx.r4 = kTarget;
    ctx.r5 = guest::sign_extend(s);
    sub_825642C0(ctx, base);
  }

  SoundProbe probe{ctx, base};
  std::vector<uint32_t> sets;
  std::vector<uint32_t> checked;
  std::set<uint32_t> rejected;
};

TEST_F(MenuWidgetsTest, InputStepTestsMoveAcceptBackThenTheExtraButtonsInOrder) {
  struct Case {
    uint32_t pressed;
    uint32_t result;
  };
  // Each case takes the winner of the one before away.
  const Case cases[] = {{0xC0F2, 1},  {0xC0F0, 2},   {0xC0E0, 8},  {0xC0C0, 16},
                        {0xC080, 32}, {0xC000, 128}, {0x8000, 64}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reset_menu();
    press(c.pressed);
    put_u32(kCursor, 77);
    EXPECT_EQ(step(0, 0, kCursor), c.result);
    // The move stores the wrapped position: row 2 of the window over first
    // entry 2 of 4 is entry 0; nothing else touches the cursor.
    EXPECT_EQ(u32(kCursor), c.result == 1 ? 0u : 77u);
  }
}

TEST_F(MenuWidgetsTest, InputStepAnswersOnlyForAnActiveSlotOfTheFour) {
  put_u32(kPads + 44 * 2 + 8, kAccept);
  EXPECT_EQ(step(0, 2, 0), 2u);
  put_u32(0x83426238 + 8, 2);
  EXPECT_EQ(step(0, 2, 0), 0u) << "active word 2 is not active";
  // A slot past the four reads no word behind the array.
  put_u32(0x83426238 + 16, 1);
  EXPECT_EQ(step(0, 4, 0), 0u);
}

TEST_F(MenuWidgetsTest, AcceptChoosesAmongVisibleItemsByTheCursor) {
  items({0, 1, 0, 3, 1});
  press(kAccept);
  struct Case {
    uint32_t cursor;
    uint32_t result;
  };
  // Visible items: 1 (kind 1), 3 (kind 3), 4 (kind 1); past them the first
  // item, which is hidden (kind 0).
  const Case cases[] = {{0, 4}, {1, 2}, {2, 4}, {3, 0}, {9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    put_u32(kCursor, c.cursor);
    EXPECT_EQ(step(kList, 0, kCursor), c.result);
  }
  // Without a cursor address: (row 2 + first 3) mod 4 = 1, the kind-3 item.
  auto& l = sc::menu_list(base, kMenu);
  l.highlight_row = 2;
  l.first = 3;
  EXPECT_EQ(step(kList, 0, 0), 2u);
  // An empty list chooses nothing.
  items({});
  EXPECT_EQ(step(kList, 0, 0), 0u);
}

TEST_F(MenuWidgetsTest, EachResultPlaysItsSoundOnlyWithItsSoundBit) {
  struct Case {
    uint32_t pressed;
    uint32_t sound_bits;
    std::vector<uint32_t> cues;
  };
  const Case cases[] = {
      {kDown, 0x1, {0x500C}},   {kDown, 0xFE, {}},  {kAccept, 0x2, {0x5010}}, {kAccept, 0xFD, {}},
      {kBack, 0x8, {0x5008}},   {kBack, 0xF7, {}},  {0x40, 0x10, {0x5010}},   {0x40, 0x20, {}},
      {0x4000, 0x80, {0x5010}}, {0x4000, 0x40, {}}, {0x8000, 0x40, {0x5010}}, {0x8000, 0x80, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reset_menu();
    sc::menu_list(base, kMenu).sound_mask = c.sound_bits;
    press(c.pressed);
    step(0, 0, kCursor);
    EXPECT_EQ(probe.take_cues(), c.cues);
  }
  // A chosen kind-1 item plays the event at +8 with bit 2.
  items({1});
  sc::menu_list(base, kMenu).sound_mask = 0x4;
  press(kAccept);
  put_u32(kCursor, 0);
  EXPECT_EQ(step(kList, 0, kCursor), 4u);
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{0x5008});
}

TEST_F(MenuWidgetsTest, FrameHandsTheResultToTheCursorOrTheTopmostOwner) {
  put_u32(kWidget + 36, 3);
  // User 0's pad gives the result code of the step over the users; the
  // list's one item has the case's kind.
  struct Case {
    uint32_t pressed, kind;
    uint32_t options;
    uint32_t answer;
    uint32_t menu_result;
    bool moved;
  };
  const Case cases[] = {
      {kDown, 3, 0, 1, 4, true},    {kAccept, 3, 0, 0, 2, false}, {kBack, 3, 0, 0, 3, false},
      {0x40, 3, 0x10, 0, 0, false}, {0x40, 3, 0, 0, 4, false},    {0x80, 3, 0x10, 0, 4, false},
      {kAccept, 1, 0, 0, 4, false}, {0, 3, 0, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reset_menu();
    items({c.kind});
    press(c.pressed);
    slot_calls.clear();
    put_u32(kWidget + 140, c.options);
    put_u32(kScreen + 56, 4);
    put_u32(kPanel + 56, 4);
    EXPECT_EQ(run(sub_82563868, kWidget), c.answer);
    EXPECT_EQ(u32(kScreen + 56), c.menu_result);
    EXPECT_EQ(u32(kPanel + 56), 4u);
    EXPECT_EQ(calls_of(20).size(), c.moved ? 1u : 0u);
  }
  EXPECT_EQ(u32(kWidget + 36), 3u) << "only slot 20 moves the cursor";

  // A widget that does not take part consumes no input.
  slot_answers[{kWidget, 10}] = 0;
  press(kAccept);
  put_u32(kScreen + 56, 4);
  EXPECT_EQ(run(sub_82563868, kWidget), 0u);
  EXPECT_EQ(u32(kScreen + 56), 4u);
}

TEST_F(MenuWidgetsTest, FocusTestNeedsTheFlagAndTheTopmostOwnersFocusUnderTheWidget) {
  constexpr uint32_t kChild = 0x83E62800;
  make_object(kChild, kWidget);
  struct Case {
    uint8_t flag;
    uint32_t focus;
    uint32_t answer;
  };
  const Case cases[] = {{1, kChild, 1}, {0, kChild, 0}, {1, 0, 0}, {1, kWidget, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    object(kWidget).widget_flag = c.flag;
    object(kScreen).focus = c.focus;
    object(kPanel).focus = kChild;  // only the topmost owner's focus counts
    EXPECT_EQ(run(sub_82563A58, kWidget), c.answer);
  }
}

TEST_F(MenuWidgetsTest, OptionStepWrapsSkipsRejectedValuesAndKeepsTheValueWithoutOne) {
  rejected = {4};
  struct Case {
    uint32_t minimum, maximum;
    uint8_t start;
    int32_t step;
    std::vector<uint32_t> sets;
  };
  const Case cases[] = {
      {2, 5, 5, 1, {2}},  {2, 5, 2, -1, {5}}, {2, 5, 3, 1, {5}}, {5, 2, 3, 1, {5}},
      {2, 5, 5, -1, {3}}, {2, 5, 3, 0, {3}},  {2, 5, 4, 0, {}},  {2, 5, 9, 1, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    option_range(c.minimum, c.maximum);
    put_u8(kTarget, c.start);
    sets.clear();
    option_step(c.step);
    EXPECT_EQ(sets, c.sets);
  }

  // No value of the range accepted: one pass over it, the value stays.
  rejected = {2, 3, 4, 5};
  option_range(2, 5);
  put_u8(kTarget, 3);
  sets.clear();
  checked.clear();
  option_step(1);
  EXPECT_EQ(checked, (std::vector<uint32_t>{4, 5, 2, 3}));
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(u8(kTarget), 3u);
}

TEST_F(MenuWidgetsTest, ToggleSwitchesBetweenZeroAndTheGameLanguage) {
  option_range(0, 0);
  sub_82410800(ctx, base);
  const auto language = static_cast<uint32_t>(ctx.r3 & 0xFF);
  ASSERT_NE(language, 0u);
  put_u8(kTarget, 0);
  ctx.r3 = kWidget;
  ctx.r4 = kTarget;
  sub_82564020(ctx, base);
  put_u8(kTarget, 7);
  ctx.r3 = kWidget;
  ctx.r4 = kTarget;
  sub_82564020(ctx, base);
  EXPECT_EQ(sets, (std::vector<uint32_t>{language, 0}));
}

TEST_F(MenuWidgetsTest, DirectionsReadTheIndexedPadInItsLayout) {
  constexpr uint32_t kRecord = 0x83E65000;
  struct Case {
    uint32_t index;
    uint32_t layout;
    uint32_t bits;
    int32_t horizontal, vertical;
  };
  const Case cases[] = {
      {1, 0, 0x8 | 0x2, 1, 1}, {1, 0, 0x4 | 0x1, -1, -1},
      {1, 0, 0xF, 0, 0},       {1, 0x10000, 0x80000 | 0x10000, 1, -1},
      {1, 0x10000, 0xF, 0, 0},  // low bits do not count in the high layout
      {7, 0, 0x8, 1, 0},        // index 4 and above: the pad record 254
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const uint32_t pad = kPads + 44 * (c.index < 4 ? c.index : 254);
    put_u32(kPads + 44 * (c.index < 4 ? 254 : 1) + 16, 0);
    put_u32(kRecord + 12, c.index);
    put_u32(pad, c.layout);
    put_u32(pad + 16, c.bits);
    EXPECT_EQ(static_cast<int32_t>(run(sub_82564810, kRecord)), c.horizontal);
    EXPECT_EQ(static_cast<int32_t>(run(sub_82564910, kRecord)), c.vertical);
  }
}

TEST_F(MenuWidgetsTest, ForwardingOperationsReachTheirSlotsAndChildren) {
  run(sub_825632F8, kWidget);
  const auto active = calls_of(11);
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].object, kWidget);
  EXPECT_EQ(active[0].r4, 1u);

  std::vector<uint32_t> stepped;
  fake(on::kPerChildStep, [&](PPCContext& c, uint8_t*) { stepped.push_back(guest::r32(c.r3)); });
  constexpr uint32_t kChildren = 0x83E65100;
  put_u32(kChildren, 0x83E65200);
  put_u32(kChildren + 4, 0x83E65300);
  object(kWidget).children = kChildren;
  object(kWidget).child_count = 2;
  run(sub_82563348, kWidget);
  EXPECT_EQ(stepped, (std::vector<uint32_t>{0x83E65200, 0x83E65300}));
}

}  // namespace
}  // namespace velra::test
