// Constructors of the online screens' menu objects and their shared
// record. The session-hosting screen's is built; the others are not
// translated yet: each reports its call and does nothing.
#include "online/lobby_screens/lobby_settings.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using namespace velra::game::online;

namespace {

constexpr uint32_t kHostingScreenTable = 0x823BDCA8;
constexpr uint32_t kHostingChildCount = 2;
constexpr uint32_t kHostingSettingsMenu = 156, kHostingSecondNode = 160, kHostingSettings = 208;

}  // namespace

// Session-hosting screen constructor: r3 = screen, r4 = child-node array,
// r6 and r7 = the settings menu and the second node. The base screen with
// two children, the two nodes, the screen's class table and a new
// session's settings (empty name); r3 = the screen.
PPC_FUNC_IMPL(__imp__sub_8255FC28) {
  const uint32_t s = guest::r32(ctx.r3);
  const uint32_t first = guest::r32(ctx.r6), second = guest::r32(ctx.r7);
  ctx.r5 = kHostingChildCount;
  sub_8255B0A8(ctx, base);
  guest::store_u32(base, s + kHostingSettingsMenu, first);
  guest::store_u32(base, s + kHostingSecondNode, second);
  guest::store_u32(base, s, kHostingScreenTable);
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t packed = frame.local(0x50);
    default_packed_settings(ctx, base, packed);
    unpack_lobby_settings(ctx, base, s + kHostingSettings, packed);
  }
  ctx.r3 = s;
}

PPC_FUNC_IMPL(__imp__sub_82563730) { unbuilt_routine(ctx, base, 0x82563730); }
PPC_FUNC_IMPL(__imp__sub_8255B3A0) { unbuilt_routine(ctx, base, 0x8255B3A0); }
