// The AI situation: one code 0 to 12 that sums up the match phase and the
// ball contact being processed, so that every AI decision of a frame sees
// the same picture, and a clock of how long the code has stood. The step
// owns `VolleySituation`; it runs once per frame before the team and player
// routines.
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

enum Phase : uint8_t { kServePhase = 2, kRallyPhase = 3, kMovementPhase = 4 };
constexpr uint16_t kFirstDiveMotion = 578, kLastDiveMotion = 582;

// Player index AND 1 equals the side word XOR (z above Z).
bool on_side(uint8_t* base, uint32_t player, float z) {
  const uint32_t s = z > guest::load_f32(base, kNeutralFloat) ? 1 : 0;
  return (player & 1) == (kSideWord(base).get() ^ s);
}

// The situation of a rally by the contact being processed.
uint8_t rally_code(uint8_t* base) {
  const VolleyBallState& b = ball(base);
  const uint8_t c = b.contact_code;
  const uint8_t k = b.contact_player;
  switch (b.contact_state) {
    case 1: return c == 2 ? 2 : 1;
    case 4: return c == 7 ? 6 : c == 9 ? 9 : 5;
    default: break;
  }
  if (c == 6) {
    const uint16_t m = character(base, k).action;
    return m >= kFirstDiveMotion && m <= kLastDiveMotion ? 8 : 7;
  }
  if (c == 8) return 11;
  if (!on_side(base, k, b.target.z)) return 10;
  const uint8_t j = guest::at<VolleyAttackRecord>(base, kAttackRecord).attacker;
  if (character(base, j).action_state != 4) return 3;
  return on_side(base, j, b.pos.z) ? 4 : 3;
}

uint8_t situation_code(uint8_t* base) {
  switch (kMatchPhase(base)) {
    case kServePhase: return 1;
    case kMovementPhase: return 12;
    case kRallyPhase: return rally_code(base);
    default: return 0;
  }
}

}  // namespace

// Updates the AI situation code; a change restarts its clock at Z, an
// unchanged code advances it by the frame step unless the game is paused.
PPC_FUNC_IMPL(__imp__sub_8267BF18) {
  auto& s = guest::at<VolleySituation>(base, kSituation);
  const uint8_t old = s.code;
  s.frame_code = old;
  const uint8_t code = situation_code(base);
  if (code != old) {
    s.last_code = old;
    s.code = code;
    guest::store_u32(base, kSituation + offsetof(VolleySituation, time),
                     guest::load_u32(base, kNeutralFloat));
    s.frames = 0;
    return;
  }
  if (kPauseByte(base) == 1) return;
  const float time = s.time.get() + kFrameStep(base).get();
  s.time = time;
  s.frames = guest::to_s32(time);
}
