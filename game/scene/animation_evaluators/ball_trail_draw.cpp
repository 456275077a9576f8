// The ball trail's draw: the trail's model at the ball's own placement and,
// in the normal pass, behind it at the trail transforms with their factors;
// the ball's place goes to the render pipeline when no trail is shown.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/ball_trail.h"
#include "velra_pch.h"

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;

namespace {

// Fields of the draw object (a scene object's 40-byte draw record).
constexpr uint32_t kObjectDrawFlags = 8;  // 16-bit
constexpr uint32_t kObjectQueueKey = 12;
constexpr uint32_t kObjectPartIndex = 20;
constexpr uint32_t kModelMethod = 4 / 4;

// Model records from the object's model word to its part's draw record.
constexpr uint32_t kFirstDirectoryOffset = 36;  // ModelData: offset of the first directory
constexpr uint32_t kDirectoryCount = 32;
constexpr uint32_t kDirectoryEntries = 44;

// Commands this draw builds.
constexpr uint32_t kFactorCommandClass = 0x823BFCCC;  // +8 the factor
constexpr uint32_t kPlainCommandClass = 0x823BECC8;
constexpr uint32_t kFactorCommandSize = 12;
constexpr uint32_t kPlainCommandSize = 8;

// When the trail is drawn at all.
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kCurrentEvent = 0x833B7454;
constexpr uint32_t kBallShown = 0x83950563;  // byte, 1 while the ball is in play

// What the render pipeline reads of the ball.
constexpr uint32_t kRecentPositionCount = 0x83431884;
constexpr uint32_t kBallPartWord = 0x83431918;
constexpr uint32_t kBallPartExtra = 0x8343191C;
constexpr uint32_t kBallFlagWord = 0x83431814;
constexpr uint32_t kBallMatrix = 0x83C148A0;

// Frame of the draw: two chains, the two copies of the ball's placement and
// the rotation builders' output.
constexpr uint32_t kFrameSize = 0x120;
constexpr uint32_t kTrailChain = 0x50;
constexpr uint32_t kBallChain = 0x58;
constexpr uint32_t kDrawnPlacement = 0x60;
constexpr uint32_t kPublishedPlacement = 0xA0;
constexpr uint32_t kRotation = 0xE0;

// Appends a command at the end of a chain (first = command when empty).
void append_command(uint8_t* base, uint32_t chain, uint32_t command) {
  const uint32_t last = guest::load_u32(base, chain + 4);
  if (guest::load_u32(base, chain) == 0) {
    guest::store_u32(base, chain, command);
  } else {
    guest::store_u32(base, last + 4, command);
  }
  guest::store_u32(base, chain + 4, command);
}

// A new command of `size` bytes from the frame's scratch memory: class, no
// next command.
uint32_t new_command(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t command_class) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  const uint32_t command = guest::r32(ctx.r3);
  guest::store_u32(base, command, command_class);
  guest::store_u32(base, command + 4, 0);
  return command;
}

// Adds a draw of the object's part at `matrix` to the chain.
void draw_at(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t chain, uint32_t matrix) {
  ctx.r3 = object;
  ctx.r4 = chain;
  ctx.r5 = matrix;
  sub_825B4B50(ctx, base);
}
// Hands the chain to the object's model draw.
void draw_chain(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t chain) {
  ctx.r3 = object;
  ctx.r4 = chain;
  sub_825B3F78(ctx, base);
}

// The ball's placement: its rotation angles (integer units times K) about X,
// Y and Z, then its position.
engine::Mat4 ball_placement(PPCContext& ctx, uint8_t* base, uint32_t scratch) {
  const float k = image_float(base, kAngleUnit);
  PPCFunc* const builders[] = {sub_82417988, sub_82417A58, sub_82417B28};
  engine::Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  for (uint32_t i = 0; i < 3; ++i) {
    const int32_t units = static_cast<int32_t>(guest::load_u32(base, kBallAngles + 4 * i));
    ctx.r3 = scratch;
    ctx.f1 = k * static_cast<float>(units);
    builders[i](ctx, base);
    m = engine::multiply(m, engine::load_mat4(base, scratch));
  }
  engine::Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  for (uint32_t i = 0; i < 3; ++i) t.m[3][i] = guest::load_f32(base, kBallPosition + 4 * i);
  return engine::multiply(m, t);
}

// The draw record of the object's part (first directory), 0 when the part
// index is beyond the directory.
uint32_t part_draw_record(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kModelMethod);
  const uint32_t model = guest::load_u32(base, guest::r32(ctx.r3));
  const uint32_t data = guest::load_u32(base, model);
  const uint32_t directory = data + guest::load_u32(base, data + kFirstDirectoryOffset);
  const uint32_t part = guest::load_u32(base, object + kObjectPartIndex);
  if (part >= guest::load_u32(base, directory + kDirectoryCount)) return 0;
  return guest::load_u32(base, guest::load_u32(base, directory + kDirectoryEntries) + 4 * part);
}

}  // namespace

// Draws a ball trail: r3 = BallTrail, r4 = mode (0 the normal pass, 3 the
// pass that runs the ball's chain at once; r5 is not used). Only while a
// scene event 0 is active and the ball is in play, and once the draw object
// has a model. Mode 0 with a trail of v > 1 transforms draws the model at
// T[1] .. T[v - 1] with factors F[1] .. F[v - 1] (T[0] is where the ball
// itself is drawn); every mode then draws the model at the ball's placement,
// mode 3 with draw flags 2 behind a plain command, leaving flags and key 0.
// Mode 0 empties the recent position list while a trail shows, and otherwise
// publishes the ball: its position onto the list, its part's draw record and
// its placement.
PPC_FUNC_IMPL(__imp__sub_825BA400) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t mode = guest::r32(ctx.r4);
  sub_825B9330(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  if (guest::load_u32(base, kEventActive) == 0 || guest::load_u32(base, kCurrentEvent) != 0 ||
      guest::load_u8(base, kBallShown) != 1) {
    return;
  }
  auto& trail = guest::at<BallTrail>(base, record);
  const uint32_t v = visible_count(trail);
  const bool trail_shown = v != 0 && trail.started != 0;
  const uint32_t object = trail.draw_object;
  if (object == 0) return;

  guest::Frame frame(ctx, base, kFrameSize);
  const engine::Mat4 placement = ball_placement(ctx, base, frame.local(kRotation));
  engine::store_mat4(base, frame.local(kDrawnPlacement), placement);
  engine::store_mat4(base, frame.local(kPublishedPlacement), placement);

  if (mode == 0 && trail_shown && v > 1) {
    const uint32_t chain = frame.local(kTrailChain);
    for (uint32_t i = 1; i < v; ++i) {
      guest::store_u64(base, chain, 0);
      guest::store_u16(base, object + kObjectDrawFlags, 1);
      guest::store_u32(base, object + kObjectQueueKey, 0);
      draw_at(ctx, base, object, chain, record + kTransforms + 64 * i);
      const uint32_t factor = new_command(ctx, base, kFactorCommandSize, kFactorCommandClass);
      guest::store_f32(base, factor + 8, trail.factors[i]);
      append_command(base, chain, factor);
      draw_chain(ctx, base, object, chain);
    }
  }

  const uint32_t chain = frame.local(kBallChain);
  guest::store_u64(base, chain, 0);
  if (mode == 3) {
    guest::store_u32(base, object + kObjectQueueKey, 0);
    guest::store_u16(base, object + kObjectDrawFlags, 2);
    append_command(base, chain, new_command(ctx, base, kPlainCommandSize, kPlainCommandClass));
  }
  draw_at(ctx, base, object, chain, frame.local(kDrawnPlacement));
  draw_chain(ctx, base, object, chain);
  if (mode == 3) {
    guest::store_u16(base, object + kObjectDrawFlags, 0);
    guest::store_u32(base, object + kObjectQueueKey, 0);
  }

  if (mode != 0) return;
  if (trail_shown) {
    guest::store_u32(base, kRecentPositionCount, 0);
    return;
  }
  guest::store_u32(base, kBallPartExtra, 0);
  guest::v128 position{};
  for (int i = 0; i < 3; ++i) position.f32[3 - i] = guest::load_f32(base, kBallPosition + 4 * i);
  position.f32[0] = image_float(base, kZeroFloat);
  ctx.v[1] = position;
  sub_82530630(ctx, base);
  guest::store_u32(base, kBallPartWord, part_draw_record(ctx, base, object));
  guest::copy_guest(base, kBallMatrix, frame.local(kPublishedPlacement), 64);
  guest::store_u32(base, kBallFlagWord, 0);
}
