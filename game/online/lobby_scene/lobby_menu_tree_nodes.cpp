// The lobby flow root's Enter and the lobby menu flag block's frame step
// (the latter not translated yet: it reports its call and does nothing).
#include <cstddef>

#include "online/lobby_scene/lobby_chat_window.h"
#include "online/lobby_scene/lobby_flow_tree.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using namespace velra::game::online;
using velra::game::unbuilt_routine;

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

// Frame step of the lobby menu flag block: r3 = the block.
PPC_FUNC_IMPL(__imp__sub_8258B720) { unbuilt_routine(ctx, base, 0x8258B720); }
