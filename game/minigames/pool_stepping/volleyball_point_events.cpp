// The volleyball match's point-event task (script fiber 7): once per frame it
// clears the two one-frame team event flags, follows the serve, and at the
// end of a rally decides for which team to raise an event. A team event is
// raised for at most one team per frame and only in game phase 3; it notes
// the team in the event team byte and latches the ball record's event latch.
//
// Fields of the ball record as this task reads them: the contact code byte
// is the rally phase, the ball state the rally state (5 = ended), the rally
// mode the event latch (2 after an event), the contact player the serving
// player (0..3: team = player & 1, partner = player ^ 2), the contact flag
// the serve marker (0 = no serve under way) and the crossing class the point
// state. Of a team record, the touch count counts the serves the team kept in
// a row and the taker is the partner of its last server (0xFF none).
#include "core/game_flow/game_flow.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::volleyball;
using guest::be;

// What the task has seen of the serve: the serving player and serve marker
// last seen and the frames since either changed (0xFFFF stops the count).
struct VolleyServeTrack {
  uint8_t last_server;
  uint8_t last_marker;
  be<uint16_t> frames;
};
static_assert(sizeof(VolleyServeTrack) == 4);

VolleyServeTrack& serve_track(uint8_t* base) {
  return guest::at<VolleyServeTrack>(base, kRallyBytes);
}

// The one-frame event flag of team t.
constexpr uint32_t kEventFlags = kPointWon;
constexpr uint8_t kServePhase = 2;
constexpr uint8_t kRallyPhase = 3;
constexpr uint8_t kRallyEnded = 5;
constexpr uint8_t kEventLatched = 2;
constexpr uint8_t kNoPartner = 0xFF;
constexpr uint16_t kStoppedCount = 0xFFFF;
// The same serve is still being seen for this many frames.
constexpr uint16_t kSameServeFrames = 3;
constexpr uint8_t kKeptServesForEvent = 3;
// Ball limits across the court of a rally that ended in phase 3 or 4.
constexpr uint32_t kLowLimit = 0x821CB16C;
constexpr uint32_t kHighLimit = 0x82200274;

bool point_state_decides(uint8_t state) { return state == 5 || state == 3; }

void raise_event(PPCContext& ctx, uint8_t* base, uint32_t team) {
  ctx.r3 = team;
  sub_82693160(ctx, base);
}

// Another serve of the serving team: its event fires for the other team when
// the partner of its last server serves again, or when it has kept the serve
// three times.
void count_kept_serve(PPCContext& ctx, uint8_t* base, uint32_t team, uint8_t partner) {
  VolleyTeamRecord& record = team_record(base, team);
  if (record.taker == partner) {
    raise_event(ctx, base, team ^ 1);
    return;
  }
  record.taker = ball(base).contact_code == 6 ? kNoPartner : partner;
  record.touches = static_cast<uint8_t>(record.touches + 1);
  if (record.touches >= kKeptServesForEvent) raise_event(ctx, base, team ^ 1);
}

}  // namespace

// Event task: clears both event flags, then, unless the replay byte is 1,
// runs the serve tracking (in game phase 2 after clearing the event latch,
// in phase 3 after the rally-end check); waits one frame. Never returns.
PPC_FUNC_IMPL(__imp__sub_82692E60) {
  for (;;) {
    guest::store_u8(base, kEventFlags, 0);
    guest::store_u8(base, kEventFlags + 1, 0);
    if (kReplayMode(base) != 1) {
      const uint8_t phase = kMatchPhase(base);
      if (phase == kServePhase) {
        ball(base).rally_mode = 0;
      } else if (phase == kRallyPhase) {
        sub_82692F00(ctx, base);
      }
      sub_82693018(ctx, base);
    }
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}

// Raise team event r3: only in game phase 3, only while neither team's flag
// is set this frame, and only for a team (0 or 1).
PPC_FUNC_IMPL(__imp__sub_82693160) {
  const uint32_t team = guest::r32(ctx.r3);
  if (team > 1) return;
  if (guest::load_u8(base, kEventFlags + team) != 0 ||
      guest::load_u8(base, kEventFlags + (team ^ 1)) != 0 || kMatchPhase(base) != kRallyPhase) {
    return;
  }
  kPhaseFourTeam(base) = static_cast<uint8_t>(team);
  guest::store_u8(base, kEventFlags + team, 1);
  ball(base).rally_mode = kEventLatched;
}

// Serve tracking: counts the frames without a serve; on a serve not seen
// before (another server, or the same one three frames on), counts it for
// the team that kept the serve, or, when the serve changed sides, resets the
// other team's count and raises the new serving team's event when the point
// state decides it. Then remembers the serve.
PPC_FUNC_IMPL(__imp__sub_82693018) {
  VolleyBallState& v = ball(base);
  VolleyServeTrack& track = serve_track(base);
  const uint8_t server = v.contact_player;
  const uint32_t team = server & 1u;
  const uint8_t partner = static_cast<uint8_t>(server ^ 2u);
  if (v.contact_flag == 0) {
    if (track.frames != kStoppedCount) track.frames = static_cast<uint16_t>(track.frames + 1);
    return;
  }
  if (server == track.last_server && track.frames < kSameServeFrames) return;
  if (team == (track.last_server & 1u)) {
    count_kept_serve(ctx, base, team, partner);
  } else {
    VolleyTeamRecord& other = team_record(base, team ^ 1);
    other.taker = kNoPartner;
    other.touches = 0;
    if (point_state_decides(v.crossing_class)) {
      raise_event(ctx, base, team);
    } else {
      count_kept_serve(ctx, base, team, partner);
    }
  }
  track.last_server = server;
  track.last_marker = v.contact_flag;
  track.frames = 1;
}

// Rally-end check: once a rally has ended (state 5) and no event is latched,
// t is the team on whose side of the net the ball lies (its z below the net
// plane, XOR the court-side word) and u the other: the point state can give
// t the event; else u gets it when u did not serve last, or when the rally
// phase is neither 3 nor 4; in phases 3 and 4 the ball's x decides (u at or
// beyond the high limit, t otherwise). r3 = 1 when it handled a rally end.
PPC_FUNC_IMPL(__imp__sub_82692F00) {
  VolleyBallState& v = ball(base);
  if (v.ball_state != kRallyEnded || v.rally_mode == kEventLatched) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t down = v.pos.z.get() < guest::load_f32(base, kNeutralFloat) ? 1 : 0;
  const uint32_t t = down ^ kSideWord(base).get();
  const uint32_t u = t ^ 1;
  if (point_state_decides(v.crossing_class)) {
    raise_event(ctx, base, t);
  } else if (u != (serve_track(base).last_server & 1u)) {
    raise_event(ctx, base, u);
  } else if (v.contact_code != 3 && v.contact_code != 4) {
    raise_event(ctx, base, u);
  } else {
    const float x = v.pos.x;
    if (x < guest::load_f32(base, kLowLimit)) {
      raise_event(ctx, base, t);
    } else if (x >= guest::load_f32(base, kHighLimit)) {
      raise_event(ctx, base, u);
    } else {
      raise_event(ctx, base, t);
    }
  }
  ctx.r3 = 1;
}
