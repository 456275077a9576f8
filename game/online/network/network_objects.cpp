// Constructors of the network layer's global objects.
#include "guest.h"
#include "online/network/network_root.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
namespace online = velra::game::online;

// Initialises the LocalPlayerRecord r3 to "no online user": no player id, the
// title network address asked for once (its answer is not looked at), empty
// names, user and requested user 254, and the ten privilege entries with the
// ids of the table at 0x821FFB04, not granted and not checked.
PPC_FUNC_IMPL(__imp__sub_825262A0) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& record = guest::at<online::LocalPlayerRecord>(base, address);
  record.player_id = 0;
  guest::fill_guest(base, address + 8, 0, 36);
  ctx.r3 = address + 8;
  sub_829808D0(ctx, base);
  record.name[0] = 0;
  record.wide_name[0] = 0;
  record.user_index = online::kNoUser;
  record.requested_user = online::kNoUser;
  for (uint32_t i = 0; i < 10; ++i) {
    record.privileges[i].id = guest::load_u32(base, online::kPrivilegeIds + 4 * i);
    record.privileges[i].granted = 0;
    record.privileges[i].succeeded = 0;
  }
}

PPC_FUNC_IMPL(__imp__sub_825272E0) { unbuilt_routine(ctx, base, 0x825272E0); }
