// Skill rolls and ability tables of the volleyball characters: the strength
// of a serve or spike from the girl's hit tables, the receive roll that
// weighs the receiver's chance against that strength, the contest roll
// between two players at the net and the threshold words of a kind. The
// tables are data of the game image (one run-time table among them, which is
// only read here); a roll is a percent draw 1 to 100 of the shared generator.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

// Fields of the per-girl record that the rolls read, by offset.
constexpr uint32_t kGirlBonusIndex = 2;     // s16 into kGirlBonuses
constexpr uint32_t kGirlTeamBonus = 8;      // s16
constexpr uint32_t kGirlMotionBonus = 10;   // s16
constexpr uint32_t kGirlContestLevel = 12;  // u8

constexpr uint32_t kServeStrengths = 0x82AE34A8;
constexpr uint32_t kSpikeStrengths = 0x82AE3598;
constexpr uint32_t kSpikeStrengthsOne = 0x82AE35E8;
constexpr uint32_t kSpikeStrengthsTwo = 0x82AE3638;
constexpr uint32_t kLateStrengths = 0x83986B78;  // run-time table of contact kind 7
constexpr Global<be<uint32_t>> kSpikeTableSelector{0x83950598};

constexpr uint32_t kReceiveChances = 0x82AE3688;
constexpr uint32_t kSectorRows = 0x82AE4948;  // u32 row group per sector
constexpr uint32_t kGirlBonuses = 0x82AE3754;
constexpr uint32_t kBonusMotions = 0x82B1D680;  // 70 entries of 4 bytes, motion id at +2
constexpr uint32_t kBonusMotionCount = 70;
constexpr uint32_t kFarTarget = 0x821CE10C;

constexpr uint32_t kContestTables[3] = {0x82ADF15C, 0x82AE130C, 0x82AE1DAC};

constexpr uint32_t kThresholdsKindOne = 0x82AE3D18;
constexpr uint32_t kThresholdsKindTwo = 0x82AE3D68;
constexpr uint32_t kThresholdsOther = 0x82AE3D04;

constexpr uint8_t kServeKind = 2;
constexpr uint8_t kReceiveKind = 3;
constexpr uint8_t kSpikeKind = 5;
constexpr uint8_t kBlockKind = 6;
constexpr uint8_t kLateKind = 7;
constexpr uint8_t kBodyHitKind = 8;
constexpr int16_t kTopStrength = 127;  // counts as no strength in the receive roll
constexpr int16_t kLowestChance = 10;

uint32_t girl_address(uint8_t* base, uint32_t p) {
  return kGirlVolleyRecords + 16u * girl_index(base, p);
}

int16_t girl_s16(uint8_t* base, uint32_t p, uint32_t field) {
  return static_cast<int16_t>(guest::load_u16(base, girl_address(base, p) + field));
}

// The girl's row in the five-column tables.
int32_t girl_row(uint8_t* base, uint32_t p) { return girl_record(base, p).group.get(); }

int16_t table_s16(uint8_t* base, uint32_t table, int32_t index) {
  return static_cast<int16_t>(guest::load_u16(base, table + static_cast<uint32_t>(2 * index)));
}

int16_t hit_strength(uint8_t* base, uint8_t kind, uint32_t p) {
  const int32_t e = girl_row(base, p) + 2;
  const int32_t column = static_cast<int8_t>(player_record(base, p).stage59);
  switch (kind) {
    case kServeKind: {
      const int32_t serve = guest::at<VolleyServeBlock>(base, kServeBlock).variant;
      const int32_t c = static_cast<int8_t>(kServeChoice(base));
      return table_s16(base, kServeStrengths, 5 * (e + 8 * serve) + c);
    }
    case kSpikeKind: {
      const uint32_t selector = kSpikeTableSelector(base).get();
      const uint32_t table = selector == 1   ? kSpikeStrengthsOne
                             : selector == 2 ? kSpikeStrengthsTwo
                                             : kSpikeStrengths;
      return table_s16(base, table, 5 * e + column);
    }
    case kLateKind: return table_s16(base, kLateStrengths, 5 * e + column);
    default: return 0;
  }
}

// A percent roll, 1 to 100.
int32_t percent_roll(PPCContext& ctx, uint8_t* base) {
  sub_8250BD40(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3) % 100) + 1;
}

bool bonus_motion(uint8_t* base, uint16_t motion) {
  for (uint32_t n = 0; n < kBonusMotionCount; ++n) {
    if (guest::load_u16(base, kBonusMotions + 4 * n + 2) == motion) return true;
  }
  return false;
}

bool receive_roll(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const VolleyBallState& b = ball(base);
  const uint8_t kind = b.contact_code;
  const uint8_t last = b.contact_player;
  const float zero = guest::load_f32(base, kNeutralFloat);
  const bool soft_touch =
      (kind == kReceiveKind || kind == kBlockKind) && !(b.contact_argument.get() > zero);
  const bool partner = last == (i ^ 2) && (kind == kBodyHitKind || soft_touch);

  const VolleyPlayerRecord& vp = player_record(base, i);
  const uint32_t rows = guest::load_u32(base, kSectorRows + 4u * vp.sector);
  const auto chance_index = static_cast<int32_t>(5 * (4 * rows + vp.reach) + vp.band);
  const int16_t chance = table_s16(base, kReceiveChances, chance_index);
  const int16_t girl_bonus = (kind == kServeKind || kind == kSpikeKind || partner)
                                 ? table_s16(base, kGirlBonuses, girl_s16(base, i, kGirlBonusIndex))
                                 : 0;

  int16_t strength = hit_strength(base, kind, last);
  if (strength == kTopStrength) strength = 0;
  if (strength == 0 && !partner) return true;

  const VolleyTeamRecord& team = team_record(base, i);
  const int16_t team_bonus =
      team.request == 1 && team.touches == 0 ? girl_s16(base, i, kGirlTeamBonus) : 0;
  const CharacterState& cs = character(base, i);
  const int16_t motion_bonus =
      bonus_motion(base, cs.action) ? girl_s16(base, i, kGirlMotionBonus) : 0;
  const bool far = !(std::fabs(b.plan_contact.z.get()) < guest::load_f32(base, kFarTarget));
  const int16_t distance_penalty = kind == kSpikeKind && far ? -20 : 0;
  const int16_t partner_penalty = partner && kind != kBodyHitKind ? -50 : 0;

  auto c = static_cast<int16_t>(partner_penalty + distance_penalty + motion_bonus + team_bonus +
                                girl_bonus + chance - strength);
  if (c < kLowestChance) c = kLowestChance;
  const int32_t x = percent_roll(ctx, base);
  auto& roll = guest::at<SkillRollRecord>(base, kSkillRolls + sizeof(SkillRollRecord) * i);
  roll.motion = cs.action;
  roll.base_chance = chance;
  roll.roll = static_cast<int16_t>(x);
  return x <= c;
}

bool contest_roll(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
  const uint8_t la = guest::load_u8(base, girl_address(base, a) + kGirlContestLevel);
  const uint8_t lb = guest::load_u8(base, girl_address(base, b) + kGirlContestLevel);
  if (la < lb) return false;
  const int32_t x = percent_roll(ctx, base);
  const uint32_t selector = player_record(base, a).role.get();
  const uint32_t table = selector == 1   ? kContestTables[1]
                         : selector == 2 ? kContestTables[2]
                                         : kContestTables[0];
  const auto limit = static_cast<int32_t>(guest::load_u32(base, table + 4u * (la - lb)));
  return x <= limit;
}

}  // namespace

// r3 = the hit strength of contact kind r3 (low byte) by player r4 (low
// byte), sign-extended: the serve, spike and kind 7 tables at the girl's row
// plus 2; 0 for any other kind.
PPC_FUNC_IMPL(__imp__sub_8268E6F8) {
  const auto kind = static_cast<uint8_t>(ctx.r3);
  const auto p = static_cast<uint8_t>(ctx.r4);
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(hit_strength(base, kind, p)));
}

// r3 = the receive roll of player r3 (low byte): 1 success, 0 failure. A
// contact without strength from the other team succeeds without a draw and
// keeps the player's last `SkillRollRecord`; a roll is recorded there.
PPC_FUNC_IMPL(__imp__sub_8268E858) {
  const auto i = static_cast<uint8_t>(ctx.r3);
  ctx.r3 = receive_roll(ctx, base, i) ? 1 : 0;
}

// r3 = 1 when player r3 (low byte) wins the contest against player r4 (low
// byte). A lower contest level loses without a draw.
PPC_FUNC_IMPL(__imp__sub_8268F930) {
  const auto a = static_cast<uint8_t>(ctx.r3);
  const auto b = static_cast<uint8_t>(ctx.r4);
  ctx.r3 = contest_roll(ctx, base, a, b) ? 1 : 0;
}

// r3 = the guest address of threshold word r4 of kind r3 (low byte); kind 2
// is indexed by the row of player r5's (low byte) girl.
PPC_FUNC_IMPL(__imp__sub_8268EB28) {
  const auto kind = static_cast<uint8_t>(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  const auto p = static_cast<uint8_t>(ctx.r5);
  uint32_t address;
  if (kind == 1) {
    address = kThresholdsKindOne + 4 * index;
  } else if (kind == 2) {
    address = kThresholdsKindTwo + 4 * (static_cast<uint32_t>(5 * girl_row(base, p)) + index);
  } else {
    address = kThresholdsOther + 4 * index;
  }
  ctx.r3 = address;
}
