// The items a player has put on the card table, one pile a seat, and the
// kind-7/8 object that throws new items onto it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::minigame_presentation {

using engine::GuestVec4;
using guest::be;

// One item on the pile (48 bytes).
struct SeatItem {
  GuestVec4 position;  // +0
  GuestVec4 angles;    // +16: three Euler angles
  be<uint32_t> model;  // +32
  uint8_t unused36[12];
};
static_assert(sizeof(SeatItem) == 48);

constexpr uint32_t kSeatItemCapacity = 100;

// A seat's pile (4,816 bytes, four at 0x833539D0).
struct SeatItemList {
  SeatItem items[kSeatItemCapacity];  // +0
  be<uint32_t> count;                 // +4800
  uint8_t unused4804[12];
};
static_assert(sizeof(SeatItemList) == 4816);
static_assert(offsetof(SeatItemList, count) == 4800);

constexpr uint32_t kSeatItemLists = 0x833539D0;

// A seat's kind-7/8 throw object (528 bytes, four at 0x83A92350).
constexpr uint32_t kSeatThrowRecords = 0x83A92350;
constexpr uint32_t kSeatThrowRecordSize = 528;
constexpr uint32_t kSeatThrowSoundPlayed = 516;  // u8

}  // namespace velra::game::minigame_presentation
