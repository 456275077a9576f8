// The vibration of the local racer's pad: from the racer's motion state,
// boost, steering and craft values it picks one-shot event patterns for
// channel 0 and a lasting pattern for channel 2 of the pad vibration service.
// The state block keeps one pass of history, so most starts happen on a
// change.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;

// `PadVibrationState` of the local racer.
constexpr uint32_t kState = 0x834D998C;
constexpr uint32_t kWanted = kState + 8;  // channel-2 pattern, -1 none
constexpr uint32_t kPreviousWanted = kState + 12;
constexpr uint32_t kBoosting = kState + 20;  // flag A
constexpr uint32_t kPreviousBoosting = kState + 24;
constexpr uint32_t kGliding = kState + 28;  // flag B
constexpr uint32_t kPreviousGliding = kState + 32;
// In this pair the older value lies before the newer one, the reverse of the three pairs above.
constexpr uint32_t kPreviousHull = kState + 36;
constexpr uint32_t kHull = kState + 40;  // value C

constexpr uint32_t kChannels = 0x8397A5B0;  // 40 bytes, 3 per pad; +28 the pattern
// Marks an idle channel in the channel records; the state block uses -1 for the same idea, so the
// two are not interchangeable.
constexpr uint16_t kNoPattern = 130;
constexpr int32_t kNone = -1;

constexpr int32_t kPatternFast = 176;
constexpr int32_t kPatternRise = 177;
constexpr int32_t kPatternBump = 183;
constexpr int32_t kPatternGlide = 184;
constexpr int32_t kPatternBoostStart = 185;
constexpr int32_t kPatternBoost = 186;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void store_s32(uint8_t* base, uint32_t address, int32_t v) {
  guest::store_u32(base, address, static_cast<uint32_t>(v));
}
float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The pattern is cut to 16 bits, so -1 would go out as 65535; both callers test for kNone first.
void start_pattern(PPCContext& ctx, uint8_t* base, uint32_t pad, int32_t pattern, int32_t priority,
                   uint32_t channel) {
  ctx.r3 = pad;
  ctx.r4 = static_cast<uint32_t>(pattern) & 0xFFFFu;
  ctx.r5 = 0;
  ctx.r6 = static_cast<uint32_t>(priority);
  ctx.r7 = 0;
  ctx.r8 = channel;
  sub_826F42B0(ctx, base);
}
void stop_channel(PPCContext& ctx, uint8_t* base, uint32_t pad, uint32_t channel) {
  ctx.r3 = pad;
  ctx.r4 = channel;
  sub_826F4650(ctx, base);
}

}  // namespace

// Once per race-loop pass; held while paused. A local racer index past the
// four racers changes nothing.
PPC_FUNC_IMPL(__imp__sub_826448A8) {
  // Returning before the history moves keeps it frozen, so the first pass after a pause compares
  // with the last one before it.
  if (race::kPauseByte(base) != 0) return;
  const uint32_t pad = guest::load_u32(base, race::kLocalRacer.address);
  // The index is unsigned here, so a negative one is turned away too.
  if (pad >= race::kRacerCount) return;
  const uint32_t racer = race::racer_address(pad);
  const uint32_t rig = race::rig_address(pad);
  const bool upright = load_s32(base, racer + 72) < 11;

  // Each previous value must be saved before its current word is overwritten, or the change tests
  // below would never fire.
  store_s32(base, kPreviousBoosting, load_s32(base, kBoosting));
  const int32_t boosting = load_s32(base, racer + 724) > 0 ? 1 : 0;
  store_s32(base, kBoosting, boosting);
  guest::store_u32(base, kPreviousHull, guest::load_u32(base, kHull));
  store_s32(base, kPreviousGliding, load_s32(base, kGliding));
  store_s32(base, kPreviousWanted, load_s32(base, kWanted));
  const float hull = k(base, rig + 716);
  guest::store_f32(base, kHull, hull);
  const float speed = k(base, rig + 60);
  int32_t gliding = 0;
  // The negated test also lets a NaN through, which a plain >= would not.
  if (!(k(base, 0x82064468) > std::fabs(k(base, racer + 744))))
    gliding = k(base, 0x821CE2B0) > speed ? 0 : 1;
  store_s32(base, kGliding, gliding);

  const int32_t marked = load_s32(base, race::kFollowRequest + 4 * pad);
  if (guest::load_u32(base, race::kCastSlotActive + 4 * pad) != 0 && marked != 0) {
    for (uint32_t channel = 0; channel < 3; ++channel) {
      // Pad 1, channel 2 gives record 5, 200 bytes into the table.
      const uint32_t c = kChannels + 40 * (3 * pad + channel);
      if (guest::load_u16(base, c + 28) != kNoPattern) stop_channel(ctx, base, pad, channel);
    }
    return;
  }

  int32_t pattern = kNone, priority = 1;
  const int32_t jump = load_s32(base, racer + 80);
  // Equal words give 2, which matches neither test on u: 1 after 0 starts the bump, while 1 after
  // 1 starts nothing.
  const int32_t u = jump == load_s32(base, racer + 84) ? 2 : jump;
  if (u == 1) pattern = kPatternBump;
  if (load_s32(base, racer + 716) != 0) {
    pattern = kPatternBoostStart;
    priority = 3;
  }
  // Only a change writes the wanted pattern, so a boost that goes on leaves it alone. The priority
  // set here also replaces the 3 given just above.
  if (boosting != load_s32(base, kPreviousBoosting)) {
    if (boosting == 1) {
      priority = 2;
      store_s32(base, kWanted, kPatternBoost);
    } else {
      store_s32(base, kWanted, kNone);
    }
  }
  // These hull tests come last for channel 0, so either pattern replaces a boost start chosen
  // above. The first keeps the priority reached so far, the second drops it to 0.
  if (u == 0 && upright && hull > k(base, 0x823EB93C)) {
    pattern = kPatternFast;
  } else if (hull - k(base, kPreviousHull) > k(base, 0x8228A5C0) &&
             !(k(base, 0x821E277C) > speed) && upright) {
    pattern = kPatternRise;
    priority = 0;
  }
  // Runs after the boost test, so when both flags change in one pass the gliding result is the one
  // kept.
  if (gliding != load_s32(base, kPreviousGliding))
    store_s32(base, kWanted, gliding ? kPatternGlide : kNone);

  if (pattern != kNone &&
      (load_s32(base, race::kRacerProgress + 288 * pad + 4) == 2 || marked == 0))
    start_pattern(ctx, base, pad, pattern, priority, 0);

  const int32_t wanted = load_s32(base, kWanted);
  // The lasting pattern is started or stopped only when it changes, not renewed on each pass.
  if (wanted == load_s32(base, kPreviousWanted)) return;
  if (wanted == kNone) {
    stop_channel(ctx, base, pad, 2);
    return;
  }
  // Shares the priority worked out for channel 0: a boost start usually sends 2, but 0 if the hull
  // rise pattern was picked in the same pass.
  start_pattern(ctx, base, pad, wanted, priority, 2);
}
