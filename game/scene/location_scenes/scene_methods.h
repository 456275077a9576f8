// The small methods of the location scene classes, one engine per shape over
// constexpr rows: forwarders, constant getters, arena takes, destructors,
// lists of calls on the object and the emitter draw.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// A forwarder: r3 moves by `r3_offset` (an embedded record of the object)
// and the routine at `target` continues with the other registers as they
// came.
//
// With target 0 the forwarder continues in the object's own virtual slot
// `own_slot` instead, r4 first taking the object's word at `r4_word` (the
// caller's r4 moved on to r5 when `r4_to_r5` is set).
struct ThunkRow {
  uint32_t target;
  uint32_t r3_offset = 0;
  bool r3_word = false;  // r3 = the word at that offset instead of its address
  uint32_t own_slot = 0;
  uint32_t r4_word = 0;
  bool r4_to_r5 = false;
};
void thunk_method(PPCContext& ctx, uint8_t* base, const ThunkRow& row);

// A getter: f1 = the float at `value`, r3 = `value` itself, or nothing at all.
enum class ValueKind { kFloatAt, kWord, kNothing };
struct ValueRow {
  ValueKind kind;
  uint32_t value = 0;
};
void value_method(PPCContext& ctx, uint8_t* base, const ValueRow& row);

// A take of r4 bytes from one of the object's arenas: r3 = the cursor word at
// `cursor` as it stands; a cursor of 0 (no arena) stays 0, any other moves
// past the bytes to the next 16-byte boundary.
struct ArenaTakeRow {
  uint32_t cursor;  // +12, +16 or +20 of the object
};
void arena_take(PPCContext& ctx, uint8_t* base, const ArenaTakeRow& row);

// A deleting destructor: r3 = the record, r4 = flags (bit 0: free the
// memory). The record takes the base class's table. With `array_record` set,
// flag bit 1 names an array whose count word stands 16 bytes before r3: every
// record, last first, takes the base table, the block from the count on is
// freed with the array free, and r3 returns that block.
struct DestructorRow {
  uint32_t base_class_table;
  uint32_t array_record = 0;  // record size of the array form, 0 = no array form
};
void destructor_method(PPCContext& ctx, uint8_t* base, const DestructorRow& row);

// Routines called one after the other with r3 = the object; a 0 ends the
// list. With `event_call` set, that routine follows while the running event
// (the event-active word, then the event id) is `event_id`.
struct CallListRow {
  std::array<uint32_t, 3> calls;
  uint32_t event_call = 0;
  uint32_t event_id = 0;
};
void call_list_method(PPCContext& ctx, uint8_t* base, const CallListRow& row);

// The emitter draw: render state from the display values, the blend word and
// the draw flag, the emitters' shader and geometry passes, then two cache
// words set and a render state cleared. Without `display_blend` the draw
// starts at the draw flag.
struct EmitterDrawRow {
  uint32_t blend_word;  // address of the raw word copied into the blend word
  bool display_blend = true;
  uint32_t draw_flag = 1;  // the value stored in the draw flag before the passes
};
void emitter_draw(PPCContext& ctx, uint8_t* base, const EmitterDrawRow& row);

}  // namespace velra::game::location_scenes
