// Light sets and the light environment: applying a LightSetRecord and its
// FogRecord to the shaders' lighting inputs, setting up the global
// LightEnvironment (0x83C21AF0), the preset look-ups of the current place and
// of an explicit group, and the environment's per-frame step with the
// countdown of its transition block.
#include "core/engine/shader_state.h"
#include "render/filter_passes/light_environment.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::filter_passes;
namespace env = velra::game::filter_passes::environment;
namespace engine = velra::game::engine;
using engine::Vec4;
using guest::r32;

// Image constants: the unit float (w of colours and positions, the default
// point scale), the zero float (w of directions), the alternate point scale
// and the fog colour divisor.
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kAlternatePointScale = 0x8228B9B0;
constexpr uint32_t kFogColourDivisor = 0x82289470;

// LightingState (the engine's light block) fields written beyond its shading
// state: the fog vector and the two fog colours.
constexpr uint32_t kFogVector = engine::kLightSet + 944;
constexpr uint32_t kFirstFogColour = engine::kLightSet + 960;
constexpr uint32_t kSecondFogColour = engine::kLightSet + 976;

// Slot kinds of a light set.
constexpr uint32_t kEmpty = 0, kDirectional = 1, kPoint = 2, kSpot = 3;

// Scene-side inputs of the light environment's selection.
constexpr uint32_t kSlotByte = 0x833B745F;
constexpr uint32_t kViewModeWord = 0x82E2DDD8;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kPlaceDescriptors = 0x82B82CF8;  // descriptor +72: default list position
// ShaderStateCache +2528: 1 once vertex boolean 1 has been set.
constexpr uint32_t kVertexBool1 = engine::kShaderStateCache + 2528;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

float guest_sine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}
float guest_cosine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECF20(ctx, base);
  return static_cast<float>(ctx.f1);
}

// What the environment's selection words should hold now: the slot byte, its
// place code (not limited), the view mode (4 and above count as 3) and the
// default list position of the place descriptor (indexed by slot + 2 x code
// for a code below 44, else by the slot alone).
struct Selection {
  uint32_t slot;
  uint32_t code;
  uint32_t view_mode;
  uint32_t position;
};

Selection current_selection(const uint8_t* base) {
  Selection s{};
  s.slot = guest::load_u8(base, kSlotByte);
  s.code = guest::load_u8(base, kPlaceCodes + s.slot);
  s.view_mode = guest::load_u32(base, kViewModeWord);
  if (s.view_mode >= kViewModes) s.view_mode = kViewModes - 1;
  const uint32_t index = s.code < kMaxPlaceCodes ? s.slot + 2 * s.code : s.slot;
  const uint32_t descriptor = guest::load_u32(base, kPlaceDescriptors + 4 * index);
  s.position = guest::load_u32(base, descriptor + 72);
  return s;
}

void store_selection(uint8_t* base, uint32_t record, const Selection& s) {
  guest::store_u32(base, record + env::kSlot, s.slot);
  guest::store_u32(base, record + env::kGroup, s.code);
  guest::store_u32(base, record + env::kViewMode, s.view_mode);
  guest::store_u32(base, record + env::kPosition, s.position);
}

// The preset of the current place and view mode in `bank`, for the
// LightEnvironment r3: stores the place code (0 when it has no presets of its
// own), the view mode and the place's default list position (0 when it lies
// at or past the group's count) and returns r3 = the LightSetRecord. The slot
// word +36 is left alone.
void select_current_preset(PPCContext& ctx, uint8_t* base, const LightPresetBank& bank) {
  const uint32_t record = r32(ctx.r3);
  const Selection s = current_selection(base);
  const uint32_t group = s.code < kMaxPlaceCodes ? s.code : 0;
  const uint32_t entry = group * 16 + s.view_mode * 4;
  const uint32_t count = guest::load_u32(base, bank.counts + entry);
  const uint32_t position = s.position < count ? s.position : 0;
  guest::store_u32(base, record + env::kGroup, group);
  guest::store_u32(base, record + env::kViewMode, s.view_mode);
  guest::store_u32(base, record + env::kPosition, position);
  const uint32_t list = guest::load_u32(base, bank.lists + entry);
  ctx.r3 = preset_light_set(bank, guest::load_u32(base, list + 4 * position));
}

}  // namespace

// Applies a LightSetRecord: r3 = the record, r4 = point-scale selector (0:
// the unit scale; otherwise the first component of each point light's
// parameter vector takes the alternate scale). Keeps a copy as the applied
// light set (0x83C21B30), writes the global colours and the slot vectors of
// the engine's light block, and publishes the slots' kinds: empty and
// directional slots get their direction and colour, point slots their
// colour, parameters and position; spot slots and unknown kinds only their
// kind word (the shaders read whatever vectors such a slot last had).
PPC_FUNC_IMPL(__imp__sub_82545A68) {
  const uint32_t record = r32(ctx.r3);
  const bool alternate_scale = r32(ctx.r4) != 0;
  guest::copy_guest(base, kAppliedLightSet, record, kLightSetSize);
  const uint32_t set = kAppliedLightSet;  // read from the copy from here on

  // The engine names +208 and +336 of its block after their shading use:
  // here they take the scaled point parameters and the point position.
  auto& lights = guest::at<engine::LightSet>(base, engine::kLightSet);
  const float one = f32(base, kOne), zero_w = f32(base, kZero);
  engine::put(lights.ambient_a, {f32(base, set), f32(base, set + 4), f32(base, set + 8), one});
  engine::put(lights.ambient_b,
              {f32(base, set + 16), f32(base, set + 20), f32(base, set + 24), one});
  lights.ambient_changed = 1;

  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t slot = set + kLightSlots + kLightSlotSize * i;
    const uint32_t kind = guest::load_u32(base, slot);
    lights.directional[i] = kind == kDirectional ? 1 : 0;
    lights.local_type[i] = kind == kPoint ? 1 : kind == kSpot ? 2 : 0;
    const Vec4 colour = engine::load_vec4(base, slot + 16);
    if (kind == kEmpty) {
      engine::put(lights.directions[i], {0.0f, 0.0f, 0.0f, zero_w});
      engine::put(lights.directional_colours[i], {0.0f, 0.0f, 0.0f, 0.0f});
      lights.lights_changed = 1;
    } else if (kind == kDirectional) {
      const float pitch = f32(base, slot + 32), yaw = f32(base, slot + 36);
      const float cos_pitch = guest_cosine(ctx, base, pitch);
      const float cos_yaw = guest_cosine(ctx, base, yaw);
      const float sin_pitch = guest_sine(ctx, base, pitch);
      const float sin_yaw = guest_sine(ctx, base, yaw);
      engine::put(lights.directions[i],
                  {-(cos_pitch * sin_yaw), -sin_pitch, -(cos_pitch * cos_yaw), zero_w});
      engine::put(lights.directional_colours[i], colour);
      lights.lights_changed = 1;
    } else if (kind == kPoint) {
      engine::put(lights.local_colours[i], colour);
      const float scale = alternate_scale ? f32(base, kAlternatePointScale) : one;
      const Vec4 p = engine::load_vec4(base, slot + 48);
      engine::put(lights.positions[i], {p[0] * scale, p[1] * one, p[2] * one, p[3] * one});
      const Vec4 position = {f32(base, slot + 64), f32(base, slot + 68), f32(base, slot + 72), one};
      engine::put(lights.light_vectors[i], position);
      engine::put(engine::shader_cache(base, engine::kShaderStateCache).local_parameters[i],
                  position);
      lights.lights_changed = 1;
    }
  }

  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = engine::kLightSet + offsetof(engine::LightSet, directional);
  ctx.r5 = engine::kLightSet + offsetof(engine::LightSet, local_type);
  ctx.r6 = 4;
  sub_8273E778(ctx, base);
}

// Applies a FogRecord r3: the fog vector (a, b, c, factor) with the factor
// taken only inside [zero, one], and the two fog colours in units of the
// colour divisor; then the engine's fog set-up.
PPC_FUNC_IMPL(__imp__sub_82545E98) {
  const uint32_t fog = r32(ctx.r3);
  const float one = f32(base, kOne);
  guest::store_f32(base, kFogVector, f32(base, fog + 32));
  guest::store_f32(base, kFogVector + 4, f32(base, fog + 16));
  guest::store_f32(base, kFogVector + 8, f32(base, fog + 0));
  const double factor = f32(base, fog + 36);
  if (static_cast<double>(f32(base, kZero)) <= factor && factor <= static_cast<double>(one)) {
    guest::store_f32(base, kFogVector + 12, static_cast<float>(factor));
  }
  const float scale = engine::refined_reciprocal(f32(base, kFogColourDivisor));
  const float scale_w = engine::refined_reciprocal(one);
  auto colour = [&](uint32_t at) -> Vec4 {
    return {f32(base, at) * scale, f32(base, at + 4) * scale, f32(base, at + 8) * scale,
            one * scale_w};
  };
  engine::store_vec4(base, kFirstFogColour, colour(fog + 20));
  engine::store_vec4(base, kSecondFogColour, colour(fog + 4));

  ctx.r3 = engine::kShaderStateCache;
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kFogVector));
  engine::set_vreg(ctx, 2, engine::load_vec4(base, kFirstFogColour));
  engine::set_vreg(ctx, 3, engine::load_vec4(base, kSecondFogColour));
  sub_8273E608(ctx, base);
}

// Counts down the six frame counters of a LightTransitionBlock r3 (the words
// +4, +16, ..., +64); a counter at 0 stays 0.
PPC_FUNC_IMPL(__imp__sub_82545E18) {
  const uint32_t block = r32(ctx.r3);
  for (uint32_t i = 0; i < kTransitionElements; ++i) {
    const uint32_t counter = block + kTransitionElementSize * i + 4;
    const uint32_t frames = guest::load_u32(base, counter);
    if (frames != 0) guest::store_u32(base, counter, frames - 1);
  }
}

// Bank-A preset of the current place and view mode for the LightEnvironment
// r3 (updates its +32, +40 and +44); returns r3 = the LightSetRecord, which
// the caller keeps as its object's light set.
PPC_FUNC_IMPL(__imp__sub_82546BA0) { select_current_preset(ctx, base, kBankA); }

// The same selection from bank B.
PPC_FUNC_IMPL(__imp__sub_82546CD0) { select_current_preset(ctx, base, kBankB); }

// Bank-A preset of an explicit group (r4), view mode (r5) and list position
// (r6); returns r3 = the LightSetRecord. r3 on entry is not read.
PPC_FUNC_IMPL(__imp__sub_82546C70) {
  const uint32_t number = preset_number(base, kBankA, static_cast<int32_t>(r32(ctx.r4)),
                                        r32(ctx.r5), static_cast<int32_t>(r32(ctx.r6)));
  ctx.r3 = preset_light_set(kBankA, number);
}

// Sets up the LightEnvironment r3: preset mode, the selection of the current
// slot, and every light set, transition block and the fog record at their
// defaults (a light set and a fog record whose first word is the zero float,
// the rest 0). Nothing is applied to the shaders.
PPC_FUNC_IMPL(__imp__sub_825460A0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t zero_word = guest::load_u32(base, kZero);
  guest::store_u32(base, record + env::kMode, 2);
  guest::fill_guest(base, record + 4, 0, 28);
  store_selection(base, record, current_selection(base));
  guest::store_u32(base, record + env::kBlockChoice, 0);

  for (uint32_t at :
       {env::kApplied, env::kPreset, env::kExtraLightSets[0], env::kExtraLightSets[1]}) {
    guest::fill_guest(base, record + at, 0, kLightSetSize);
    guest::store_u32(base, record + at, zero_word);
  }
  guest::fill_guest(base, record + env::kBlockA, 0, kTransitionBlockSize);
  guest::fill_guest(base, record + env::kBlockB, 0, kTransitionBlockSize);
  guest::fill_guest(base, record + env::kFog, 0, kFogRecordSize);
  guest::store_u32(base, record + env::kFog, zero_word);
}

// Per-frame step of the LightEnvironment r3: switches vertex boolean 1 on
// once, follows the current slot, place code and view mode in the selection
// words (without applying a preset), and while unpaused in mode 3 counts down
// the chosen transition block and advances the blend towards its light set.
PPC_FUNC_IMPL(__imp__sub_82546280) {
  const uint32_t record = r32(ctx.r3);
  if (guest::load_u32(base, kVertexBool1) != 1) {
    const uint32_t on = 1;
    engine::send_vertex_booleans(ctx, base, 1, &on, 1);
    guest::store_u32(base, kVertexBool1, 1);
  }

  const Selection s = current_selection(base);
  if (guest::load_u32(base, record + env::kGroup) != s.code ||
      guest::load_u32(base, record + env::kSlot) != s.slot ||
      guest::load_u32(base, record + env::kViewMode) != s.view_mode ||
      guest::load_u32(base, record + env::kPosition) != s.position) {
    store_selection(base, record, s);
  }

  if (guest::load_u8(base, kPauseByte) != 0) return;
  if (guest::load_u32(base, record + env::kMode) != 3) return;
  const uint32_t block =
      guest::load_u32(base, record + env::kBlockChoice) == 1 ? env::kBlockB : env::kBlockA;
  ctx.r3 = record + block;
  sub_82545E18(ctx, base);
  ctx.r3 = record;
  sub_82546778(ctx, base);
}
