// The replay (phase 5) and reaction (phase 6) phases after a point. Both end
// after at most 300 frames or at a skip request and then ask for the set end
// (phase 7) when the set is over, else for the next serve (phase 2), starting
// a new screen transition on the way. The replay holds the AI task (slot 5)
// and the player-action task (slot 6) from its enter to its leave routine and
// lets the framework's replay clock drive the view; the reaction waits until
// every player whose reaction started has finished it.
#include "core/game_flow/game_flow.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/match_messages.h"
#include "minigames/volleyball_match/phase_steps.h"
#include "ui/photo_mode/minigame_events.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;
using guest::r32;

namespace {

constexpr int32_t kReplayFrames = 300;
constexpr int32_t kReactionFrames = 300;
constexpr uint32_t kHeldSlots[] = {5, 6};  // the AI and player-action tasks
constexpr uint32_t kReplayMessage = 256;
constexpr uint32_t kMessageX = 0x822006C8, kMessageY = 0x822006CC;

// Replay words of the framework: the start as a float and as a whole frame,
// the play head and its speed.
constexpr Global<be<float>> kReplayStartTime{0x83984914};
constexpr Global<be<float>> kReplayHead{0x833B8DBC};
constexpr Global<be<uint16_t>> kReplayHeadWhole{0x833B8518};
constexpr Global<be<float>> kReplaySpeed{0x83420564};

constexpr Global<be<uint32_t>> kSceneReplayWord{0x82E2DD30};  // scene timing block
constexpr Global<uint8_t> kBallSoundEnable{0x83950563};
constexpr Global<be<uint32_t>> kReactionDone{kReactionRecord +
                                             offsetof(ReactionRecord, reaction_done)};
static_assert(kReactionDone.address == 0x83986BD0);

constexpr uint8_t kReactionStarted = 1, kReactionFinished = 2;

// Holds (or releases) the AI and player-action tasks, when they are in use.
void hold_match_tasks(uint8_t* base, bool hold) {
  for (const uint32_t slot : kHeldSlots) {
    if (hold) {
      velra::game::flow::suspend_task(base, slot);
    } else {
      velra::game::flow::resume_task(base, slot);
    }
  }
}

// The running camera's track word, when the camera index names one of the
// eight cameras and that camera is in use.
void set_camera_track(uint8_t* base, uint32_t value) {
  const uint32_t index = guest::load_u32(base, minigame::kCameraIndex);
  if (index >= minigame::kCameraCount) return;
  const uint32_t camera =
      guest::load_u32(base, minigame::kCameraRecords) + minigame::kCameraRecordSize * index;
  if (guest::load_u32(base, camera + 3620) != 0) guest::store_u32(base, camera + 4132, value);
}

void rebuild_player_slots(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = i;
    sub_824735E0(ctx, base);
  }
}

// The replay's caption (256), held until it is stopped.
void show_replay_message(PPCContext& ctx, uint8_t* base) {
  show_message(ctx, base, kReplayMessage, {kMessageX, kMessageY, kNeutralFloat, 170, 0, -1});
}

// The end of a replay or reaction: the set end when the set is over, else
// the next serve.
void end_after_point(PPCContext& ctx, uint8_t* base) {
  close_phase_screen(ctx, base);
  sub_82689C40(ctx, base);
  kRequestedPhase(base) = r32(ctx.r3) != 0 ? 7 : 2;
  start_screen_transition(ctx, base);
}

}  // namespace

// ---- Phase 5 enter: holds the AI and player-action tasks, sets the replay
// up from its start frame at the rest speed, rebuilds the players' slots and
// shows the replay caption.
PPC_FUNC_IMPL(__imp__sub_82688A20) {
  kPhaseFrames(base) = kReplayFrames;
  hold_match_tasks(base, true);
  sub_82503038(ctx, base);
  const float start = static_cast<float>(static_cast<int32_t>(r32(ctx.r3)));
  kReplayStartTime(base) = start;
  const int32_t whole = guest::to_s32(start);
  ctx.r3 = guest::sign_extend(whole);
  sub_82503198(ctx, base);
  kReplayHead(base) = start;
  kReplayHeadWhole(base) = static_cast<uint16_t>(whole);
  kReplaySpeed(base) = guest::load_f32(base, kNeutralFloat);
  kSceneReplayWord(base) = 1;
  rebuild_player_slots(ctx, base);
  show_replay_message(ctx, base);
}

// ---- Phase 5 per-frame: the replay clock steps until the replay has played
// out, a participant skips or the count runs out.
PPC_FUNC_IMPL(__imp__sub_82688BA0) {
  if (phase_paused(base)) return;
  if (kPhaseFrames(base) > 0 && !skip_requested(ctx, base)) {
    sub_82502ED8(ctx, base);
    if (r32(ctx.r3) == 0 && kPhaseFrames(base) > 0) {
      kPhaseFrames(base) = kPhaseFrames(base) - 1;
      return;
    }
  }
  end_after_point(ctx, base);
}

// ---- Phase 5 leave: the replay caption stops and the held tasks run again.
PPC_FUNC_IMPL(__imp__sub_82688C90) {
  ctx.r3 = kReplayMessage;
  sub_824F02D8(ctx, base);
  hold_match_tasks(base, false);
}

// ---- Phase 6 enter: clears the reaction flags, sets the players' reactions
// up, and clears the camera's track word and the message line timers.
PPC_FUNC_IMPL(__imp__sub_82688CF0) {
  guest::store_u32(base, kReactionFlags, 0);
  kPhaseFrames(base) = kReactionFrames;
  sub_82691F38(ctx, base);
  kBallSoundEnable(base) = 0;
  kSceneReplayWord(base) = 1;
  rebuild_player_slots(ctx, base);
  set_camera_track(base, 0);
  for (uint32_t n = 0; n < 4; ++n) {
    guest::at<VolleyHudMessage>(base, kHudMessages + sizeof(VolleyHudMessage) * n).timer = 0;
  }
}

// ---- Phase 6 per-frame: a started reaction (flag 1) is finished (flag 2)
// once the player's motion has ended; the phase ends when every player has
// finished one, the reaction-done word is set, a participant skips or the
// count runs out.
PPC_FUNC_IMPL(__imp__sub_82688DD8) {
  if (phase_paused(base)) return;
  int32_t saved = kPhaseFrames(base);
  if (skip_requested(ctx, base)) {
    saved = 0;
    kPhaseFrames(base) = 0;
  }
  bool all = true;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const uint32_t flag = kReactionFlags + i;
    if (guest::load_u8(base, flag) == kReactionStarted && character(base, i).wait_done != 0) {
      guest::store_u8(base, flag, kReactionFinished);
    }
    if (guest::load_u8(base, flag) != kReactionFinished) all = false;
  }
  if (kReactionDone(base) != 0 || all) {
    kPhaseFrames(base) = 0;
  } else if (saved > 0) {
    kPhaseFrames(base) = saved - 1;
    return;
  }
  end_after_point(ctx, base);
}

// ---- Phase 6 leave: the camera's track word is set to none again.
PPC_FUNC_IMPL(__imp__sub_82688F38) { set_camera_track(base, 0xFFFFFFFF); }
