// The rider's frame on the water slide turned into what the rest of the game
// needs: the display copy of the frame (its position raised off the surface
// along the normal), the frame's orientation matrix (heading turned by the
// three attitude angles, made perpendicular to the surface normal), its world
// matrix and the position and angles of the rider's character. The ride
// step moves the source frame 0x83957D80; the character follows the display
// frame 0x83957E00. Scene objects of the slide's location read the source
// frame through the orientation and world matrices.
#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "core/engine/vector_lanes.h"
#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

namespace {

constexpr uint32_t kLift = 0x8219AB34;         // distance of the display position off the surface
constexpr uint32_t kAngleOffset = 0x8228B9A4;  // taken off the decomposition's second angle
constexpr uint32_t kFrameUp = 0x40, kFrameHeading = 0x50, kFrameAttitude = 0x60;

// a x b over x, y and z; the w lane is 0.
Lanes cross3(Lanes a, Lanes b) { return with_w(cross(a, b), 0.0f); }

// The frame's position moved by the lift along its normalised normal.
Lanes lifted(const uint8_t* base, uint32_t frame) {
  return add(load(base, frame),
             mul(normalised(load(base, frame + kFrameUp)), splat(image_float(base, kLift))));
}

// The rotation matrix a builder (r3 = result, f1 = angle) gives.
Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, float angle) {
  guest::Frame frame(ctx, base, 0xA0);
  ctx.r3 = frame.local(0x50);
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::lanes::load_mat4(base, frame.local(0x50));
}

// q' = ((q.x r0 + q.y r1) + q.z r2) + r3.
Lanes through(Lanes q, const Mat4& m) {
  Lanes r = add(mul(splat(lane(q, 0)), engine::lanes::lanes_of(m, 0)),
                mul(splat(lane(q, 1)), engine::lanes::lanes_of(m, 1)));
  r = add(r, mul(splat(lane(q, 2)), engine::lanes::lanes_of(m, 2)));
  return add(r, engine::lanes::lanes_of(m, 3));
}

// The orientation of the frame at `frame`: the heading as a point turned about
// Y, then X, then Z by the attitude angles, and the rows N x H, N and
// N x (H x N), each normalised, over the image's constant last row.
void orientation(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t frame) {
  const uint32_t angles = frame + kFrameAttitude;
  const float about_x = guest::load_f32(base, angles), about_y = guest::load_f32(base, angles + 4);
  const float about_z = guest::load_f32(base, angles + 8);
  Lanes h = with_w(load(base, frame + kFrameHeading), 1.0f);
  h = through(h, rotation(ctx, base, sub_82417A58, about_y));
  h = through(h, rotation(ctx, base, sub_82417988, about_x));
  h = through(h, rotation(ctx, base, sub_82417B28, about_z));
  const Lanes n = load(base, frame + kFrameUp);
  store(base, out, normalised(cross3(n, h)));
  store(base, out + 16, normalised(n));
  store(base, out + 32, normalised(cross3(n, cross3(h, n))));
  store(base, out + 48, load(base, kSlideMatrixLastRow));
}

// The world matrix: the orientation (by the routine `oriented`) times the
// translation to `position`.
void world_matrix(PPCContext& ctx, uint8_t* base, uint32_t out, PPCFunc* oriented, uint32_t frame,
                  Lanes position) {
  guest::Frame call(ctx, base, 0xB0);
  const uint32_t rotation = call.local(0x60);
  ctx.r3 = rotation;
  ctx.r4 = frame;
  oriented(ctx, base);
  Mat4 translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  engine::lanes::set_lanes(translation, 3, with_w(position, 1.0f));
  engine::lanes::store_mat4(
      base, out & ~15u,
      engine::lanes::multiply(engine::lanes::load_mat4(base, rotation), translation));
  ctx.r3 = out;  // returned, as callers copy the matrix from r3
}

}  // namespace

// ---- Display copy: the source frame's position lifted along its normal, and
// its velocity, acceleration, normal, heading and angles. +48 and +112 of the
// display frame keep what they hold. r3 is not read.
PPC_FUNC_IMPL(__imp__sub_826A9508) {
  store(base, kSlideDisplayFrameAddress, lifted(base, kSlideFrameAddress));
  for (uint32_t field : {0x10u, 0x20u, 0x40u, 0x50u, 0x60u})
    guest::copy_guest(base, kSlideDisplayFrameAddress + field, kSlideFrameAddress + field, 16);
}

// ---- Orientation matrix of the frame at r4 (of the display frame for
// sub_826A95D0) into the 64 bytes at r3.
PPC_FUNC_IMPL(__imp__sub_826A90C0) {
  orientation(ctx, base, guest::r32(ctx.r3) & ~15u, guest::r32(ctx.r4));
}
PPC_FUNC_IMPL(__imp__sub_826A95D0) {
  orientation(ctx, base, guest::r32(ctx.r3) & ~15u, kSlideDisplayFrameAddress);
}

// ---- World matrix of the frame at r4, its position lifted along its normal
// (of the display frame for sub_826A9848, whose position is lifted already),
// into the 64 bytes at r3; r3 is returned.
PPC_FUNC_IMPL(__imp__sub_826A9338) {
  const uint32_t frame = guest::r32(ctx.r4);
  world_matrix(ctx, base, guest::r32(ctx.r3), sub_826A90C0, frame, lifted(base, frame));
}
PPC_FUNC_IMPL(__imp__sub_826A9848) {
  world_matrix(ctx, base, guest::r32(ctx.r3), sub_826A95D0, kSlideDisplayFrameAddress,
               load(base, kSlideDisplayFrameAddress));
}

// ---- Character placement: r4 = the `CharacterState` whose position (+12..+20)
// and angles (+32..+40) follow the display frame's world matrix, decomposed
// with the selector 1.
PPC_FUNC_IMPL(__imp__sub_826A99C8) {
  const uint32_t character = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t world = frame.local(0xC0), record = frame.local(0x70);
  ctx.r3 = world;
  sub_826A9848(ctx, base);
  guest::store_u32(base, record + 48, 1);
  ctx.r3 = record;
  engine::lanes::pass_matrix(ctx, base, engine::lanes::load_mat4(base, world), 1);
  sub_82742808(ctx, base);
  guest::copy_guest(base, character + 12, record, 12);
  guest::store_f32(base, character + 36, guest::load_f32(base, record + 16));
  guest::store_f32(base, character + 32,
                   guest::load_f32(base, record + 20) - image_float(base, kAngleOffset));
  guest::store_f32(base, character + 40, guest::load_f32(base, record + 24));
}
