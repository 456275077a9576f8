// LineObjectScene's per-frame update: the model instance fed and its buffer
// flipped, the ground point of the render target, the draw state, the
// flip-book entries stepped by period and by the running sequence, the six
// fades, the flip-book table's frame, and the model objects the running
// sequence plays.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kHandle = 176;
constexpr uint32_t kBufferWord = 180;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kSequenceState = ls::kEventRecord;
constexpr uint32_t kSequenceNumber = kSequenceState + 6;
constexpr uint32_t kSequenceFrame = kSequenceState + 28;
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kFades = 0x82B779F0;  // six 48-byte fade records
constexpr uint32_t kFadeCount = 6;
constexpr uint32_t kNewFade = 0x825D80B8;
constexpr uint32_t kModelStep = 0x825A57F8;
constexpr uint32_t kSequenceEntry = 0x82B77BA8;
constexpr uint32_t kSequenceWindowStart = 430;
constexpr uint32_t kSequenceWindowLength = 70;  // frames 430 to 500

bool paused(const uint8_t* base) { return load_u32(base, ls::kTimingPause) != 0; }
bool sequence_runs(const uint8_t* base) {
  return guest::load_u8(base, kSequenceState) == 1 || guest::load_u8(base, kModeByte) == 2;
}
uint16_t sequence_number(const uint8_t* base) { return guest::load_u16(base, kSequenceNumber); }
int32_t sequence_frame(const uint8_t* base) {
  return guest::to_s32(load_f32(base, kSequenceFrame));
}

void call_on(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// The instance takes the frame's parameter block, deforms and uploads; the
// buffer word's low bit flips.
void feed_instance(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::copy_guest(base, 0x83C92180, 0x8398A4E0, 64);
  for (uint32_t target : {0x824AF538u, 0x824AF888u}) {
    ctx.r4 = 0;
    call_on(ctx, base, target, load_u32(base, object + kHandle));
  }
  store_u32(base, object + kBufferWord, load_u32(base, object + kBufferWord) ^ 1u);
}

// Unpaused, each fade's phase wraps below 1 and its position grows; at its
// end position (or past it, or with a NaN) it takes new random values.
void fades(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (paused(base)) return;
  const float c = load_f32(base, kUnit);
  for (uint32_t i = 0; i < kFadeCount; ++i) {
    const uint32_t r = kFades + 48 * i;
    const float x = load_f32(base, r + 12) + load_f32(base, r + 20);
    const float position = load_f32(base, r + 44) + c;
    store_f32(base, r + 44, position);
    store_f32(base, r + 12, x - c >= 0.0f ? x - c : x);
    if (!(load_f32(base, r + 36) > position)) call_on(ctx, base, kNewFade, r);
  }
}

// The model objects of sequences 114/188, 127, 142, 156 and 248/250; the
// last one also moves the effect point by its matrix.
void sequence_models(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_indirect(ctx, base, 0x82624AA8);
  if (guest::r32(ctx.r3) != 0) call_on(ctx, base, kModelStep, 0x82E53110);
  call_on(ctx, base, 0x82624E98, object);
  constexpr std::pair<uint16_t, uint32_t> kPlays[] = {
      {127, 0x82E53260}, {142, 0x82E533B0}, {156, 0x82E53500}};
  for (const auto& [number, model] : kPlays) {
    if (guest::load_u8(base, kSequenceState) == 1 && sequence_number(base) == number)
      call_on(ctx, base, kModelStep, model);
  }
  const uint16_t n = sequence_number(base);
  if (!sequence_runs(base) || (n != 248 && n != 250)) return;
  constexpr uint32_t kLast = 0x82E53650;
  call_on(ctx, base, kModelStep, kLast);
  const engine::Vec4 p = engine::load_vec4(base, 0x83C91B70);
  engine::Vec4 q{};
  for (uint32_t lane = 0; lane < 4; ++lane) {
    float sum = p[0] * load_f32(base, kLast + 224 + 4 * lane);
    sum += p[1] * load_f32(base, kLast + 240 + 4 * lane);
    sum += p[2] * load_f32(base, kLast + 256 + 4 * lane);
    q[lane] = sum + load_f32(base, kLast + 272 + 4 * lane);
  }
  ctx.r3 = 1;
  engine::set_vreg(ctx, 1, q);
  guest::call_indirect(ctx, base, 0x825518F8);
}

using namespace ls::steps;
constexpr ls::SceneStep kUpdate[] = {
    named(feed_instance),
    call(0x82621080),  // the render target's ground point
    draw_state(),
    call(0x82622210),
    named(fades),
    call(0x826224A0),
    cycle_counter(0x83986244, 40),
    named(sequence_models),
};

constexpr ls::TextureFrameAnimRow kPeriodEntries{.records = 0x82B778D0, .count = 9};
// The sequence's entry steps on every frame of its window, from its own
// block.
constexpr ls::TextureFrameAnimRow kSequenceEntryRow{
    .records = kSequenceEntry, .count = 1, .fixed_period = 1, .own_set = true};

// Frames 430 to 500 of sequence 56 step the sequence's entry; frame 430
// starts it again at its second value.
void sequence_entry(PPCContext& ctx, uint8_t* base) {
  const uint64_t object = ctx.r3;
  guest::call_indirect(ctx, base, 0x82622440);
  if (guest::r32(ctx.r3) == 0 || paused(base)) return;
  if (sequence_frame(base) == static_cast<int32_t>(kSequenceWindowStart))
    store_u32(base, kSequenceEntry + 28, 0);
  ctx.r3 = object;
  ls::texture_frame_anim(ctx, base, kSequenceEntryRow);
}

}  // namespace

// Per-frame update of the scene (r3).
PPC_FUNC_IMPL(__imp__sub_8261FDE0) { ls::scene_steps(ctx, base, kUpdate); }

// The nine flip-book entries stepped by their periods.
PPC_FUNC_IMPL(__imp__sub_82622210) { ls::texture_frame_anim(ctx, base, kPeriodEntries); }

// The flip-book entry stepped by sequence 56.
PPC_FUNC_IMPL(__imp__sub_826224A0) { sequence_entry(ctx, base); }
