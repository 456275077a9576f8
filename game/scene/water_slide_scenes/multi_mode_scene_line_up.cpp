// The line-up of the table game: nine units of five scene elements each (a
// body, three rotors turning about X and a swing arm), posed as children of
// their body and drawn under the location preset with swapped colours.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kLineup = 0x82B7C190;  // nine 240-byte unit records
constexpr uint32_t kLineupRecordSize = 240;
constexpr uint32_t kLineupUnits = 9;
constexpr uint32_t kUnitFlags = 0x83A8D5F0;   // record i reads byte 8 - i
constexpr uint32_t kLastRotors = 0x83A8DA40;  // rotor record of unit 8
constexpr uint32_t kRotorRecordSize = 132;
constexpr uint32_t kLastSwing = 0x82B7CC00;  // swing entry of unit 8
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kAngleScale = 0x823EB9AC;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;

void draw_element(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t index) {
  ctx.r3 = load_u32(base, object + 4) + 40 * index;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kUnit);
  guest::call_indirect(ctx, base, 0x825B4458);
}

// Writes one colour vector (three equal-or-given floats and the zero) of the
// preset.
void put_colour(uint8_t* base, uint32_t at, uint32_t a, uint32_t b, uint32_t c) {
  store_f32(base, at, load_f32(base, a));
  store_f32(base, at + 4, load_f32(base, b));
  store_f32(base, at + 8, load_f32(base, c));
  store_f32(base, at + 12, load_f32(base, kZero));
}

void apply_preset(PPCContext& ctx, uint8_t* base, uint32_t preset) {
  ctx.r3 = preset;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x82545A68);
}

engine::Mat4 translation(const uint8_t* base, uint32_t at) {
  return {{{1, 0, 0, 0},
           {0, 1, 0, 0},
           {0, 0, 1, 0},
           {load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8), 1}}};
}

void set_matrix(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t object,
                uint32_t index, const engine::Mat4& m) {
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
  guest::call_virtual(ctx, base, load_u32(base, object + 4) + 40 * index, kPropSetMatrix);
}

}  // namespace

// Draws the nine units: body and swing arm under the base colours (a flagged
// unit its body first, the others their arm first), the rotors under the
// full colour when the unit's flag byte is 1, else the dimmed one. The
// preset's first three floats of both colours are put back at the end.
void draw_line_up(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  ctx.r3 = kSceneView;
  guest::call_indirect(ctx, base, 0x82546BA0);
  const uint32_t preset = r32(ctx.r3);
  float saved[2][3];
  for (int v = 0; v < 2; ++v)
    for (int c = 0; c < 3; ++c) saved[v][c] = load_f32(base, preset + 16 * v + 4 * c);
  for (uint32_t i = 0; i < kLineupUnits; ++i) {
    const uint32_t record = kLineup + kLineupRecordSize * i;
    const bool flagged = guest::load_u8(base, kUnitFlags + 8 - i) == 1;
    put_colour(base, preset, 0x82194838, 0x82194838, 0x82194838);
    put_colour(base, preset + 16, 0x821CD4D0, 0x821CD4D0, 0x823EC748);
    apply_preset(ctx, base, preset);
    const uint32_t body = load_u32(base, record + 32), arm = load_u32(base, record + 224);
    draw_element(ctx, base, object, flagged ? body : arm);
    draw_element(ctx, base, object, flagged ? arm : body);
    const uint32_t tone = flagged ? kUnit : 0x8228A5C0;
    put_colour(base, preset, tone, tone, tone);
    put_colour(base, preset + 16, tone, tone, tone);
    apply_preset(ctx, base, preset);
    for (const uint32_t part : {80u, 128u, 176u})
      draw_element(ctx, base, object, load_u32(base, record + part));
  }
  for (int v = 0; v < 2; ++v) {
    for (int c = 0; c < 3; ++c) store_f32(base, preset + 16 * v + 4 * c, saved[v][c]);
    store_f32(base, preset + 16 * v + 12, load_f32(base, kUnit));
  }
  apply_preset(ctx, base, preset);
}

// Poses the nine units: the body from its Euler angles and offset, each rotor
// and the swing arm turned about X by its unit's angle and placed at its
// offset in the body's frame. Record i belongs to unit 8 - i.
void pose_line_up(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  guest::call_indirect(ctx, base, 0x825FE930);
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t local = frame.local(0xC0);
  auto turn = [&](float angle) {
    ctx.r3 = local;
    ctx.f1 = angle;
    guest::call_indirect(ctx, base, 0x82417988);
    return engine::load_mat4(base, local);
  };
  const float scale = load_f32(base, kAngleScale);
  for (uint32_t i = 0; i < kLineupUnits; ++i) {
    const uint32_t record = kLineup + kLineupRecordSize * i;
    const uint32_t rotors = kLastRotors - kRotorRecordSize * i;
    const uint32_t swing = kLastSwing - 8 * i;
    ctx.r3 = local;
    ctx.v[1] = guest::load_v128(base, record + 16);
    guest::call_indirect(ctx, base, 0x82440050);
    const engine::Mat4 body =
        engine::multiply(engine::load_mat4(base, local), translation(base, record));
    set_matrix(ctx, base, frame, object, load_u32(base, record + 32), body);
    for (uint32_t k = 1; k <= 3; ++k) {
      const uint32_t turns = load_u32(base, rotors + 44 * (k - 1));
      const float a = static_cast<float>(static_cast<double>(turns)) * scale;
      const uint32_t part = record + 48 * k;
      const engine::Mat4 m =
          engine::multiply(engine::multiply(turn(a), translation(base, part)), body);
      set_matrix(ctx, base, frame, object, load_u32(base, part + 32), m);
    }
    const int32_t value = static_cast<int32_t>(load_u32(base, swing));
    const float a = static_cast<float>(static_cast<double>(value)) * scale;
    const engine::Mat4 m =
        engine::multiply(engine::multiply(turn(a), translation(base, record + 192)), body);
    set_matrix(ctx, base, frame, object, load_u32(base, record + 224), m);
  }
}

}  // namespace velra::game::location_scenes

// The line-up draw of table-game sub-state 4.
PPC_FUNC_IMPL(__imp__sub_825FFD78) { velra::game::location_scenes::draw_line_up(ctx, base); }
// The line-up pose of table-game sub-state 4.
PPC_FUNC_IMPL(__imp__sub_825FF620) { velra::game::location_scenes::pose_line_up(ctx, base); }
