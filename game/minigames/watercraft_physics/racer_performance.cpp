// A racer's drive limits at race set-up: maximum speed, acceleration, turn
// rate and a fourth value from the value tables its two craft choices select,
// scaled, unless the override word is set, by the multiplier row of the
// relation between the racer's character and the current girl; the relation
// also gives the racer's class (0..9), which the catch-up and the node events
// use.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kMaxSpeeds = 0x82B5F084;  // f32 tables of the image
constexpr uint32_t kAccelerations = 0x82B76D30;
constexpr uint32_t kTurnRates = 0x82B76D5C;
constexpr uint32_t kChoiceValues = 0x82B76D88;
constexpr uint32_t kMultipliers = 0x82B76C90;  // rows of four f32 per relation value
constexpr Global<be<uint32_t>> kOverrideWord{0x833B7458};
constexpr Global<be<int32_t>> kRaceMode{0x834D9950};
constexpr int32_t kFreeRaceMode = 4;
constexpr uint8_t kFreeRaceClass = 9;

float table(const uint8_t* base, uint32_t at, int32_t index) {
  return guest::load_f32(base, at + 4 * static_cast<uint32_t>(index));
}

}  // namespace

// r3 = racer index i.
PPC_FUNC_IMPL(__imp__sub_8262DD90) {
  const uint32_t i = guest::r32(ctx.r3);
  const JetRacer& r = racer(base, i);
  // The first three words of the choice record index the value tables.
  const uint32_t choice_at =
      kChoiceTable +
      sizeof(CraftChoice) * static_cast<uint32_t>(3 * r.choice_row + r.choice_column);
  const int32_t w0 = static_cast<int32_t>(guest::load_u32(base, choice_at));
  const int32_t w1 = static_cast<int32_t>(guest::load_u32(base, choice_at + 4));
  const int32_t w2 = static_cast<int32_t>(guest::load_u32(base, choice_at + 8));
  RacerRouteState& drive = route_state(base, i);
  drive.max_speed = table(base, kMaxSpeeds, w1);
  drive.acceleration = table(base, kAccelerations, w0);
  drive.turn_rate = table(base, kTurnRates, w2);
  drive.choice_value = table(base, kChoiceValues, w2);

  uint8_t& relation_class = guest::at<uint8_t>(base, kRelationClass + i);
  if (kOverrideWord(base) != 0) {
    if (kRaceMode(base) == kFreeRaceMode) relation_class = kFreeRaceClass;
    return;
  }
  uint32_t relation = 0;
  if (i != 0) {
    const uint8_t code = velra::game::volleyball::character(base, i).code;
    ctx.r3 = guest::load_u8(base, kCharacterNumbers + code);
    sub_826BB978(ctx, base);
    relation = guest::r32(ctx.r3) & 0xFF;
  }
  const uint32_t row = kMultipliers + 16 * relation;
  drive.max_speed = guest::load_f32(base, row) * drive.max_speed;
  drive.acceleration = guest::load_f32(base, row + 4) * drive.acceleration;
  drive.turn_rate = guest::load_f32(base, row + 8) * drive.turn_rate;
  drive.choice_value = guest::load_f32(base, row + 12) * drive.choice_value;
  relation_class = static_cast<uint8_t>(relation % 10);
}
