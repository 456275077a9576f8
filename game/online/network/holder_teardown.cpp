// Teardown of the network layer's operation and session objects at program
// exit: the friends list and the Matchmaker's containers.
#include "guest.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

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

// r3 = the Matchmaker, at program exit: the storage of its three growable
// arrays (ids to add, their private flags, ids to remove) is freed and the
// arrays left empty; then its membership and deletion request lists are
// destroyed.
PPC_FUNC_IMPL(__imp__sub_82525908) {
  using velra::game::online::Matchmaker;
  const uint32_t matchmaker = guest::r32(ctx.r3);
  for (uint32_t at : {offsetof(Matchmaker, ids_to_add), offsetof(Matchmaker, private_flags),
                      offsetof(Matchmaker, ids_to_remove)}) {
    auto& array = guest::at<velra::game::online::GuestVector>(base, matchmaker + at);
    if (array.first != 0) {
      ctx.r3 = array.first;
      sub_829EE200(ctx, base);
    }
    array.first = 0;
    array.last = 0;
    array.end = 0;
  }
  ctx.r3 = matchmaker + offsetof(Matchmaker, memberships);
  sub_8252C498(ctx, base);
  ctx.r3 = matchmaker + offsetof(Matchmaker, deletions);
  sub_8252C498(ctx, base);
}
