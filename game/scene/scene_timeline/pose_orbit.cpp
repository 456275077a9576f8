// The orbit service of a camera pose: eye, target and the orbit words (pitch,
// yaw, distance) describe the same placement, and this routine derives one
// of them from the other two.
#include <cmath>

#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::scene_timeline;

namespace {

float sin_f(float a) { return static_cast<float>(std::sin(a)); }
float cos_f(float a) { return static_cast<float>(std::cos(a)); }

// The offset of the eye from the target along the pose's orbit.
void orbit_offset(const CameraView& pose, float (&d)[3]) {
  const float pitch = pose.pitch, yaw = pose.yaw, distance = pose.distance;
  const float level = cos_f(pitch);
  d[0] = distance * (sin_f(yaw) * level);
  d[1] = distance * sin_f(pitch);
  d[2] = distance * (cos_f(yaw) * level);
}

}  // namespace

// ---- Eye and orbit consistency: r3 = 64-byte CameraView, r4 = direction.
// 0 places the eye from the target and the orbit; 1 derives pitch, yaw and
// distance from eye and target (angles wrapped into one turn, the third orbit
// word zero; a zero horizontal length counts as K1 so that the pitch stays
// finite); 2 places the target from the eye and the orbit. Other directions
// change nothing. No result.
PPC_FUNC_IMPL(__imp__sub_8241D278) {
  auto& pose = guest::at<CameraView>(base, guest::r32(ctx.r3));
  const int32_t direction = static_cast<int32_t>(ctx.r4);
  if (direction == 0 || direction == 2) {
    float d[3];
    orbit_offset(pose, d);
    if (direction == 0) {
      pose.eye.x = pose.target.x + d[0];
      pose.eye.y = pose.target.y + d[1];
      pose.eye.z = pose.target.z + d[2];
    } else {
      pose.target.x = pose.eye.x - d[0];
      pose.target.y = pose.eye.y - d[1];
      pose.target.z = pose.eye.z - d[2];
    }
    return;
  }
  if (direction != 1) return;
  const float dx = pose.eye.x - pose.target.x;
  const float dy = pose.eye.y - pose.target.y;
  const float dz = pose.eye.z - pose.target.z;
  const float flat = dx * dx + dz * dz;
  const float flat_squared =
      flat == guest::load_f32(base, kZero) ? guest::load_f32(base, kUnit) : flat;
  const float horizontal = std::sqrt(flat_squared);
  pose.yaw = wrap_turn(base, static_cast<float>(std::atan2(dx, dz)));
  pose.pitch = wrap_turn(base, static_cast<float>(std::atan2(dy, horizontal)));
  pose.orbit_c = guest::load_f32(base, kZero);
  pose.distance = std::sqrt(flat + dy * dy);
}
