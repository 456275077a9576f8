// Camera track commands that start a segment or pick the track's frame: the
// straight segment, the key spline through a point list, the two
// continuations from the track's current point (a curve along the last
// update's motion, and a curve that matches the point's velocity), the
// follow of a character's sampled positions, and the reference frame. Each
// takes r3 = slot and r4 = CameraTrack, leaves `command` on the next command
// and returns r3 = 1.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::load_vec4;
using engine::store_vec4;
using engine::Vec4;
using guest::r32;

// Floats of the game image.
constexpr uint32_t kLeadFactor = 0x823EB8BC;  // scale of the last update's motion
constexpr uint32_t kVelocityA = 0x821CB16C;   // coefficients of the matched continuation
constexpr uint32_t kVelocityB = 0x821CE4A4;

// The joint matrices of the four characters, fifteen of 64 bytes each.
constexpr uint32_t kJointBlocks = 0x833B5310;
constexpr uint32_t kJointBlockSize = 2048;
constexpr int32_t kJointCount = 15;

// Slot fields: the follow frame, the frames built per character and the
// index word of the slot's own character.
constexpr uint32_t kSlotFollowFrame = 0x5F0;
constexpr uint32_t kSlotCharacterFrames = 0x630;
constexpr uint32_t kSlotCharacter = 0xE0C;

// Track +164: the float parameter of a character follow.
constexpr uint32_t kTrackFollowParameter = 164;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
int32_t arg_s32(const uint8_t* base, uint32_t command, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, command + offset));
}
uint32_t bits_of(const uint8_t* base, uint32_t a) { return guest::load_u32(base, a); }

// A character selector: 0 to 3 (and anything below) name a character as
// they stand; 4 names the side of the slot's own character, 5 and up the
// other side.
int32_t selected_character(const uint8_t* base, uint32_t slot, int32_t selector) {
  if (selector < 4) return selector;
  const int32_t own = static_cast<int32_t>(guest::load_u32(base, slot + kSlotCharacter) & 1);
  return own ^ (selector != 4 ? 1 : 0);
}

// a / b rounded once to single precision, b being an integer the divide takes
// exactly: the double quotient is made round-to-odd from its exact residual
// so that the single rounding is the only one.
float divide_single(double a, double b) {
  double q = a / b;
  if (!std::isfinite(q) || q == 0.0) return static_cast<float>(q);
  const double residual = guest::fma(-q, b, a);
  uint64_t bits;
  std::memcpy(&bits, &q, sizeof bits);
  if (residual != 0.0 && (bits & 1) == 0)
    q = std::nextafter(q, (residual > 0.0) == (b > 0.0) ? HUGE_VAL : -HUGE_VAL);
  return static_cast<float>(q);
}

// The start point (cell 0) and the second vector (cell 1) of a continuation
// into the track's own coordinates: through the inverse reference frame and
// the slot's mirror factor when there is a frame, else with the mirror lane
// negated on a mirrored slot.
void into_track_frame(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track) {
  const uint32_t frame = camera_track(base, track).frame_ref;
  Vec4 p0 = load_vec4(base, track + kCell0), p1 = load_vec4(base, track + kCell1);
  if (frame == 0) {
    if (guest::load_u8(base, slot + kSlotMirrorByte) != 0) {
      const int lane = guest::load_u32(base, slot + kSlotMirrorAxis) == 0 ? 0 : 2;
      p0[lane] = -p0[lane];
      p1[lane] = -p1[lane];
    }
  } else {
    const engine::Mat4 inverse = engine::scene_inverse(ctx, base, engine::load_mat4(base, frame));
    p0 = mirrored(base, slot, point_through_rows(inverse, p0[0], p0[1], p0[2]));
    p1 = mirrored(base, slot, point_through_rows(inverse, p1[0], p1[1], p1[2]));
  }
  store_vec4(base, track + kCell0, p0);
  store_vec4(base, track + kCell1, p1);
}

// A continuation starts one step in, over frames(duration + 1) steps, from
// cell 0 with cell 1 as its start-side point.
void start_continuation(uint8_t* base, CameraTrack& tr, uint32_t track, int32_t mode) {
  tr.mode = mode;
  tr.phase = f32(base, kK1);
  guest::store_u32(base, track + kCameraTrackTiming.substep, bits_of(base, kK0));
  tr.count =
      frames(base, static_cast<int32_t>(static_cast<uint32_t>(arg_s32(base, tr.command, 4)) + 1));
  tr.start_ref = track + kCell0;
  tr.prev_ref = track + kCell1;
}

}  // namespace

// ---- Straight segment: +4 = duration, +8 = ease, +12 = start point, +24 =
// end point (three floats each). Mode 2 from K0 over frames(duration) steps
// from cell 0 to cell 3 (w = K1).
PPC_FUNC_IMPL(__imp__sub_824228E0) {
  const uint32_t track = r32(ctx.r4);
  CameraTrack& tr = camera_track(base, track);
  const uint32_t command = tr.command;
  start_segment(base, tr, 2, arg_s32(base, command, 4));
  tr.ease = arg_s32(base, command, 8);
  store_vec4(base, track + kCell0, command_point(base, command + 12));
  tr.start_ref = track + kCell0;
  store_vec4(base, track + kCell3, command_point(base, command + 24));
  tr.end_ref = track + kCell3;
  finish_command(ctx, base, tr);
}

// ---- Key spline through a point list: +4 = total duration n, +8 = point
// count k, +12 = ease, +16 = k points of three floats. k - 3 segments of
// frames(n / (k - 3)) steps each; the first runs from point 1 to point 2
// with points 0 and 3 as its neighbours, and the key index starts at 1. A
// divisor of 0 (three points) or the overflowing INT_MIN / -1 traps in the
// guest's divide check, and the quotient is 0.
PPC_FUNC_IMPL(__imp__sub_82422AB8) {
  const uint32_t track = r32(ctx.r4);
  CameraTrack& tr = camera_track(base, track);
  const uint32_t command = tr.command;
  const int32_t n = arg_s32(base, command, 4), k = arg_s32(base, command, 8);
  const int32_t segments = static_cast<int32_t>(static_cast<uint32_t>(k) - 3);
  if (segments == 0 || (segments == -1 && n == std::numeric_limits<int32_t>::min()))
    guest::trap(ctx, 0);
  start_segment(base, tr, 3, guest::divw(n, segments));
  tr.key_index = 1;
  tr.keys = command + 16;
  tr.ease = arg_s32(base, command, 12);
  tr.key_count = k;
  const uint32_t cells[4] = {kCell1, kCell0, kCell3, kCell2};
  for (uint32_t i = 0; i < 4; ++i)
    store_vec4(base, track + cells[i], command_point(base, command + 16 + 12 * i));
  tr.prev_ref = track + kCell1;
  tr.start_ref = track + kCell0;
  tr.end_ref = track + kCell3;
  tr.next_ref = track + kCell2;
  finish_command(ctx, base, tr);
}

// ---- Continuation along the last motion: +4 = duration, +8 = ease, +12 =
// the point after the end, +24 = the end point. Mode 5 (a cubic from cell 0
// over cells 1 and 2 to cell 3) one step in over frames(duration + 1) steps.
// It starts at the driven point p; the point before the start continues the
// last update's motion (p minus its previous value, times the lead factor)
// out to the length of the command's last leg, unless that motion has a
// length of K0. Both are then taken into the track's frame.
PPC_FUNC_IMPL(__imp__sub_82422F98) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4);
  CameraTrack& tr = camera_track(base, track);
  const uint32_t command = tr.command;
  const uint32_t driven = tr.live_refs[0], earlier = tr.live_refs[1];
  start_continuation(base, tr, track, 5);
  tr.ease = arg_s32(base, command, 8);
  const float one = f32(base, kK1), lead = f32(base, kLeadFactor);
  const float px = f32(base, driven), py = f32(base, driven + 4), pz = f32(base, driven + 8);
  store_vec4(base, track + kCell0, {px, py, pz, one});
  Vec4 d = {lead * (px - f32(base, earlier)), (py - f32(base, earlier + 4)) * lead,
            (pz - f32(base, earlier + 8)) * lead, one};
  const uint32_t after = command + 12, end = command + 24;
  const float dx = f32(base, after) - f32(base, end);
  const float dy = f32(base, after + 4) - f32(base, end + 4);
  const float dz = f32(base, after + 8) - f32(base, end + 8);
  const float leg = std::sqrt(guest::fma(dx, dx, guest::fma(dz, dz, dy * dy)));
  const float motion = std::sqrt(guest::fma(d[2], d[2], guest::fma(d[0], d[0], d[1] * d[1])));
  if (!(motion == f32(base, kK0))) {
    const float sigma = leg / motion;
    for (float& lane : d) lane = lane_mul(lane, sigma);
  }
  d[0] = d[0] + px;
  d[1] = d[1] + py;
  d[2] = d[2] + pz;
  store_vec4(base, track + kCell1, d);
  into_track_frame(ctx, base, slot, track);
  store_vec4(base, track + kCell2, command_point(base, after));
  tr.next_ref = track + kCell2;
  store_vec4(base, track + kCell3, command_point(base, end));
  tr.end_ref = track + kCell3;
  finish_command(ctx, base, tr);
}

// ---- Continuation with matched velocity: +4 = duration, +8 = end point,
// +20 = end vector. Mode 6 (a Hermite curve from cell 0 to cell 3 with cells
// 1 and 2 as its tangents) one step in over L = frames(duration + 1) steps,
// ease 0. It starts at the driven point p; the tangents are solved from the
// point's last change v (previous minus current) and the end vector g over
// the step fraction u = 1 / L. Start and start tangent are then taken into
// the track's frame.
PPC_FUNC_IMPL(__imp__sub_824233E8) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4);
  CameraTrack& tr = camera_track(base, track);
  const uint32_t command = tr.command;
  const uint32_t driven = tr.live_refs[0], change = tr.live_refs[2];
  start_continuation(base, tr, track, 6);
  tr.ease = 0;
  tr.next_ref = track + kCell2;
  tr.end_ref = track + kCell3;
  const float one = f32(base, kK1), ca = f32(base, kVelocityA), cb = f32(base, kVelocityB);
  const float u = divide_single(one, static_cast<double>(static_cast<int32_t>(tr.count)));
  const float u2 = u * u, u3 = u2 * u;
  const float a = u2 * ca, b = u3 * cb;
  const float h = a + b, k = b - a;
  const float r1 = one / (u2 + u3);
  const float m = u2 * cb;
  const float s = (u3 - m) + u;
  const float r2 = one / s;
  const float w = u3 - u2;
  const float r3 = one / guest::fma((u3 + m) + u, r1, r2 * w);
  const float r4 = f32(base, kK2) / s;
  Vec4 start{}, tangent_start{}, tangent_end{}, finish_point{};
  for (uint32_t i = 0; i < 3; ++i) {
    const float p = f32(base, driven + 4 * i), v = f32(base, change + 4 * i);
    const float e = f32(base, command + 8 + 4 * i), g = f32(base, command + 20 + 4 * i);
    const float d = p - e;
    const float kd = k * d;
    const float ai = (((g - h * d) * r1) + r2 * (kd - v)) * r3;
    const float bi = ((v - ai * w) - kd) * r4;
    start[i] = p;
    tangent_start[i] = bi;
    tangent_end[i] = ai;
    finish_point[i] = e;
  }
  start[3] = tangent_start[3] = tangent_end[3] = finish_point[3] = one;
  store_vec4(base, track + kCell0, start);
  store_vec4(base, track + kCell1, tangent_start);
  store_vec4(base, track + kCell2, tangent_end);
  store_vec4(base, track + kCell3, finish_point);
  into_track_frame(ctx, base, slot, track);
  finish_command(ctx, base, tr);
}

// ---- Follow a character: +4 = duration, +8 = character selector, +12 =
// history row, +16 = newest age, +20 = window length, +24 = a float kept at
// track +164. Mode 7 from K0 over frames(duration) steps.
PPC_FUNC_IMPL(__imp__sub_82422C10) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4);
  CameraTrack& tr = camera_track(base, track);
  const uint32_t command = tr.command;
  start_segment(base, tr, 7, arg_s32(base, command, 4));
  tr.history_group = selected_character(base, slot, arg_s32(base, command, 8));
  tr.history_row = arg_s32(base, command, 12);
  tr.history_start = arg_s32(base, command, 16);
  tr.history_length = arg_s32(base, command, 20);
  guest::store_u32(base, track + kTrackFollowParameter, bits_of(base, command + 24));
  finish_command(ctx, base, tr);
}

// ---- Reference frame: +4 = frame kind, +8 = character selector, +12 =
// joint number. Kind 0 takes the slot's follow frame. Any other kind takes a
// frame of the selected character: joint m for 0 <= m <= 14, joint 0 for a
// negative m, and the slot's own frame of that character for m >= 15.
// Nothing else of the track changes.
PPC_FUNC_IMPL(__imp__sub_82423A00) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4);
  CameraTrack& tr = camera_track(base, track);
  const uint32_t command = tr.command;
  if (arg_s32(base, command, 4) == 0) {
    tr.frame_ref = slot + kSlotFollowFrame;
  } else {
    const uint32_t c =
        static_cast<uint32_t>(selected_character(base, slot, arg_s32(base, command, 8)));
    const int32_t joint = arg_s32(base, command, 12);
    const uint32_t joints = kJointBlocks + kJointBlockSize * c;
    if (joint < 0) {
      tr.frame_ref = joints;
    } else if (joint < kJointCount) {
      tr.frame_ref = joints + 64 * static_cast<uint32_t>(joint);
    } else {
      tr.frame_ref = slot + kSlotCharacterFrames + 64 * c;
    }
  }
  finish_command(ctx, base, tr);
}
