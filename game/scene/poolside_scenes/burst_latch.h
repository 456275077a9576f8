// Timed effect bursts: at fixed moments of a time value a group of bursts
// starts effect emitters at rows of launch points. Each burst fires once per
// cycle of the time value: its flag is armed while the time lies below the
// group's start time (or, for a group armed above, beyond it) and cleared
// when the burst fires.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// A launch point: the addresses of its x and z floats.
struct BurstPoint {
  uint32_t x, z;
  uint32_t direction_y = 0;  // float that replaces the group's direction y; 0 = the group's
  uint32_t origin = 0;       // 16-byte vector that replaces the group's origin; 0 = the group's
};

struct BurstRow {
  uint32_t flag;     // u32, non-zero = armed
  uint32_t trigger;  // float: the time at which the burst fires
  const BurstPoint* points;
  uint32_t point_count;
  uint32_t scale = 0;                 // float the points are scaled by; 0 = unscaled
  const uint32_t* heights = nullptr;  // floats replacing the group's heights; null = the group's
  uint32_t height_count = 0;
};

struct BurstGroupRow {
  uint32_t gate = 0;  // u16 that skips the group when it holds gate_value; 0 = no gate
  uint16_t gate_value = 0;
  uint32_t start;           // float: below it the group's flags are re-armed
  uint32_t tolerance;       // float: a burst fires while |t - trigger| is below it
  uint32_t origin;          // 16-byte vector the points are placed from
  const uint32_t* heights;  // floats: one emitter per point and height
  uint32_t height_count;
  uint32_t direction[3];  // floats x, y, z of the start direction; its w is 0
  uint32_t parameter;     // float handed to every emitter
  const BurstRow* bursts;
  uint32_t burst_count;
  bool rearm_above = false;  // the flags are re-armed above the start time instead of below
};

struct BurstLatchRow {
  uint32_t time;          // float: the time value watched
  uint32_t emitter_kind;  // r3 of every emitter start
  const BurstGroupRow* groups;
  uint32_t group_count;
};

// Handles the current time value once: each group re-arms or fires at most
// one of its bursts. Reads no argument and returns nothing.
void burst_latch(PPCContext& ctx, uint8_t* base, const BurstLatchRow& row);

}  // namespace velra::game::location_scenes
