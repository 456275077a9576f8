// The lobby scene's hub, run once a frame by the lobby screen.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Lobby hub: r3 = the lobby scene record; runs the lobby one frame and
// answers 0 while the lobby goes on, non-zero once the player has left and
// the scene is closed. Not built yet: answers 0 (the lobby goes on).
PPC_FUNC_IMPL(__imp__sub_82576C20) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82576C20, 0);
}
