// The keyed light transition: every frame the active block of the
// LightEnvironment moves its light set towards the light set of its keyed
// LightTransitionBlock, element by element. An element is reset to a
// constant, copied (a cut) or approached by the fraction K / frames of the
// remaining distance per call; the block's element header is never changed,
// so an approach keeps its fraction and the distance shrinks geometrically.
#include "render/filter_passes/light_environment.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::filter_passes;
namespace env = velra::game::filter_passes::environment;
using guest::r32;

// Image constants: the numerator of the approach fraction and the value a
// reset writes into every lane.
constexpr uint32_t kApproachNumerator = 0x82063DE0;
constexpr uint32_t kResetValue = 0x823E9434;

// Element modes.
constexpr uint32_t kReset = 0, kCopy = 1, kApproach = 2;

// Elements 0 and 1 are vectors at light set +0 and +16; elements 2 to 5 are
// the 80-byte light slots.
constexpr uint32_t kChannelSize = kLightSlotSize;

float fraction(const uint8_t* base, uint32_t frames) {
  return guest::load_f32(base, kApproachNumerator) / static_cast<float>(frames);
}

// current := current + t x (target - current), lane by lane.
void approach_vector(uint8_t* base, uint32_t current, uint32_t target, float t) {
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float c = guest::load_f32(base, current + 4 * lane);
    const float g = guest::load_f32(base, target + 4 * lane);
    guest::store_f32(base, current + 4 * lane, guest::fma(t, g - c, c));
  }
}

void fill_vector(uint8_t* base, uint32_t at, float value) {
  for (uint32_t lane = 0; lane < 4; ++lane) guest::store_f32(base, at + 4 * lane, value);
}

}  // namespace

// Approaches a light slot: r3 = current slot, r4 = target slot, r5 =
// frames. Nothing changes when frames is 0 or the target slot is off (kind
// word 0); otherwise the kind word is copied and the four vectors at +16 to
// +64 move the fraction K / frames towards the target's.
PPC_FUNC_IMPL(__imp__sub_82545948) {
  const uint32_t current = r32(ctx.r3), target = r32(ctx.r4), frames = r32(ctx.r5);
  if (frames == 0) return;
  const uint32_t kind = guest::load_u32(base, target);
  if (kind == 0) return;
  guest::store_u32(base, current, kind);
  const float t = fraction(base, frames);
  for (uint32_t v = 16; v <= 64; v += 16) approach_vector(base, current + v, target + v, t);
}

// Advances the transition of the LightEnvironment r3: the active block (A at
// +1824 with entry +4 when +48 is 0, else B at +2256 with entry +16) moves
// its light set towards the light set of its entry in the transition table.
// Each element's mode comes from the table entry, its frame count from the
// block's own header.
PPC_FUNC_IMPL(__imp__sub_82546778) {
  const uint32_t record = r32(ctx.r3);
  const bool block_a = guest::load_u32(base, record + env::kBlockChoice) == 0;
  const uint32_t block = record + (block_a ? env::kBlockA : env::kBlockB);
  const uint32_t entry = guest::load_u32(base, record + (block_a ? env::kEntryA : env::kEntryB));
  const uint32_t key = kTransitionTable + kTransitionBlockSize * entry;

  for (uint32_t i = 0; i < kTransitionElements; ++i) {
    const uint32_t mode = guest::load_u32(base, key + kTransitionElementSize * i);
    const uint32_t frames = guest::load_u32(base, block + kTransitionElementSize * i + 4);
    const bool vector = i < 2;
    const uint32_t offset = kTransitionLightSet + (vector ? 16 * i : i * kChannelSize - 128);
    const uint32_t current = block + offset, target = key + offset;
    if (mode == kReset) {
      const float value = guest::load_f32(base, kResetValue);
      if (vector) {
        fill_vector(base, current, value);
      } else {
        guest::store_u32(base, current, 0);
        for (uint32_t v = 32; v <= 64; v += 16) fill_vector(base, current + v, value);
      }
    } else if (mode == kCopy) {
      guest::copy_guest(base, current, target, vector ? 16 : kChannelSize);
    } else if (mode == kApproach) {
      if (frames == 0) continue;
      if (vector) {
        approach_vector(base, current, target, fraction(base, frames));
      } else {
        ctx.r3 = current;
        ctx.r4 = target;
        ctx.r5 = frames;
        sub_82545948(ctx, base);
      }
    }
  }
}
