// The choice of a player's reaction after a point that does not end the set:
// which player reacts, and with which of three kinds. The rally log is read
// through four searches, each a walk from the newest contact by rows of the
// contact kinds that are accepted, passed over or end the search; with no
// choice from the log, half of the points get a random player of the side
// byte's team.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/rally_log_walk.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::volleyball;

namespace {

constexpr uint8_t kPassKind = 8;  // contacts every search steps over
constexpr uint16_t kAnyKind = 0xFFFF;
constexpr uint16_t kHardHitValue = 80;  // roll base chance of a contact worth a reaction
constexpr uint8_t kSeasonedPlayer = 7;  // AI parameter sets from 7 react in any case
constexpr int32_t kRandomReactionMax = 50;

constexpr uint8_t kNoReaction = 0, kPartnerReaction = 1, kPlayerReaction = 2, kSideReaction = 3;

// The rows of a search for player p: for records of the side byte's team,
// and for the other team's records of p, of p's partner (p ^ 2) and of
// anyone else (when p plays on the side byte's team).
struct SearchRows {
  RallyKindRow side, player, partner, rest;
};

constexpr uint16_t bits(uint8_t a) { return kind_bit(a); }
constexpr uint16_t bits(uint8_t a, uint8_t b) { return kind_bit(a) | kind_bit(b); }

const RallyKindRow& row_of(const SearchRows& rows, uint32_t side, uint32_t p,
                           const VolleyContactHistory& r) {
  if ((r.player & 1u) == side) return rows.side;
  if (r.player == p) return rows.player;
  if (r.player == (p ^ 2u)) return rows.partner;
  return rows.rest;
}

// The search for p by `rows`; `on_record` sees every record reached before
// the rule is applied.
template <typename OnRecord>
uint32_t search(uint8_t* base, uint32_t p, const SearchRows& rows, OnRecord&& on_record) {
  const uint32_t side = kPhaseFourTeam(base);
  return walk_rally_log(base, [&](uint8_t* b, uint32_t at, const VolleyContactHistory& r) {
    on_record(side, at, r);
    return row_step(b, at, row_of(rows, side, p, r), r.action);
  });
}
uint32_t search(uint8_t* base, uint32_t p, const SearchRows& rows) {
  return search(base, p, rows, [](uint32_t, uint32_t, const VolleyContactHistory&) {});
}

// The side byte's team passes only its kind-8 records in every search.
constexpr RallyKindRow kSidePassing{0, bits(kPassKind), 0};
constexpr RallyKindRow kOtherPassing{0, bits(kPassKind), 0};

// p's unflagged kind-3 contact, over the other team's unflagged kind-3
// contacts and everyone's kind-8 records.
constexpr SearchRows kUnflaggedContact{
    kSidePassing,
    {0, bits(kPassKind), 0, 0, bits(3)},
    {0, bits(kPassKind), bits(3)},
    {0, bits(kPassKind), bits(3)},
};

// The partner's flagged kind-3 or kind-4 contact, over any other record of
// the other team.
constexpr SearchRows kPartnerContact{
    kSidePassing,
    {0, kAnyKind, 0},
    {bits(4), kAnyKind, 0, bits(3)},
    {0, kAnyKind, 0},
};

// p's kind-2 contact, over kind-8 records.
constexpr SearchRows kKindTwoContact{
    kSidePassing,
    {bits(2), bits(kPassKind), 0},
    kOtherPassing,
    kOtherPassing,
};

// p's kind-5 contact, over kind-8 records of p's team and kind-6 or kind-8
// records of the side byte's team.
constexpr SearchRows kKindFiveContact{
    {0, bits(6, kPassKind), 0},
    {bits(5), bits(kPassKind), 0},
    kOtherPassing,
    kOtherPassing,
};

uint32_t call_search(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                     uint32_t p) {
  ctx.r3 = p;
  routine(ctx, base);
  return r32(ctx.r3);
}

uint8_t control(uint8_t* base, uint32_t p) { return character(base, p).control; }

}  // namespace

// ---- Searches of the rally log for player p: r3 = the record found, or 0.

// p's unflagged kind-3 contact.
PPC_FUNC_IMPL(__imp__sub_8268A920) { ctx.r3 = search(base, r32(ctx.r3), kUnflaggedContact); }

// The partner's flagged kind-3 or kind-4 contact; when the walk ends without
// one, the newest of the other team's kind-8 records reached so far if it is
// p's (else 0).
PPC_FUNC_IMPL(__imp__sub_8268A9D8) {
  const uint32_t p = r32(ctx.r3);
  uint32_t current = 0;
  const uint32_t found = search(base, p, kPartnerContact,
                                [&](uint32_t side, uint32_t at, const VolleyContactHistory& r) {
                                  if ((r.player & 1u) != side && r.action == kPassKind) {
                                    current = r.player == p ? at : 0;
                                  }
                                });
  ctx.r3 = found != 0 ? found : current;
}

// p's kind-2 contact.
PPC_FUNC_IMPL(__imp__sub_8268AAC0) { ctx.r3 = search(base, r32(ctx.r3), kKindTwoContact); }

// ---- Whether player p of the team against the side byte reacts: r3 = 1 when
// p's own kind-5 contact is reached, or when p's unflagged kind-3 contact
// rolled a base chance of 80 or more with a motion that has no follow-on;
// then only a player with AI parameter set 7 or above, or a pad-driven one.
// A contact whose motion lies outside the motion table gives no reaction.
PPC_FUNC_IMPL(__imp__sub_8268A7C8) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t contact = call_search(ctx, base, sub_8268A920, p);
  ctx.r3 = 0;
  if ((p & 1u) == kPhaseFourTeam(base)) return;
  if (search(base, p, kKindFiveContact) == 0) {
    if (contact == 0) return;
    const auto& e = guest::at<VolleyContactHistory>(base, contact);
    if (static_cast<uint16_t>(e.roll.base_chance.get()) < kHardHitValue) return;
    const uint16_t motion = e.roll.motion.get();
    if (motion >= kActionCount) return;
    if (guest::at<VolleyActionTable>(base, kActionTable + sizeof(VolleyActionTable) * motion)
            .next.get() != 0) {
      return;
    }
  }
  const uint8_t params =
      guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * p).params;
  ctx.r3 = (params >= kSeasonedPlayer || control(base, p) == 0) ? 1 : 0;
}

// ---- Reaction choice: r3 = the kind chosen (0 none); the reacting player
// (0xFF none) and the kind go to their bytes. Kind 1: a computer player of
// the other team whose pad-driven partner made a contact; kind 2: a player
// the kind-2 test above picks; kind 3: the side byte's player of the deciding
// kind-2 contact, or at random one of the side byte's team, unless the other
// team made a kind-2 contact.
PPC_FUNC_IMPL(__imp__sub_8268A5B8) {
  kReactingPlayer(base) = 0xFF;
  kReactionKind(base) = kNoReaction;
  const uint32_t side = kPhaseFourTeam(base);
  uint32_t player = 0xFF;
  uint8_t kind = kNoReaction;

  for (uint32_t a = 0; a < kPlayerCount; ++a) {
    const uint32_t q = a ^ 2u;
    const uint32_t e1 = call_search(ctx, base, sub_8268A920, q);
    const uint32_t e2 = call_search(ctx, base, sub_8268A9D8, q);
    if (kind == kNoReaction && (a & 1u) != side && control(base, a) == 1 && control(base, q) == 0 &&
        (e1 != 0 || e2 != 0) && character(base, a).action_state == 0) {
      player = a;
      kind = kPartnerReaction;
    }
  }
  for (uint32_t a = 0; a < kPlayerCount && kind == kNoReaction; ++a) {
    if (call_search(ctx, base, sub_8268A7C8, a) == 1) {
      player = a;
      kind = kPlayerReaction;
    }
  }
  if (kind == kNoReaction) {
    sub_8268A520(ctx, base);
    const uint32_t e = r32(ctx.r3);
    for (uint32_t f = 0; f < kPlayerCount && e != 0; ++f) {
      const auto& r = guest::at<VolleyContactHistory>(base, e);
      if ((f & 1u) == side && r.action == 2 && r.player == f) {
        player = f;
        kind = kSideReaction;
        break;
      }
    }
  }
  if (kind == kNoReaction) {
    const uint32_t o = ~side & 1u;
    if (call_search(ctx, base, sub_8268AAC0, o) != 0 ||
        call_search(ctx, base, sub_8268AAC0, o ^ 2u) != 0) {
      ctx.r3 = 0;
      return;
    }
    sub_8250BD40(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) % 100 > kRandomReactionMax) {
      ctx.r3 = 0;
      return;
    }
    sub_8250BD40(ctx, base);
    player = side | (r32(ctx.r3) & 2u);
    kind = kSideReaction;
  }
  kReactingPlayer(base) = static_cast<uint8_t>(player);
  kReactionKind(base) = kind;
  ctx.r3 = kind;
}
