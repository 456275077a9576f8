// The lobby screen: its entry tears down what the game showed before, sets
// the user's presence, puts the session into stage 1, resets the lobby scene,
// starts the lobby's script fiber and announces the local player; its frame
// step runs the lobby scene, follows the session's stage to the next screen
// and performs the host's start; its leave hands the end of the lobby to the
// lobby scene, and it may be left once the scene and the network session are
// closed.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_screens.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kEventCount = 8;  // entries of the scene/event table
constexpr uint32_t kEventStop = 8;   // word of an entry: its stop routine
constexpr uint32_t kFlowByte = 0x833B8514;
constexpr uint32_t kLobbySlot = 10;
constexpr uint32_t kLobbyEntry = 0x824180E8;
constexpr uint32_t kGameTypeContext = 0x8001;
constexpr uint32_t kPresenceRanked = 3, kPresenceStandard = 6;
constexpr uint32_t kLobbyEndRequest = 0x74;
constexpr uint32_t kCleared156 = 156, kListed157 = 157;
constexpr uint32_t kJoinMessageSize = 30;
constexpr uint8_t kJoinCode = 3;        // acknowledgement code: a player joined the lobby
constexpr uint32_t kHostStartKind = 8;  // session message kind of the host's start
constexpr uint32_t kStartStage = 8;

// The screen a lobby member moves to at session stage `stage`, 0 to stay.
uint32_t screen_of_stage(uint32_t stage) {
  switch (stage) {
    case 2:
    case 4:
    case 6: return kScreenWaiting;
    case 5: return kScreenStage5;
    case 8: return kScreenGameStart;
    default: return 0;
  }
}

// The id of the session's host: the first listed player, else the first
// peer, else 0.
uint64_t host_id(uint8_t* base) {
  if (session_player_count(base) != 0) return session_record(base).members.list.entries[0].id;
  if (peer_table(base).count != 0) return peer_table(base).peers[0].id;
  return 0;
}

// A listed member tells the host that it has joined the lobby: an
// acknowledgement with code 3, sent to the host's peer when there is one.
void announce_join(PPCContext& ctx, uint8_t* base) {
  sub_82523298(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) == -1) return;
  guest::Frame frame(ctx, base, 128);
  const uint32_t message = frame.local(80);
  ctx.r3 = message;
  ctx.r4 = kMsgAcknowledgement;
  ctx.r5 = kJoinMessageSize;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_82519A98(ctx, base);
  guest::store_u8(base, message + offsetof(NetAcknowledgement, code), kJoinCode);
  ctx.r4 = host_id(base);
  sub_82519BF0(ctx, base);
  const uint32_t peer = guest::r32(ctx.r3);
  if (peer == 0) return;
  ctx.r3 = message;
  ctx.r4 = peer + offsetof(NetPeer, address);
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

// The host starts the game from the lobby: the start messages to the
// members, stage 8 for everybody at once, and the game-start screen.
void host_start(PPCContext& ctx, uint8_t* base, uint32_t s) {
  play_decide_sound(ctx, base);
  refresh_reply_wait(ctx, base, kHostStartKind);
  send_start_message(ctx, base);
  resend_extra_data(ctx, base);
  set_session_stage(base, kStartStage);
  open_screen(ctx, base, s, kScreenGameStart);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Enter of the lobby screen r3. The current event is stopped through its
// table entry (an event id past the table has no entry and is not called);
// byte +157 = 1 when the local user already stands in the session's member
// list.
PPC_FUNC_IMPL(__imp__sub_82561390) {
  const uint32_t s = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < 4; ++k)
    guest::store_u8(base, flow::kCharacterStates + flow::kCharacterStateSize * k + 10, 0);

  const uint32_t event = flow::kCurrentEvent(base);
  if (event < kEventCount)
    guest::call_indirect(ctx, base,
                         guest::load_u32(base, flow::kEventTable + 16 * event + kEventStop));
  sub_824FE430(ctx, base);

  guest::store_u8(base, kSecondaryRunning, 0);
  guest::store_u8(base, kFlowByte, 0);
  ctx.r3 = kSecondarySlot;
  sub_8258CE60(ctx, base);

  const NetworkRoot& root = network_root(base);
  if (root.user.user_index < 4) {
    ctx.r3 = root.user.user_index.get();
    ctx.r4 = kGameTypeContext;
    ctx.r5 = root.matchmaker.slots.game_type != 0 ? kPresenceRanked : kPresenceStandard;
    sub_82781B48(ctx, base);
  }

  common_enter_inline(ctx, base, s);

  guest::store_u32(base, kSessionBlock + kSessionStage, 1);
  guest::store_u32(base, kSessionBlock + kSessionAnnouncedStage, 1);

  ctx.r3 = kSessionBlock + kSessionMemberList;
  ctx.r4 = network_root(base).user.player_id;
  sub_8251F1B8(ctx, base);
  const uint8_t listed = guest::r32(ctx.r3) != 0 ? 1 : 0;
  guest::store_u8(base, s + kCleared156, 0);
  guest::store_u8(base, s + kListed157, listed);

  ctx.r3 = kLobbyScene;
  sub_82576998(ctx, base);
  ctx.r3 = kLobbySlot;
  ctx.r4 = kLobbyEntry;
  sub_8258CD58(ctx, base);
  sub_8255B668(ctx, base);

  guest::call_indirect(ctx, base, guest::load_u32(base, kLocalIdProvider));
  ctx.r4 = ctx.r3;
  ctx.r3 = kSessionBlock;
  sub_8251F510(ctx, base);
}

// Leave of the lobby screen r3: the common leave step, then the lobby scene's
// end request.
PPC_FUNC_IMPL(__imp__sub_82561D68) {
  sub_8255C608(ctx, base);
  guest::store_u32(base, kLobbyScene + kLobbyEndRequest, 1);
}

// Frame step of the lobby screen r3. While a screen request is pending only
// the lobby scene runs, until it reports done. Otherwise the screen notes
// whether the local player is listed and runs the scene: when the player has
// left the lobby the network operation ends and the screen goes back; the
// host starts the game on the scene's start request; a member tells the host
// when it has just been listed and follows the session's stage (2, 4, 6 to
// the waiting screen, 5 to the stage-5 screen, 8 to the game-start screen).
PPC_FUNC_IMPL(__imp__sub_82561960) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255C6C8(ctx, base);
  if (screen_stack(base).pending_kind != kNoTransition) {
    if (guest::load_u8(base, s + kSceneFinished) == 0) {
      ctx.r3 = kLobbyScene;
      sub_82576C20(ctx, base);
      guest::store_u8(base, s + kSceneFinished, guest::r32(ctx.r3) != 0 ? 1 : 0);
    }
    return;
  }
  const uint8_t was_listed = guest::load_u8(base, s + kListed);
  const uint8_t listed = local_list_position(ctx, base) != 0 ? 1 : 0;
  guest::store_u8(base, s + kListed, listed);

  ctx.r3 = kLobbyScene;
  sub_82576C20(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = network_root_address(base) + offsetof(NetworkRoot, matchmaker);
    sub_8252A7E8(ctx, base);
    go_back(ctx, base, s);
    guest::store_u8(base, s + kSceneFinished, 1);
    return;
  }
  if (session_host_test(ctx, base) == 1) {
    if (guest::load_u32(base, kHostStartRequest) != 0) host_start(ctx, base, s);
    return;
  }
  if (listed != was_listed && listed == 1) announce_join(ctx, base);
  if (guest::load_u8(base, s + kListed) != 1) return;
  if (const uint32_t next = screen_of_stage(follow_session_stage(ctx, base)); next != 0)
    open_screen(ctx, base, s, next);
}

// May-leave test of the lobby screen r3: r3 = 1 when its countdown has run
// out, the network session is closed (asked only after the countdown) and
// the lobby scene has finished; else 0.
PPC_FUNC_IMPL(__imp__sub_82561CB8) {
  const uint32_t s = guest::r32(ctx.r3);
  if (screen(base, s).input_lock != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kSessionBlock;
  sub_8251FD88(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) != 0 && guest::load_u8(base, s + kSceneFinished) != 0 ? 1 : 0;
}
