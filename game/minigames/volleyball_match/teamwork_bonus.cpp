// Teamwork bonus events: once per frame three detectors (a table of guest
// routines) are asked whether a good play happened; for the first one found
// the partner of the player who made it says a word of praise and the team
// earns the event's bonus. In the paying mode the girls' relation decides
// whether a bonus is given at all.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/player_voices.h"
#include "minigames/volleyball_match/rally_log_walk.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;

namespace {

constexpr uint32_t kDetectors = 0x82AE42FC;  // three routine words
constexpr uint32_t kDetectorCount = 3;
constexpr uint32_t kNoPlayer = 0xFFFFFFFFu;

// `BonusEventEntry` {u16 amount, u16 relation threshold}.
struct BonusEventEntry {
  be<uint16_t> amount;
  be<uint16_t> threshold;
};
static_assert(sizeof(BonusEventEntry) == 4);
constexpr uint32_t kEventEntries = 0x82AE3D2C;  // detectors 0 and 1
constexpr uint32_t kServeEntries = 0x82AE3D34;  // detector 2, by serve kind
constexpr uint32_t kFixedEntry = 0x82AE41A0;
constexpr Global<uint8_t> kServeKind{0x8394E7FA};

constexpr uint32_t kPairPraise = 0x82B1DF98;   // 9 x 9 by the partner's and the player's girl
constexpr uint32_t kEventPraise = 0x82B1E4A8;  // 9 x 3 by the partner's girl and detector
constexpr uint32_t kPraiseRoll = 0x823EC6BC;

constexpr uint32_t kPayingMode = 4;
constexpr uint8_t kComputerControl = 1;

// Contact kinds of the rally log and the ball block.
constexpr uint8_t kServeContact = 2, kBlockContact = 8;

const BonusEventEntry& event_entry(uint8_t* base, uint32_t k) {
  const uint32_t at = k < 2 ? kEventEntries + sizeof(BonusEventEntry) * k
                            : kServeEntries + sizeof(BonusEventEntry) * kServeKind(base);
  return guest::at<BonusEventEntry>(base, at);
}

// The relation gate of the paying mode: the partner's girl must like the
// player's girl at least as much as the entry asks, unless the program
// controls the player.
bool relation_allows(PPCContext& ctx, uint8_t* base, uint32_t p, const BonusEventEntry& entry) {
  if (guest::load_u32(base, minigame::kResultState.address) != kPayingMode) return true;
  ctx.r3 = girl_index(base, p ^ 2u);
  ctx.r4 = girl_index(base, p);
  sub_826B9F98(ctx, base);
  return r32(ctx.r3) >= entry.threshold.get() || character(base, p).control == kComputerControl;
}

void award(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t amount, uint32_t selector) {
  ctx.r3 = p;
  ctx.r4 = amount;
  ctx.r5 = selector;
  sub_8268A028(ctx, base);
}

// The rally-log detectors look only at the frame volley phase 4 is entered.
bool point_just_decided(uint8_t* base) {
  return kMatchModeFlag(base) != 0 && kMatchPhase(base) == 4;
}

uint32_t accepted_player(uint8_t* base, uint32_t at) {
  return at != 0 ? guest::at<VolleyContactHistory>(base, at).player : kNoPlayer;
}

}  // namespace

// Per-frame bonus check: the first detector that names a player decides the
// event; its partner praises the play and the event's bonus is paid.
PPC_FUNC_IMPL(__imp__sub_8268FA38) {
  uint32_t p = kNoPlayer, k = 0;
  for (; k < kDetectorCount; ++k) {
    guest::call_indirect(ctx, base, guest::load_u32(base, kDetectors + 4 * k));
    p = r32(ctx.r3);
    if (p != kNoPlayer) break;
  }
  // A detector's answer past the four players has no records to use.
  if (p >= kPlayerCount) return;
  const BonusEventEntry& entry = event_entry(base, k);
  const uint16_t amount = entry.amount;
  if (amount == 0) return;
  if (!relation_allows(ctx, base, p, entry)) return;

  const uint32_t q = p ^ 2u;
  uint32_t praise =
      kEventPraise + 3 * sizeof(VoiceChoice) * girl_index(base, q) + sizeof(VoiceChoice) * k;
  if (k == 0) {
    const int32_t n = voice_percent_draw(ctx, base, kPraiseRoll);
    const auto& plan = guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * q);
    if (n < 5 * plan.params) {
      praise = kPairPraise + 9 * sizeof(VoiceChoice) * girl_index(base, q) +
               sizeof(VoiceChoice) * girl_index(base, p);
    }
  }
  const auto& choice = guest::at<VoiceChoice>(base, praise);
  ctx.r3 = q;
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(choice.event.get()));
  ctx.r5 = choice.value.get();
  sub_8268F768(ctx, base);
  award(ctx, base, p, amount, 0);
}

// Fixed bonus for player r3 on request of the action code: r3 = 1 when it
// was paid out, 0 when the relation gate refused it.
PPC_FUNC_IMPL(__imp__sub_8268FE80) {
  const uint32_t p = r32(ctx.r3);
  const BonusEventEntry& entry = guest::at<BonusEventEntry>(base, kFixedEntry);
  if (!relation_allows(ctx, base, p, entry)) {
    ctx.r3 = 0;
    return;
  }
  award(ctx, base, p, entry.amount, 1);
  ctx.r3 = 1;
}

// A point won straight from the rally log: the side team's attack (kind 5,
// byte +3 of 3) when the other team had at most one player on the ball in
// between, each with a block, or an unflagged kind 3 or 6 touch.
PPC_FUNC_IMPL(__imp__sub_8268FC68) {
  if (!point_just_decided(base)) {
    ctx.r3 = kNoPlayer;
    return;
  }
  const uint32_t side = kPhaseFourTeam(base);
  uint32_t players = 0, last = kNoPlayer;
  const uint32_t at =
      walk_rally_log(base, [&](uint8_t* b, uint32_t a, const VolleyContactHistory& r) {
        if ((r.player & 1u) == side) {
          return r.action == 5 && r.byte_3 == 3 ? RallyStep::kAccept : RallyStep::kStop;
        }
        if (r.player != last) {
          ++players;
          last = r.player;
        }
        if (players >= 2) return RallyStep::kStop;
        return row_step(b, a, kNotAgainstRow, r.action);
      });
  ctx.r3 = accepted_player(base, at);
}

// A serve of serve column 3 that scored straight away: the server.
PPC_FUNC_IMPL(__imp__sub_8268FD70) {
  const VolleyBallState& b = ball(base);
  const bool ace = b.contact_code == kServeContact && b.rally_mode == 1 &&
                   b.whole_frames.get() == 6 && kServeChoice(base) == 3 && kMatchPhase(base) == 3;
  ctx.r3 = ace ? b.contact_player : kNoPlayer;
}

// The side team's flagged kind 6 contact, reached over nothing but the
// other team's blocks.
PPC_FUNC_IMPL(__imp__sub_8268FDD0) {
  if (!point_just_decided(base)) {
    ctx.r3 = kNoPlayer;
    return;
  }
  constexpr RallyKindRow kSideTeam{0, 0, 0, kind_bit(6)};
  constexpr RallyKindRow kOtherTeam{0, kind_bit(kBlockContact), 0};
  ctx.r3 = accepted_player(base, walk_rally_log(base, kPhaseFourTeam(base), kSideTeam, kOtherTeam));
}
