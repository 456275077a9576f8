// The race effects' frame pass, run once per frame by the race location's
// scene object once the effect records are laid out: the spray level from
// the water's base height, the hull waterline items (with the current matrix
// kept across them), the active racers' pose stage, the spray pass and the
// wake pass, then the inactive racers' stage. A paused game still runs the
// items and the per-racer stages; the spray and wake passes wait.
#include "core/system_services/system_services.h"
#include "minigames/watercraft_events/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using guest::load_f32;

namespace {

constexpr Global<be<float>> kSprayLevel{0x834E7D80};  // a craft above it makes no spray
constexpr uint32_t kWaterBase = 0x834F7ECC;
constexpr uint32_t kSprayDepth = 0x82064468;  // the spray level lies this far below the water

constexpr Global<be<uint32_t>> kStrip0Spray{0x82B48DBC};  // non-zero runs strip 0's side spray
constexpr Global<be<int32_t>> kSprayQuality{0x821CD7D8};
constexpr uint32_t kLeastStrength = 0x821E2790;
constexpr uint32_t kLeastSpeed = 0x821CE4D0;
constexpr uint32_t kSuppressed = 1233;  // byte; side k's is this less k

constexpr uint32_t kMatrixBytes = 64;

// The active flag of record `record`'s racer; false as well for a racer
// index outside the four, which has no flag word (set-up writes 0..3).
bool racer_flag(const uint8_t* base, uint32_t record, bool& active) {
  const uint32_t racer = guest::load_u32(base, record + offsetof(JetRacerEffects, racer));
  if (racer >= kRacerCount) return false;
  active = guest::load_u32(base, kRacerPresent + 4 * racer) != 0;
  return true;
}

void run_for(PPCContext& ctx, uint8_t* base, PPCFunc* stage, uint32_t record) {
  ctx.r3 = record;
  stage(ctx, base);
}

// Takes the current matrix back from the matrix stack: the entry at the
// depth, unless nothing is saved (depth at capacity).
void take_back_matrix(uint8_t* base) {
  using namespace velra::game::services;
  auto& header = guest::at<MatrixStackHeader>(base, kMatrixStackHeader);
  const int32_t depth = header.depth;
  if (static_cast<uint32_t>(depth) == header.capacity.get()) return;
  guest::copy_guest(base, kCurrentMatrix, header.base + kMatrixBytes * static_cast<uint32_t>(depth),
                    kMatrixBytes);
  header.depth = depth + 1;
}

}  // namespace

// The frame pass; nothing at all until the ready word is set.
PPC_FUNC_IMPL(__imp__sub_8264C480) {
  if (kEffectsReady(base) == 0) return;
  kSprayLevel(base) = load_f32(base, kWaterBase) - load_f32(base, kSprayDepth);
  sub_8262CC10(ctx, base);
  for (uint32_t i = 0; i < kEffectItemCount; ++i) {
    ctx.r3 = racer_effects_address(i / kItemsPerRacer);
    ctx.r4 = effect_item_address(i);
    ctx.r5 = i;
    sub_8264DB80(ctx, base);
  }
  take_back_matrix(base);
  for (uint32_t s = 0; s < kRacerCount; ++s) {
    bool active = false;
    if (racer_flag(base, racer_effects_address(s), active) && active)
      run_for(ctx, base, sub_8264CAA0, racer_effects_address(s));
  }
  sub_82650918(ctx, base);
  sub_8264E9F8(ctx, base);
  for (uint32_t s = 0; s < kRacerCount; ++s) {
    bool active = true;
    if (racer_flag(base, racer_effects_address(s), active) && !active)
      run_for(ctx, base, sub_8264D5D8, racer_effects_address(s));
  }
}

// The spray pass: per active racer whose craft is not above the spray level
// (a height that is not a number still sprays), the side and burst sprays,
// the spray emitter of each side that is strong, fast and not suppressed
// (while the quality is above 0), and the splashes.
PPC_FUNC_IMPL(__imp__sub_82650918) {
  if (kPauseByte(base) != 0) return;
  for (uint32_t s = 0; s < kRacerCount; ++s) {
    const uint32_t record = racer_effects_address(s);
    bool active = false;
    if (!racer_flag(base, record, active) || !active) continue;
    const JetRacerEffects& r = racer_effects(base, record);
    if (load_f32(base, r.position_address.get() + 4) > kSprayLevel(base).get()) continue;
    if (kStrip0Spray(base) != 0) run_for(ctx, base, sub_8264ECF8, record);
    run_for(ctx, base, sub_8264F240, record);
    run_for(ctx, base, sub_8264F970, record);
    for (uint32_t k = 0; k < 2; ++k) {
      const int32_t quality = kSprayQuality(base);
      if (quality > 0 && r.side_lean[k].get() > load_f32(base, kLeastStrength) &&
          r.display_speed.get() > load_f32(base, kLeastSpeed) &&
          guest::load_u8(base, record + kSuppressed - k) == 0) {
        ctx.r3 = record;
        ctx.r4 = k;
        ctx.r5 = guest::sign_extend(quality);
        sub_8264FE10(ctx, base);
      }
    }
    run_for(ctx, base, sub_82650148, record);
    run_for(ctx, base, sub_826506C0, record);
  }
}
