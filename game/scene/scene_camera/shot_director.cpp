// The volleyball shot director: which of the sixteen match shots the match
// camera shows, from the match mode, the state of the player's side and the
// ball, and how long the chosen shot has been the one in effect.
#include "scene/scene_camera/volleyball_cameras.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

namespace vc = velra::game::scene_camera;
namespace st = velra::game::scene_timeline;

constexpr int32_t kModeFixedBank = 2;  // the bank the match names at kFixedBank
constexpr int32_t kModeRally = 3;
constexpr int32_t kModeOtherSide = 4;
constexpr uint32_t kFixedBank = 0x839528BA;
constexpr uint32_t kMatchByteE7F8 = 0x8394E7F8;  // 0 or 1: the own bank's first shot
constexpr uint32_t kMatchByte0590 = 0x83950590;
constexpr uint32_t kCharacterStates = 0x833B8520, kCharacterStateSize = 152;
constexpr uint32_t kActionClass = 62;  // byte of the character's action class
// Shot numbers that other code requests and under which the timer stands.
constexpr int32_t kFrozenShots[] = {17, 18};

int32_t u8(const uint8_t* base, uint32_t address) { return guest::load_u8(base, address); }

// Mode 3: the shot by the state of the player's side (byte +1 of its side
// record); state 2 may set the shot in effect instead of the requested one,
// and states 3 and above choose nothing. Whatever was chosen, ball byte
// +7379 = 2 requests the other bank's shot 5.
void choose_rally_shot(uint8_t* base, st::SceneTimelinePlayer& player, int32_t side, int32_t own,
                       int32_t other) {
  const uint32_t record = vc::kSideRecords + vc::kSideRecordSize * side;
  const int32_t state = u8(base, record + 1);
  const bool ball_side_is_ours = (u8(base, vc::kBallSideByte) & 1) == side;
  if (state == 0) {
    const int32_t in_effect = player.word_992;
    if (u8(base, kMatchByteE7F8) <= 1) {
      player.word_988 = own;
    } else if (in_effect == other + 7 || in_effect == own + 6) {
      player.word_988 = own + 6;
    } else if (u8(base, vc::kBallByte7380) == 5 && in_effect != own + 4) {
      player.word_988 = other + 4;
    } else if (player.word_988 != other + 4) {
      player.word_988 = own + 1;
    }
  } else if (state == 1) {
    if (u8(base, vc::kBallByte7378) == 2 && u8(base, kMatchByte0590) != 0) {
      player.word_988 = own + 3;
    } else {
      player.word_988 = ball_side_is_ours ? own + 2 : other + 1;
    }
  } else if (state == 2) {
    const uint32_t hitter = u8(base, record + 3);
    if (u8(base, kCharacterStates + kCharacterStateSize * hitter + kActionClass) == 4) {
      player.word_988 = own + 3;
    } else if (ball_side_is_ours) {
      player.word_992 = own + 7;
    } else {
      player.word_988 = other + 1;
    }
  }
  if (u8(base, vc::kBallByte7379) == 2) player.word_988 = other + 5;
}

}  // namespace

// Shot director of the match camera: r3 = the scene-timeline player. Writes
// the requested shot (+988; 0..7 the bank of side 0, 8..15 that of side 1)
// for the match modes 2, 3 and 4, and steps the shot timer (+996) while the
// shot in effect (+992) is the requested one; the timer stands while the
// player holds (+976) or a shot 17 or 18 is requested. Calls nothing.
PPC_FUNC_IMPL(__imp__sub_82430E30) {
  auto& player = guest::at<st::SceneTimelinePlayer>(base, guest::r32(ctx.r3));
  const int32_t side = u8(base, vc::kPlayerSide);
  const int32_t own = vc::kBankSize * side;
  const int32_t other = side == 0 ? vc::kBankSize : 0;

  switch (u8(base, vc::kPlayMode)) {
    case kModeFixedBank: player.word_988 = vc::kBankSize * u8(base, kFixedBank); break;
    case kModeOtherSide: player.word_988 = other + 5; break;
    case kModeRally: choose_rally_shot(base, player, side, own, other); break;
    default: break;
  }

  const int32_t requested = player.word_988;
  if (player.holdThisUpdate != 0) return;
  for (const int32_t frozen : kFrozenShots) {
    if (requested == frozen) return;
  }
  if (player.word_992 == requested) {
    player.float_996 = player.float_996 + guest::load_f32(base, st::kK1);
  } else {
    player.float_996 = guest::load_f32(base, st::kK0);
  }
}
