// Whether a racer lies within the start lane: the band around the line
// through the first course cell's centre along its forward direction.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_events/course_cell_lists.h"
#include "minigames/watercraft_race/course_records.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace engine = velra::game::engine;
using engine::Vec4;

constexpr uint32_t kLaneHalfWidth = 0x821CE108;

}  // namespace

// r3 = racer index. r3 = 1 when the craft's distance from the plane through
// the first cell's centre, upright and along its forward direction, is below
// the lane's half width; 0 otherwise, and for a course without a first cell.
PPC_FUNC_IMPL(__imp__sub_82649130) {
  const uint32_t racer = guest::r32(ctx.r3);
  const uint32_t segments = race::course_layout(base).groups;
  const uint32_t cell = segments == 0 ? 0 : guest::load_u32(base, segments);
  if (cell == 0 || racer >= race::kRacerCount) {
    ctx.r3 = 0;
    return;
  }
  const race::CourseGate& first = race::course_gate(base, cell);
  const Vec4 d = race::vec(first.gate_plane), centre = race::vec(first.position);
  const Vec4 n{d[2], d[1], -d[0], d[3]};
  const Vec4 plane{n[0], n[1], n[2], -velra::game::watercraft::contacts::dot3(n, centre)};
  const float distance = engine::dot4(plane, race::vec(race::rig(base, racer).position));
  ctx.r3 = std::fabs(distance) < guest::load_f32(base, kLaneHalfWidth) ? 1 : 0;
}
