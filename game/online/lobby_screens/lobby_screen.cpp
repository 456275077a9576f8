// The lobby screen: its entry tears down what the game showed before, sets
// the user's presence, puts the session into stage 1, resets the lobby scene,
// starts the lobby's script fiber and announces the local player; its leave
// hands the end of the lobby to the lobby scene.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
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
