// The repeat-free pick that the intro lines, the reaction and idle motions and
// the serve-ready motions of a volleyball player share: a random start entry
// of a list, then the walk to the next entry not used yet, with one use-mark
// byte per entry in the player's `VolleyPickRecord`. Once every entry has been
// used the marks are cleared and a new cycle begins. The lists are guest data
// of the game image; the marks live in the pick record.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

struct PPCContext;

namespace velra::game::volleyball {

// Byte offsets in the `VolleyPickRecord` of the mark arrays and the fields
// beside them.
constexpr uint32_t kOtherPhaseMarks = 45;   // idle picks outside the intro and serve
constexpr uint32_t kIntroIdleMarks = 51;    // idle picks of the intro and serve
constexpr uint32_t kIntroLineMarks = 59;    // the six intro lines
constexpr uint32_t kIntroMotionMarks = 65;  // intro motion picks
constexpr uint32_t kPickFlag = 73;          // u8: the last pick was an intro pick
constexpr uint32_t kReactionMarks = 74;     // reactions of list column 2 (never marked)
constexpr uint32_t kCheerMarks = 82;        // reactions of list columns 3 and 4
constexpr uint32_t kServeReadyMarks = 92;
constexpr uint32_t kServeReadyStarted = 95;  // u8
constexpr uint32_t kServeWait = 96;          // s16 frames
constexpr uint32_t kPickRecordSize = sizeof(VolleyPickRecord);

inline uint32_t pick_record_address(uint32_t p) { return kPickRecords + kPickRecordSize * p; }
inline VolleyPickRecord& pick_record(uint8_t* base, uint32_t p) {
  return guest::at<VolleyPickRecord>(base, pick_record_address(p));
}
// The number of marks that fit between offset `marks` and the record's end:
// no list is counted longer than that, so no mark lands in the next record.
constexpr uint32_t mark_room(uint32_t marks) { return kPickRecordSize - marks; }

// How a pick marks the entry it takes.
enum class PickMarks {
  kOrder,  // with its order number in the cycle; a new cycle never starts with the last one
  kOnce,   // with 1
  kNone,   // not at all: the walk only skips entries marked elsewhere
};

// A random index below n (n > 0) from the game's 31-bit random number.
uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n);

// Picks one of n entries (n > 0; a caller with an empty list picks nothing)
// with the marks at guest address `marks`, and answers its index.
uint32_t pick_repeat_free(PPCContext& ctx, uint8_t* base, uint32_t marks, uint32_t n,
                          PickMarks rule);

// The number of entries of `stride` bytes at `list` before the first whose
// leading u16 is 0xFFFF, counting at most `limit`.
uint32_t count_list(const uint8_t* base, uint32_t list, uint32_t stride, uint32_t limit);

// The guest data of the girls' motions: list column `column` (0 to 8) of
// girl g's motion lists, and the second id of list id `id`.
constexpr uint32_t kSecondIds = 0x82AE2260;
inline uint32_t girl_list(const uint8_t* base, uint32_t girl, uint32_t column) {
  return guest::load_u32(base, kGirlMotionLists + 36 * girl + 4 * column);
}
inline uint16_t second_id(const uint8_t* base, uint16_t id) {
  return guest::load_u16(base, kSecondIds + 2u * id);
}
inline uint8_t girl_of(const uint8_t* base, const CharacterState& cs) {
  return guest::load_u8(base, kGirlMap + cs.code);
}

}  // namespace velra::game::volleyball
