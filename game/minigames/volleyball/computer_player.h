// Views of the records that the computer player's update, positioning, reply
// planning and team requests share: the per-player and per-team AI records,
// the current AI parameter set, the script start and the small geometry the
// decisions are made from.
#pragma once

#include <cmath>
#include <cstdint>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball::computer {

inline VolleyMovePlan& move_plan(uint8_t* base, uint32_t p) {
  return guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * p);
}
inline uint32_t move_plan_field(uint32_t p, size_t offset) {
  return kMovePlans + static_cast<uint32_t>(sizeof(VolleyMovePlan) * p + offset);
}
inline VolleyStateClock& state_clock(uint8_t* base) {
  return guest::at<VolleyStateClock>(base, kStateClock);
}
inline VolleySituation& situation(uint8_t* base) {
  return guest::at<VolleySituation>(base, kSituation);
}
inline VolleyAttackRecord& attack_record(uint8_t* base) {
  return guest::at<VolleyAttackRecord>(base, kAttackRecord);
}

// The AI parameter set of the player being updated.
inline uint32_t params_address(uint8_t* base) { return kCurrentAiParams(base); }
inline const VolleyAiParams& params(uint8_t* base) {
  return guest::at<VolleyAiParams>(base, params_address(base));
}
inline uint32_t params_address_of(uint8_t* base, uint32_t p) {
  return kAiParamSets + static_cast<uint32_t>(sizeof(VolleyAiParams)) * move_plan(base, p).params;
}
// Byte n of the current parameter set (the chances sit from +128).
inline uint8_t params_byte(uint8_t* base, uint32_t n) {
  return guest::load_u8(base, params_address(base) + n);
}

// Calls a decision routine with r3 = player p and answers its r3.
inline uint32_t call_player(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                            uint32_t p) {
  ctx.r3 = p;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

// The idle script (started with start_ai_script of the records header).
constexpr uint32_t kIdleScript = 1;
// A script has ended when the word at its position is 0.
inline bool script_ended(uint8_t* base, uint32_t p) {
  return guest::load_u32(base, ai_script(base, p).position) == 0;
}

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// Distances in single precision, each square and sum rounded as it is formed.
inline float planar_distance(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }
inline float distance3(const VolleyVec3& a, const VolleyVec3& b) {
  const float dx = a.x.get() - b.x.get();
  const float dy = a.y.get() - b.y.get();
  const float dz = a.z.get() - b.z.get();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace velra::game::volleyball::computer
