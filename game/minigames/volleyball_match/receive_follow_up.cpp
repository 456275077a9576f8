// The motion a receiving volleyball player goes on with after touching the
// ball: the follow-up listed for the receive motion in the follow-up table
// of the game image, unless a hard top-grade spike beats the receiver in a
// contest roll and knocks her back, turned along the ball's flight, into the
// listed special motion (or none) while the spiker earns a bonus.
#include <cstdint>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/player_action_calls.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

// One entry of the follow-up table.
struct FollowUpEntry {
  be<uint16_t> receive;    // +0: receive motion (the key)
  be<uint16_t> follow_up;  // +2
  be<uint16_t> special;    // +4: knock-back motion, 0xFFFF none
  be<uint16_t> unused_6;
};
static_assert(sizeof(FollowUpEntry) == 8);

constexpr uint32_t kFollowUpTable = 0x82AE2A88;
constexpr uint32_t kFollowUpCount = 154;
constexpr uint32_t kRadiansToFacing = 0x823EBD88;
constexpr uint32_t kNetFacing = 0x4000;
constexpr uint8_t kServeKind = 2, kSpikeKind = 5;
constexpr int8_t kTopSpikeGrade = 3;
constexpr int32_t kNoStrength = 127;  // strength of a hit that has none
constexpr int32_t kKnockBackStrength = 30;
constexpr int32_t kFollowedUp = 1, kNothingDone = 0, kKnockedBack = -2;

const FollowUpEntry* find_entry(uint8_t* base, uint16_t motion) {
  for (uint32_t n = 0; n < kFollowUpCount; ++n) {
    const auto& entry = guest::at<FollowUpEntry>(base, kFollowUpTable + sizeof(FollowUpEntry) * n);
    if (entry.receive == motion) return &entry;
  }
  return nullptr;
}

int32_t follow_up(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  const uint8_t kind = b.contact_code;
  const uint8_t hitter = b.contact_player;
  ctx.r3 = kind;
  ctx.r4 = hitter;
  sub_8268E6F8(ctx, base);
  const int32_t strength = static_cast<int16_t>(ctx.r3);
  if (kind == kServeKind) return kNothingDone;

  CharacterState& cs = character(base, p);
  const FollowUpEntry* entry = find_entry(base, cs.action);
  if (entry == nullptr) return kNothingDone;

  const VolleyAttackRecord& spike = guest::at<VolleyAttackRecord>(base, kAttackRecord);
  const bool knocked_back = strength != kNoStrength && strength >= kKnockBackStrength &&
                            kind == kSpikeKind && spike.jump_kind == kTopSpikeGrade &&
                            wins_contest(ctx, base, hitter, p);
  if (!knocked_back) {
    start_motion(ctx, base, p, entry->follow_up);
    return kFollowedUp;
  }
  const uint16_t special = entry->special;
  if (special == kNoAction) return kKnockedBack;
  const float heading = velra::crt::math_atan2(ctx, base, b.velocity.x.get(), b.velocity.z.get());
  const float turned = guest::load_f32(base, kRadiansToFacing) * heading;
  cs.facing = kNetFacing - static_cast<uint32_t>(guest::to_s32(turned));
  start_motion(ctx, base, p, special);
  award_spike_bonus(ctx, base, spike.attacker);
  return kKnockedBack;
}

}  // namespace

// Follow-up of receiver r3: r3 = 1 when the follow-up motion started, 0 when
// nothing was done (a serve, or a motion without an entry), -2 when the
// receiver was knocked back.
PPC_FUNC_IMPL(__imp__sub_8268C320) {
  const guest::CallsFrom calls(ctx, 0x8268C320);
  const int32_t result = follow_up(ctx, base, guest::r32(ctx.r3));
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(result));
}
