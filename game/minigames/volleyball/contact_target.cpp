// The contact target of a player: where the ball is to be sent by its next
// contact and by when, kept in the player's record (+76 point, +88 time T)
// until the ball commit copies it into the ball. It is filled by the action
// code the AI requested (a team tactic in force turns a plain request into
// one of the tactic's two legs), or for an attack over the net by one of the
// two aiming routines, chosen by the girl's attack-aim percentage.
#include "minigames/volleyball/court_rules.h"
#include "minigames/volleyball/team_tactic.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kHalf = 0x820BD90C;     // K1
constexpr uint32_t kUnit = kUnitFloat;     // K3
constexpr uint32_t kMirror = 0x8228B9B0;   // K4
constexpr uint32_t kLongest = 0x823EB920;  // TMAX
constexpr uint32_t kLowBallHeight = 0x823EBA6C;

constexpr uint32_t kGirlOfCode = 0x82BE4B58;
constexpr uint32_t kGirlParameters = 0x82AE3238;  // 16 bytes per girl
constexpr uint32_t kAttackAimPercent = 13;

constexpr uint8_t kPlainCodes = 6;  // codes a tactic in force may turn into a leg
constexpr uint8_t kFirstLegCode = 7;
constexpr uint8_t kSecondLegCode = 8;
constexpr uint8_t kTacticRequest = 2;

uint32_t target_address(uint32_t p) {
  return kPlayerRecords + sizeof(VolleyPlayerRecord) * p + offsetof(VolleyPlayerRecord, target);
}

void copy_word(uint8_t* base, uint32_t dest, uint32_t src) {
  guest::store_u32(base, dest, guest::load_u32(base, src));
}

// The point the partner's current action leads to, into the target.
void partner_point(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t q) {
  ctx.r3 = p ^ 2;
  ctx.r4 = q;
  sub_8268C498(ctx, base);
}

void clamp_to_court(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t selector) {
  ctx.r3 = q;
  ctx.r4 = selector;
  sub_82690DD8(ctx, base);
}

// The time the partner needs to reach the target and be free, capped at
// TMAX: under it the ball is played low, at it the height is `capped_height`.
void partner_time(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t q, uint32_t capped_height) {
  ctx.r3 = p;
  sub_8267C3A0(ctx, base);
  const auto t = static_cast<float>(ctx.f1);
  guest::store_f32(base, q + 12, t);
  if (t < image_f32(base, kLongest)) {
    copy_word(base, q + 4, kLowBallHeight);
  } else {
    copy_word(base, q + 12, kLongest);
    copy_word(base, q + 4, capped_height);
  }
}

// Whether the code-3 request still moves the target beside the partner:
// always on the request's first call, otherwise only for a player that may
// play and is not yet committed to a contact by its current or queued action.
bool moves_beside_partner(uint8_t* base, uint32_t p, uint16_t frames) {
  if (frames == 0) return true;
  if (guest::load_u8(base, kPlayerRecords + sizeof(VolleyPlayerRecord) * p +
                               offsetof(VolleyPlayerRecord, may_play)) == 0) {
    return false;
  }
  const CharacterState& s = character(base, p);
  if (s.action != kNoAction && contact_mark(base, s.action) != 0) return false;
  if (s.queued == kNoAction) return true;
  return contact_mark(base, s.queued) == 0;
}

// A point on the far court at a fixed depth, by the lateral bits: codes 4
// and 5 differ only in these four constants.
struct FarPoint {
  uint32_t depth, without_bit4, with_bit8, mirrored_depth;
};
constexpr FarPoint kFarPoints[2] = {
    {0x821CE5A0, 0x823EBA78, 0x821CE5A8, 0x823EBA74},
    {0x821CE4A4, kMirror, kUnit, 0x821CB124},
};

void far_point(PPCContext& ctx, uint8_t* base, const FarPoint& row, uint32_t q, uint32_t d,
               uint32_t s) {
  copy_word(base, q, kNeutralFloat);
  copy_word(base, q + 4, kNeutralFloat);
  copy_word(base, q + 8, row.depth);
  if ((d & 4) == 0) {
    copy_word(base, q, row.without_bit4);
  } else if (d & 8) {
    copy_word(base, q, row.with_bit8);
  }
  if ((s ^ 1) == 0) {
    guest::store_f32(base, q, guest::load_f32(base, q) * image_f32(base, kMirror));
    copy_word(base, q + 8, row.mirrored_depth);
  }
  copy_word(base, q + 12, kLongest);
  clamp_to_court(ctx, base, q, s ^ 1);
}

// The aim point of player p by direction bits d through `aim`.
void aim(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), uint32_t q,
         uint32_t p, uint32_t d) {
  ctx.r3 = q;
  ctx.r4 = p;
  ctx.r5 = d;
  routine(ctx, base);
}

}  // namespace

// Fills the contact target of player r3 for its requested action code, with
// the direction bits r4, and counts the frames of the request.
PPC_FUNC_IMPL(__imp__sub_8267A980) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const uint32_t d = static_cast<uint8_t>(ctx.r4);
  const uint32_t t = p & 1;
  const uint32_t s = side_flag(base, t);
  const uint32_t q = target_address(p);
  VolleyActionRequest& request =
      guest::at<VolleyActionRequest>(base, kActionRequests + sizeof(VolleyActionRequest) * p);
  const VolleyTeamRecord& team = team_record(base, t);
  const CharacterState& player = character(base, p);

  uint8_t code = request.code;
  const uint8_t state = player.action_state;
  if (team.request == kTacticRequest && team_tactic(base).active != 0 &&
      (state == 2 || state == 3) && code <= kPlainCodes) {
    if (team.touches == 1) {
      code = kSecondLegCode;
    } else if (team.touches == 0 && is_plan_action(base, player.action)) {
      code = kFirstLegCode;
    }
  }

  switch (code) {
    case 0:
      partner_point(ctx, base, p, q);
      ctx.r3 = q;
      ctx.r4 = s;
      sub_82683C40(ctx, base);
      copy_word(base, q + 4, kHalf);
      copy_word(base, q + 12, kLongest);
      break;
    case 1: {
      partner_point(ctx, base, p, q);
      clamp_to_court(ctx, base, q, s);
      copy_word(base, q + 4, kUnit);
      const float z = guest::load_f32(base, q + 8);
      guest::store_f32(base, q + 8,
                       clamp_to(base, z, 0x823EBA74, 0x823EB7F8, 0x821CE5A0, 0x823EB7D8));
      ctx.r3 = p ^ 2;
      sub_8267C200(ctx, base);
      const float t_reach = image_f32(base, 0x821CE488) + static_cast<float>(ctx.f1);
      guest::store_f32(base, q + 12,
                       clamp_to(base, t_reach, 0x823EC294, 0x823EC2A0, kLongest, 0x823EC298));
      break;
    }
    case 2: {
      partner_point(ctx, base, p, q);
      clamp_to_court(ctx, base, q, s);
      const float x = guest::load_f32(base, q);
      guest::store_f32(base, q, clamp_to(base, x, 0x821CB124, 0x823EBA40, 0x821CE4A4, 0x823EBA28));
      partner_time(ctx, base, p, q, kNeutralFloat);
      break;
    }
    case 3:
      if (moves_beside_partner(base, p, request.frames)) {
        aim(ctx, base, sub_82684760, q, p, d);
        clamp_to_court(ctx, base, q, s);
      }
      partner_time(ctx, base, p, q, kUnit);
      break;
    case 4:
    case 5: far_point(ctx, base, kFarPoints[code - 4], q, d, s); break;
    case 6:
      aim(ctx, base, sub_826843B0, q, p, d);
      copy_word(base, q + 12, kLongest);
      clamp_to_court(ctx, base, q, s ^ 1);
      break;
    case kFirstLegCode:
      guest::copy_guest(base, q, kTeamTactic + offsetof(VolleyTeamTactic, first.target), 16);
      copy_word(base, q + 12, kTeamTactic + offsetof(VolleyTeamTactic, first.budget));
      break;
    case kSecondLegCode:
      guest::copy_guest(base, q, kTeamTactic + offsetof(VolleyTeamTactic, second.target), 16);
      sub_8267D148(ctx, base);
      guest::store_f32(base, q + 12, static_cast<float>(ctx.f1));
      break;
    default: break;
  }
  if (request.frames != 0xFFFF) request.frames = static_cast<uint16_t>(request.frames + 1);
}

// Fills the contact target of player r3 for an attack over the net with the
// direction bits r4: the short aim when a draw falls under the girl's
// attack-aim percentage, else the long aim.
PPC_FUNC_IMPL(__imp__sub_8267A8B8) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const uint32_t d = guest::r32(ctx.r4);
  const uint32_t q = target_address(p);
  const uint32_t girl = guest::load_u8(base, kGirlOfCode + character(base, p).code);
  const int32_t percent = guest::load_u8(base, kGirlParameters + 16 * girl + kAttackAimPercent);
  sub_8250BD40(ctx, base);
  const int32_t r = static_cast<int32_t>(guest::r32(ctx.r3)) % 100;
  if (r < percent) {
    aim(ctx, base, sub_82684588, q, p, d);
    copy_word(base, q + 12, 0x821CE4CC);
  } else {
    aim(ctx, base, sub_826843B0, q, p, d);
    copy_word(base, q + 12, 0x82289374);
  }
}
