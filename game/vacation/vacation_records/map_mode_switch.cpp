// The vacation map's mode switch, its action menu and the fixed dialogue line
// with a resume mode. The mode switch is the only writer of the map's mode
// bytes (+32 current, +33 previous): it runs the leave actions of the mode
// left and the enter actions of the mode entered, which open and close the
// two map layers (layer 0 the action menu, layer 1 the others present at the
// place), close the dialogue window, open the inventory screen, or, after a
// message ended on a held button, return to screen 4. The action menu's lines
// are action codes 0 to 11 chosen from the place, the others present, the
// partner, the current girl's flag byte and the time of day; their texts come
// from the layer's text callback. Main thread only; nothing waits.
#include <algorithm>

#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/location_screen.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kLayer0 = 0, kLayer1 = 1;
constexpr uint32_t kScreenFlag = 0x83971634;  // first-use flag of the map screen state
constexpr uint32_t kTextBuffer = 0x83973CD8;  // wide output of the action texts
constexpr uint32_t kNamedGirl = 0x83975794;   // girl the last action text named
constexpr uint32_t kEmptyText = 0x822A761C;
constexpr uint32_t kTextRows = 0x82E55B08;  // 36-byte rows, one text per language 0-8
constexpr uint32_t kLanguageColumns = 9;
constexpr uint32_t kListNames[2] = {0x82C0AB58, 0x82C0AB80};    // by language 0 / other
constexpr uint32_t kActionNames[2] = {0x82C0ABA8, 0x82C0ABD0};  // by language 0 / other
constexpr uint32_t kNameEntries = 10;
constexpr uint32_t kRowElementWidth = 0x823ECA0C, kListElementPitch = 0x823ECA08;
constexpr uint32_t kUnitVolume = 0x82063DE0;
constexpr uint32_t kLeaveSound = 244, kTalkSound = 120;  // sound-table byte offsets
constexpr uint32_t kNoEvent = 0xFFFFFFFF;
constexpr uint32_t kNoPresents = 0xFFFF;
constexpr uint8_t kCodeMax = 11;
constexpr uint8_t kPlaceNamed = 254;  // named-girl byte after the place action

// ---- Window steps ----

// Opens a window record over eight frames with its open callback.
void open_step(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t descriptor) {
  ctx.r3 = record;
  ctx.r4 = descriptor;
  ctx.r5 = 8;
  ctx.r6 = 0;
  sub_824C4128(ctx, base);
}

void open_layer0(PPCContext& ctx, uint8_t* base) {
  store_u32(base, kPopUpWord, 0);
  open_step(ctx, base, kTransitions[0], kTransitionDescriptor);
}

uint32_t slot_of_day(uint8_t* base) { return static_cast<uint32_t>(items::kTimeSlot(base) % 4); }

// ---- Spring presets and names ----

// Spring presets of the image constants: {K0, K0, K1, K3} highlights a row,
// {K0, K0, K2, K3} dims it.
void preset_spring(uint8_t* base, uint32_t slot, bool highlighted) {
  set_colour_row(base, slot, highlighted);
}

// The name text of girl g from a pair of ten-entry tables (the first for
// language 0); an index past the table reads entry 0.
uint32_t name_text(uint8_t* base, const uint32_t (&tables)[2], uint32_t g) {
  const uint32_t table = tables[save_language(base) == 0 ? 0 : 1];
  return load_u32(base, table + 4 * (g < kNameEntries ? g : 0));
}

// Message row `row` in the save data's language; a language byte without a
// column reads language 0.
uint32_t row_text(uint8_t* base, uint32_t row) {
  uint32_t language = save_language(base);
  if (language >= kLanguageColumns) language = 0;
  return load_u32(base, kTextRows + 36 * row + 4 * language);
}

void play_event(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = screens::kSoundManager(base).get();
  ctx.r4 = event;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = load_f32(base, kUnitVolume);
  sub_82666EB0(ctx, base);
}

uint32_t voices_of(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = event;
  sub_826696D0(ctx, base);
  return guest::r32(ctx.r3);
}

// ---- Held-button return to screen 4 ----

bool held_button_return(PPCContext& ctx, uint8_t* base, VacationMenuWindow& w) {
  ctx.r3 = guest::sign_extend(items::kTimeSlot(base));
  ctx.r4 = load_u8(base, kCurrentScreen);
  sub_826CC098(ctx, base);
  if (guest::r32(ctx.r3) != kNoEvent) return false;
  w.leave = 0;
  auto& m = screens::manager(base);
  if (m.history_mode.get() != 4) m.history_mode = 0;
  ctx.r3 = 4;
  sub_825A15D8(ctx, base);
  close_dialogue_window(ctx, base);
  const uint32_t table = screens::kMenuSoundTable(base).get();
  const uint32_t leave = load_u32(base, table + kLeaveSound);
  if (voices_of(ctx, base, leave) == 0 &&
      voices_of(ctx, base, load_u32(base, table + kTalkSound)) == 0)
    play_event(ctx, base, leave);
  return true;
}

// ---- Leave actions ----

void leave_mode(PPCContext& ctx, uint8_t* base, VacationMenuWindow& w, uint32_t p) {
  switch (p) {
    case 2:
    case 10:
      store_u32(base, kPopUpWord, 0);
      close_request(ctx, base, kTransitions[0], kTransitionDescriptor);
      break;
    case 3:
      store_u32(base, kPopUpWord, 1);
      close_request(ctx, base, kTransitions[1], kTransitionDescriptor);
      break;
    case 4:
      close_dialogue_window(ctx, base);
      ctx.r3 = 2;
      ctx.r4 = guest::sign_extend(-1);
      ctx.r5 = guest::sign_extend(-2);
      sub_826CF340(ctx, base);
      sub_826C5A80(ctx, base);
      break;
    case 5:
      if (slot_of_day(base) == 0) {
        w.word56 = 0;
        // The last two bytes of the others list double as the day's pair.
        w.visit_girls[2] = 255;
        w.visit_girls[3] = 0;
      }
      break;
    default: break;
  }
}

// ---- Enter actions ----

// Mode 11, and the start of mode 1: an open dialogue window closes and
// message entry 0 starts over.
void end_dialogue(PPCContext& ctx, uint8_t* base) {
  const uint32_t state = guest::at<ui::UiWindow>(base, kDialogueWindow).state;
  if (state != ui::kWindowOpening && state != ui::kWindowOpen) return;
  close_dialogue_window(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8259E0B8(ctx, base);
  auto& entry = screens::screen_state_entry(base, 0);
  entry.frames = 0;
  entry.minimum_frames = 8;
}

void enter_places(PPCContext& ctx, uint8_t* base) {
  store_u8(base, kScreenFlag, 0);
  end_dialogue(ctx, base);
  preset_spring(base, 0, true);
  preset_spring(base, 1, false);
  if (menu_window(base).pulse_value != 255) start_rising_pulse(menu_window(base));
}

// The action menu's layer set-up after it has been opened.
void set_up_layer0(uint8_t* base, uint32_t window) {
  ui::UiLayer& l = ui::layer(base, kLayer0);
  l.frame_value = 1;
  l.box_style = 1;
  store_f32(base, ui::layer_panel_element(base, kLayer0) + 24, load_f32(base, kRowElementWidth));
  l.width = 568;
  l.line_height = 60;
  if (const uint32_t element = l.list.element; element != 0)
    store_f32(base, element + 16, load_f32(base, kListElementPitch));
  l.list.value = 54;
  l.item_text = 0x826D6B58;
  l.text_argument = window;
}

void open_action_menu(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t lines) {
  ctx.r3 = kLayer0;
  ctx.r4 = lines;
  ctx.r5 = lines;
  ctx.r6 = 384;
  ctx.r7 = 409;
  ctx.r8 = 1;
  sub_824C5B90(ctx, base);
  set_up_layer0(base, window);
}

// The action lines of the place, the others present and the partner.
class ActionLines {
 public:
  explicit ActionLines(VacationMenuWindow& w) : w_(w) {}
  void add(uint8_t code) {
    if (n_ < sizeof(w_.commands)) w_.commands[n_++] = code;
  }
  uint32_t count() const { return n_; }

 private:
  VacationMenuWindow& w_;
  uint32_t n_ = 0;
};

uint32_t build_action_lines(PPCContext& ctx, uint8_t* base) {
  ActionLines lines(menu_window(base));
  const uint32_t others = menu_window(base).others_at_place;
  const bool partner = current_partner(ctx, base) != kNoGirl;
  if (others == 0) {
    sub_826E3F88(ctx, base);
    if ((guest::r32(ctx.r3) & 0xFFFF) != kNoPresents) lines.add(10);
    sub_826E40D0(ctx, base);
    if (guest::r32(ctx.r3) != 0) lines.add(11);
    lines.add(0);
  }
  if (others == 2 && partner) lines.add(1);
  if (others != 0) {
    sub_826E59E0(ctx, base);
    if (static_cast<int32_t>(guest::r32(ctx.r3)) > 0) lines.add(3);
    lines.add(2);
  }
  // Without a current girl 0 to 8 there is no flag byte: no flags.
  const uint32_t g = current_girl(ctx, base);
  const uint32_t flags = g < kGirls ? profile(base, g).collection : 0;
  const bool q = others != 0 || partner;
  const uint32_t place = menu_window(base).chosen_place.get();
  auto couple_place = [&] {
    if ((flags & 0x04) && q) lines.add(5);
  };
  switch (place) {
    case 0:
    case 1: couple_place(); break;
    case 2:
      if (flags & 0x08) lines.add(6);
      break;
    case 3:
      if (slot_of_day(base) == 1) couple_place();
      break;
    case 5:
      lines.add(7);
      if (q) {
        if (flags & 0x01) lines.add(9);
        if (flags & 0x02) lines.add(8);
      }
      break;
    default: break;
  }
  return lines.count();
}

void queue_name(PPCContext& ctx, uint8_t* base, uint32_t g) {
  ctx.r3 = kLayer1;
  ctx.r4 = name_text(base, kListNames, g);
  sub_824C5FE0(ctx, base);
}

void lay_out_list(PPCContext& ctx, uint8_t* base, uint32_t rows) {
  ui::layer(base, kLayer1).box_style = 1;
  ctx.r3 = kLayer1;
  ctx.r4 = rows;
  ctx.r5 = rows;
  ctx.r6 = 300;
  ctx.r7 = 200;
  sub_824C5D70(ctx, base);
}

// Layer 1: up to two of the others present, or the girl and her partner
// where the partner comes along.
void show_others(PPCContext& ctx, uint8_t* base) {
  const uint32_t k = std::min<uint32_t>(menu_window(base).others_at_place, 2);
  if (k != 0) {
    lay_out_list(ctx, base, k);
    for (uint32_t i = 0; i < k; ++i) queue_name(ctx, base, menu_window(base).visit_girls[i]);
    ui::layer(base, kLayer1).list.flag28 = 1;
    return;
  }
  ctx.r3 = menu_window(base).chosen_place.get();
  sub_826D1D30(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  lay_out_list(ctx, base, 2);
  queue_name(ctx, base, current_girl(ctx, base));
  queue_name(ctx, base, current_partner(ctx, base));
  preset_spring(base, 0, true);
  preset_spring(base, 1, false);
  ui::layer(base, kLayer1).list.flag28 = 1;
}

void enter_action_menu(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t p) {
  if (p != 1) return open_layer0(ctx, base);
  const uint32_t n = build_action_lines(ctx, base);
  open_action_menu(ctx, base, window, n);
  sub_826B6CF8(ctx, base);
  menu_window(base).second_highlight = 0;
  show_others(ctx, base);
  preset_spring(base, 2, true);
  preset_spring(base, 3, false);
  open_layer0(ctx, base);
}

// Place 4's one-line menu: visit the others there, or leave.
void enter_place4_menu(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t p) {
  if (p != 1) return open_layer0(ctx, base);
  open_action_menu(ctx, base, window, 1);
  ctx.r3 = 4;
  ctx.r4 = 0;
  sub_826B9AF8(ctx, base);
  const bool others = (ctx.r3 & 0xFF) != 0;
  menu_window(base).commands[0] = others || current_partner(ctx, base) != kNoGirl ? 4 : 0;
  for (uint32_t slot = 2; slot <= 4; ++slot) preset_spring(base, slot, true);
  open_layer0(ctx, base);
}

void enter_mode(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t m, uint32_t p) {
  switch (m) {
    case 1: enter_places(ctx, base); break;
    case 2: enter_action_menu(ctx, base, window, p); break;
    case 4:
      ctx.r3 = 18;
      ctx.r4 = 8;
      ctx.r5 = 0;
      sub_824C42E0(ctx, base);
      ctx.r3 = 2;
      ctx.r4 = 8;
      ctx.r5 = 0;
      sub_826E5330(ctx, base);
      break;
    case 5:
      if (slot_of_day(base) == 0) {
        menu_window(base).word56 = 0;
        menu_window(base).visit_girls[2] = 0;
        menu_window(base).visit_girls[3] = 255;
      }
      break;
    case 10: enter_place4_menu(ctx, base, window, p); break;
    case 11: end_dialogue(ctx, base); break;
    default: break;
  }
}

}  // namespace

// Map mode switch: r3 = the map state (0x839757A8), r4 = the new mode, r5 =
// non-zero at the end of a message. Mode 1 at the end of a message with the
// leave button latched (+83) and nothing scheduled returns to screen 4
// instead, leaving every window of the mode as it is.
PPC_FUNC_IMPL(__imp__sub_826D5778) {
  const uint32_t window = guest::r32(ctx.r3);
  const uint32_t m = ctx.r4 & 0xFF;
  const bool at_end = guest::r32(ctx.r5) != 0;
  VacationMenuWindow& w = guest::at<VacationMenuWindow>(base, window);
  const uint32_t p = w.menu_state;
  w.follow_up_state = 0;
  w.state_frames = 0;
  w.menu_state = static_cast<uint8_t>(m);
  w.previous_state = static_cast<uint8_t>(p);
  if (at_end && m == 1 && w.leave != 0 && held_button_return(ctx, base, w)) return;
  leave_mode(ctx, base, w, p);
  enter_mode(ctx, base, window, m, p);
}

// Text callback of the action menu: r3 = line, r4 = the map state. r3 = the
// line's text, formatted into the map text buffer where it names a girl (one
// of the others present, or the partner when none is).
PPC_FUNC_IMPL(__imp__sub_826D6B58) {
  const uint32_t line = guest::r32(ctx.r3);
  const auto& w = guest::at<VacationMenuWindow>(base, guest::r32(ctx.r4));
  uint32_t named;
  if (w.others_at_place != 0) {
    // The highlight indexes the four-byte others list; past it, its first.
    const uint32_t k = w.second_highlight < sizeof(w.visit_girls) ? w.second_highlight : 0;
    named = w.visit_girls[k];
  } else {
    named = current_partner(ctx, base);
  }
  store_u8(base, kNamedGirl, static_cast<uint8_t>(named));
  const uint32_t code = line < sizeof(w.commands) ? w.commands[line] : 0xFF;
  if (code > kCodeMax) {
    ctx.r3 = kEmptyText;
    return;
  }
  // Row and whether the format takes the girl's name, by action code.
  struct ActionText {
    uint16_t row;
    bool names;
  };
  constexpr ActionText kTexts[12] = {{917, false}, {909, false}, {922, true},  {921, true},
                                     {910, false}, {915, true},  {916, false}, {912, true},
                                     {914, true},  {913, true},  {918, false}, {919, true}};
  ActionText t = kTexts[code];
  if (code == 7 && named == kNoGirl) t = {911, false};
  const uint32_t format = row_text(base, t.row);
  if (code == 1) {
    ctx.r3 = format;
    return;
  }
  ctx.r3 = kTextBuffer;
  ctx.r4 = format;
  if (t.names) ctx.r5 = name_text(base, kActionNames, named);
  sub_82781950(ctx, base);
  if (code == 6) store_u8(base, kNamedGirl, kPlaceNamed);
  ctx.r3 = kTextBuffer;
}

// Fixed line: r3 = the map state, r4 = the mode to resume after it, r5 =
// line group, r6 = girl. Pushes line 10 x group + girl of the line table on
// an empty dialogue stack and shows it on message entry 0, waiting for a
// press with the window kept open.
PPC_FUNC_IMPL(__imp__sub_826D6450) {
  const uint32_t window = guest::r32(ctx.r3);
  const uint64_t group = ctx.r5, girl = ctx.r6;
  guest::at<VacationMenuWindow>(base, window).follow_up_state = static_cast<uint8_t>(ctx.r4);
  auto& stack = ui_text::dialogue_stack(base);
  stack.depth = 0;
  stack.entry = 0;
  ctx.r4 = group;
  ctx.r5 = girl;
  sub_8259E2B8(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 1;
  sub_8259E0B8(ctx, base);
  auto& entry = screens::screen_state_entry(base, 0);
  entry.keep_window = 1;
  entry.wait_mode = 1;
}
