// The lobby flow root's Enter and Update: the intro timeline that runs once after the
// root's Enter. Its timer adds up the frame step until it reaches the intro's
// end; on the exact frames of its three marks it starts the local
// character's appearance effect, releases the name tags and takes the first
// look at the character slots for the appearance table.
#include <cstddef>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_appearance.h"
#include "online/lobby_scene/lobby_chat_window.h"
#include "online/lobby_scene/lobby_effects.h"
#include "online/lobby_scene/lobby_flow_tree.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::load_f32;

constexpr uint32_t kIntroEnd = 0x821CE7D4;    // f32: the timer stops here
constexpr uint32_t kIntroFill = 0x821CE610;   // f32: the appearance table's first fill
constexpr uint32_t kEffectLift = 0x820BD90C;  // f32

// The appearance effect that follows character 0.
void start_local_effect(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kLobbyEffectPool;
  ctx.r4 = lobby_actor_address(0);
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kEffectUnit);
  ctx.f2 = load_f32(base, kFlowRest);
  ctx.f3 = load_f32(base, kEffectLift);
  sub_82567E80(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Enter of the lobby flow root: r3 = the root. The reset (no state, the
// child destroyed), the intro timer at rest, the chat window's two fades and
// their steps at rest with its scroll input cleared (delay 15, interval 3),
// and the name tags at rest in state 3. It requests no state of its own.
PPC_FUNC_IMPL(__imp__sub_8258A6D8) {
  const uint32_t root = guest::r32(ctx.r3);
  sub_825855A0(ctx, base);
  const uint32_t rest = guest::load_u32(base, kFlowRest);  // copied by bit pattern
  guest::store_u32(base, root + kRootTimer, rest);
  for (uint32_t offset = 0; offset < 16; offset += 4)
    guest::store_u32(base, kChatWindowState + offset, rest);
  auto& chat = guest::at<ChatWindowState>(base, kChatWindowState);
  guest::fill_guest(base, kChatWindowState + offsetof(ChatWindowState, scroll), 0,
                    offsetof(DirectionRepeat, delay));
  chat.scroll.delay = 15;
  chat.scroll.interval = 3;
  guest::store_u32(base, kNameTagTime, rest);
  guest::store_u32(base, kNameTagFade, rest);
  guest::store_u32(base, kNameTagMode, 3);
}

// Update of the lobby flow root: r3 = the root, f1 = the frame step. Once
// the timer is at or past the intro's end nothing happens; else it advances
// (single precision) and each mark is met only on the frame whose stored
// timer equals it exactly: the frame step's own value starts character 0's
// effect, the intro's end puts the name tags in state 1 at rest, the fill
// mark fills the appearance table. Requests nothing; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8258A9C8) {
  const uint32_t root = guest::r32(ctx.r3);
  const float end = load_f32(base, kIntroEnd);
  const float before = load_f32(base, root + kRootTimer);
  if (!(before < end)) {
    ctx.r3 = 0;
    return;
  }
  const float timer = static_cast<float>(static_cast<double>(before) + ctx.f1);
  guest::store_f32(base, root + kRootTimer, timer);
  if (timer == load_f32(base, kFlowFull)) start_local_effect(ctx, base);
  if (timer == end) {
    guest::store_u32(base, kNameTagMode, 1);
    guest::store_u32(base, kNameTagTime, guest::load_u32(base, kFlowRest));
    guest::store_u32(base, kNameTagFade, guest::load_u32(base, kFlowRest));
  }
  if (timer == load_f32(base, kIntroFill)) fill_lobby_appearance(base, kLobbyAppearance);
  ctx.r3 = 0;
}
