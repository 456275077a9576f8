// Records of the option menus: the option rows (UiOptionItem) with their
// static descriptors (UiOptionDesc), the menus that own the rows
// (UiOptionMenu) and the settings block a screen hands to the settings menu
// (UiOptionSettings). All live in guest memory, big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::ui {

using guest::be;

// One row of an option menu: a framed label with a value selector (an
// embedded list widget) and an animated scale.
struct UiOptionItem {
  be<uint32_t> label_id;        // +0x00 message id of the label
  be<int16_t> width;            // +0x04 layout units
  be<int16_t> height;           // +0x06
  be<uint32_t> flags;           // +0x08 bit 0: label at the given y
  be<int16_t> drawn_width;      // +0x0C written by the frame draw
  be<int16_t> drawn_height;     // +0x0E
  uint8_t widget[84];           // +0x10 embedded list widget
  be<uint32_t> desc;            // +0x64 current descriptor, 0 = none
  be<uint16_t> selector_width;  // +0x68
  uint8_t pad_6a[2];            // +0x6A
  be<float> scale;              // +0x6C current scale
  be<float> target_scale;       // +0x70
  be<float> step;               // +0x74 progress per frame
  be<int16_t> delay;            // +0x78 frames before the animation advances
  uint8_t pad_7a[2];            // +0x7A
  be<float> start_scale;        // +0x7C
  be<float> progress;           // +0x80
  be<float> arrow_brightness;   // +0x84
  be<float> style_factor;       // +0x88
  be<uint32_t> state;           // +0x8C frame colour selector
  be<uint32_t> value_text;      // +0x90 non-zero: draw the value text
  be<uint32_t> field;           // +0x94 settings field of the value
};
static_assert(sizeof(UiOptionItem) == 152);
static_assert(offsetof(UiOptionItem, widget) == 0x10);
static_assert(offsetof(UiOptionItem, desc) == 0x64);
static_assert(offsetof(UiOptionItem, scale) == 0x6C);
static_assert(offsetof(UiOptionItem, delay) == 0x78);
static_assert(offsetof(UiOptionItem, field) == 0x94);

// Fields of the embedded list widget that the option rows read.
constexpr uint32_t kItemWidget = 0x10;
constexpr uint32_t kWidgetScrolls = 0x00;      // u32: count exceeds the visible count
constexpr uint32_t kWidgetPhase = 0x04;        // u32 scroll phase
constexpr uint32_t kWidgetVisible = 0x14;      // u8 visible count
constexpr uint32_t kWidgetCells = 0x15;        // u8 cells drawn
constexpr uint32_t kWidgetDirection = 0x17;    // u8 direction of the last move (1 = forward)
constexpr uint32_t kWidgetOptionWidth = 0x1C;  // f32
constexpr uint32_t kWidgetScrollAnim = 0x20;   // f32 scroll animation offset
constexpr uint32_t kWidgetCursor = 0x28;       // s32 cursor row
constexpr uint32_t kWidgetScroll = 0x30;       // s32 scroll offset
constexpr uint32_t kWidgetCount = 0x34;        // s16 option count
constexpr uint32_t kWidgetFirstFactor = 0x3C;  // f32
constexpr uint32_t kWidgetLastFactor = 0x40;   // f32
constexpr uint32_t kWidgetHighlight = 0x44;    // f32
constexpr uint32_t kWidgetWord50 = 0x50;       // u32

// Static option descriptor of a row (game image data).
struct UiOptionDesc {
  be<uint32_t> callback;  // +0x00 guest code, 0 = default behaviour
  be<uint32_t> user;      // +0x04 passed in every message block
  uint8_t count;          // +0x08 option count
  uint8_t pad_09;
  be<uint16_t> text_flags;  // +0x0A
  uint8_t columns;          // +0x0C visible columns
  int8_t first_position;    // +0x0D first selector position the selector draw shows
  uint8_t position_of[40];  // +0x0E selector position of each value
  uint8_t value_of[40];     // +0x36 value of each selector position
  uint8_t pad_5e[2];
  be<uint32_t> style;  // +0x60 style record, byte 1 widens each option
  // The selector and the value text read different tables: the selector's
  // cells and renderers take entry v of +0x64 (sprites, texts, colours or
  // message ids as the text flags say), the value text takes entry v of +0x68.
  be<uint32_t> selector_options;  // +0x64 option table of the selector cells
  be<uint32_t> options;           // +0x68 option table of the value text
  be<uint32_t> gauge_options;     // +0x6C sprites under the cells of a gauge (text flag 0x100)
};
static_assert(sizeof(UiOptionDesc) == 112);
static_assert(offsetof(UiOptionDesc, first_position) == 0x0D);
static_assert(offsetof(UiOptionDesc, position_of) == 0x0E);
static_assert(offsetof(UiOptionDesc, value_of) == 0x36);
static_assert(offsetof(UiOptionDesc, selector_options) == 0x64);
static_assert(offsetof(UiOptionDesc, options) == 0x68);
static_assert(offsetof(UiOptionDesc, gauge_options) == 0x6C);

constexpr uint16_t kOptionTextPointers = 0x10;
constexpr uint16_t kOptionTextIdsMulti = 0x20;
constexpr uint16_t kOptionTextIdsSingle = 0x40;

// The 32-byte message block of the descriptor callbacks.
struct UiOptionMessage {
  be<uint32_t> input;   // +0x00
  be<uint32_t> result;  // +0x04
  be<int16_t> x;        // +0x08
  be<int16_t> y;        // +0x0A
  uint8_t style;        // +0x0C
  uint8_t pad_0d[3];
  be<float> fade;     // +0x10
  be<float> scale;    // +0x14
  be<uint32_t> user;  // +0x18
  be<uint32_t> text;  // +0x1C
};
static_assert(sizeof(UiOptionMessage) == 32);

enum UiOptionMessageCode : uint32_t {
  kOptionCreate = 0,
  kOptionSetValue = 1,
  kOptionUpdate = 2,
  kOptionValueChange = 3,
  kOptionDraw = 4,
  kOptionText = 5,
  kOptionCount = 6,
};

// A vertical list of option rows with a cursor and an animated scroll. The
// three menus share the header; their tails differ (see the offsets below).
struct UiOptionMenu {
  be<int16_t> row_count;   // +0x00
  be<int16_t> rows_built;  // +0x02
  uint8_t byte_04;         // +0x04
  uint8_t cursor_moving;   // +0x05
  uint8_t pad_06[2];
  be<uint32_t> frame_counter;  // +0x08
  be<float> fade;              // +0x0C
  be<float> pulse;             // +0x10
  be<int16_t> cursor_row;      // +0x14
  uint8_t pad_16[2];
  be<float> anim_a;  // +0x18
  be<float> anim_b;  // +0x1C
  uint8_t pad_20[4];
  be<int16_t> left;         // +0x24
  be<int16_t> row_width;    // +0x26
  be<int16_t> row_height;   // +0x28
  be<int16_t> panel_width;  // +0x2A
  be<int16_t> row_pitch;    // +0x2C
  uint8_t changed;          // +0x2E
  uint8_t pad_2f;
  be<int16_t> band_first;     // +0x30
  be<int16_t> scroll_row;     // +0x32
  be<float> scroll_speed;     // +0x34
  be<int16_t> scroll_pos;     // +0x38
  be<int16_t> scroll_target;  // +0x3A
  be<int16_t> band_top;       // +0x3C
  be<int16_t> band_bottom;    // +0x3E
  be<float> style_a;          // +0x40
  be<float> style_b;          // +0x44
  be<uint32_t> rows[8];       // +0x48 row pointers
  uint8_t pad_68[0x20];
  be<uint32_t> settings;      // +0x88 UiOptionSettings, 0 = none
  be<uint16_t> row3_value;    // +0x8C
  be<int16_t> requested_row;  // +0x8E
  uint8_t pad_90[2];
  uint8_t byte_92;  // +0x92
  uint8_t pad_93;
  be<uint32_t> name_entry;  // +0x94 active text entry, 0 = none
};
static_assert(offsetof(UiOptionMenu, row_pitch) == 0x2C);
static_assert(offsetof(UiOptionMenu, rows) == 0x48);
static_assert(offsetof(UiOptionMenu, settings) == 0x88);
static_assert(offsetof(UiOptionMenu, byte_92) == 0x92);
static_assert(offsetof(UiOptionMenu, name_entry) == 0x94);

// Row pointer i of the menu at menu_address, read as a guest word: the menus'
// row tables differ in length, and a row number past a table reads on in
// guest memory as the game does.
inline uint32_t option_menu_row(const uint8_t* base, uint32_t menu_address, int32_t i) {
  return guest::load_u32(
      base, menu_address + offsetof(UiOptionMenu, rows) + 4 * static_cast<uint32_t>(i));
}

// Tail of the six-row record-bound menu: the bound record and a byte cleared
// by the bind and every step.
constexpr uint32_t kBoundMenuRecord = 0x60;
constexpr uint32_t kBoundMenuByte = 0x64;
// Tail of the two-row packed-byte menu: the address of the edited byte.
constexpr uint32_t kPackedMenuByteAddress = 0x50;

// The settings block a screen hands to the settings menu.
struct UiOptionSettings {
  be<uint32_t> word_00;
  be<uint32_t> word_04;
  be<uint32_t> word_08;
  be<uint32_t> word_0c;
  be<uint32_t> word_10;
  be<uint32_t> word_14;
  // +0x18: inline name text
};

constexpr uint32_t kDisplayFlags = 0x834A3250;  // bit 0 selects the style factors

// The pair of style factors of rows and menus: two image floats, or both the
// float one when bit 0 of the display word is set.
inline void set_style_factors(const uint8_t* base, be<float>& a, be<float>& b) {
  if ((guest::load_u32(base, kDisplayFlags) & 1) == 0) {
    a = guest::load_f32(base, 0x821CD814);
    b = guest::load_f32(base, 0x82E71AB4);
  } else {
    a = guest::load_f32(base, 0x82063DE0);
    b = guest::load_f32(base, 0x82063DE0);
  }
}

// Zeroes the message block at guest address block and fills in the input word
// and the descriptor's user word; the caller adds what its message needs.
inline UiOptionMessage& prepare_option_message(uint8_t* base, uint32_t block, uint32_t desc,
                                               uint32_t input) {
  guest::fill_guest(base, block, 0, sizeof(UiOptionMessage));
  auto& message = guest::at<UiOptionMessage>(base, block);
  message.input = input;
  message.user = guest::at<UiOptionDesc>(base, desc).user;
  return message;
}

// Calls the descriptor's callback with r3 = code, r4 = the item, r5 = the
// message block; returns the callback's r3.
inline uint32_t call_option_callback(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t item,
                                     uint32_t desc, uint32_t block) {
  ctx.r3 = code;
  ctx.r4 = item;
  ctx.r5 = block;
  guest::call_indirect(ctx, base, guest::at<UiOptionDesc>(base, desc).callback);
  return guest::r32(ctx.r3);
}

// What one option menu's per-frame step does besides stepping its rows (the
// item updates and their scale animation): a data row per menu.
struct OptionMenuStep {
  uint32_t menu;
  uint32_t cleared_byte;      // menu offset of the byte every step clears
  bool settings_cursor;       // runs the settings menu's cursor step (scrolling)
  bool lobby_level;           // clears the lobby menu flag and steps the level
  uint32_t cursor_floats[5];  // f1 to f5 of the cursor animation
  bool clears_byte = true;    // false: no menu byte is cleared
};

// The per-frame step of an option menu: every row's update and scale
// animation, then what the menu's row adds, then the cursor animation.
void step_option_menu(PPCContext& ctx, uint8_t* base, const OptionMenuStep& step,
                      uint32_t selected);

// Value change of row `row` of the menu at menu_address, whose current value
// is `value`; with value_row the new value of that row is kept at +0x8C.
// Returns the callback's answer, the move's direction (+1 or -1) or 0.
int32_t change_option_value(PPCContext& ctx, uint8_t* base, uint32_t menu_address, int32_t row,
                            uint32_t value, int32_t value_row);

// The menus and their rows.
constexpr uint32_t kSettingsMenu = 0x833BB368;
constexpr uint32_t kBoundMenu = 0x833BB630;
constexpr uint32_t kBoundMenuItems = 0x833BA9D8;
constexpr uint32_t kPackedMenu = 0x833BB2B8;
constexpr uint32_t kPackedMenuItems = 0x833BB128;
constexpr uint32_t kPanelWindow = 0x833BB258;

// The panel window the option menus are drawn in and laid out from.
struct UiRect {
  be<float> x, y, width, height;
};
struct UiPanelWindow {
  UiRect backdrop;           // +0x00
  UiRect bar;                // +0x10 bottom bar
  UiRect plate;              // +0x20 inner plate
  be<float> row_x;           // +0x30
  be<float> row_y;           // +0x34 first row
  be<float> row_width;       // +0x38
  be<float> row_height;      // +0x3C
  be<uint32_t> row_kind;     // +0x40 7 and 8: row boxes without texts
  be<uint32_t> layout_mode;  // +0x44 2 = short settings layout
  be<int32_t> row_count;     // +0x48
  be<int32_t> first_row_id;  // +0x4C one message id per row from here, -1 = empty text
};
static_assert(offsetof(UiPanelWindow, bar) == 0x10 && offsetof(UiPanelWindow, plate) == 0x20);
static_assert(offsetof(UiPanelWindow, row_kind) == 0x40);
static_assert(offsetof(UiPanelWindow, first_row_id) == 0x4C);

// The lobby menu level (i16, 0 to 20): the option menus step it, the
// cross-fading texts fade with it.
constexpr uint32_t kLobbyLevel = 0x82C0A294;

// The message id of panel row i (ids follow one another from +0x4C).
inline int32_t panel_row_id(const uint8_t* base, uint32_t panel, int32_t i) {
  return static_cast<int32_t>(guest::load_u32(
      base, panel + offsetof(UiPanelWindow, first_row_id) + 4 * static_cast<uint32_t>(i)));
}

}  // namespace velra::game::ui
