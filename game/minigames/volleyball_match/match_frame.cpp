// The match frame step and the volley phase machine. The match is a sequence
// of phases 0 to 7, each with an {enter, per-frame, leave} triple in the
// phase table of the game image; phase routines ask for the next phase by
// writing `requested_phase`, and the machine switches at the start of the
// following frame: leave of the old phase, enter of the new one, then the
// new phase's per-frame routine in the same frame.
#include "minigames/volleyball/volleyball_records.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace transitions = velra::game::screen_transitions;

namespace {

constexpr uint32_t kCameraVector = 0x839BC2B0;  // three f32 of the camera block
constexpr uint32_t kMirrorScale = 0x823EB94C;
constexpr uint32_t kMirrorWords[3] = {0x833B87A0, 0x833B4E0C, 0x833B8DE0};
constexpr Global<uint8_t> kBallFrameFlag{0x83950564};
constexpr Global<be<uint32_t>> kNetworkFlags{0x8342D690};  // bit 0: the session is lost
constexpr uint8_t kResultPhase = 7;

enum PhaseRoutine : uint32_t { kEnter = 0, kPerFrame = 4, kLeave = 8 };

void call_phase_routine(PPCContext& ctx, uint8_t* base, int32_t phase, PhaseRoutine which) {
  const uint32_t entry = kPhaseTable + 12 * static_cast<uint32_t>(phase);
  guest::call_indirect(ctx, base, guest::load_u32(base, entry + which));
}

// The online session was lost in mid-match: note the first participating
// slot, stop the voices, close window slot 5 at once, start a screen
// transition and go to the result phase.
void abort_online_match(PPCContext& ctx, uint8_t* base) {
  sub_824FFC08(ctx, base);
  kPhaseFourTeam(base) = static_cast<uint8_t>(ctx.r3);
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_82669290(ctx, base);
  ctx.r3 = 5;
  sub_824C4368(ctx, base);
  sub_826B2978(ctx, base);
  guest::store_u32(base, transitions::kSpriteFrame, 0);
  auto& transition = transitions::transition(base);
  const uint32_t next = static_cast<uint32_t>(transition.next.get());
  const int32_t frames =
      static_cast<int32_t>(guest::load_u32(base, transitions::kDurationTable + 4 * next));
  transition.countdown = frames;
  transition.total = frames;
  kRequestedPhase(base) = kResultPhase;
}

}  // namespace

// Match frame step: the camera vector's integer mirror words, the phase
// machine and the rally bookkeeping (not in view mode), then the framework's
// minigame step.
PPC_FUNC_IMPL(__imp__sub_82687B38) {
  const float k = guest::load_f32(base, kMirrorScale);
  for (uint32_t i = 0; i < 3; ++i) {
    const float v = guest::load_f32(base, kCameraVector + 4 * i);
    guest::store_u32(base, kMirrorWords[i], static_cast<uint32_t>(guest::to_s32(v * k)));
  }
  if (kOnlineMode(base) == 0) {
    const uint32_t mirror = guest::load_u32(base, kMirrorWords[1]);
    for (uint32_t t = 0; t < kTeamCount; ++t) {
      guest::store_u32(base, kTeamRecords + sizeof(VolleyTeamRecord) * t + 12, mirror);
    }
  }
  if (kReplayMode(base) != 1) {
    sub_82687C20(ctx, base);
    sub_826898E8(ctx, base);
    kMatchFrameCounter(base) = kMatchFrameCounter(base) + 1;
  }
  sub_82502610(ctx, base);
}

// Volley phase machine.
PPC_FUNC_IMPL(__imp__sub_82687C20) {
  kMatchModeFlag(base) = 0;
  for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).placed = 0;
  kBallFrameFlag(base) = 0;
  if (kCurrentPhase(base) != kRequestedPhase(base)) {
    call_phase_routine(ctx, base, kCurrentPhase(base), kLeave);
    call_phase_routine(ctx, base, kRequestedPhase(base), kEnter);
    kMatchModeFlag(base) = 1;
    kCurrentPhase(base) = kRequestedPhase(base).get();
    kAfterFrames(base) = 0;
  }
  kMatchPhase(base) = static_cast<uint8_t>(kCurrentPhase(base));
  call_phase_routine(ctx, base, kCurrentPhase(base), kPerFrame);
  if (kPauseByte(base) != 1) kAfterFrames(base) = kAfterFrames(base) + 1;
  const uint8_t phase = kMatchPhase(base);
  if (kOnlineMode(base) != 0 && (kNetworkFlags(base) & 1) != 0 && phase != 0 &&
      phase != kResultPhase) {
    abort_online_match(ctx, base);
  }
}
