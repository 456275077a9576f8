// The point-set grabbing of the line-object scene: four attachment points
// follow the animated model or entries of the character matrix block; a
// grabbed point pins the nearest simulated point of either point set, a held
// one keeps its entry pinned and a released one lets the simulation go on.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace lo = velra::game::location_scenes::line_object;
using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kAttachmentPoints = 4;
constexpr uint32_t kSelectors = 0x82B77F58;      // + 4i: 0xFFFF the model, else a matrix index
constexpr uint32_t kLocalPoints = 0x83C9B7D0;    // + 16i: x, y, z
constexpr uint32_t kGrabStates = 0x834C0884;     // + 4i
constexpr uint32_t kChosenSets = 0x834C09A0;     // + 4i
constexpr uint32_t kChosenEntries = 0x834BF630;  // + 4i
constexpr uint32_t kModelSelector = 0xFFFF;
constexpr uint32_t kMatrixBlock = 0x833B5310;  // + 64k
constexpr uint32_t kModelMatrix = lo::kAnimatedModel + 224;
// The grab search reads both sets' entries from their one block.
constexpr uint32_t kSearchEntries = 0x83C921D0;
constexpr uint32_t kSearchLimit = 0x823E9438;

constexpr uint32_t kEntries = 141;
constexpr uint32_t kLastEntry = kEntries - 1;
constexpr uint32_t kEntrySize = 112;
constexpr uint32_t kEntryPrevious = 80;
constexpr uint32_t kEntryVelocity = 32;
constexpr uint32_t kEntryPinned = 96;

constexpr uint32_t kPinEntry = 0x825B1938;       // r3 = set, r4 = entry, v1 = the point
constexpr uint32_t kSetStep = 0x825B1E50;        // r3 = set
constexpr uint32_t kPointSetReset = 0x826243A0;  // r3 = the scene

enum GrabState : uint32_t { kIdle = 0, kHeld = 1, kReleased = 2, kGrabbed = 3 };

void step_point_sets(PPCContext& ctx, uint8_t* base) {
  for (uint32_t set = 0; set < 2; ++set) {
    ctx.r3 = lo::kPointSets + lo::kPointSetSize * set;
    guest::call_indirect(ctx, base, kSetStep);
  }
}

void store_vec(uint8_t* base, uint32_t address, const engine::Vec4& v) {
  for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, address + 4 * k, v[k]);
}

void copy_vec(uint8_t* base, uint32_t dest, uint32_t src) {
  guest::copy_guest(base, dest, src, 16);
}

// Entry 140 of the set, when it has its arrays and at least 141 entries,
// pinned at p with no velocity.
void pin_last_entry(uint8_t* base, uint32_t set, const engine::Vec4& p) {
  const uint32_t entries = load_u32(base, set + 52), header = load_u32(base, set + 48);
  if (entries == 0 || header == 0 || load_u32(base, header + 20) < kEntries) return;
  const uint32_t e = entries + kEntrySize * kLastEntry;
  store_u32(base, e + kEntryPinned, 1);
  store_vec(base, e + kEntryPrevious, p);
  store_vec(base, e, p);
  store_vec(base, e + kEntryVelocity, {0.0f, 0.0f, 0.0f, 0.0f});
}

void release_entry(uint8_t* base, uint32_t set, uint32_t index) {
  const uint32_t e = load_u32(base, set + 52) + kEntrySize * index;
  store_u32(base, e + kEntryPinned, 0);
  copy_vec(base, e + kEntryPrevious, e);
}

// The entry of either set (set 0 first, each from entry 0) nearest to p,
// strictly nearer than the limit and than every entry found before it; set 0
// entry 0 when none is.
void grab_nearest(uint8_t* base, uint32_t point, const engine::Vec4& p) {
  float best = load_f32(base, kSearchLimit);
  uint32_t best_set = 0, best_entry = 0;
  for (uint32_t set = 0; set < 2; ++set) {
    for (uint32_t i = 0; i < kEntries; ++i) {
      const uint32_t e = kSearchEntries + kEntrySize * (kEntries * set + i);
      const float dx = p[0] - load_f32(base, e), dy = p[1] - load_f32(base, e + 4),
                  dz = p[2] - load_f32(base, e + 8);
      const float d = std::sqrt(guest::fma(dz, dz, guest::fma(dy, dy, dx * dx)));
      if (d < best) {
        best = d;
        best_set = set;
        best_entry = i;
      }
    }
  }
  store_u32(base, kChosenSets + 4 * point, best_set);
  store_u32(base, kChosenEntries + 4 * point, best_entry);
}

}  // namespace

// Point-set grabbing (r3 = the scene), while a point-set sequence runs: paused,
// only the two sets' steps; at sequence frame 1 the sets reset; then each
// attachment point pins, holds, releases or grabs by its state, and both sets
// step.
PPC_FUNC_IMPL(__imp__sub_82624778) {
  const uint32_t scene = guest::r32(ctx.r3);
  if (!lo::call_predicate(ctx, base, lo::kPointSetPredicate)) return;
  if (load_u32(base, lo::kPauseWord) != 0) {
    step_point_sets(ctx, base);
    return;
  }
  if (guest::to_s32(load_f32(base, lo::kSequenceFrame)) == 1) {
    ctx.r3 = scene;
    guest::call_indirect(ctx, base, kPointSetReset);
  }
  for (uint32_t point = 0; point < kAttachmentPoints; ++point) {
    const uint32_t selector = load_u32(base, kSelectors + 4 * point);
    const engine::Mat4 m = engine::load_mat4(
        base, selector == kModelSelector ? kModelMatrix : kMatrixBlock + 64 * selector);
    const uint32_t local = kLocalPoints + 16 * point;
    const engine::Vec4 p = engine::transform_point(
        engine::row(m, 0), engine::row(m, 1), engine::row(m, 2), engine::row(m, 3),
        load_f32(base, local), load_f32(base, local + 4), load_f32(base, local + 8));
    const uint32_t set =
        lo::kPointSets + lo::kPointSetSize * load_u32(base, kChosenSets + 4 * point);
    if (selector == kModelSelector) {
      pin_last_entry(base, set, p);
      continue;
    }
    const uint32_t chosen = load_u32(base, kChosenEntries + 4 * point);
    switch (load_u32(base, kGrabStates + 4 * point)) {
      case kHeld:
        ctx.r3 = set;
        ctx.r4 = chosen;
        engine::set_vreg(ctx, 1, p);
        guest::call_indirect(ctx, base, kPinEntry);
        break;
      case kReleased:
        release_entry(base, set, chosen);
        for (uint32_t i = 1; i < kLastEntry; ++i) release_entry(base, set, i);
        break;
      case kGrabbed: grab_nearest(base, point, p); break;
      default: break;
    }
  }
  step_point_sets(ctx, base);
}
