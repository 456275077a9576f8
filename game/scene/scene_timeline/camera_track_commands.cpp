// Camera track commands that move the point and pace the program: skip,
// wait, the four-point curve and the move from the track's current point.
// Each takes r3 = slot and r4 = CameraTrack, leaves `command` on the next
// command and returns r3 = 1.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::store_vec4;
using engine::Vec4;
using guest::r32;

// Character bytes +11 of the first and second CharacterState: either set
// turns a move into a jump to its target.
constexpr uint32_t kFirstCharacterJump = 0x833B852B;
constexpr uint32_t kSecondCharacterJump = 0x833B85C3;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
int32_t arg_s32(const uint8_t* base, uint32_t command, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, command + offset));
}

}  // namespace

// ---- Skip: moves `command` by its signed length in words; nothing else.
PPC_FUNC_IMPL(__imp__sub_82423AA0) { finish_command(ctx, base, camera_track(base, r32(ctx.r4))); }

// ---- Wait: +4 = duration. `gateTimer` = K1, `gate` = frames(duration).
PPC_FUNC_IMPL(__imp__sub_82423AC0) {
  CameraTrack& track = camera_track(base, r32(ctx.r4));
  const uint32_t command = track.command;
  track.gate_timer = f32(base, kK1);
  track.gate = static_cast<float>(frames(base, arg_s32(base, command, 4)));
  finish_command(ctx, base, track);
}

// ---- Four-point curve: +4 = duration, +8 = ease, +12..+56 = four points of
// three floats. Mode 4 from K0 over frames(duration) steps through the cells
// filled in stream order (w = K1): start, previous, next and end point.
PPC_FUNC_IMPL(__imp__sub_824229A8) {
  const uint32_t address = r32(ctx.r4);
  CameraTrack& track = camera_track(base, address);
  const uint32_t command = track.command;
  start_segment(base, track, 4, arg_s32(base, command, 4));
  track.ease = arg_s32(base, command, 8);
  const uint32_t cells[4] = {kCell0, kCell1, kCell2, kCell3};
  for (uint32_t i = 0; i < 4; ++i)
    store_vec4(base, address + cells[i], command_point(base, command + 12 + 12 * i));
  track.start_ref = address + kCell0;
  track.prev_ref = address + kCell1;
  track.next_ref = address + kCell2;
  track.end_ref = address + kCell3;
  finish_command(ctx, base, track);
}

// ---- Move from the current point: +4 = duration, +8 = ease, +12..+20 =
// target. A linear segment over frames(duration + 1) steps, starting at K1,
// from the track's current point (the first live reference; through the
// inverse reference frame when there is one, mirrored as the slot says) to
// the target. While either character's jump byte is set the start is the
// target itself.
PPC_FUNC_IMPL(__imp__sub_82422CC8) {
  const uint32_t slot = r32(ctx.r3), address = r32(ctx.r4);
  CameraTrack& track = camera_track(base, address);
  const uint32_t command = track.command;
  track.mode = 2;
  track.substep = f32(base, kK0);
  track.phase = f32(base, kK1);
  track.count =
      frames(base, static_cast<int32_t>(static_cast<uint32_t>(arg_s32(base, command, 4)) + 1));
  track.start_ref = address + kCell0;
  track.ease = arg_s32(base, command, 8);
  const Vec4 p = engine::load_vec4(base, track.live_refs[0]);
  Vec4 start;
  if (track.frame_ref == 0) {
    start = {p[0], p[1], p[2], f32(base, kK1)};
    if (guest::load_u8(base, slot + kSlotMirrorByte) != 0) {
      const int lane = guest::load_u32(base, slot + kSlotMirrorAxis) == 0 ? 0 : 2;
      start[lane] = -start[lane];
    }
  } else {
    const engine::Mat4 inverse =
        engine::scene_inverse(ctx, base, engine::load_mat4(base, track.frame_ref));
    start = mirrored(base, slot, point_through_rows(inverse, p[0], p[1], p[2]));
  }
  const Vec4 target = command_point(base, command + 12);
  if (guest::load_u8(base, kFirstCharacterJump) != 0 ||
      guest::load_u8(base, kSecondCharacterJump) != 0)
    start = target;
  store_vec4(base, address + kCell0, start);
  store_vec4(base, address + kCell3, target);
  track.end_ref = address + kCell3;
  finish_command(ctx, base, track);
}
