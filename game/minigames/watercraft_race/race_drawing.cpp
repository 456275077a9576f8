// Drawing of the watercraft race entries (not translated yet: they report
// their call and do nothing), and the course's placement in the water area.
#include <algorithm>

#include "core/engine/shader_state.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

namespace {

// 48-byte entries per course number 0..18: +16 position, +32 heading in the
// table's unit.
constexpr uint32_t kCoursePlacements = 0x82B49360;
constexpr uint32_t kHeadingUnit = 0x823EB8F8;  // table unit to radians
constexpr uint32_t kWaterLevel = 0x834F7ECC;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8263C078) { unbuilt_routine(ctx, base, 0x8263C078); }
// Resets the render states of the race's passes.
PPC_FUNC_IMPL(__imp__sub_8263CB78) { unbuilt_routine(ctx, base, 0x8263CB78); }
// r3 = a 64-byte matrix, r4 = course number: the course's world matrix, the
// rotation about the vertical axis by the course's heading times the
// translation to its position raised by the water level. The number is kept
// within the table's courses 0..18.
PPC_FUNC_IMPL(__imp__sub_82640770) {
  namespace engine = velra::game::engine;
  const uint32_t out = guest::r32(ctx.r3);
  const int32_t course = std::clamp(static_cast<int32_t>(guest::r32(ctx.r4)), 0, 18);
  const uint32_t entry = kCoursePlacements + 48 * static_cast<uint32_t>(course);
  const float angle = guest::load_f32(base, kHeadingUnit) * guest::load_f32(base, entry + 32);
  engine::Vec4 p = engine::load_vec4(base, entry + 16);
  p[1] = guest::flush_denormal(p[1] + guest::load_f32(base, kWaterLevel));
  p[3] = 1.0f;
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t rotation = frame.local(0x50);
  ctx.r3 = rotation;
  ctx.f1 = guest::flush_denormal(angle);
  sub_82417A58(ctx, base);
  engine::Mat4 translation{};
  for (int i = 0; i < 4; ++i) translation.m[i][i] = 1.0f;
  for (int j = 0; j < 4; ++j) translation.m[3][j] = p[j];
  engine::store_mat4(base, out, engine::multiply(engine::load_mat4(base, rotation), translation));
}
