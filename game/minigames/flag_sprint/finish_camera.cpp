// The flag sprint's camera: every frame it writes the camera matrix of the
// state block. At the finish it plays one of seven keyframed moves picked by
// the featured runner's result pose, turned to that runner's heading and
// lifted to the course height; the moves are authored for one side of the
// course and mirrored for a runner on the other. Before the finish it holds
// the first keyframe of the first move.
#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/flag_sprint/sprint_outcome.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "velra_pch.h"

using namespace velra::game::flag_sprint;

namespace {

namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kMoveTable = 0x82ABFEC0;  // seven keyframe table addresses
constexpr uint32_t kMoves = 7;
constexpr uint32_t kLastRow = 119;  // a move holds this row after 120 frames
constexpr uint32_t kRowSize = 32;
constexpr uint32_t kAngleFactor = 0x823EB8DC;  // angle units to radians
constexpr uint32_t kMirrorAngleFactor = 0x823EBE7C;
constexpr uint32_t kPositionScale = 0x82064494;
constexpr uint32_t kHeadingOffset = 0x8228B9A4;
constexpr uint32_t kCourseHeights = 0x82194F10;  // one float per course
constexpr uint32_t kFirstMovePose = 4;           // result poses 4 to 10 pick moves 0 to 6

// Keyframe row fields.
constexpr uint32_t kRowX = 0x00;
constexpr uint32_t kRowAngles = 0x10;

constexpr engine::Mat4 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

engine::Mat4 translation(float x, float y, float z, float w = 1.0f) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, w}}};
}

// The matrix of one rotation builder for `angle`, built in a frame local.
engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t local,
                      float angle) {
  ctx.r3 = local;
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::load_mat4(base, local);
}

// Rx(ax d) Ry(ay d') Rz(az d') T(sign s x, s y, s z) of a keyframe row into
// r3; the normal matrix takes d' = d and sign +1, the mirrored one the
// mirrored factor, the X position negated and the frame step float as its
// last element.
void keyframe_matrix(PPCContext& ctx, uint8_t* base, bool mirrored) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t out = r32(ctx.r3);
  const uint32_t row = r32(ctx.r4);
  const uint32_t local = frame.local(0x50);
  const float d = load_f32(base, kAngleFactor);
  const float turn = mirrored ? load_f32(base, kMirrorAngleFactor) : d;
  const float ax = load_f32(base, row + kRowAngles) * d;
  const float ay = load_f32(base, row + kRowAngles + 4) * turn;
  const float az = load_f32(base, row + kRowAngles + 8) * turn;
  engine::Mat4 m = kIdentity;
  m = engine::multiply(m, rotation(ctx, base, sub_82417988, local, ax));
  m = engine::multiply(m, rotation(ctx, base, sub_82417A58, local, ay));
  m = engine::multiply(m, rotation(ctx, base, sub_82417B28, local, az));
  const float s = load_f32(base, kPositionScale);
  const float x = s * load_f32(base, row + kRowX);
  const float y = s * load_f32(base, row + kRowX + 4);
  const float z = s * load_f32(base, row + kRowX + 8);
  m = engine::multiply(
      m, mirrored ? translation(-x, y, z, load_f32(base, kFrameStep)) : translation(x, y, z));
  engine::store_mat4(base, out, m);
  ctx.r3 = out;
}

// The keyframe row the finish samples at the phase timer: the truncated
// timer less one, and the last row from 121 frames on. A timer below one
// would point before the table: it takes row 0.
uint32_t finish_row(float timer) {
  const auto f = static_cast<uint32_t>(guest::to_s32(timer));
  if (f >= kLastRow + 2) return kLastRow;
  return f == 0 ? 0 : f - 1;
}

}  // namespace

// r3 = the result matrix, r4 = a keyframe row: the keyframe matrix, r3 kept.
PPC_FUNC_IMPL(__imp__sub_826AB800) { keyframe_matrix(ctx, base, false); }

// The same for a runner on the mirrored side of the course.
PPC_FUNC_IMPL(__imp__sub_826ABE00) { keyframe_matrix(ctx, base, true); }

// r3 = the state block. Does nothing unless the camera and the sprint are on.
PPC_FUNC_IMPL(__imp__sub_826ACB20) {
  const uint32_t state = r32(ctx.r3);
  auto& s = sprint_state(base, state);
  if (s.camera_enabled == 0 || s.active == 0) return;
  guest::Frame frame(ctx, base, 0x120);

  uint32_t move = 0;
  uint32_t row = 0;
  bool mirrored = false;
  float heading = load_f32(base, kZero);
  if (s.phase == kPhaseFinish) {
    const uint32_t featured = finish_runner(ctx, base, state);
    const auto& r = runner(base, s.runner_table, featured);
    const uint32_t pose = r.result_pose;
    if (pose - kFirstMovePose < kMoves) move = pose - kFirstMovePose;
    mirrored = (featured == 0 && s.player_side == 1) || (featured == 1 && s.player_side == 0);
    row = finish_row(s.phase_timer);
    heading = r.heading + load_f32(base, kHeadingOffset);
  }

  const uint32_t keyframe = load_u32(base, kMoveTable + 4 * move) + kRowSize * row;
  const uint32_t b = frame.local(0x50);
  ctx.r3 = b;
  ctx.r4 = keyframe;
  if (mirrored)
    sub_826ABE00(ctx, base);
  else
    sub_826AB800(ctx, base);

  const float c0 = load_f32(base, kZero);
  engine::Mat4 m = engine::load_mat4(base, b);
  m = engine::multiply(m, rotation(ctx, base, sub_82417A58, frame.local(0x90), heading));
  m = engine::multiply(m, translation(c0, load_f32(base, kCourseHeights + 4 * s.course), c0));
  engine::store_mat4(base, state + 0x40, m);
}
