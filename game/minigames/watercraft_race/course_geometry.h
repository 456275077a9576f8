// Helpers of the course routines: the image constants they share, the calls
// of the course's successor rule and of the vertical rotation with their
// register set-up, and the flat gate number of a (group, index) pair.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/course_records.h"
#include "ppc/ppc_context.h"

namespace velra::game::watercraft::course {

using engine::Vec4;

constexpr uint32_t kZero = 0x823E9434;  // start of sums, thresholds, neutral lanes
constexpr uint32_t kOne = 0x82063DE0;   // fourth component of positions
constexpr uint32_t kHalf = 0x820BD90C;  // sphere centre factor and radius margin
constexpr uint32_t kWaterLevel = 0x834F7ECC;

inline float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The gate after (g, j) on the closed course (the course's successor rule):
// its group and index go to the words at out_g and out_j; the result is the
// gate's address.
uint32_t successor(PPCContext& ctx, uint8_t* base, int32_t g, int32_t j, uint32_t out_g,
                   uint32_t out_j);
// v turned about the vertical axis by angle (radians).
Vec4 turned(PPCContext& ctx, uint8_t* base, float angle, const Vec4& v);
// j plus the gate counts of the groups before g; -1 when g names no group.
int32_t flat_number(uint8_t* base, int32_t g, int32_t j);
// The position of a gate with its fourth component replaced by the unit value.
Vec4 gate_point(const uint8_t* base, uint32_t gate);

}  // namespace velra::game::watercraft::course
