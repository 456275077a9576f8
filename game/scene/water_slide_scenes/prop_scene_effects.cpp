// PropSceneF's oscillators and swings: their start state, the per-frame
// step that advances both and publishes four oscillator points, the matrix
// of an oscillator, the draw of a swing, and the queued draw of the scene's
// draw lists.
#include "scene/water_slide_scenes/prop_scene_effects.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/crt/crt.h"
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// Oscillator records (48 bytes): position +0..+8, phase +16, period +20,
// amplitude +24, base angle +28, Y angle +32, start phase +36, element +40.
constexpr uint32_t kOscillators = 0x83C75B60;
constexpr uint32_t kOscillatorSize = 48;
constexpr uint32_t kOscillatorCount = 5;
constexpr uint32_t kOscillatorPoints = 0x83C75F20;  // four vectors
constexpr uint32_t kPublishedPoints = 4;

// Swing records (64 bytes): position +0..+8, angles about X, Y, Z at +16,
// +20, +24, phase +32, period +36, amplitude +40, turn offset +44, swing
// angle +48, start phase +52, element +56.
constexpr uint32_t kSwings = 0x83C75A60;
constexpr uint32_t kSwingSize = 64;
constexpr uint32_t kSwingCount = 4;

constexpr uint32_t kFullTurn = 0x821E0854;    // the phase's full turn and the swing's wrap
constexpr uint32_t kWrapAngle = 0x82064320;   // the swing angle wraps from here
constexpr uint32_t kZero = 0x823E9434;        // reset angle and the published point's lanes
constexpr uint32_t kFrameDelta = 0x82E2DD44;  // the common frame delta

constexpr uint32_t kOscillatorMatrix = 0x82604A98;
constexpr uint32_t kMatrixCommand = 0x825B4B50;  // appends a command with a matrix
constexpr uint32_t kModelDraw = 0x825B3F78;      // queues the model draw with a list
constexpr uint32_t kTransformDrawList = 0x825C85D8;
constexpr uint32_t kDrawListDraw = 0x825C8578;
constexpr uint32_t kElementSize = 40;

// phase + d, less one period once it reaches the period.
float advance_phase(uint8_t* base, uint32_t phase_word, uint32_t period_word, float d) {
  const float t = load_f32(base, phase_word) + d;
  const float wrapped = t - load_f32(base, period_word);
  const float phase = wrapped >= 0.0f ? wrapped : t;
  store_f32(base, phase_word, phase);
  return phase;
}

void oscillator_step(PPCContext& ctx, uint8_t* base) {
  const float d = load_f32(base, kFrameDelta);
  for (uint32_t i = 0; i < kOscillatorCount; ++i) {
    const uint32_t o = kOscillators + kOscillatorSize * i;
    advance_phase(base, o + 16, o + 20, d);
  }

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t matrix = frame.local(0x50);
  const float zero = load_f32(base, kZero);
  for (uint32_t i = 0; i < kPublishedPoints; ++i) {
    ctx.r3 = matrix;
    ctx.r4 = kOscillators + kOscillatorSize * i;
    guest::call_indirect(ctx, base, kOscillatorMatrix);
    const engine::Mat4 m = engine::load_mat4(base, matrix);
    const engine::Vec4 point =
        engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                engine::row(m, 3), zero, zero, zero);
    engine::store_vec4(base, kOscillatorPoints + 16 * i, point);
  }

  const float full_turn = load_f32(base, kFullTurn), wrap = load_f32(base, kWrapAngle);
  for (uint32_t i = 0; i < kSwingCount; ++i) {
    const uint32_t s = kSwings + kSwingSize * i;
    const float phase = advance_phase(base, s + 32, s + 36, d);
    const float inverse = 1.0f / load_f32(base, s + 36);
    const float sine = crt::math_sin(ctx, base, full_turn * (phase * inverse));
    const float square = sine >= 0.0f ? sine * sine : -(sine * sine);
    // The turn is per call: only the phase follows the frame delta.
    float angle =
        load_f32(base, s + 48) + guest::fma(load_f32(base, s + 40), square, load_f32(base, s + 44));
    if (angle - wrap >= 0.0f) angle -= full_turn;
    store_f32(base, s + 48, angle);
  }
}

// r3 = the output matrix, r4 = an oscillator: Rz(amplitude sin(turn phase /
// period) + base) Ry(Y angle) T(position); r3 stays the output. Single
// precision throughout, the phase through the period's reciprocal and the
// angle as one fused multiply-add.
void oscillator_matrix(PPCContext& ctx, uint8_t* base) {
  const uint32_t out = r32(ctx.r3), o = r32(ctx.r4);
  const float phase = load_f32(base, o + 16) * (1.0f / load_f32(base, o + 20));
  const float sine = crt::math_sin(ctx, base, load_f32(base, kFullTurn) * phase);
  const float z_angle = guest::fma(load_f32(base, o + 24), sine, load_f32(base, o + 28));
  const engine::Mat4 rz = rotation(ctx, base, kRotateZ, out, z_angle);
  const engine::Mat4 ry = rotation(ctx, base, kRotateY, out, load_f32(base, o + 32));
  const engine::Mat4 t =
      translation(load_f32(base, o), load_f32(base, o + 4), load_f32(base, o + 8));
  engine::store_mat4(base, out, engine::multiply(engine::multiply(rz, ry), t));
  ctx.r3 = out;
}

// r3 = a swing, r4 = the scene object: the swing's element drawn with
// Rz(swing angle) Rx Ry Rz T(position) through a draw list of its own.
void swing_draw(PPCContext& ctx, uint8_t* base) {
  const uint32_t swing = r32(ctx.r3), object = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t matrix = frame.local(0x60), list = frame.local(0x50);
  const engine::Mat4 m = engine::multiply(
      engine::multiply(
          engine::multiply(
              engine::multiply(rotation(ctx, base, kRotateZ, matrix, load_f32(base, swing + 48)),
                               rotation(ctx, base, kRotateX, matrix, load_f32(base, swing + 16))),
              rotation(ctx, base, kRotateY, matrix, load_f32(base, swing + 20))),
          rotation(ctx, base, kRotateZ, matrix, load_f32(base, swing + 24))),
      translation(load_f32(base, swing), load_f32(base, swing + 4), load_f32(base, swing + 8)));
  engine::store_mat4(base, matrix, m);

  const uint32_t element = load_u32(base, object + 4) + kElementSize * load_u32(base, swing + 56);
  guest::store_u16(base, element + 8, 1);
  store_u32(base, element + 12, 0);
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  ctx.r3 = element;
  ctx.r4 = list;
  ctx.r5 = matrix;
  ctx.r7 = 1;
  guest::call_indirect(ctx, base, kMatrixCommand);
  ctx.r3 = element;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kModelDraw);
}

constexpr uint32_t kTransformDraw = 0x82E488F8;  // {source object, element index}
constexpr uint32_t kDrawLists = 0x82E4886C;      // seven of 20 bytes
constexpr uint32_t kDrawListSize = 20;
constexpr uint32_t kDrawListCount = 7;
constexpr uint32_t kDrawPass = 2;

void transform_draw(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t mode) {
  ctx.r3 = kTransformDraw;
  ctx.r4 = object;
  ctx.r5 = kDrawPass;
  ctx.r6 = mode;
  guest::call_indirect(ctx, base, kTransformDrawList);
}

// The queued draw (r4 = the scene object): the transform draw in modes 2
// and 3, the seven draw lists, then the transform draw in modes 0 and 1.
void queued_draw(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r4);
  transform_draw(ctx, base, object, 2);
  transform_draw(ctx, base, object, 3);
  for (uint32_t k = 0; k < kDrawListCount; ++k) {
    ctx.r3 = kDrawLists + kDrawListSize * k;
    ctx.r4 = object;
    ctx.r5 = kDrawPass;
    guest::call_indirect(ctx, base, kDrawListDraw);
  }
  transform_draw(ctx, base, object, 0);
  transform_draw(ctx, base, object, 1);
}

}  // namespace

void reset_prop_scene_f_motion(uint8_t* base) {
  for (uint32_t i = 0; i < kOscillatorCount; ++i) {
    const uint32_t o = kOscillators + kOscillatorSize * i;
    store_u32(base, o + 16, load_u32(base, o + 36));
  }
  for (uint32_t i = 0; i < kSwingCount; ++i) {
    const uint32_t s = kSwings + kSwingSize * i;
    store_u32(base, s + 48, load_u32(base, kZero));
    store_u32(base, s + 32, load_u32(base, s + 52));
  }
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// The oscillator of PropSceneF's moving elements, once per unpaused frame.
PPC_FUNC_IMPL(__imp__sub_82605298) { oscillator_step(ctx, base); }

// r3 = the output matrix, r4 = an oscillator record; returns r3.
PPC_FUNC_IMPL(__imp__sub_82604A98) { oscillator_matrix(ctx, base); }

// r3 = a swing record, r4 = the scene object (r5 is not read).
PPC_FUNC_IMPL(__imp__sub_82604D88) { swing_draw(ctx, base); }

// Render-queue callback: r4 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82605200) { queued_draw(ctx, base); }
