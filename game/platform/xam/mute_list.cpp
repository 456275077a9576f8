// The mute-list query of the offline console: the system answers at once
// from the local users' lists, which stay empty unless the host fills them.
#include "platform/xam/mute_list.h"

#include <mutex>
#include <set>
#include <utility>

#include "orun/host_sync.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kUsers = 4;
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorNoSuchUser = 1317;

orun::HostMutex g_lock;
std::set<std::pair<uint32_t, uint64_t>> g_muted;

}  // namespace

namespace velra::platform::xam {

void SetMuted(uint32_t user, uint64_t id, bool muted) {
  std::lock_guard lock(g_lock);
  if (muted)
    g_muted.insert({user, id});
  else
    g_muted.erase({user, id});
}

void ClearMuteLists() {
  std::lock_guard lock(g_lock);
  g_muted.clear();
}

}  // namespace velra::platform::xam

// Mute-list query: r3 = user index, r4 = player id, r5 = address of the
// result word. Writes 1 when the user has muted the player, else 0, and
// answers 0; a user index past the four controllers (254: no user) answers
// 1317 and writes nothing.
PPC_FUNC_IMPL(__imp__sub_829824D0) {
  const uint32_t user = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  const uint32_t result = guest::r32(ctx.r5);
  if (user >= kUsers) {
    ctx.r3 = kErrorNoSuchUser;
    return;
  }
  bool muted;
  {
    std::lock_guard lock(g_lock);
    muted = g_muted.count({user, id}) != 0;
  }
  if (result != 0) guest::store_u32(base, result, muted ? 1 : 0);
  ctx.r3 = kErrorSuccess;
}
