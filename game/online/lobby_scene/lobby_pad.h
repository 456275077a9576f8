// The lobby's view of the active pad: the routine whose address the game
// keeps at 0x821E32DC answers the active pad's index, which selects its
// 44-byte CastRecord (held buttons +0, pressed +8, stick A +20/+24, stick B
// +28/+32). The lobby asks again before every pad access.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

constexpr uint32_t kActivePadRoutineWord = 0x821E32DC;
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kCastRecordBytes = 44;
constexpr uint32_t kCastHeld = 0;
constexpr uint32_t kCastPressed = 8;
constexpr uint32_t kCastStickA = 20;
constexpr uint32_t kCastStickB = 28;

// Pad kind whose d-pad takes the sticks' roles; held bits 0x20 and 0x80 pick the role.
constexpr int32_t kPadKindDirectional = 4;
constexpr uint32_t kDpadRoleCursor = 0x20;
constexpr uint32_t kDpadRoleGesture = 0x80;

// The scene timeline player's camera slots: eight 4,144-byte records whose
// address is the word 0x839BC490; a slot is active while its word +3620 is set.
constexpr uint32_t kTimelineSlotsWord = 0x839BC490;
constexpr uint32_t kTimelineCurrentSlot = 0x839BC4B8;
constexpr uint32_t kTimelineCameraSlot = 0x839BC4BC;
constexpr uint32_t kTimelineSlotBytes = 4144;
constexpr uint32_t kTimelineSlotActive = 3620;

// The guest address of the active slot named by the index word, or 0 when the
// index is 8 or more or the slot is not active.
inline uint32_t active_timeline_slot(const uint8_t* base, uint32_t index_word) {
  const uint32_t index = guest::load_u32(base, index_word);
  if (index >= 8) return 0;
  const uint32_t slot = guest::load_u32(base, kTimelineSlotsWord) + kTimelineSlotBytes * index;
  return guest::load_u32(base, slot + kTimelineSlotActive) != 0 ? slot : 0;
}

// The CastRecord of the pad the active-pad routine names now.
inline uint32_t active_cast_record(PPCContext& ctx, uint8_t* base, uint32_t& pad) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kActivePadRoutineWord));
  pad = guest::r32(ctx.r3);
  return kCastRecords + kCastRecordBytes * pad;
}

}  // namespace velra::game::online
