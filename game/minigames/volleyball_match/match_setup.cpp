// The set-up of a volleyball match, phase 0's enter routine. It draws the
// serving side (always side 0 online), resets the score block, both team
// records, the four players, the ball and the message lines, enters the
// participants through the minigame framework, requests the match's asset
// (the court set 608, or player 0's equipped item in mode 4), and yields the
// match task's fiber frame by frame until the framework is ready. Last it
// suspends the game's listed tasks into the task pause record, saves the
// pause byte there and raises it: phase 0's leave routine gives both back.
#include "core/game_flow/game_flow.h"
#include "minigames/volleyball/volleyball_records.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;
namespace transitions = velra::game::screen_transitions;
using guest::r32;

namespace {

constexpr uint32_t kCourtAsset = 608;
constexpr uint32_t kAssetSlot = 16;
constexpr uint32_t kAssetVariant = 5;
constexpr uint32_t kItemMode = 4;     // the mode word's value that shows an equipped item
constexpr uint8_t kOnlineParams = 9;  // AI parameter set of every player online
constexpr int8_t kSetTarget = 7;
constexpr int8_t kSetCap = 10;

constexpr Global<uint8_t> kBallSoundEnable{0x83950563};
constexpr Global<uint8_t> kMinigameEventByte{0x83420500};
constexpr Global<uint8_t> kEventParameterLow{0x833B74B7};  // low byte of the word 0x833B74B4

void reset_player(PPCContext& ctx, uint8_t* base, uint32_t i) {
  ctx.r3 = i;
  sub_8267BAE0(ctx, base);
  CharacterState& c = character(base, i);
  if (team_record(base, i).pad_member != 1) c.control = 1;
  c.action_state = 0;
  c.action = 0;
  c.queued = kNoAction;
  c.action_52 = 0;
  c.motion_live = 1;
  c.wait_done = 0;
  c.leave_to = 0;
  c.contact_made = 0;
  c.reaction_actor = 0;
}

void reset_ball(uint8_t* base) {
  VolleyBallState& b = ball(base);
  b.pending_code = 0xFF;
  b.ball_state = 0;
  b.contact_state = 0;
  b.contact_flag = 0;
  kBallSoundEnable(base) = 0;
  b.whole_frames = 0;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82687DC0) {
  // Serving side.
  uint8_t side = 0;
  if (kOnlineMode(base) != 0) {
    kBallSide(base) = 0;
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * i).params =
          kOnlineParams;
    }
  } else {
    sub_8250BD40(ctx, base);
    side = static_cast<uint8_t>(r32(ctx.r3) & 1);
    kBallSide(base) = side;
  }
  kSideChangeFlag(base) = 0;

  // Score block and team records.
  guest::store_u8(base, kScores + 1, 0);
  guest::store_u8(base, kScores, 0);
  guest::store_u8(base, kPointWon + 1, 0);
  guest::store_u8(base, kPointWon, 0);
  kServingTeam(base) = side;
  kSideWord(base) = side;
  kTargetScore(base) = kSetTarget;
  kScoreCap(base) = kSetCap;
  kOneTouch(base) = 0;
  for (uint32_t t = 0; t < kTeamCount; ++t) {
    VolleyTeamRecord& team = team_record(base, t);
    team.taker = 0xFF;
    team.touches = 0;
    team.server = static_cast<uint8_t>(t);
  }

  for (uint32_t i = 0; i < kPlayerCount; ++i) reset_player(ctx, base, i);
  reset_ball(base);
  minigame::kSessionByte(base) = 0;
  for (uint32_t t = 0; t < kTeamCount; ++t) {
    guest::store_u32(base, bonus_total_address(t), 0);
    guest::store_u32(base, match_prize_address(t), 0);
  }
  for (uint32_t n = 0; n < 4; ++n) {
    auto& line = guest::at<VolleyHudMessage>(base, kHudMessages + sizeof(VolleyHudMessage) * n);
    line.text[0] = 0;
    line.timer = 0;
    line.opacity = guest::load_f32(base, kNeutralFloat);
    line.name_label = 0;
  }

  // The minigame framework's entry: participants, characters, intro screen.
  ctx.r3 = minigame::kCurrentEvent(base) & 0xFF;
  sub_824FED98(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = i;
    ctx.r4 = character(base, i).code;
    ctx.r5 = 1;
    ctx.r6 = 0xFF;
    sub_824FEE70(ctx, base);
  }
  kMinigameEventByte(base) = kEventParameterLow(base);
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);

  uint32_t asset = kCourtAsset;
  if (velra::game::flow::kStateCopy(base) == kItemMode) {
    ctx.r3 = guest::load_u8(base, kGirlMap + character(base, 0).code);
    sub_825040B8(ctx, base);
    asset = r32(ctx.r3);
  }
  ctx.r3 = kAssetSlot;
  ctx.r4 = asset;
  ctx.r5 = kAssetVariant;
  ctx.r6 = 0;
  sub_8266F2C0(ctx, base);

  for (;;) {
    sub_824FF258(ctx, base);
    if (r32(ctx.r3) != 0) break;
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
  sub_824FF338(ctx, base);

  ctx.r3 = kTaskPauseRecord;
  ctx.r4 = minigame::kPausableTasks;
  sub_8250B4E8(ctx, base);
  guest::store_u8(base, kTaskPauseRecord + 24, kPauseByte(base));
  kPauseByte(base) = 1;

  auto& transition = transitions::transition(base);
  transition.countdown = 0;
  transition.total = 1;
  transition.current = -1;
  minigame::kEventFollowUpDone(base) = 0;
  sub_8268AF70(ctx, base);
}
