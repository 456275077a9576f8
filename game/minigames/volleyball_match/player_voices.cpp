// The voice reactions of the volleyball players: calls for the ball, the
// shout at the partner's attack, name calls and cheers, and the voice word
// a player keeps ready for the next ball contact. What is said comes from
// per-girl tables and weighted lists in the image; these routines decide
// when a reaction happens and keep the player's `VoiceReactionRecord`.
#include "minigames/volleyball_match/player_voices.h"

#include "core/engine/mt_random.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::volleyball;
namespace engine = velra::game::engine;
namespace sound_manager = velra::game::sound_manager;

namespace {

constexpr uint32_t kNoVoice = 0xFFFFFFFFu;
constexpr uint32_t kPartnerCall = 0xFFFFFFFEu;
constexpr uint16_t kNoValue = 0xFFFF;
constexpr uint32_t kDefaultChoice = 0x82AE4968;

// Per-girl tables: a list address per girl, a `VoiceChoice` per girl, and
// 9 x 9 `VoiceChoice` tables by the girls of the player and her partner.
constexpr uint32_t kBallCallLists = 0x82B1ED84;
constexpr uint32_t kActionReactionLists = 0x82B1ED60;
constexpr uint32_t kCheerLists = 0x82B1EDA8;
constexpr uint32_t kLeadCheerLists = 0x82B1EDCC;
constexpr uint32_t kTrailCheerLists = 0x82B1EDF0;
constexpr uint32_t kOneTouchCheerLists = 0x82B1EE14;
constexpr uint32_t kContactVoices = 0x82B1D9B0;
constexpr uint32_t kAttackCalls = 0x82B1D9F8;
constexpr uint32_t kNameCalls = 0x82B1DA40;
constexpr uint32_t kPartnerCalls = 0x82B1DA88;
constexpr uint32_t kPairContactVoices = 0x82B1DD10;

constexpr uint32_t kFaceMotionCues = 0x82BDE148;
constexpr uint32_t kFaceMotionCueCount = 3948;

constexpr uint32_t kContactRoll = 0x823EC6BC;  // percent scale of the contact voice roll
constexpr uint32_t kPlayerRoll = 0x823EC6C8;   // scale of the name call's player draw
constexpr uint32_t kEarliestCallTime = 0x82063E7C;
constexpr uint32_t kCallLead = 0x821E2778;

constexpr uint8_t kLeadMargin = 3;
constexpr uint32_t kNameCallFrames = 300;
// The name call redraws while the draw names the partner; a draw that never
// gives another player ends the call after this many draws.
constexpr uint32_t kNameCallDraws = 32;
constexpr int32_t kDelayFrames = 6;

// Reaction states of the record.
constexpr uint8_t kCheered = 0, kAttackShout = 3, kContactShout = 5, kVoiceArmed = 6;
constexpr uint8_t kDelayQueued = 7, kCalled = 10;

// Contact kinds and the last toucher of the ball block.
constexpr uint8_t kServeContact = 2, kAttackContact = 3;

struct VoiceListEntry {
  uint8_t condition;  // 0-3 always, 4 only after the partner's touch, 0xFF end
  uint8_t weight;
  uint8_t unused_2[2];
  VoiceChoice choice;
};
static_assert(sizeof(VoiceListEntry) == 12 && offsetof(VoiceListEntry, choice) == 4);
constexpr uint8_t kListEnd = 0xFF;
constexpr uint8_t kPartnerTouchCondition = 4;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

VoiceReactionRecord& reaction(uint8_t* base, uint32_t p) {
  return guest::at<VoiceReactionRecord>(base, kVoiceReactions + sizeof(VoiceReactionRecord) * p);
}

uint32_t partner(uint32_t p) { return p ^ 2u; }

bool partner_touched_last(uint8_t* base, uint32_t p) {
  return ball(base).contact_player == partner(p);
}

uint32_t girl_choice(uint8_t* base, uint32_t table, uint32_t p) {
  return table + sizeof(VoiceChoice) * girl_index(base, p);
}

uint32_t pair_choice(uint8_t* base, uint32_t table, uint32_t p) {
  return table + 9 * sizeof(VoiceChoice) * girl_index(base, p) +
         sizeof(VoiceChoice) * girl_index(base, partner(p));
}

uint32_t girl_list(uint8_t* base, uint32_t table, uint32_t p) {
  return guest::load_u32(base, table + 4u * girl_index(base, p));
}

// Whether the court half of z (1 beyond the net line) is the one the side
// word gives the team.
bool ball_side_matches(uint8_t* base, uint32_t team, float z) {
  const uint32_t beyond = z > image(base, kNeutralFloat) ? 1u : 0u;
  return (kSideWord(base).get() ^ team) == beyond;
}

bool has_contact_data(uint8_t* base, const CharacterState& cs) {
  return cs.action != kNoAction && action_timing(base, cs.action).contact_mark != 0;
}

void play(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t event, uint16_t value) {
  ctx.r3 = p;
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(event));
  ctx.r5 = value;
  sub_8268F768(ctx, base);
}

void play_choice(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t choice) {
  const auto& c = guest::at<VoiceChoice>(base, choice);
  play(ctx, base, p, c.event, c.value);
}

uint32_t choose(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t list) {
  ctx.r3 = p;
  ctx.r4 = list;
  sub_8268EC60(ctx, base);
  return r32(ctx.r3);
}

bool contact_voice_mode(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8268EBC8(ctx, base);
  return r32(ctx.r3) != 0;
}

void arm_contact_voice(CharacterState& cs, uint32_t word) {
  if (word != kNoVoice) cs.ready_voice = static_cast<int32_t>(word);
}

// Action states 2 to 4 and 7: the shouts and contact voices of an action.
void action_reaction(PPCContext& ctx, uint8_t* base, uint32_t p) {
  CharacterState& cs = character(base, p);
  VoiceReactionRecord& r = reaction(base, p);
  const VolleyPlayerRecord& vp = player_record(base, p);
  switch (cs.action_state) {
    case 2:
      if (r.called != 0 || cs.motion_live == 0) return;
      if (contact_voice_mode(ctx, base, p)) {
        if (has_contact_data(base, cs) && vp.rank != 0) {
          cs.ready_voice = -1;
          play(ctx, base, p, kPartnerCall, kNoValue);
          r.state = kAttackShout;
        }
      } else if (has_contact_data(base, cs)) {
        if (cs.action != 180) {
          arm_contact_voice(
              cs, guest::at<VoiceChoice>(base, girl_choice(base, kContactVoices, p)).event);
        }
        r.state = kVoiceArmed;
      }
      return;
    case 3:
      if (contact_voice_mode(ctx, base, p)) {
        if (cs.motion_live != 0 && has_contact_data(base, cs)) {
          cs.ready_voice = -1;
          play(ctx, base, p, kPartnerCall, kNoValue);
          r.state = kContactShout;
        }
        return;
      }
      if (!has_contact_data(base, cs)) return;
      r.state = kVoiceArmed;
      if (vp.receive_class == 0xFF) return;
      {
        const int32_t k = voice_percent_draw(ctx, base, kContactRoll);
        const int32_t chance = 5 * guest::load_u8(base, kMovePlans + sizeof(VolleyMovePlan) * p +
                                                            offsetof(VolleyMovePlan, params));
        if (k < chance && ball_side_matches(base, p & 1u, ball(base).target.z.get())) {
          arm_contact_voice(
              cs, guest::at<VoiceChoice>(base, pair_choice(base, kPairContactVoices, p)).event);
          return;
        }
        ctx.r3 = p;
        sub_82669AE8(ctx, base);
        if (r32(ctx.r3) == 0) {
          arm_contact_voice(
              cs, guest::at<VoiceChoice>(base, girl_choice(base, kContactVoices, p)).event);
        }
      }
      return;
    case 4: {
      if (cs.motion_live == 0 || cs.action == 0x222 || cs.action == 0x224) return;
      if (r.state == kDelayQueued || r.state == 8 || r.state == 9) return;
      const auto& c = guest::at<VoiceChoice>(
          base, choose(ctx, base, p, girl_list(base, kActionReactionLists, p)));
      r.delayed_voice = c.event.get();
      r.delayed_variant = c.value.get();
      r.delay = kDelayFrames;
      r.state = kDelayQueued;
      return;
    }
    case 7: {
      if (kMatchPhase(base) != 2 || cs.motion_live == 0) return;
      if (cs.action != 0x346 && cs.action != 0x347) return;
      ctx.r3 = p;
      sub_8268ED60(ctx, base);
      play_choice(ctx, base, p, r32(ctx.r3));
      r.state = kCheered;
      return;
    }
    default: return;
  }
}

// The call for the ball of the team's receiver while the ball comes over.
void ball_call(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const CharacterState& cs = character(base, p);
  const VolleyBallState& b = ball(base);
  const uint32_t team = p & 1u;
  const VolleyTeamRecord& tr = team_record(base, team);
  if (kMatchPhase(base) != 3 || b.contact_code == kServeContact) return;
  if (cs.action_state != 0 && cs.action_state != 2) return;
  if (player_record(base, partner(p)).may_play != 0) return;
  if (team != kBallSide(base) || team == (b.contact_player & 1u)) return;
  if (tr.touches != 0 || tr.receiver != p) return;
  const float time = b.ball_t.get();
  if (time < image(base, kEarliestCallTime)) return;
  ctx.f1 = image(base, kNeutralFloat);
  sub_82685198(ctx, base);
  if (!(static_cast<float>(ctx.f1) - time > image(base, kCallLead))) return;
  VoiceReactionRecord& r = reaction(base, p);
  if (r.called != 0 || reaction(base, partner(p)).called != 0) return;
  const uint8_t params = guest::load_u8(
      base, kMovePlans + sizeof(VolleyMovePlan) * p + offsetof(VolleyMovePlan, params));
  if (cs.control != 0 && params < 3) return;
  play_choice(ctx, base, p, choose(ctx, base, p, girl_list(base, kBallCallLists, p)));
  r.state = kCalled;
  r.called = 1;
}

// The shout when the partner attacks the ball over the net.
void attack_call(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  const uint32_t q = partner(p);
  const CharacterState& pcs = character(base, q);
  VoiceReactionRecord& r = reaction(base, p);
  if (team_record(base, p).touches != 1) return;
  if (ball_side_matches(base, p & 1u, b.pos.z.get())) return;
  if (b.contact_code != kAttackContact || b.contact_player != q) return;
  if (pcs.action_state != 2 || (pcs.action >= 0x1A2 && pcs.action < 0x1CC)) return;
  if (r.called != 0 || reaction(base, q).called != 0 || r.call_lock != 0) return;
  play_choice(ctx, base, p, girl_choice(base, kAttackCalls, p));
  r.state = kCalled;
  r.called = 1;
  r.call_lock = 1;
}

// Every 300 frames of serve preparation after the partner's touch, a call
// of a team-mate's name: any player but the partner.
void name_call(PPCContext& ctx, uint8_t* base, uint32_t p) {
  if (kMatchPhase(base) != 2 || !partner_touched_last(base, p)) return;
  const uint32_t frames = kAfterFrames(base).get();
  if (frames == 0 || frames % kNameCallFrames != 0) return;
  for (uint32_t n = 0; n < kNameCallDraws; ++n) {
    const int32_t k = voice_percent_draw(ctx, base, kPlayerRoll);
    if (k < 0 || k >= static_cast<int32_t>(kPlayerCount) ||
        static_cast<uint32_t>(k) == partner(p)) {
      continue;
    }
    play_choice(ctx, base, p, girl_choice(base, kNameCalls, static_cast<uint32_t>(k)));
    VoiceReactionRecord& r = reaction(base, p);
    r.state = kCalled;
    r.called = 1;
    return;
  }
}

}  // namespace

namespace velra::game::volleyball {

int32_t voice_percent_draw(PPCContext& ctx, uint8_t* base, uint32_t scale) {
  const uint32_t word = engine::draw_tempered_word(ctx, base, sound_manager::kSoundRandom);
  return guest::to_s32(static_cast<float>(word) * image(base, scale));
}

}  // namespace velra::game::volleyball

// Contact-voice mode of player r3: 1 while the team plays a tactic, the
// player is in action state 2 or 3 before the team's first touch, and the
// ball's target lies on the team's own side; else 0.
PPC_FUNC_IMPL(__imp__sub_8268EBC8) {
  const uint32_t p = r32(ctx.r3);
  const VolleyTeamRecord& tr = team_record(base, p);
  const uint8_t state = character(base, p).action_state;
  ctx.r3 = tr.request == 1 && (state == 2 || state == 3) && tr.touches == 0 &&
                   ball_side_matches(base, p & 1u, ball(base).target.z.get())
               ? 1
               : 0;
}

// Weighted choice from the voice list at r4 for player r3: the address of
// the chosen `VoiceChoice`, or of the default choice when the weights sum to
// 0 or the chosen entry's condition does not hold.
PPC_FUNC_IMPL(__imp__sub_8268EC60) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t list = r32(ctx.r4);
  auto entry = [&](uint32_t n) -> const VoiceListEntry& {
    return guest::at<VoiceListEntry>(base, list + sizeof(VoiceListEntry) * n);
  };
  uint16_t sum = 0;
  for (uint32_t n = 0; entry(n).condition != kListEnd; ++n) {
    sum = static_cast<uint16_t>(sum + entry(n).weight);
  }
  if (sum == 0) {
    ctx.r3 = kDefaultChoice;
    return;
  }
  sub_8250BD40(ctx, base);
  const uint32_t x = r32(ctx.r3) % sum;
  uint32_t n = 0;
  uint32_t running = 0;
  for (; entry(n).condition != kListEnd; ++n) {
    running = static_cast<uint16_t>(running + entry(n).weight);
    if (running > x) break;
  }
  const uint8_t condition = entry(n).condition;
  const bool eligible = condition < kPartnerTouchCondition ||
                        (condition == kPartnerTouchCondition && partner_touched_last(base, p));
  ctx.r3 = eligible ? list + sizeof(VoiceListEntry) * n + offsetof(VoiceListEntry, choice)
                    : kDefaultChoice;
}

// The cheer of player r3 after a point: the one-touch list, the lead or
// trail list once per rally when the margin is 3 or more, else the usual one.
PPC_FUNC_IMPL(__imp__sub_8268ED60) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t team = p & 1u;
  VoiceReactionRecord& r = reaction(base, p);
  const int32_t own = guest::load_u8(base, kScores + team);
  const int32_t other = guest::load_u8(base, kScores + (team ^ 1u));
  uint32_t table = kCheerLists;
  if (kOneTouch(base) == 1) {
    table = kOneTouchCheerLists;
  } else if (r.lead_used == 0 && own - other >= kLeadMargin) {
    table = kLeadCheerLists;
    r.lead_used = 1;
  } else if (r.trail_used == 0 && other - own >= kLeadMargin) {
    table = kTrailCheerLists;
    r.trail_used = 1;
  }
  ctx.r3 = p;
  ctx.r4 = girl_list(base, table, p);
  sub_8268EC60(ctx, base);
}

// Per-frame voice reactions of player r3 in volley phases 2 to 4.
PPC_FUNC_IMPL(__imp__sub_8268EE68) {
  const uint32_t p = r32(ctx.r3);
  if (p >= kPlayerCount) return;  // no records past the four players
  action_reaction(ctx, base, p);

  VoiceReactionRecord& r = reaction(base, p);
  if (r.delay.get() > 0) {
    if (r.delay.get() == 1) {
      play(ctx, base, p, r.delayed_voice.get(), r.delayed_variant.get());
      r.delayed_voice = kNoVoice;
      r.delayed_variant = kNoValue;
    }
    r.delay = r.delay.get() - 1;
  }
  if (r.timer.get() > 0) r.timer = r.timer.get() - 1;

  ball_call(ctx, base, p);
  attack_call(ctx, base, p);
  name_call(ctx, base, p);
  if (team_record(base, p).touches != 0) r.called = 0;
}

// Plays voice event r4 of player r3 (-2: the call to the partner, -1:
// nothing): the voice, its entry in the player's talk slots and the face
// motion that goes with its cue. A girl whose call row holds an event of 0
// says nothing.
PPC_FUNC_IMPL(__imp__sub_8268F768) {
  const uint32_t p = r32(ctx.r3);
  uint32_t event = r32(ctx.r4);
  if (p >= kPlayerCount) return;  // no character record to take the girl from
  const uint32_t row = kPartnerCalls + 9 * sizeof(VoiceChoice) * girl_index(base, p);
  for (uint32_t n = 0; n < 9; ++n) {
    const uint32_t e = guest::at<VoiceChoice>(base, row + sizeof(VoiceChoice) * n).event;
    if (e == kNoVoice) continue;
    if (e == 0) return;
  }
  if (event == kPartnerCall)
    event = guest::at<VoiceChoice>(base, pair_choice(base, kPartnerCalls, p)).event;
  if (event == kNoVoice) return;

  ctx.r3 = event;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(-1);
  sub_826632E8(ctx, base);
  const uint32_t cue = r32(ctx.r3);
  uint32_t w = engine::draw_tempered_word(ctx, base, sound_manager::kSoundRandom);
  if (w == 0xFFFFFFFFu) w = 0;

  ctx.r3 = guest::load_u32(base, sound_manager::kSoundManagerWord);
  ctx.r4 = cue;
  ctx.f1 = image(base, kUnitFloat);
  ctx.r5 = p;
  ctx.r6 = p;
  ctx.r8 = 0;
  ctx.r9 = w;
  sub_826676A0(ctx, base);

  ctx.r3 = p;
  ctx.r4 = cue;
  ctx.r5 = w;
  ctx.r6 = 0;
  sub_82502E78(ctx, base);

  for (uint32_t k = 0; k < kFaceMotionCueCount; ++k) {
    if (guest::load_u32(base, kFaceMotionCues + 4 * k) == cue) {
      ctx.r3 = p;
      ctx.r4 = k;
      sub_824B27F0(ctx, base);
      return;
    }
  }
}
