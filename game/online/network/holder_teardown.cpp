// Teardown of the network layer's request, operation and session objects.
#include "guest.h"
#include "online/network/network_root.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82523798) { unbuilt_routine(ctx, base, 0x82523798); }
PPC_FUNC_IMPL(__imp__sub_82523820) { unbuilt_routine(ctx, base, 0x82523820); }
PPC_FUNC_IMPL(__imp__sub_82525908) { unbuilt_routine(ctx, base, 0x82525908); }

// Exit-time release of FriendsList r3: a running enumeration is cancelled,
// the words are cleared (the buffer is left to the exiting heap) and the
// handle is closed.
PPC_FUNC_IMPL(__imp__sub_8252B388) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& list = guest::at<velra::game::online::FriendsList>(base, address);
  if (list.state == 2) {
    ctx.r3 = address + 4;
    sub_82782820(ctx, base);
  }
  list.state = 0;
  list.buffer = 0;
  list.succeeded = 0;
  list.count = 0;
  ctx.r3 = address;
  sub_82413500(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_8252BED8) { unbuilt_routine(ctx, base, 0x8252BED8); }
