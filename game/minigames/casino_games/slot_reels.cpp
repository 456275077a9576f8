// The reel animation of the player's machine: each reel spins up along a
// motion profile, turns at full speed until it may stop and its target
// symbol stands under the window, brakes along a brake profile onto the stop
// angle and plays its stop sounds. Reel 0 may stop after 45 frames, each
// later reel 8 frames after its predecessor began to brake, so the reels stop
// left to right.
#include "minigames/casino_games/slot_hall_services.h"
#include "minigames/casino_games/slot_machine.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kProfileEnd = 0x77777777;
constexpr uint32_t kProfileLimit = 1024;  // words counted of a brake profile
constexpr uint32_t kSpinUpProfile = 0x82D691B0;
constexpr uint32_t kSpinUpProfile2 = 0x82D693A0;
constexpr uint32_t kSpinUpProfile3 = 0x82D69470;
constexpr uint32_t kBrakeProfile = 0x82D69350;
constexpr uint32_t kBrakeLate = 0x82D69540;   // near miss after, or a prize's third reel
constexpr uint32_t kBrakeEarly = 0x82D695B0;  // near miss before
constexpr uint32_t kStopAngles = 0x82D69600;
constexpr uint32_t kStopStep = 0x82E22704;
constexpr uint32_t kStopSoundRows = 0x82D690FC;
constexpr uint32_t kPrizeSounds = 0x82D69120;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;

constexpr uint32_t kFullSpeed = 0x444;  // angle units per frame
constexpr uint32_t kTurn = 0x10000;
constexpr uint32_t kHalfTurn = 0x8000;
constexpr int32_t kNextReelDelay = 8;
constexpr int32_t kNearMissLimit = -46;
// A reel whose target is nowhere on its strip stops where it stands after
// one more turn past its countdown.
constexpr int32_t kTurnFrames = static_cast<int32_t>((kTurn + kFullSpeed - 1) / kFullSpeed);
constexpr uint32_t kNoSound = 0xFFFF;
constexpr uint8_t kPrizeLimit = 0x80;  // a prize index below this is a won spin

uint32_t draw(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3);
}

bool on_strip(const uint8_t* base, uint32_t strip, uint8_t symbol) {
  for (uint32_t i = 0; i < cg::kSlotStops; ++i)
    if (load_u8(base, strip + i) == symbol) return true;
  return false;
}

// The next profile word, taken from +0xC, which moves on by one word.
uint32_t take_profile_word(uint8_t* base, cg::SlotReel& reel) {
  const uint32_t word = load_u32(base, reel.profile);
  reel.profile = reel.profile + 4;
  return word;
}
bool profile_ended(const uint8_t* base, const cg::SlotReel& reel) {
  return load_u32(base, reel.profile) == kProfileEnd;
}

// Sets the brake onto stop `stop`: the distance from the angle to the stop
// angle the short way round (at most half a turn ahead).
void brake_onto(const uint8_t* base, cg::SlotReel& reel, uint32_t stop) {
  const uint32_t at = reel.angle & 0xFFFF;
  const uint32_t target = load_u32(base, kStopAngles + 4 * stop);
  auto distance = static_cast<int32_t>(target - at);
  if (distance > static_cast<int32_t>(kHalfTurn))
    distance = static_cast<int32_t>(target - kTurn - at);
  reel.distance = distance;
  reel.busy = cg::kReelBrakeSetUp;
}

void full_speed(uint8_t* base, cg::SlotHall& hall, uint32_t j) {
  auto& reels = hall.machines[hall.machine].reel;
  cg::SlotReel& reel = reels[j];
  reel.angle = reel.angle + kFullSpeed;
  reel.frames = reel.frames + 1;
  reel.countdown = reel.countdown - 1;
  const uint32_t step = load_u32(base, kStopStep);
  uint32_t stop = step == 0 ? 0 : ((kTurn - (reel.angle & 0xFFFF)) & 0xFFFF) / step;
  if (stop >= cg::kSlotStops) stop = 0;
  reel.stop = stop;
  const uint32_t strip = cg::slot_strip_row(base, hall.machine, j);
  reel.shown = load_u8(base, strip + stop);
  if (reel.countdown >= 0) return;
  const auto target = static_cast<uint8_t>(reel.symbol);
  if (reel.shown != target) {
    if (reel.countdown > -kTurnFrames || on_strip(base, strip, target)) return;
  } else if (j == 2 && hall.near_miss != cg::kNearMissNone && stop != reel.near_stop) {
    if (reel.countdown > kNearMissLimit) return;
    hall.near_miss = cg::kNearMissNone;
  }
  if (j < 2) reels[j + 1].countdown = kNextReelDelay;
  brake_onto(base, reel, stop);
}

void brake_set_up(PPCContext& ctx, uint8_t* base, cg::SlotHall& hall, uint32_t j) {
  cg::SlotReel& reel = hall.machines[hall.machine].reel[j];
  reel.base_angle = reel.angle.get();
  uint32_t profile = kBrakeProfile;
  if (j == 2 && hall.near_miss == cg::kNearMissAfter) {
    profile = kBrakeLate;
  } else if (j == 2 && hall.near_miss == cg::kNearMissBefore) {
    profile = kBrakeEarly;
  } else if (j == 2 && hall.outcome < kPrizeLimit && (draw(ctx, base) & 0x7FFFFFFF) % 3 == 0) {
    profile = kBrakeLate;
  }
  uint32_t n = 0;
  while (n < kProfileLimit && load_u32(base, profile + 4 * n) != kProfileEnd) ++n;
  reel.brake_left = static_cast<uint16_t>(n - 1);
  reel.brake_total = static_cast<uint16_t>(n - 1);
  reel.profile = profile;
  reel.angle = reel.base_angle + take_profile_word(base, reel);
  reel.frames = reel.frames + 1;
  reel.busy = cg::kReelBraking;
}

void braking(PPCContext& ctx, uint8_t* base, uint32_t hall_address, cg::SlotReel& reel,
             uint32_t j) {
  const int32_t t = reel.brake_left;
  reel.brake_left = static_cast<uint16_t>(t - 1);
  const uint16_t total = reel.brake_total;
  const float blend =
      total == 0 ? load_f32(base, kZero)
                 : load_f32(base, kOne) - static_cast<float>(t - 1) / static_cast<float>(total);
  const int32_t d = guest::to_s32(static_cast<float>(reel.distance.get()) * blend);
  reel.angle =
      reel.base_angle + (static_cast<uint32_t>(d) & 0xFFFF) + take_profile_word(base, reel);
  reel.frames = reel.frames + 1;
  if (!profile_ended(base, reel)) return;
  ctx.r3 = hall_address;
  ctx.r4 = j;
  sub_82457050(ctx, base);
  reel.busy = cg::kReelStopped;
}

}  // namespace

// Reel frame, r3 = hall: one animation frame of each of the selected
// machine's three reels by its state (start, spin-up, full speed, brake
// set-up, braking; 0 stands still). A machine past the nine has no reels.
PPC_FUNC_IMPL(__imp__sub_82456AD0) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  if (hall.machine >= cg::kSlotMachineCount) return;
  for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) {
    cg::SlotReel& reel = hall.machines[hall.machine].reel[j];
    switch (reel.busy) {
      case cg::kReelStart: {
        const uint32_t l = j == 1 ? 0 : draw(ctx, base) & 3;
        reel.profile = l == 2 ? kSpinUpProfile2 : l == 3 ? kSpinUpProfile3 : kSpinUpProfile;
        reel.base_angle = reel.angle.get();
        reel.busy = cg::kReelSpinUp;
        break;
      }
      case cg::kReelSpinUp:
        reel.countdown = reel.countdown - 1;
        reel.angle = reel.base_angle + take_profile_word(base, reel);
        reel.frames = reel.frames + 1;
        if (profile_ended(base, reel)) reel.busy = cg::kReelFullSpeed;
        break;
      case cg::kReelFullSpeed: full_speed(base, hall, j); break;
      case cg::kReelBrakeSetUp: brake_set_up(ctx, base, hall, j); break;
      case cg::kReelBraking: braking(ctx, base, address, reel, j); break;
      default: break;
    }
  }
}

// Stop sounds, r3 = hall, r4 = reel: the stop row's sound of the reel's
// symbol, column 0, or 1 or 2 by how many neighbouring reels match; on the
// third reel of a won spin the prize's sound; then the stop sound 495.
PPC_FUNC_IMPL(__imp__sub_82457050) {
  const auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t j = r32(ctx.r4);
  const uint32_t k = hall.machine;
  if (j >= cg::kSlotReelCount || k >= cg::kSlotMachineCount) return;
  const auto& reels = hall.machines[k].reel;
  const int8_t s0 = reels[0].symbol, s1 = reels[1].symbol, s2 = reels[2].symbol;
  const uint32_t column = j == 0 ? 0 : j == 1 ? (s0 == s1 ? 1 : 0) : (s0 == s1) + (s1 == s2);
  if (const int8_t s = reels[j].symbol; s >= 0 && s < cg::kSlotSymbolCount) {
    const uint32_t row = load_u32(base, kStopSoundRows + 4 * k) + 24 * static_cast<uint32_t>(s);
    const uint32_t id = load_u32(base, row + 4 * column) & 0xFFFF;
    if (id != kNoSound) cg::play_slot_sound(ctx, base, id);
  }
  if (j == 2 && hall.outcome < kPrizeLimit) {
    const uint32_t list = load_u32(base, kPrizeSounds + 4 * k);
    cg::play_slot_sound(ctx, base, load_u32(base, list + 4 * hall.outcome) & 0xFFFF);
  }
  cg::play_slot_sound(ctx, base, cg::kSlotStopSound);
}
