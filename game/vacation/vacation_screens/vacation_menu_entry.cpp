// State entry of the vacation menu screen and the starters of its messages.
// Every state change of the VacationScreenRecord goes through the entry
// routine: it keeps the old state as the previous one, clears the per-state
// counters, closes the menu window when the main menu is left and sets up the
// new state (the main menu with its window, texts and two-name list, the
// pop-ups, the inventory screen and the screen changes). A message started on
// message sequence 0 carries the return state the dispatcher enters once it
// ends. Main thread only, inside the vacation screen's script fiber.
#include <array>

#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_screens/vacation_menu_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::menu;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kInventoryPopup = 8;
constexpr uint32_t kComposedText = 0x83973CD8;
constexpr uint32_t kCommandMessages = 0x82AB01CC;  // u16 message id per command code
constexpr uint32_t kPartnerFormat = 0x397;         // "with <partner>"
constexpr uint32_t kMenuNames[2] = {0x82C0ABA8, 0x82C0ABD0};
constexpr uint32_t kListNames[2] = {0x82C0AB58, 0x82C0AB80};
constexpr uint32_t kPanelScale = 0x823ECA04, kWindowElementValue = 0x823EC944;
constexpr uint32_t kPopupFlag = 0x82C0AABC, kPopupX = 0x82C0AB48, kPopupY = 0x82C0AB4C;
constexpr uint32_t kPreviewItem = 0x839715EC, kPreviewWord = 0x839715B8;
constexpr uint32_t kPreviewFrames = 0x83971630;
constexpr uint32_t kPreviewByteA = 0x83971374, kPreviewByteB = 0x83971375;
constexpr uint32_t kDialogueDepth = 0x833BC3A9, kDialogueCurrent = 0x833BC3A7;
constexpr uint32_t kLanguageMessageTable = 0x82E5E178;
constexpr uint8_t kNoPartner = 254;

// The name of character `girl` in a pair of ten-entry name tables (the first
// for language 0, the second for any other); an index of 10 or more reads 0.
uint32_t name_text(const uint8_t* base, const uint32_t (&tables)[2], uint32_t girl) {
  const uint32_t table = tables[ui_text::player_language(base) == 0 ? 0 : 1];
  return load_u32(base, table + 4 * (girl < 10 ? girl : 0));
}

uint32_t localized(PPCContext& ctx, uint8_t* base, uint32_t id) {
  ctx.r3 = id;
  ctx.r4 = ui_text::kCurrentLanguage;
  sub_824C4818(ctx, base);
  return r32(ctx.r3);
}

void reset_dialogue(PPCContext& ctx, uint8_t* base) { sub_824D98F0(ctx, base); }

void reset_window_mode(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 3;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = sign_extend(-2);
  sub_826CF340(ctx, base);
}

void open_inventory(PPCContext& ctx, uint8_t* base, uint32_t mode, uint32_t parameter) {
  ctx.r3 = mode;
  ctx.r4 = kInventoryPopup;
  ctx.r5 = parameter;
  sub_826E5330(ctx, base);
}

void leave_for(PPCContext& ctx, uint8_t* base, VacationScreenRecord& r, uint32_t screen) {
  reset_dialogue(ctx, base);
  change_screen(ctx, base, screen);
  r.state = kMenuNoState;
}

// A yes/no pop-up request as the pop-up service copies it.
struct PopupRequest {
  int16_t x, y;
  uint8_t cursor;
};

void open_popup(PPCContext& ctx, uint8_t* base, const PopupRequest& request) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t at = frame.local(0x50);
  guest::fill_guest(base, at, 0, 20);
  store_u16(base, at, static_cast<uint16_t>(request.x));
  store_u16(base, at + 2, static_cast<uint16_t>(request.y));
  store_u8(base, at + 4, request.cursor);
  store_u8(base, at + 6, 1);
  store_u8(base, at + 7, 1);
  store_u8(base, at + 8, 0xFF);
  ctx.r3 = at;
  sub_824C5140(ctx, base);
}

void set_popup_layout(uint8_t* base) {
  store_u16(base, kPopupFlag, 218);
  store_u16(base, kPopupX, 60);
  store_u16(base, kPopupY, 208);
}

// The menu window: opened with one line per command, its texts queued in
// list order (code 16 names the partner), the cursor on the selected command
// and the opening transition started.
void open_menu_window(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t count = record_at(base, record).command_count;
  ctx.r3 = kMenuLayer;
  ctx.r4 = count;
  ctx.r5 = count;
  ctx.r6 = 955;
  ctx.r7 = 110;
  ctx.r8 = 1;
  sub_824C5B90(ctx, base);
  record_at(base, record).fade = ui::full_progress(base);

  if (const uint32_t element = ui::layer_panel_element(base, kMenuLayer); element != 0)
    store_f32(base, element + 24, load_f32(base, kPanelScale));

  const uint32_t layer = ui::layer_address(kMenuLayer);
  store_u16(base, layer + 192, 421);
  store_u16(base, layer + 194, 42);
  const uint32_t window_element = load_u32(base, layer + 12);
  store_u16(base, layer + 38, 41);
  store_u8(base, layer + 190, 1);
  // The window element is optional: both of its fields are set only when
  // the layer has one.
  if (window_element != 0) {
    store_f32(base, window_element + 16, load_f32(base, kWindowElementValue));
    store_u8(base, window_element + 20,
             static_cast<uint8_t>(ui_text::dialogue_stack(base).element_byte + 1));
  }

  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t code = record_at(base, record).commands[i];
    uint32_t text;
    if (code == 16) {
      const uint32_t format = localized(ctx, base, kPartnerFormat);
      sub_826CA900(ctx, base);
      const uint32_t partner = r32(ctx.r3) & 0xFF;
      ctx.r3 = kComposedText;
      ctx.r4 = format;
      ctx.r5 = name_text(base, kMenuNames, partner);
      sub_82781950(ctx, base);
      text = kComposedText;
    } else {
      text = localized(ctx, base, load_u16(base, kCommandMessages + 2 * (code & 0xFFFF)));
    }
    ctx.r3 = kMenuLayer;
    ctx.r4 = text;
    sub_824C5FE0(ctx, base);
  }

  store_u32(base, ui::kCurrentLayer, kMenuLayer);
  const uint32_t index = record_at(base, record).command_index;
  store_u32(base, layer + 16, index);
  store_u32(base, layer + 20, index);
  store_u16(base, layer + 46, static_cast<uint16_t>(index));
  store_u16(base, layer + 48, 0);
  ui::UiWindow& t = ui::layer(base, kMenuLayer).transition;
  t.state = ui::kWindowOpening;
  t.delay = 0;
  if (const uint32_t start = load_u32(base, kLayerDescriptor); start != 0) {
    ctx.r3 = kMenuTransition;
    ctx.r4 = load_u32(base, kLayerDescriptor + 12);
    guest::call_indirect(ctx, base, start);
  }
  t.frames = 8;
  t.progress = ui::rest_progress(base);
  t.counter = 1;
}

// The two-name list (the current character and her partner) is shown when
// her relation towards her partner is 80 or more.
void open_name_list(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t partner) {
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  ctx.r3 = partner;
  ctx.r4 = girl;
  sub_826B9F98(ctx, base);
  if ((r32(ctx.r3) & 0xFF) < 80) return;
  const uint32_t layer = ui::layer_address(kNamesLayer);
  ui::layer(base, kNamesLayer).box_style = 1;
  ctx.r3 = kNamesLayer;
  ctx.r4 = 2;
  ctx.r5 = 2;
  ctx.r6 = 300;
  ctx.r7 = 200;
  sub_824C5D70(ctx, base);
  for (const uint32_t g : {girl, partner}) {
    ctx.r3 = kNamesLayer;
    ctx.r4 = name_text(base, kListNames, g);
    sub_824C5FE0(ctx, base);
  }
  store_u8(base, layer + 32, 1);
  record_at(base, record).name_cursor = 0;
}

void enter_main_menu(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t old) {
  ctx.r3 = record;
  ctx.r4 = 0;
  sub_826DFA58(ctx, base);
  close_dialogue_window(ctx, base);
  reset_window_mode(ctx, base);
  // Behind the pop-up of 0x107 the window is still open.
  if (old != 0x107) open_menu_window(ctx, base, record);

  record_at(base, record).name_cursor = kNoNameList;
  sub_826CA900(ctx, base);
  const uint32_t partner = r32(ctx.r3) & 0xFF;
  if (partner == kNoPartner) return;
  open_name_list(ctx, base, record, partner);
  preset_line(base, 0, true);
  preset_line(base, 1, false);
}

// Leaving for screen 4 with the latched button: its sound plays unless it or
// the choice sound is already playing.
void leave_for_screen4(PPCContext& ctx, uint8_t* base, VacationScreenRecord& r) {
  r.button_latch = 0;
  change_screen(ctx, base, 4);
  const uint32_t table = screens::kMenuSoundTable(base);
  for (const uint32_t sound : {kSoundScreen4, kSoundChoice}) {
    ctx.r3 = load_u32(base, table + sound);
    sub_826696D0(ctx, base);
    if (r32(ctx.r3) != 0) return;
  }
  play(ctx, base, kSoundScreen4);
}

// ---- Message starters ----

enum class Source { kText, kFixedLine, kNone, kLanguageText };

// One starter: how the message is started, and for the language message its
// return state and minimum display.
struct Starter {
  Source source;
  uint32_t return_state;  // 0: the caller's r4
  uint16_t minimum_frames;
};

constexpr Starter kTextMessage{Source::kText, 0, 0};
constexpr Starter kFixedLineMessage{Source::kFixedLine, 0, 0};
constexpr Starter kReturnStateOnly{Source::kNone, 0, 0};
constexpr Starter kLanguageMessage{Source::kLanguageText, kMenuMainMenu, 30};

// Sequence 0's flags for the return state: the pop-up of 0x107 keeps the
// dialogue window open and ends a line only on a press; 0x201, and 0x10D in
// the last slot of a day, keep it open without a time limit; every other
// state keeps it open.
void set_return_state(uint8_t* base, uint32_t record, uint32_t return_state) {
  auto& s = screens::screen_state_entry(base, 0);
  if (return_state == 0x107) {
    s.wait_mode = 0;
  } else if (return_state == 0x201 || (return_state == 0x10D && day_slot(base) == 3)) {
    s.spare = -1;
  }
  s.keep_window = 1;
  record_at(base, record).return_state = return_state;
}

void start_message(PPCContext& ctx, uint8_t* base, const Starter& starter, uint32_t record,
                   uint32_t return_state, uint32_t argument) {
  if (starter.return_state != 0) return_state = starter.return_state;
  switch (starter.source) {
    case Source::kLanguageText:
      argument = language_text(base, kLanguageMessageTable);
      [[fallthrough]];
    case Source::kText:
      ctx.r3 = 0;
      ctx.r4 = argument;
      ctx.r5 = ui_text::dialogue_stack(base).speaker;
      sub_8259E168(ctx, base);
      break;
    case Source::kFixedLine:
      store_u8(base, kDialogueDepth, 0);
      store_u8(base, kDialogueCurrent, 0);
      ctx.r3 = 0;
      ctx.r4 = argument;
      ctx.r5 = items::current_girl(base);
      sub_8259E2B8(ctx, base);
      break;
    case Source::kNone: break;
  }
  if (starter.source != Source::kNone) {
    ctx.r3 = 0;
    ctx.r4 = 1;
    sub_8259E0B8(ctx, base);
  }
  set_return_state(base, record, return_state);
  if (starter.minimum_frames != 0) {
    auto& s = screens::screen_state_entry(base, 0);
    s.wait_mode = 0;
    s.line_frames = starter.minimum_frames;
  }
}

}  // namespace

// State entry of the vacation menu: r3 = VacationScreenRecord, r4 = new
// state, r5 = 1 when the dispatcher enters the return state of a finished
// message. Records the old state as the previous one, clears the state
// counters and the return state (0x207), then sets the new state up. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DC568) {
  const uint32_t record = r32(ctx.r3), next = r32(ctx.r4);
  const bool after_message = r32(ctx.r5) != 0;
  VacationScreenRecord& r = record_at(base, record);
  const uint32_t old = r.state;
  r.state = next;
  r.return_state = kMenuNoState;
  r.counter = 0;
  r.state_frames = 0;
  r.previous_state = old;

  if (after_message && next == kMenuMainMenu && r.button_latch != 0) {
    leave_for_screen4(ctx, base, r);
    ctx.r3 = 1;
    return;
  }
  if (old == kMenuMainMenu && next != 0x107) {
    close_layer(ctx, base, kMenuLayer);
    close_layer(ctx, base, kNamesLayer);
  }
  if (old == 0x106) reset_window_mode(ctx, base);

  switch (next) {
    case kMenuMainMenu: enter_main_menu(ctx, base, record, old); break;
    case 0x104:
      reset_dialogue(ctx, base);
      open_inventory(ctx, base, 4, 0);
      break;
    case 0x106:
      reset_dialogue(ctx, base);
      open_inventory(ctx, base, 1, 0);
      break;
    case 0x107:
      set_popup_layout(base);
      open_popup(
          ctx, base,
          {853, 530, static_cast<uint8_t>(r.selected_code == 7 || r.selected_code == 9 ? 0 : 1)});
      break;
    case 0x109:
      close_layer(ctx, base, kMenuLayer);
      reset_dialogue(ctx, base);
      close_dialogue_window(ctx, base);
      ctx.r3 = sign_extend(static_cast<int8_t>(ui_text::dialogue_stack(base).element_byte + 1));
      sub_8259FDD0(ctx, base);
      break;
    case 0x10B:
      reset_dialogue(ctx, base);
      go_back(ctx, base);
      record_at(base, record).state = kMenuNoState;
      break;
    case 0x10C: leave_for(ctx, base, record_at(base, record), 8); break;
    case 0x10E: open_popup(ctx, base, {842, 534, 1}); break;
    case 0x116: leave_for(ctx, base, record_at(base, record), 3); break;
    case 0x203:
      set_popup_layout(base);
      open_popup(ctx, base, {853, 530, 1});
      break;
    case 0x204: {
      reset_dialogue(ctx, base);
      store_u16(base, kPreviewItem, record_at(base, record).item_asset);
      store_u32(base, kPreviewWord, 0);
      store_u32(base, kPreviewFrames, 8);
      store_u8(base, kPreviewByteA, 0xFF);
      store_u8(base, kPreviewByteB, 0);
      guest::Frame frame(ctx, base, 0x60);
      const uint32_t parameter = frame.local(0x50);
      store_u8(base, parameter, 1);
      store_u8(base, parameter + 1, 0);
      open_inventory(ctx, base, 3, parameter);
      close_layer(ctx, base, kMenuLayer);
      break;
    }
    default: break;
  }
  ctx.r3 = 1;
}

// Starts the message text r5 in the dialogue stack's style on message
// sequence 0 and sets return state r4: r3 = VacationScreenRecord.
PPC_FUNC_IMPL(__imp__sub_826DD388) {
  start_message(ctx, base, kTextMessage, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Starts fixed line r5 spoken by the current character on message sequence 0
// and sets return state r4: r3 = VacationScreenRecord.
PPC_FUNC_IMPL(__imp__sub_826DD3F0) {
  start_message(ctx, base, kFixedLineMessage, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Sets the return state r4 of the record r3 with the flags of message
// sequence 0 that it asks for. Every state is stored, known or not.
PPC_FUNC_IMPL(__imp__sub_826DD4A8) {
  start_message(ctx, base, kReturnStateOnly, r32(ctx.r3), r32(ctx.r4), 0);
}

// Starts the language's message of 0x82E5E178 with return state 0x101,
// shown for at least 30 frames: r3 = VacationScreenRecord.
PPC_FUNC_IMPL(__imp__sub_826DD520) {
  start_message(ctx, base, kLanguageMessage, r32(ctx.r3), 0, 0);
}
