// Lobby routines of other shares that the hub, the reset and the actor loop
// call before those shares are built. Each reports its call and does
// nothing; the menu controller answers 0 (no menu up).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Local player's pad steering: r3 = menu byte, r4 = the character records.
PPC_FUNC_IMPL(__imp__sub_8256B268) { unbuilt_routine(ctx, base, 0x8256B268); }
// Selection cursor animation.
PPC_FUNC_IMPL(__imp__sub_82576350) { unbuilt_routine(ctx, base, 0x82576350); }
// Menu tree update (r3 = root, f1) and draw (r3 = root).
PPC_FUNC_IMPL(__imp__sub_82576878) { unbuilt_routine(ctx, base, 0x82576878); }
PPC_FUNC_IMPL(__imp__sub_82576930) { unbuilt_routine(ctx, base, 0x82576930); }
// Session member sync, placement of loaded members, local character search,
// slot release (r3 = slot).
PPC_FUNC_IMPL(__imp__sub_82577C10) { unbuilt_routine(ctx, base, 0x82577C10); }
PPC_FUNC_IMPL(__imp__sub_825782A8) { unbuilt_routine(ctx, base, 0x825782A8); }
PPC_FUNC_IMPL(__imp__sub_82579E60) { unbuilt_routine(ctx, base, 0x82579E60); }
PPC_FUNC_IMPL(__imp__sub_825781E8) { unbuilt_routine(ctx, base, 0x825781E8); }
// Lobby menu controller: r3 = the LobbyScene; r3 = non-zero while a menu or
// the keyboard is up.
PPC_FUNC_IMPL(__imp__sub_825784E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825784E8, 0);
}
// Session countdown: r3 = the LobbyScene.
PPC_FUNC_IMPL(__imp__sub_8257A280) { unbuilt_routine(ctx, base, 0x8257A280); }
// Overlay anchors and cursor navigation: r3 = the LobbyScene, r4 = menu byte.
PPC_FUNC_IMPL(__imp__sub_8257A438) { unbuilt_routine(ctx, base, 0x8257A438); }
// Chat line entry.
PPC_FUNC_IMPL(__imp__sub_8257B250) { unbuilt_routine(ctx, base, 0x8257B250); }
// A character's name tag: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8257B788) { unbuilt_routine(ctx, base, 0x8257B788); }
// Chat window state update and draw: r3 = the ChatWindowState.
PPC_FUNC_IMPL(__imp__sub_8257BDC0) { unbuilt_routine(ctx, base, 0x8257BDC0); }
PPC_FUNC_IMPL(__imp__sub_8257BF68) { unbuilt_routine(ctx, base, 0x8257BF68); }
// Speech bubbles, name tags, talk and status icons.
PPC_FUNC_IMPL(__imp__sub_8257DDD8) { unbuilt_routine(ctx, base, 0x8257DDD8); }
PPC_FUNC_IMPL(__imp__sub_8257EC00) { unbuilt_routine(ctx, base, 0x8257EC00); }
PPC_FUNC_IMPL(__imp__sub_8257EE30) { unbuilt_routine(ctx, base, 0x8257EE30); }
// Guide line with a caption: r4 = text, r5, r6 = texts, f1.
PPC_FUNC_IMPL(__imp__sub_8257F730) { unbuilt_routine(ctx, base, 0x8257F730); }
// Member card set-up: r3 = the MemberCardState, r4 = the local id.
PPC_FUNC_IMPL(__imp__sub_82580C90) { unbuilt_routine(ctx, base, 0x82580C90); }
