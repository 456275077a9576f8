// Craft parameters of a racer. A craft is chosen by two indices a and b
// (0..2 each), which pick one of the nine `CraftSpec` entries of the image
// (entry 3 * a + b), and a third value c kept for the presentation code. The
// set-up stores the choice in the racer record and derives the racer's
// throttle step, top speed and handling figures from the entry; the racer
// reset at race start derives them again from the stored choice.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kScale = 0x82064494;       // K: table value to craft unit
constexpr uint32_t kRiseFactor = 0x821E2778;  // throttle step: K * E+0 * F1 + F2
constexpr uint32_t kRiseOffset = 0x821CE7D4;
constexpr uint32_t kTopFactor = 0x823EB968;  // top speed: K * E+4 * F3 + F4
constexpr uint32_t kTopOffset = 0x823EB964;
constexpr int32_t kLastIndex = 2;

int32_t clamp_index(int32_t v) { return v < 0 ? 0 : (v > kLastIndex ? kLastIndex : v); }

}  // namespace

// Craft set-up of racer k: r3 = a, r4 = b, r5 = c, r6 = k. The indices are
// clamped to 0..2; a racer index above 3 names no racer record and is refused.
PPC_FUNC_IMPL(__imp__sub_82632020) {
  const int32_t a = clamp_index(static_cast<int32_t>(guest::r32(ctx.r3)));
  const int32_t b = clamp_index(static_cast<int32_t>(guest::r32(ctx.r4)));
  const uint32_t c = guest::r32(ctx.r5);
  const uint32_t k = guest::r32(ctx.r6);
  if (k >= kRacerCount) return;
  JetRacer& r = racer(base, k);
  r.craft_spec = 3 * a + b;
  r.choice_row = a;
  r.choice_column = b;
  r.setup_12 = static_cast<int32_t>(c);
  ctx.r3 = racer_address(k);
  ctx.r4 = static_cast<uint32_t>(b);
  ctx.r5 = static_cast<uint32_t>(a);
  sub_82631ED8(ctx, base);
}

// Handling figures of a racer from its craft entry: r3 = racer record, r4 = b,
// r5 = a, each 0..2. A pair outside the nine entries of the table changes
// nothing.
PPC_FUNC_IMPL(__imp__sub_82631ED8) {
  const uint32_t record = guest::r32(ctx.r3);
  const int32_t b = static_cast<int32_t>(guest::r32(ctx.r4));
  const int32_t a = static_cast<int32_t>(guest::r32(ctx.r5));
  if (a < 0 || a > 2 || b < 0 || b > 2) return;
  const CraftSpec& e = guest::at<CraftSpec>(
      base, kChoiceTable + sizeof(CraftSpec) * static_cast<uint32_t>(3 * a + b));
  JetRacer& r = guest::at<JetRacer>(base, record);
  const auto f = [&](uint32_t address) { return guest::load_f32(base, address); };
  const auto scaled = [&](int32_t v) { return f(kScale) * static_cast<float>(v); };
  r.throttle_rise =
      guest::to_s32(guest::fma(scaled(e.throttle_rise), f(kRiseFactor), f(kRiseOffset)));
  r.throttle_max = guest::to_s32(guest::fma(scaled(e.throttle_max), f(kTopFactor), f(kTopOffset)));
  r.craft_kind = e.craft_kind.get();
  r.drive_strength = scaled(e.params_12[0]);
  r.boost_length = scaled(e.params_12[1]);
  r.drive_torque[0] = scaled(e.params_28[0]);
  r.drive_torque[1] = scaled(e.params_28[1]);
  r.drive_factor = scaled(e.params_28[2]);
}
