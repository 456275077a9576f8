// The gaze script of a character: a byte stream that names target points in
// reference frames, moves the gaze between them over a number of frames,
// waits, and sets blink and one-shot requests of the character's shape layer
// set. Once per frame the gaze target is reworked from the two target slots,
// interpolated while a move runs, so that it follows moving frames.
#include "core/engine/shader_state.h"
#include "render/model_instances/blend_slots.h"
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

namespace engine = velra::game::engine;
namespace model_instances = velra::game::model_instances;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;       // K0
constexpr uint32_t kOne = 0x82063DE0;        // K1
constexpr uint32_t kRateScale = 0x82003290;  // one-shot rate per operand step
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kTimeStep = 0x833B84CC;  // f32, frames a frame
constexpr uint32_t kCameraMatrix = 0x833B84D0;
constexpr uint32_t kMirrorBytes = 0x833B87A4;  // u8 a character: 1 = not mirrored

constexpr uint32_t kPointBytes = 12;
constexpr uint8_t kWorldTarget = 0x80;
constexpr uint8_t kLastFrameTarget = 0x8D;

// Command bytes.
constexpr uint8_t kEnd = 0;
constexpr uint8_t kWait = 1;
constexpr uint8_t kRest = 16;
constexpr uint8_t kMove = 17;
constexpr uint8_t kBlinkOff = 32;
constexpr uint8_t kBlinkAlways = 33;
constexpr uint8_t kBlinkOnce = 34;
constexpr uint8_t kOneShot = 64;

uint32_t slot_address(uint32_t gaze, bool b) {
  return gaze + (b ? offsetof(GazeRecord, slotB) : offsetof(GazeRecord, slotA));
}

engine::Vec4 resolve(PPCContext& ctx, uint8_t* base, uint32_t character, uint32_t slot) {
  ctx.r3 = character;
  ctx.r4 = slot;
  sub_82519448(ctx, base);
  return engine::vreg(ctx, 1);
}

// Target operand {t, n} at `at` into slot A or B; the address after it.
uint32_t operand(PPCContext& ctx, uint8_t* base, uint32_t character, uint32_t at, bool b) {
  ctx.r3 = character;
  ctx.r4 = at;
  ctx.r5 = b ? 1 : 0;
  sub_82519070(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Gaze target update of character r3, once per frame while a script is
// loaded and the game runs: one script step, then the target from slot A,
// or from slot A towards slot B by the share of the move done.
PPC_FUNC_IMPL(__imp__sub_82519638) {
  const uint32_t character = r32(ctx.r3);
  if (load_u8(base, kPauseByte) != 0) return;
  const uint32_t gaze = gaze_record(character);
  ctx.r3 = character;
  sub_82519120(ctx, base);
  auto& e = guest::at<GazeRecord>(base, gaze);
  const engine::Vec4 a = resolve(ctx, base, character, slot_address(gaze, false));
  if (e.slotB.point == 0) {
    engine::store_vec4(base, gaze, a);
  } else {
    const engine::Vec4 b = resolve(ctx, base, character, slot_address(gaze, true));
    const float t = e.elapsed / (load_f32(base, kOne) + e.length);
    engine::Vec4 target;
    for (int lane = 0; lane < 4; ++lane) target[lane] = guest::fma(b[lane] - a[lane], t, a[lane]);
    engine::store_vec4(base, gaze, target);
  }
  if (e.next != 0) e.elapsed = e.elapsed + load_f32(base, kTimeStep);
}

// Gaze script step of character r3: once the current wait or move is over,
// a finished move's destination becomes the resting slot and commands run
// until one sets a new length (a wait, a move or the end). A byte that is no
// command ends the script, as the end command does.
PPC_FUNC_IMPL(__imp__sub_82519120) {
  const uint32_t character = r32(ctx.r3);
  const uint32_t gaze = gaze_record(character);
  auto& e = guest::at<GazeRecord>(base, gaze);
  uint32_t at = e.next;
  if (at == 0 || e.length > e.elapsed) return;
  const float k0 = load_f32(base, kZero);
  e.elapsed = k0;
  e.length = k0;
  if (e.slotB.point != 0) e.slotA = e.slotB;
  e.slotB.frame = 0;
  e.slotB.point = 0;
  // A blend slot byte past the four slots names no layer set: the blink
  // commands then change nothing.
  const uint32_t blend = model_instances::blend_slot(base, character);
  model_instances::ShapeLayerSet* shapes =
      blend == model_instances::kNoBlendSlot
          ? nullptr
          : &guest::at<model_instances::ShapeLayerSet>(base, model_instances::layer_set(blend));
  do {
    const uint8_t command = load_u8(base, at);
    auto byte = [&](uint32_t i) { return load_u8(base, at + i); };
    if (command == kWait) {
      e.length = static_cast<float>(byte(1));
      at += 2;
    } else if (command == kRest) {
      at = operand(ctx, base, character, at + 1, false);
    } else if (command == kMove) {
      e.length = static_cast<float>(byte(1));
      at = operand(ctx, base, character, at + 2, true);
    } else if (command == kBlinkOff || command == kBlinkAlways) {
      if (shapes != nullptr) shapes->blink_mode = command == kBlinkOff ? 0 : 2;
      at += 1;
    } else if (command == kBlinkOnce) {
      if (shapes != nullptr) {
        shapes->blink_mode = 0;
        shapes->close_request = 1;
        shapes->close_frames = byte(1) == 0 ? 1 : byte(1);
        shapes->reopen_frames = byte(2) == 0 ? 1 : byte(2);
      }
      at += 3;
    } else if (command == kOneShot) {
      ctx.r3 = character;
      ctx.r4 = byte(1) + 256u * byte(2);
      ctx.r6 = byte(4);
      ctx.f1 = static_cast<float>(byte(3)) * load_f32(base, kRateScale);
      sub_824B26B8(ctx, base);
      at += 5;
    } else if (command >= kWorldTarget && command <= kLastFrameTarget) {
      at = operand(ctx, base, character, at, false);
    } else {
      // The end command, and any byte that is no command: without it the
      // stream would not move on and the step would not end.
      e.length = load_f32(base, kOne);
      at = 0;
    }
    e.next = at;
  } while (e.length == k0);
}

// Target operand at r4 of character r3 into slot A (r5 = 0) or slot B: the
// point is entry n of the script's point table; t = 0x80 gives a world point,
// 0x81-0x8D a point in the frame of category t - 0x80. r3 = the address after
// the operand; an unknown t leaves the slot in the world and r3 = r4.
PPC_FUNC_IMPL(__imp__sub_82519070) {
  const uint32_t character = r32(ctx.r3), at = r32(ctx.r4);
  const uint32_t gaze = gaze_record(character);
  const uint32_t slot = slot_address(gaze, guest::r32(ctx.r5) != 0);
  const uint8_t t = load_u8(base, at), n = load_u8(base, at + 1);
  store_u32(base, slot + offsetof(GazeTargetSlot, point),
            load_u32(base, gaze + offsetof(GazeRecord, points)) + kPointBytes * n);
  uint32_t frame = 0, after = at;
  if (t == kWorldTarget) {
    after = at + 2;
  } else if (t > kWorldTarget && t <= kLastFrameTarget) {
    ctx.r3 = character;
    ctx.r4 = static_cast<uint32_t>(t) << 24;
    sub_825183A8(ctx, base);
    frame = r32(ctx.r3);
    after = at + 2;
  }
  store_u32(base, slot + offsetof(GazeTargetSlot, frame), frame);
  ctx.r3 = after;
}

// World point of the GazeTargetSlot r4 of character r3 in v1: the slot's
// point (the current target when it has none) through the slot's frame; a
// character that is not mirrored takes the point's x negated in a frame. The
// camera frame is taken inverted.
PPC_FUNC_IMPL(__imp__sub_82519448) {
  const uint32_t character = r32(ctx.r3), slot = r32(ctx.r4);
  const uint32_t point = load_u32(base, slot + offsetof(GazeTargetSlot, point));
  const uint32_t frame = load_u32(base, slot + offsetof(GazeTargetSlot, frame));
  engine::Vec4 p;
  if (point == 0) {
    p = engine::load_vec4(base, gaze_record(character));
  } else {
    p = {load_f32(base, point), load_f32(base, point + 4), load_f32(base, point + 8),
         load_f32(base, kZero)};
  }
  if (frame == 0) {
    engine::set_vreg(ctx, 1, p);
    return;
  }
  if (load_u8(base, kMirrorBytes + character) != 1) p[0] = -p[0];
  engine::Mat4 m = engine::load_mat4(base, frame);
  if (frame == kCameraMatrix) m = engine::scene_inverse(ctx, base, m);
  engine::set_vreg(ctx, 1,
                   engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                           engine::row(m, 3), p[0], p[1], p[2]));
}
