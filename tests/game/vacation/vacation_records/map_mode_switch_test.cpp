// The vacation map's mode switch (leave and enter actions, the action menu
// and the others list, the return to screen 4 after a message), the action
// texts and the fixed line.
#include "location_screen_fixture.h"
#include "sound_probe.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/inventory_screen_record.h"

namespace velra::test {
namespace {

namespace ui = game::ui;
constexpr uint32_t kMap = 0x839757A8;
constexpr uint32_t kFocus = 0x833B93D0;
constexpr uint32_t kLayer0Window = 0x833B9474, kLayer1Window = 0x833B955C;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kSprings = 0x83C0ED30;
constexpr uint32_t kScreenFlag = 0x83971634;
constexpr uint32_t kSoundTable = 0x83E20000;
constexpr uint32_t kScreenTable = 0x83E21000, kChangeStart = 0x82500000;
constexpr uint32_t kSave = 0x83F10000;
constexpr uint32_t kListNames = 0x82C0AB58, kActionNames = 0x82C0ABA8;  // +40: other languages
constexpr uint32_t kNameTexts = 0x82F00000;                             // 16 bytes per name
constexpr uint32_t kTextBuffer = 0x83973CD8, kNamedGirl = 0x83975794;
constexpr uint8_t kScreen = 6;

// The switch tests set the mode to leave by hand in menu_state, call change() with the mode to
// enter and read the outcome from guest memory, where a window's state is 1 opening, 2 open, 4
// closing and 5 closed.
class VacMapModeTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    std::vector<uint32_t> events;
    // Each offset in the sound table gets its own event id, 0x7000 plus the offset, so a cue names
    // the entry it came from: 0x70F4 is offset 244.
    for (uint32_t k = 4; k <= 252; k += 4) {
      put_u32(kSoundTable + k, 0x7000 + k);
      events.push_back(0x7000 + k);
    }
    game::screens::kMenuSoundTable(base) = kSoundTable;
    sound.ready(events);
    auto& m = game::screens::manager(base);
    m.current = kScreen;
    m.state = game::screens::kStateIdle;
    m.table = kScreenTable;
    put_u32(kScreenTable + 36 * kScreen + 24, kChangeStart);
    fake(kChangeStart, [this](PPCContext&, uint8_t*) { ++changes_started; });
    // These constants get values made up to differ, so a spring shows which ones it was loaded
    // from: 0x823E9434 gives the first two floats, 0x82200B40 the third when highlighted,
    // 0x823ECA00 the third when dimmed, and 0x82063DE0 the fourth.
    put_f32(0x823E9434, 0.25f);
    put_f32(0x82200B40, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823ECA00, 0.75f);
    put_f32(0x823ECA0C, 7.5f);
    put_f32(0x823ECA08, 3.5f);
    // Layer 0's layout element: group 1, entry 2.
    put_u32(0x82C08998, 0x83F00000);
    put_u32(0x83F00000, 0x83F00010);
    put_u32(0x83F00010 + 36, 0x83F00040);
    // The high half of this packed word is the group and the low half the entry: group 1 picks the
    // pointer at +4 of the table, and entry 2 the pointer at +8 of that group, which leads to
    // kElement.
    put_u32(0x83F00040, 1u << 16 | 2);
    put_u32(0x82C08998 + 4, 0x83F00080);
    put_u32(0x83F00080 + 8, kElement);
    // The names of a table are addresses one byte apart, enough to tell them from each other, but
    // no more than one name of a table can hold real text at a time.
    for (uint32_t table : {kListNames, kListNames + 40, kActionNames, kActionNames + 40})
      for (uint32_t g = 0; g < 10; ++g) put_u32(table + 4 * g, name(table, g));
    set_current(2);
    set_slot(9);  // day 2, slot 1 of the day
    for (uint32_t w : {kLayer0Window, kLayer1Window, kDialogueWindow}) put_u32(w, 2);
  }
  // A distinct text address for name g of a name table.
  static uint32_t name(uint32_t table, uint32_t g) { return kNameTexts + (table & 0xFF) * 16 + g; }
  // Passes the mode to enter and whether the switch comes at the end of a message; with the
  // default of 0 the return to screen 4 does not happen.
  void change(uint32_t mode, uint32_t at_end = 0) {
    ctx.r3 = kMap;
    ctx.r4 = mode;
    ctx.r5 = at_end;
    sub_826D5778(ctx, base);
  }
  std::vector<float> spring(uint32_t s) {
    return {f32(kSprings + 16 * s), f32(kSprings + 16 * s + 4), f32(kSprings + 16 * s + 8),
            f32(kSprings + 16 * s + 12)};
  }
  std::vector<uint8_t> commands(uint32_t n) { return {window().commands, window().commands + n}; }
  std::vector<uint32_t> list_items(uint32_t layer) {
    const auto& l = ui::layer(base, layer);
    return {l.items, l.items + l.queued.get()};
  }
  int32_t screen_asked() {
    auto& m = game::screens::manager(base);
    return m.state.get() == game::screens::kStateChanging ? m.next : -1;
  }
  uint32_t text(uint32_t line) {
    ctx.r3 = line;
    ctx.r4 = kMap;
    sub_826D6B58(ctx, base);
    return guest::r32(ctx.r3);
  }
  void put_wide(uint32_t a, std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), s[i]);
    put_u16(a + 2 * static_cast<uint32_t>(s.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }
  void set_language(uint8_t language) {
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, language);
  }

  static constexpr uint32_t kElement = 0x83F00200;
  const std::vector<float> highlighted{0.25f, 0.25f, 0.5f, 1.0f};
  const std::vector<float> dimmed{0.25f, 0.25f, 0.75f, 1.0f};
  SoundProbe sound{ctx, base};
  int changes_started = 0;
};

TEST_F(VacMapModeTest, EachSwitchStoresTheModesAndClearsTheResumeModeAndFrames) {
  // Modes outside 1 to 11 have no actions; the bytes are stored all the same.
  for (uint32_t mode : {0u, 12u, 200u}) {
    SCOPED_TRACE(mode);
    window().menu_state = 7;
    window().follow_up_state = 9;
    window().state_frames = 40;
    change(mode);
    EXPECT_EQ(window().menu_state, mode);
    EXPECT_EQ(window().previous_state, 7);
    EXPECT_EQ(window().follow_up_state, 0);
    EXPECT_EQ(window().state_frames.get(), 0u);
  }
  EXPECT_EQ(u32(kLayer0Window), 2u);
  EXPECT_EQ(u32(kLayer1Window), 2u);
  EXPECT_EQ(u32(kDialogueWindow), 2u);
}

TEST_F(VacMapModeTest, LeavingTheMenusClosesTheirLayerWithTheFocusOnIt) {
  struct {
    uint8_t left;
    uint32_t closed, focus;
  } const cases[] = {{2, kLayer0Window, 0}, {10, kLayer0Window, 0}, {3, kLayer1Window, 1}};
  // Mode 6 is entered each time and opens neither layer, so the changes seen come from leaving:
  // modes 2 and 10 share layer 0, and mode 3 has layer 1. The focus starts at 7, a value neither
  // layer has.
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.left});
    for (uint32_t w : {kLayer0Window, kLayer1Window, kDialogueWindow}) put_u32(w, 2);
    put_u32(kFocus, 7);
    window().menu_state = c.left;
    change(6);
    EXPECT_EQ(u32(c.closed), 4u);
    EXPECT_EQ(u16(c.closed + 14), 8u);
    EXPECT_EQ(u32(c.closed == kLayer0Window ? kLayer1Window : kLayer0Window), 2u);
    EXPECT_EQ(u32(kFocus), c.focus);
  }
  // From mode 1 to mode 1 nothing is left.
  for (uint32_t w : {kLayer0Window, kLayer1Window}) put_u32(w, 2);
  put_u32(kFocus, 7);
  window().menu_state = 1;
  change(1);
  EXPECT_EQ(u32(kLayer0Window), 2u);
  EXPECT_EQ(u32(kLayer1Window), 2u);
  EXPECT_EQ(u32(kFocus), 7u);
}

TEST_F(VacMapModeTest, ModeOneClosesAnOpenDialogueAndPresetsTheSpringsAndThePulse) {
  // Only a dialogue that is opening or open (1 or 2) is closed, and only then is entry 0 reset to
  // state 0 with 8 minimum frames; with 0, 4 or 5 both keep what they had. The pulse starts, with
  // 8 steps, unless its value is already 255.
  struct {
    uint32_t dialogue, dialogue_after;
    uint8_t pulse_value;
  } const cases[] = {{1, 4, 3}, {2, 4, 255}, {4, 4, 3}, {5, 5, 3}, {0, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialogue);
    put_u32(kDialogueWindow, c.dialogue);
    put_u8(kScreenFlag, 1);
    put_u32(kLayer0Window, 2);
    entry0().state = 2;
    entry0().minimum_frames = 30;
    window().menu_state = 2;
    window().pulse_value = c.pulse_value;
    window().pulse_mode = 5;
    window().pulse_steps = 0;
    change(1);
    EXPECT_EQ(u32(kLayer0Window), 4u) << "mode 2 was left";
    EXPECT_EQ(u8(kScreenFlag), 0);
    EXPECT_EQ(u32(kDialogueWindow), c.dialogue_after);
    const bool ended = c.dialogue == 1 || c.dialogue == 2;
    EXPECT_EQ(entry0().state.get(), ended ? 0 : 2);
    EXPECT_EQ(entry0().minimum_frames.get(), ended ? 8u : 30u);
    EXPECT_EQ(spring(0), highlighted);
    EXPECT_EQ(spring(1), dimmed);
    EXPECT_EQ(window().pulse_steps.get(), c.pulse_value != 255 ? 8u : 0u);
    EXPECT_EQ(window().pulse_mode, c.pulse_value != 255 ? 0 : 5);
  }
}

// One arrangement of the place and the action codes it should yield, in menu order. The flags go
// to the current girl's collection byte, and presents counts her unopened items.
struct LinesCase {
  const char* name;
  uint8_t others;
  uint8_t partner;  // 254: none
  uint32_t place;
  uint8_t flags;
  int8_t slot;
  uint32_t presents;
  std::vector<uint8_t> lines;
};

TEST_F(VacMapModeTest, TheActionMenuOfThePlaceTheOthersAndThePartner) {
  // Rows can be read against each other to see what a code hangs on. Flag 4 at place 0 gives 2 and
  // 5 in company, but alone only 0 is left; at place 3 the same flag adds 5 in slot 9 and not in
  // slot 10. At place 4 even all flags add nothing to 2.
  const LinesCase cases[] = {
      {"alone at place 5", 0, 254, 5, 0x0F, 9, 0, {0, 7}},
      {"two others, partner, presents, place 5", 2, 3, 5, 0x03, 9, 1, {1, 3, 2, 7, 9, 8}},
      {"two others without a partner", 2, 254, 1, 0x00, 9, 0, {2}},
      {"one other at place 0", 1, 254, 0, 0x04, 9, 0, {2, 5}},
      {"alone at place 0", 0, 254, 0, 0x04, 9, 0, {0}},
      {"place 2 needs no company", 1, 254, 2, 0x08, 9, 0, {2, 6}},
      {"place 3 in slot 1", 1, 254, 3, 0x04, 9, 0, {2, 5}},
      {"place 3 in slot 2", 1, 254, 3, 0x04, 10, 0, {2}},
      {"place 4", 1, 254, 4, 0xFF, 9, 0, {2}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_partner(c.partner);
    set_slot(c.slot);
    // Girl 2's presents: unopened items (kind 7) of her row.
    for (uint32_t k = 0; k < 48; ++k)
      set_entry(2, k, k < c.presents ? static_cast<uint16_t>(400 + k) : 0xFFFF,
                k < c.presents ? 7 : 0);
    girl(2).collection = c.flags;
    // The marker 0xCC in all code bytes shows where the menu ends: for n codes, n + 1 bytes are
    // compared, and the last must still be 0xCC.
    for (uint8_t& k : window().commands) k = 0xCC;
    window().others_at_place = c.others;
    window().visit_girls[0] = 4;
    window().visit_girls[1] = 5;
    window().chosen_place = c.place;
    window().second_highlight = 1;
    window().menu_state = 1;
    put_u32(kFocus, 7);
    put_u32(kLayer0Window, 5);
    change(2);
    const auto n = static_cast<uint32_t>(c.lines.size());
    EXPECT_EQ(commands(n + 1), [&] {
      auto v = c.lines;
      v.push_back(0xCC);
      return v;
    }());
    const auto& l = ui::layer(base, 0);
    EXPECT_EQ(l.requested.get(), n);
    EXPECT_EQ(l.item_text.get(), 0x826D6B58u);
    EXPECT_EQ(l.text_argument.get(), kMap);
    EXPECT_EQ(window().second_highlight, 0);
    EXPECT_EQ(u32(kLayer0Window), 1u) << "opened";
    EXPECT_EQ(u32(kFocus), 0u);
  }
}

TEST_F(VacMapModeTest, TheActionMenuLayerIsSetUpAfterItOpens) {
  window().others_at_place = 1;
  window().menu_state = 1;
  change(2);
  const auto& l = ui::layer(base, 0);
  EXPECT_EQ(l.frame_value, 1);
  EXPECT_EQ(l.box_style.get(), 1);
  EXPECT_EQ(l.width.get(), 568u);
  EXPECT_EQ(l.line_height.get(), 60u);
  EXPECT_EQ(l.list.value.get(), 54u);
  EXPECT_EQ(f32(kElement + 24), 7.5f);
  EXPECT_EQ(spring(2), highlighted);
  EXPECT_EQ(spring(3), dimmed);
  EXPECT_EQ(u32(kLayer0Window), 1u);
  EXPECT_EQ(u16(kLayer0Window + 14), 8u);
}

TEST_F(VacMapModeTest, TheOthersListShowsAtMostTwoNames) {
  // Five others still give two names, girls 3 and 4. The queue is not emptied between rounds, so
  // an exact match also shows that the list starts afresh each time.
  for (uint8_t others : {1, 2, 5}) {
    SCOPED_TRACE(int{others});
    window().others_at_place = others;
    for (uint8_t k = 0; k < 4; ++k) window().visit_girls[k] = static_cast<uint8_t>(3 + k);
    ui::layer(base, 1).list.flag28 = 0;
    window().menu_state = 1;
    change(2);
    const uint32_t k = others < 2 ? others : 2;
    std::vector<uint32_t> names;
    for (uint32_t i = 0; i < k; ++i) names.push_back(name(kListNames, 3 + i));
    EXPECT_EQ(list_items(1), names);
    EXPECT_EQ(ui::layer(base, 1).requested.get(), k);
    EXPECT_EQ(ui::layer(base, 1).list.flag28, 1);
  }
}

TEST_F(VacMapModeTest, AloneTheListNamesTheGirlAndAPartnerWhoComesAlong) {
  set_partner(7);
  girl(7).partner = 2;
  window().others_at_place = 0;
  window().chosen_place = 3;
  // The partner is listed only when the relation reaches 80. At 79 the layer stays empty and its
  // spring keeps the marker 9.0; at 80 the current girl comes first, then her partner.
  for (uint8_t relation : {79, 80}) {
    SCOPED_TRACE(int{relation});
    set_relation(7, 2, relation);
    set_relation(2, 7, relation);
    ui::layer(base, 1).queued = 0;
    ui::layer(base, 1).list.flag28 = 0;
    put_f32(kSprings, 9.0f);
    window().menu_state = 1;
    change(2);
    if (relation < 80) {
      EXPECT_TRUE(list_items(1).empty());
      EXPECT_EQ(ui::layer(base, 1).list.flag28, 0);
      EXPECT_EQ(f32(kSprings), 9.0f);
    } else {
      EXPECT_EQ(list_items(1), (std::vector<uint32_t>{name(kListNames, 2), name(kListNames, 7)}));
      EXPECT_EQ(ui::layer(base, 1).list.flag28, 1);
      EXPECT_EQ(spring(0), highlighted);
      EXPECT_EQ(spring(1), dimmed);
    }
  }
  // In another language the names come from the second table.
  set_language(3);
  ui::layer(base, 1).queued = 0;
  window().menu_state = 1;
  change(2);
  EXPECT_EQ(list_items(1),
            (std::vector<uint32_t>{name(kListNames + 40, 2), name(kListNames + 40, 7)}));
}

TEST_F(VacMapModeTest, AMenuModeEnteredFromAnotherModeKeepsItsLines) {
  for (uint8_t mode : {2, 10}) {
    SCOPED_TRACE(int{mode});
    // Coming from mode 3 instead of 1, the menu is not built again: the code bytes and the 4
    // requested lines stay, while the focus moves, layer 0 opens and layer 1 closes.
    window().menu_state = 3;
    for (uint8_t k = 0; k < 12; ++k) window().commands[k] = static_cast<uint8_t>(k);
    ui::layer(base, 0).requested = 4;
    put_u32(kLayer0Window, 5);
    put_u32(kLayer1Window, 2);
    change(mode);
    EXPECT_EQ(u32(kLayer1Window), 4u) << "mode 3 was left";
    EXPECT_EQ(u32(kFocus), 0u);
    EXPECT_EQ(u32(kLayer0Window), 1u);
    EXPECT_EQ(ui::layer(base, 0).requested.get(), 4u);
    EXPECT_EQ(window().commands[0], 0);
    EXPECT_EQ(window().commands[5], 5);
  }
}

TEST_F(VacMapModeTest, PlaceFourOffersTheOthersThereOrThePartner) {
  struct {
    uint8_t partner;
    bool other_at_4;
    uint8_t line;
  } const cases[] = {{254, false, 0}, {254, true, 4}, {6, false, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.partner} << " " << c.other_at_4);
    // Location 14 takes the girls away from place 4, so that only the case decides. Either another
    // girl at 4 or a partner is enough for code 4; with neither it is code 0.
    for (uint32_t g = 0; g < 9; ++g) girl(g).location = 14;
    if (c.other_at_4) girl(5).location = 4;
    set_partner(c.partner);
    window().commands[0] = 0xCC;
    for (uint32_t s = 2; s <= 4; ++s) put_f32(kSprings + 16 * s + 8, 9.0f);
    window().menu_state = 1;
    change(10);
    EXPECT_EQ(window().commands[0], c.line);
    EXPECT_EQ(ui::layer(base, 0).requested.get(), 1u);
    // Unlike the action menu, where spring 3 is dimmed, all three are highlighted here; the 9.0
    // put in before shows that each was written.
    for (uint32_t s = 2; s <= 4; ++s) EXPECT_EQ(spring(s), highlighted) << s;
    EXPECT_EQ(u32(kLayer0Window), 1u);
  }
}

TEST_F(VacMapModeTest, TheItemChoiceClosesTheMainWindowAndOpensTheInventory) {
  put_u8(ui::kSlotMap + 18, 3);
  put_u32(ui::window_address(3), 2);
  window().menu_state = 1;
  change(4);
  EXPECT_EQ(u32(ui::window_address(3)), 4u);
  // The item screen opened in mode 2 with a delay of 8.
  EXPECT_EQ(game::vacation::inventory_screen(base).state.get(), 1u);
  EXPECT_EQ(game::vacation::inventory_screen(base).mode, 2);
  EXPECT_EQ(game::vacation::inventory_screen(base).wait_frames.get(), 8u);
  // Leaving it closes the dialogue, lays the dialogue window out again for
  // two lines in the current screen's modes (screen 5: flag and framed
  // style, which a flag taken from -1 or another screen would not give) and
  // reopens the main window at once.
  auto& ds = game::ui_text::dialogue_stack(base);
  ds.max_lines = 7;
  ds.y = 1;
  ds.byte2125 = 0;
  ds.style = 0;
  game::screens::manager(base).current = 5;
  window().transition_mode = 9;
  change(1);
  EXPECT_EQ(ds.max_lines, 2);
  // Two lines of 24 end at 648, so the top is 600.
  EXPECT_EQ(ds.y.get(), 648 - 2 * 24);
  EXPECT_EQ(ds.byte2125, 1);
  EXPECT_EQ(ds.style, 1);
  EXPECT_EQ(u32(kDialogueWindow), 4u);
  EXPECT_EQ(window().transition_mode, 0) << "opened at once";
}

TEST_F(VacMapModeTest, TheDayPairChangesOnlyInTheFirstSlotOfADay) {
  // Slot 8 is the first of its day and 9 the one after. In slot 8 mode 5 stores the pair 0 and
  // 255, and going back to mode 1 turns it to 255 and 0; in slot 9 the markers stay 9 and 9.
  for (int8_t slot : {8, 9}) {
    SCOPED_TRACE(int{slot});
    set_slot(slot);
    window().word56 = 7;
    window().visit_girls[2] = 9;
    window().visit_girls[3] = 9;
    window().menu_state = 1;
    change(5);
    const bool first = slot == 8;
    EXPECT_EQ(window().visit_girls[2], first ? 0 : 9);
    EXPECT_EQ(window().visit_girls[3], first ? 255 : 9);
    // Marked again after mode 5, so the zero expected in slot 8 can only come from the switch back
    // to mode 1.
    window().word56 = 7;
    change(1);
    EXPECT_EQ(window().visit_girls[2], first ? 255 : 9);
    EXPECT_EQ(window().visit_girls[3], first ? 0 : 9);
    EXPECT_EQ(window().word56.get(), first ? 0u : 7u);
  }
}

TEST_F(VacMapModeTest, AHeldButtonAtAMessageEndReturnsToScreenFour) {
  // All four conditions must hold for a return: a message end, mode 1, the held button and no
  // scheduled event. Each row after the first breaks one of them, and the switch then takes its
  // usual course.
  struct {
    const char* name;
    uint32_t at_end, mode;
    uint8_t held;
    bool scheduled;
    bool returns;
  } const cases[] = {
      {"held, nothing scheduled", 1, 1, 1, false, true},
      {"not at a message end", 0, 1, 1, false, false},
      {"another mode", 1, 6, 1, false, false},
      {"no button", 1, 1, 0, false, false},
      {"an event scheduled", 1, 1, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A return in an earlier round leaves the manager changing, which screen_asked() would report
    // again.
    game::screens::manager(base).state = game::screens::kStateIdle;
    sound.take_cues();
    set_slot_event(c.scheduled ? 3 : -1);
    put_u32(kLayer0Window, 2);
    put_u32(kDialogueWindow, 2);
    window().leave = c.held;
    window().menu_state = 2;
    change(c.mode, c.at_end);
    EXPECT_EQ(window().menu_state, c.mode);
    EXPECT_EQ(window().previous_state, 2);
    EXPECT_EQ(screen_asked(), c.returns ? 4 : -1);
    EXPECT_EQ(window().leave, c.returns ? 0 : c.held);
    // The windows of the mode left stay as they are.
    EXPECT_EQ(u32(kLayer0Window), c.returns ? 2u : 4u);
    // The dialogue is closed on the return too, although layer 0 is left open; without a return,
    // mode 1 closes it and mode 6 does not.
    EXPECT_EQ(u32(kDialogueWindow), c.returns || c.mode == 1 ? 4u : 2u);
    EXPECT_EQ(sound.take_cues(),
              c.returns ? std::vector<uint32_t>{0x7000 + 244} : std::vector<uint32_t>{});
  }
}

TEST_F(VacMapModeTest, TheReturnSoundWaitsForEitherEventToEnd) {
  // While event 244, the return sound itself, or event 120 is still playing, the call adds no cue,
  // yet the change to screen 4 is asked for all the same.
  for (uint32_t playing : {244u, 120u}) {
    SCOPED_TRACE(playing);
    game::screens::manager(base).state = game::screens::kStateIdle;
    sound.take_cues();
    sound.play(0x7000 + playing);
    set_slot_event(-1);
    window().leave = 1;
    change(1, 1);
    EXPECT_EQ(screen_asked(), 4);
    EXPECT_EQ(sound.cues(), std::vector<uint32_t>{0x7000 + playing}) << "nothing more";
  }
}

struct TextCase {
  uint8_t code;
  uint32_t row;
  bool names;
};

TEST_F(VacMapModeTest, ActionTextsByTheirRowAndTheGirlTheyName) {
  const TextCase cases[] = {
      {0, 917, false}, {2, 922, true},   {3, 921, true},  {4, 910, false},
      {5, 915, true},  {6, 916, false},  {7, 912, true},  {8, 914, true},
      {9, 913, true},  {10, 918, false}, {11, 919, true},
  };
  set_language(2);
  // The name has to come from the second action-name table, as the language is not 0, and from
  // entry 5, the girl that highlight 1 picks.
  put_wide(name(kActionNames + 40, 5), u"Eve");
  for (const TextCase& c : cases) {
    SCOPED_TRACE(int{c.code});
    // Column 2 of row r is "<r>" followed by ":%s" where it takes a name.
    const std::u16string row = u"R" +
                               std::u16string(1, static_cast<char16_t>(u'0' + c.row % 100 / 10)) +
                               std::u16string(1, static_cast<char16_t>(u'0' + c.row % 10));
    // Formats lie 32 bytes apart: row 917 has its text R17 at 0x82F10220, and the pointer to it
    // goes to +8 of the 36-byte row, which is column 2.
    const uint32_t format = 0x82F10000 + 32 * (c.row - 900);
    put_u32(0x82E55B08 + 36 * c.row + 8, format);
    put_wide(format, c.names ? row + u":%s" : row);
    window().others_at_place = 2;
    window().visit_girls[0] = 4;
    window().visit_girls[1] = 5;
    window().second_highlight = 1;  // the second of the others
    window().commands[3] = c.code;
    EXPECT_EQ(text(3), kTextBuffer);
    EXPECT_EQ(wide(kTextBuffer), c.names ? row + u":Eve" : row);
    // The girl is stored even when the text leaves her out; of these codes only 6 stores 254
    // instead.
    EXPECT_EQ(u8(kNamedGirl), c.code == 6 ? 254 : 5);
  }
}

TEST_F(VacMapModeTest, ActionTextSpecialCases) {
  // These pointers go in column 0. Row 911 takes the place of 912 when action 7 has nobody to
  // name; 909 belongs to action 1 and 917 to action 0.
  put_u32(0x82E55B08 + 36 * 909, 0x82F20000);
  put_u32(0x82E55B08 + 36 * 911, 0x82F20100);
  put_u32(0x82E55B08 + 36 * 917, 0x82F20200);
  put_wide(0x82F20100, u"nobody");
  put_wide(0x82F20200, u"zero");
  // Alone: the partner is named, 254 without one; action 7 then has its own row.
  window().others_at_place = 0;
  window().commands[0] = 7;
  EXPECT_EQ(text(0), kTextBuffer);
  EXPECT_EQ(wide(kTextBuffer), u"nobody");
  EXPECT_EQ(u8(kNamedGirl), 254);
  set_partner(3);
  window().commands[0] = 1;  // the row text itself, unformatted
  EXPECT_EQ(text(0), 0x82F20000u);
  EXPECT_EQ(u8(kNamedGirl), 3);
  for (uint8_t code : {12, 255}) {
    window().commands[0] = code;
    EXPECT_EQ(text(0), 0x822A761Cu) << int{code};
  }
  // A line past the twelve code bytes, and a language without a column.
  EXPECT_EQ(text(12), 0x822A761Cu);
  // A 36-byte row has nine columns, 0 to 8, so column 9 would lie in the next row; the text comes
  // from column 0 instead, where row 917 holds "zero".
  set_language(9);
  window().commands[0] = 0;
  EXPECT_EQ(text(0), kTextBuffer);
  EXPECT_EQ(wide(kTextBuffer), u"zero");
}

TEST_F(VacMapModeTest, TheFixedLineShowsOneLineAndRemembersTheResumeMode) {
  mark_lines(105, 105);
  auto& stack = game::ui_text::dialogue_stack(base);
  // The stack starts with a depth of 3, so the fixed line must replace what is there and not go on
  // top: queued() has to return exactly one entry.
  stack.depth = 3;
  stack.entry = 2;
  entry0().wait_mode = 0;
  entry0().keep_window = 0;
  ctx.r3 = kMap;
  ctx.r4 = 11;
  ctx.r5 = 105;
  ctx.r6 = 7;
  sub_826D6450(ctx, base);
  // The mode goes to follow_up_state, the byte that a mode switch clears to 0.
  EXPECT_EQ(window().follow_up_state, 11);
  EXPECT_EQ(queued(), (std::vector<QueuedLine>{{105, 7}}));
  EXPECT_EQ(entry0().state.get(), 1);
  EXPECT_EQ(entry0().wait_mode, 1);
  EXPECT_EQ(entry0().keep_window, 1);
}

}  // namespace
}  // namespace velra::test
