// The scrolling lists of the menus: a window of visible rows over a circular
// list of entries, moved one entry at a time with the d-pad and animated by
// sliding the rows by one pitch. Two records share the behaviour: the 84-byte
// `MenuList` of the screens (float offsets, highlight fade, last direction)
// and the `UiList` of the UI window layer (16-bit offsets and pitch, change
// callback). One engine serves both through a layout that names each record's
// fields and its few differences.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/window_manager/window_manager.h"
#include "ppc/ppc_context.h"

namespace velra::game::screens {

using guest::be;

// Cursor modes and motion states shared by both records.
constexpr int32_t kListFreeCursor = 0;
constexpr int32_t kListCentredCursor = 1;
constexpr int32_t kListIdle = 0;
constexpr int32_t kListMoving = 1;
constexpr int32_t kListReversing = 2;
constexpr int32_t kListChained = 3;

// The 84-byte scrolling list of the menus, embedded in its owner's record.
struct MenuList {
  be<int32_t> mode;               // 0 free cursor, 1 centred cursor; set by the owner
  be<int32_t> state;              // 0 idle, 1 moving, 2 reversing, 3 chained
  be<int32_t> orientation;        // 0 vertical (up/down), other horizontal
  be<int32_t> curve;              // 4 eased (first press), 0 linear
  be<uint32_t> highlight_frames;  // frames since the last selection change
  uint8_t rows;                   // visible rows; set by the owner
  uint8_t rows_drawn;             // rows, plus one while a motion runs
  int8_t direction;               // +1 next, -1 previous, 0 idle
  int8_t last_change;             // direction reported by the last input step, 0 = none
  uint8_t unused24;
  uint8_t wraps;  // 0: no move beyond the first or the last entry
  uint8_t pad26[2];
  be<float> pitch;         // distance between two rows
  be<float> offset;        // scroll offset, 0 to minus one pitch
  be<float> chain_offset;  // start offset of a chained motion
  be<int32_t> highlight_row;
  be<int32_t> cursor_row;  // cursor row of the free cursor
  be<int32_t> first;       // entry shown on row 0, within 0 .. count - 1
  be<int16_t> count;       // entries, at least 1; set by the owner
  be<uint16_t> elapsed;    // frames elapsed in the motion
  be<uint16_t> duration;   // frames of the motion
  uint8_t pad58[2];
  be<float> fraction;          // motion fraction of the incoming row
  be<float> other_fraction;    // 1 - fraction
  be<float> highlight_level;   // 0 right after a change, rising to 1
  be<uint16_t> press_frames;   // first-press motion and highlight fade length
  be<uint16_t> repeat_frames;  // auto-repeat interval and repeated-motion length
  be<uint16_t> repeat_delay;   // auto-repeat delay
  uint8_t pad78[2];
  be<uint32_t> sound_mask;  // sounds of the list step with result codes
};
static_assert(sizeof(MenuList) == 84);
static_assert(offsetof(MenuList, rows) == 20 && offsetof(MenuList, wraps) == 25);
static_assert(offsetof(MenuList, pitch) == 28 && offsetof(MenuList, highlight_row) == 40);
static_assert(offsetof(MenuList, count) == 52 && offsetof(MenuList, fraction) == 60);
static_assert(offsetof(MenuList, press_frames) == 72 && offsetof(MenuList, sound_mask) == 80);

constexpr int32_t kMenuListEased = 4;
constexpr uint32_t kMenuListSoundMask = 0xFFFFFF0B;  // initial sound mask

inline MenuList& menu_list(uint8_t* base, uint32_t address) {
  return guest::at<MenuList>(base, address);
}

// Selected entry of a menu list: (first entry + highlight row) modulo the
// count; 0 when the count is not positive.
inline int32_t menu_list_selected(const MenuList& list) {
  const int32_t count = list.count;
  if (count <= 0) return 0;
  return (int32_t{list.first} + int32_t{list.highlight_row}) % count;
}

// ---- One engine for both list records ----
//
// A layout names, for one record, the fields the engine reads and writes as
// plain values, and the few steps where the records differ: the list position
// and move routines of the record's owner, the curves and the tail after a
// change.

// Layout of the `MenuList` for the engine.
struct MenuListLayout {
  using Record = MenuList;
  static constexpr int32_t kEased = kMenuListEased;
  static bool horizontal(const Record& l) { return l.orientation.get() != 0; }
  static int32_t mode(const Record& l) { return l.mode; }
  static int32_t rows(const Record& l) { return l.rows; }
  static void set_rows_drawn(Record& l, int32_t v) { l.rows_drawn = static_cast<uint8_t>(v); }
  static int32_t direction(const Record& l) { return l.direction; }
  static void set_direction(Record& l, int32_t v) { l.direction = static_cast<int8_t>(v); }
  static bool wraps(const Record& l) { return l.wraps != 0; }
  static float pitch(const Record& l) { return l.pitch; }
  static float offset(const Record& l) { return l.offset; }
  static void set_offset_rest(Record& l, const uint8_t* base) {
    l.offset = ui::rest_progress(base);
  }
  static void set_chain_offset(Record& l, float v) { l.chain_offset = v; }
  static void set_highlight_row(Record& l, int32_t v) { l.highlight_row = v; }
  static int32_t cursor_row(const Record& l) { return l.cursor_row; }
  static int32_t first(const Record& l) { return l.first; }
  static void set_first(Record& l, int32_t v) { l.first = v; }
  static int32_t count(const Record& l) { return l.count; }
  static int32_t elapsed(const Record& l) { return l.elapsed; }
  static void set_elapsed(Record& l, int32_t v) { l.elapsed = static_cast<uint16_t>(v); }
  static int32_t duration(const Record& l) { return l.duration; }
  static void set_duration(Record& l, int32_t v) { l.duration = static_cast<uint16_t>(v); }
  static int32_t curve(const Record& l) { return l.curve; }
  static void set_curve(Record& l, int32_t v) { l.curve = v; }
  static int32_t state(const Record& l) { return l.state; }
  static void set_state(Record& l, int32_t v) { l.state = v; }
  static int32_t press_frames(const Record& l) { return l.press_frames; }
  static int32_t repeat_frames(const Record& l) {
    return static_cast<int16_t>(l.repeat_frames.get());
  }
  static int32_t repeat_delay(const Record& l) {
    return static_cast<int16_t>(l.repeat_delay.get());
  }
};

// Layout of the UI window layer's `UiList` for the engine (16-bit offsets,
// pitch and counters; curve kind 3 is the eased curve).
struct UiListLayout {
  using Record = ui::UiList;
  static constexpr int32_t kEased = 3;
  static bool horizontal(const Record& l) { return l.flag28 != 0; }
  static int32_t mode(const Record& l) { return static_cast<int32_t>(l.mode.get()); }
  static int32_t rows(const Record& l) { return l.visible; }
  static void set_rows_drawn(Record& l, int32_t v) { l.visible_copy = static_cast<uint8_t>(v); }
  static int32_t direction(const Record& l) { return static_cast<int8_t>(l.direction); }
  static void set_direction(Record& l, int32_t v) { l.direction = static_cast<uint8_t>(v); }
  static bool wraps(const Record& l) { return l.byte33 != 0; }
  static float pitch(const Record& l) { return static_cast<float>(l.value.get()); }
  static float offset(const Record& l) { return static_cast<float>(l.offset_y.get()); }
  static void set_offset_rest(Record& l, const uint8_t*) { l.offset_y = 0; }
  static void set_chain_offset(Record& l, float v) {
    l.word40 = static_cast<uint16_t>(static_cast<int32_t>(v));
  }
  static void set_highlight_row(Record& l, int32_t v) { l.position = static_cast<int16_t>(v); }
  static int32_t cursor_row(const Record& l) { return l.row; }
  static int32_t first(const Record& l) { return static_cast<uint16_t>(l.first.get()); }
  static void set_first(Record& l, int32_t v) { l.first = static_cast<int16_t>(v); }
  static int32_t count(const Record& l) { return l.count; }
  static int32_t elapsed(const Record& l) { return l.word48; }
  static void set_elapsed(Record& l, int32_t v) { l.word48 = static_cast<uint16_t>(v); }
  static int32_t duration(const Record& l) { return l.word50; }
  static void set_duration(Record& l, int32_t v) { l.word50 = static_cast<uint16_t>(v); }
  static int32_t curve(const Record& l) { return static_cast<int32_t>(l.word20.get()); }
  static void set_curve(Record& l, int32_t v) { l.word20 = static_cast<uint32_t>(v); }
  static int32_t state(const Record& l) { return static_cast<int32_t>(l.word4.get()); }
  static void set_state(Record& l, int32_t v) { l.word4 = static_cast<uint32_t>(v); }
  static int32_t press_frames(const Record& l) { return l.timing64; }
  static int32_t repeat_frames(const Record& l) { return static_cast<int16_t>(l.timing66.get()); }
  static int32_t repeat_delay(const Record& l) { return static_cast<int16_t>(l.timing68.get()); }
};

// The list input step of either record: the list at `list` and the
// `MenuInputUser` at `user`. Returns 1 when the selection changed or a motion
// was started, reversed or chained, else 0.
template <typename Layout>
uint32_t list_input_step(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t user);

// The list animation step of either record, once a frame.
template <typename Layout>
void list_animation_step(PPCContext& ctx, uint8_t* base, uint32_t list);

}  // namespace velra::game::screens
