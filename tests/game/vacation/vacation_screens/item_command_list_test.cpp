// The item screen's command pop-up: the commands an item gets by mode, kind,
// type, id and girl, the bound of four entries the record has room for, the
// pop-up on layer 0 with its texts, and the return to browsing without a
// command.
#include <ostream>
#include <vector>

#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
constexpr uint32_t kGirl = 2;
constexpr uint32_t kSlot = 3;  // the slot under the cursor
constexpr uint32_t kMenu = 0x83E20000;
constexpr uint32_t kTexts = 0x82F00000;  // message m's text: + 2 m
constexpr uint32_t kCommandTable = 0x83E30000;
constexpr uint32_t kOpenCallback = 0x82A79300;  // test code address

struct Command {
  uint16_t text, code;
  bool operator==(const Command&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Command& c) {
  return os << "{" << c.text << ", 0x" << std::hex << c.code << std::dec << "}";
}
using Commands = std::vector<Command>;

class ItemCommandListTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_current(kGirl);
    auto& r = screen();
    r.menu_element = kMenu;
    r.list_index = 0;
    r.selected = 0;
    r.counts[0] = 1;
    r.starts[0] = 0;
    r.ring[0] = kSlot;
    for (uint32_t t : {947u,  995u,  996u,  997u, 998u, 999u, 1000u, 1001u, 1002u, 1003u, 1004u,
                       1013u, 1014u, 1015u, 300u, 301u, 302u, 303u,  304u,  305u,  306u})
      put_u32(0x82E55B08 + 36 * t, kTexts + 2 * t);
    fake(kOpenCallback, [this](PPCContext& c, uint8_t*) {
      opened.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    put_u32(0x833B9774, kOpenCallback);
    put_u32(0x833B9780, 0x5150);
  }
  v::InventoryScreenRecord& screen() { return v::inventory_screen(base); }
  // Builds the commands of item `id` (kind `kind`, in the cursor's slot).
  Commands build(uint8_t mode, uint16_t id, uint8_t kind, uint16_t half = 0) {
    auto& r = screen();
    r.mode = mode;
    r.opening_half = half;
    r.state = 17;
    set_entry(kGirl, kSlot, id, kind);
    put_u8(kMenu + 23, 0xEE);
    call(sub_826E8580, v::kInventoryScreen, id);
    Commands out;
    for (uint32_t n = 0; n < u8(kMenu + 23) && n < 4; ++n)
      out.push_back({r.commands[n].text.get(), r.commands[n].code.get()});
    return out;
  }
  game::ui::UiLayer& layer() { return game::ui::layer(base, 0); }

  struct Opened {
    uint32_t window, argument;
  };
  std::vector<Opened> opened;
};

TEST_F(ItemCommandListTest, TheTypeGivesTheCommandsOfAnOpenedItemInModeZero) {
  // Ids from 720 on are no item class of the shop: no 0x0400 command.
  struct Case {
    const char* what;
    int16_t type;
    uint16_t id;
    uint8_t kind;
    uint16_t half;
    Commands commands;
  } const cases[] = {
      {"type 7", 7, 720, 0, 0, {{1001, 0x0102}}},
      {"type 8", 8, 720, 1, 0, {{1001, 0x0102}}},
      {"type 2 of kind 0", 2, 720, 0, 0, {{995, 0x0103}}},
      {"type 9 of kind 0", 9, 720, 0, 0, {{999, 0x0103}}},
      {"type 9 of kind 1", 9, 720, 1, 0, {{996, 0x0104}}},
      {"type 10: a second command", 10, 720, 0, 0, {{999, 0x0103}, {1015, 0x0108}}},
      {"type 10 of kind 3", 10, 720, 3, 0, {{996, 0x0104}, {1015, 0x0108}}},
      {"type 12 with byte +261", 12, 720, 0, 0x0001, {{1003, 0x0105}}},
      {"type 12 without", 12, 720, 0, 0x0000, {{1003, 0x0106}}},
      {"type 13", 13, 720, 0, 0, {{1000, 0x0107}}},
      {"type 6", 6, 720, 0, 0, {{1004, 0x0108}}},
      {"type 18 with byte +261", 18, 720, 0, 0x0001, {{1013, 0x0109}}},
      {"type 18 without", 18, 720, 0, 0x0100, {{1004, 0x010A}}},
      {"type 1, pack 700", 1, 700, 0, 0, {{1002, 0x010B}}},
      {"type 1, pack 705", 1, 705, 0, 0, {{1014, 0x010B}}},
      // Byte +260: the give command for ids up to 695 of a type other than 11.
      {"type 13 with byte +260", 13, 695, 0, 0x0100, {{1000, 0x0107}, {997, 0x0200}}},
      {"type 13, id 696: no give", 13, 696, 0, 0x0100, {{1000, 0x0107}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_item(c.id, static_cast<uint16_t>(c.type), 0xFFFF, 0);
    EXPECT_EQ(build(0, c.id, c.kind, c.half), c.commands);
    EXPECT_EQ(screen().state.get(), 17u);
  }
}

TEST_F(ItemCommandListTest, AnItemWithoutACommandGoesBackToBrowsing) {
  struct Case {
    const char* what;
    uint8_t mode;
    int16_t type;
    uint16_t id;
    uint16_t half;
  } const cases[] = {
      {"type 2 of kind 1", 0, 2, 720, 0},
      {"type 3", 0, 3, 720, 0},
      {"type 11 with byte +260", 0, 11, 720, 0x0100},
      {"type 1, id 706", 0, 1, 706, 0},
      {"mode 3: no type commands", 3, 13, 720, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_item(c.id, static_cast<uint16_t>(c.type), 0xFFFF, 0);
    layer().transition.state = game::ui::kWindowClosed;
    EXPECT_TRUE(build(c.mode, c.id, c.type == 2 ? 1 : 0, c.half).empty());
    EXPECT_EQ(u8(kMenu + 23), 0);
    EXPECT_EQ(screen().state.get(), 4u);
    EXPECT_EQ(layer().transition.state.get(), game::ui::kWindowClosed) << "no pop-up";
  }
}

TEST_F(ItemCommandListTest, UnopenedItemsTheShopsClassAndModesOneAndTwo) {
  set_item(100, 13, 0xFFFF, 0);  // ids up to 311 for every girl: the item class
  set_item(720, 13, 0xFFFF, 0);
  EXPECT_EQ(build(0, 720, 9, 0x0100), (Commands{{1002, 0x1000}})) << "kinds 7 to 19: open only";
  EXPECT_EQ(build(0, 100, 19), (Commands{{1002, 0x1000}, {998, 0x0400}}));
  EXPECT_EQ(build(0, 100, 0), (Commands{{1000, 0x0107}, {998, 0x0400}}));
  EXPECT_EQ(build(3, 100, 0, 0x0100), (Commands{{997, 0x0200}, {998, 0x0400}}));
  EXPECT_EQ(build(1, 100, 0), (Commands{{947, 0x0800}})) << "mode 1: the one command";
  EXPECT_EQ(build(1, 720, 7), (Commands{{947, 0x0800}}));
  // Mode 2 writes nothing: the list and its count stay.
  auto& r = screen();
  r.mode = 2;
  r.commands[0].text = 1;
  r.commands[0].code = 2;
  put_u8(kMenu + 23, 3);
  r.state = 17;
  call(sub_826E8580, v::kInventoryScreen, 100);
  EXPECT_EQ(r.commands[0].text.get(), 1);
  EXPECT_EQ(r.commands[0].code.get(), 2);
  EXPECT_EQ(u8(kMenu + 23), 3);
  EXPECT_EQ(r.state.get(), 17u);
}

TEST_F(ItemCommandListTest, ReactionItemsLeadWithTheirReactionAndSetTheReactionRow) {
  put_u16(0x82AAA3E0, 300);             // row 0's text
  put_u16(0x82AAA3E0 + 112 * 98, 301);  // row 98's
  for (uint16_t id : {503, 504, 602, 603}) set_item(id, 3, 0xFFFF, 0);
  screen().reaction_row = 55;
  // 504 to 602 are of the shop's item class too (0x0400).
  EXPECT_EQ(build(0, 504, 0), (Commands{{300, 0x4001}, {998, 0x0400}}));
  EXPECT_EQ(screen().reaction_row, 0);
  EXPECT_EQ(build(0, 602, 0), (Commands{{301, 0x4001}, {998, 0x0400}}));
  EXPECT_EQ(screen().reaction_row, 98);
  EXPECT_EQ(build(0, 603, 0), (Commands{{998, 0x0400}}));
  EXPECT_EQ(screen().reaction_row, -1);
  build(0, 503, 0);
  EXPECT_EQ(screen().reaction_row, -1);
  // An unopened kind keeps the row.
  screen().reaction_row = 55;
  build(0, 504, 7);
  EXPECT_EQ(screen().reaction_row, 55);
}

TEST_F(ItemCommandListTest, TypeFiveFollowsTheGirlsWornOutfit) {
  // The worn outfit: the girl's entry of kind 2 whose item is of type 2.
  const auto wear = [&](uint16_t outfit) {
    set_item(outfit, 2, 0xFFFF, 0);
    set_entry(kGirl, 10, outfit, 2);
  };
  put_u32(0x823BD118 + 4 * kGirl, 50);  // her signature outfit
  struct Case {
    const char* what;
    uint16_t worn;
    uint16_t flags;
    bool given;
  } const cases[] = {
      {"linked outfit, no flag", 106, 0x0000, true},
      {"linked outfit, flag 0x10", 106, 0x0010, false},
      {"linked outfit, flag 0x20", 109, 0x0020, false},
      {"linked outfit, flag 0x01", 105, 0x0001, false},
      {"signature outfit, flag 0x01", 50, 0x0001, false},
      {"signature outfit, flag 0x02", 50, 0x0002, true},
      {"another outfit, flag 0x01", 51, 0x0001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wear(c.worn);
    set_item(721, 5, 0xFFFF, 0);
    put_u16(kItemRecords + 32 * 721 + 2, c.flags);
    EXPECT_EQ(build(0, 721, 0), (c.given ? Commands{{995, 0x0103}} : Commands{}));
    EXPECT_EQ(build(0, 721, 1), (c.given ? Commands{{996, 0x0104}} : Commands{}));
  }
}

TEST_F(ItemCommandListTest, AGirlTableOfSixCommandsKeepsFourAndTheStateWord) {
  // Girl 2's six commands; the one that sets the item's own kind (1) is left
  // out, the record keeps the first four of the five others.
  put_u8(0x82AAA16C + kGirl, 6);
  put_u32(0x82AA9DC4 + 4 * kGirl, kCommandTable);
  const uint8_t kinds[] = {3, 1, 4, 5, 6, 8};
  for (uint32_t k = 0; k < 6; ++k) {
    put_u32(kCommandTable + 8 * k, 0x00012001 + k);  // the low halfword is the code
    put_u16(kCommandTable + 8 * k + 4, static_cast<uint16_t>(300 + k));
    put_u8(kCommandTable + 8 * k + 6, kinds[k]);
  }
  set_item(720, 16, 0xFFFF, 0);
  auto& r = screen();
  r.next_state = 9;
  r.ring[1] = 0x5A;
  EXPECT_EQ(build(0, 720, 1),
            (Commands{{300, 0x2001}, {302, 0x2003}, {303, 0x2004}, {304, 0x2005}}));
  EXPECT_EQ(u8(kMenu + 23), 4);
  EXPECT_EQ(r.state.get(), 17u) << "the state word is not a command";
  EXPECT_EQ(r.next_state.get(), 9u);
  EXPECT_EQ(r.ring[0], kSlot);
  EXPECT_EQ(r.ring[1], 0x5A);
  // The pop-up shows the four it holds.
  EXPECT_EQ(layer().queued.get(), 4u);
  EXPECT_EQ(layer().items[3].get(), kTexts + 2 * 304);

  // Girl 5 gets no table commands while she wears 145 or a linked outfit.
  set_current(5);
  put_u8(0x82AAA16C + 5, 6);
  put_u32(0x82AA9DC4 + 4 * 5, kCommandTable);
  set_item(145, 2, 0xFFFF, 0);
  set_entry(5, 10, 145, 2);
  r.ring[0] = kSlot;
  set_entry(5, kSlot, 720, 1);
  r.mode = 0;
  call(sub_826E8580, v::kInventoryScreen, 720);
  EXPECT_EQ(u8(kMenu + 23), 0);
}

TEST_F(ItemCommandListTest, ThePopUpIsLaidOutForTheCountAndOpened) {
  // One to four commands: type 13 or 10, with the give command (byte +260)
  // and the shop's class (id 610) added. The frame value goes to the
  // layer's +192, the item value to its list.
  struct Case {
    int16_t type;
    uint16_t id, half;
    uint32_t count, frame, item;
  } const cases[] = {
      {13, 720, 0, 1, 245, 213},
      {10, 720, 0, 2, 245, 213},
      {13, 610, 0x0100, 3, 202, 156},
      {10, 610, 0x0100, 4, 177, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    opened.clear();
    set_item(c.id, static_cast<uint16_t>(c.type), 0xFFFF, 0);
    screen().command = 1;
    const Commands commands = build(0, c.id, 0, c.half);
    ASSERT_EQ(commands.size(), c.count);
    const auto& l = layer();
    EXPECT_EQ(l.width.get(), c.frame);
    EXPECT_EQ(l.line_height.get(), 80);
    EXPECT_EQ(l.list.value.get(), c.item);
    EXPECT_EQ(l.queued.get(), c.count);
    for (uint32_t n = 0; n < c.count; ++n)
      EXPECT_EQ(l.items[n].get(), kTexts + 2 * commands[n].text) << n;
    EXPECT_EQ(l.list.row.get(), 1) << "the cursor on the selected command";
    EXPECT_EQ(l.list.position.get(), 1);
    EXPECT_EQ(l.list.first.get(), 0);
    EXPECT_EQ(u32(0x833B94B4), 5u);
    EXPECT_EQ(u32(game::ui::kCurrentLayer), 0u);
    EXPECT_EQ(l.transition.state.get(), game::ui::kWindowOpening);
    EXPECT_EQ(l.transition.frames.get(), 8);
    EXPECT_EQ(l.transition.counter.get(), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].window, game::ui::layer_address(0) + 160);
    EXPECT_EQ(opened[0].argument, 0x5150u);
  }
}

}  // namespace
}  // namespace velra::test
