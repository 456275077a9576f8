// Constructors of the network layer's global objects: the Matchmaker inside
// the NetworkRoot and the online user's record.
#include "guest.h"
#include "online/network/matchmaker.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;
using namespace velra::game::online::matchmaking;

constexpr uint32_t kSessionInfoSize = 60;

}  // namespace

// Initialises the LocalPlayerRecord r3 to "no online user": no player id, the
// title network address asked for once (its answer is not looked at), empty
// names, user and requested user 254, and the ten privilege entries with the
// ids of the table at 0x821FFB04, not granted and not checked.
PPC_FUNC_IMPL(__imp__sub_825262A0) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& record = guest::at<velra::game::online::LocalPlayerRecord>(base, address);
  record.player_id = 0;
  guest::fill_guest(base, address + 8, 0, 36);
  ctx.r3 = address + 8;
  sub_829808D0(ctx, base);
  record.name[0] = 0;
  record.wide_name[0] = 0;
  record.user_index = velra::game::online::kNoUser;
  record.requested_user = velra::game::online::kNoUser;
  for (uint32_t i = 0; i < 10; ++i) {
    record.privileges[i].id = guest::load_u32(base, velra::game::online::kPrivilegeIds + 4 * i);
    record.privileges[i].granted = 0;
    record.privileges[i].succeeded = 0;
  }
}

// Matchmaker constructor: r3 = the Matchmaker. No platform session (-1 for
// both handles), state 0, nothing outstanding, the two request lists empty
// around fresh head nodes, the slots {1, 0, ...}, the 50 search results
// cleared, the search list emptied, the HostMigration record initialised,
// the three id vectors empty and no session information. r3 = the
// Matchmaker.
PPC_FUNC_IMPL(__imp__sub_825272E0) {
  const uint32_t address = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  auto& m = guest::at<Matchmaker>(base, address);
  m.session = kNoHandle;
  m.state = 0;
  guest::store_u32(base, address + offsetof(Matchmaker, link), 0);
  m.completion_routine = 0;
  guest::fill_guest(base, address + offsetof(Matchmaker, completion), 0, sizeof(CompletionBlock));

  const uint32_t deletions = list_new_head(ctx, base);
  m.deletions.head = deletions;
  m.deletions.size = 0;

  reset_slots(m);

  for (uint32_t i = 0; i < kSearchResults; ++i) {
    const uint32_t result = address + offsetof(Matchmaker, results) + kSearchResultSize * i;
    guest::fill_guest(base, result, 0, kSessionInfoSize);
    guest::store_u32(base, result + 60, 1);
    for (uint32_t offset = 64; offset <= 80; offset += 4)
      guest::store_u32(base, result + offset, 0);
    guest::store_u32(base, result + 124, 0);
  }
  m.result_count = 0;
  m.qos_results = 0;
  ctx.r3 = address + offsetof(Matchmaker, results);
  sub_825268C8(ctx, base);

  m.search_buffer = 0;
  m.property_count = 0;
  m.context_count = 0;
  m.join_tick = 0;
  m.join_stamp = 0;
  m.arbitration_buffer = 0;

  const uint32_t migration = address + offsetof(Matchmaker, migration);
  guest::store_u64(base, migration, 0);
  guest::store_u32(base, migration + 8, 0);
  guest::store_u32(base, migration + 12, 0);
  guest::store_u32(base, migration + 40, 0);
  ctx.r3 = migration;
  sub_825257D8(ctx, base);

  m.second_session = kNoHandle;
  const uint32_t memberships = list_new_head(ctx, base);
  m.memberships.head = memberships;
  m.memberships.size = 0;
  vector_init(m.ids_to_add);
  vector_init(m.private_flags);
  vector_init(m.ids_to_remove);

  guest::fill_guest(base, address + offsetof(Matchmaker, session_info), 0, kSessionInfoSize);
  m.host_ip = 0;
  ctx.r3 = address;
}
