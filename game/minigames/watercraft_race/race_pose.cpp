// The pose of the race's current pose record: its position raised by the
// course's height offset, and its heading as Euler angles.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kPoseRecordWord = 0x834D8690;
constexpr uint32_t kPosePosition = 16;
constexpr uint32_t kPoseDirection = 32;
constexpr uint32_t kPoseHeight = 0x834F7ECC;

}  // namespace

// r3 = a 16-byte result: (0, atan2(direction x, direction z), 0, 0); v1 = the
// record's position with y raised by the height offset.
PPC_FUNC_IMPL(__imp__sub_8263A588) {
  namespace engine = velra::game::engine;
  const uint32_t record = guest::load_u32(base, kPoseRecordWord);
  const uint32_t out = guest::r32(ctx.r3);
  const float heading = std::atan2(guest::load_f32(base, record + kPoseDirection),
                                   guest::load_f32(base, record + kPoseDirection + 8));
  engine::store_vec4(base, out, {0.0f, heading, 0.0f, 0.0f});
  engine::Vec4 p = engine::load_vec4(base, record + kPosePosition);
  p[1] = p[1] + guest::load_f32(base, kPoseHeight);
  engine::set_vreg(ctx, 1, p);
}
