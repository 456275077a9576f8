// User contexts of the offline console: the asynchronous request that sets
// one completes at once and the value is kept for the user; nothing is sent
// anywhere.
#include "platform/xam/user_contexts.h"

#include <map>
#include <mutex>
#include <utility>

#include "orun/host_sync.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kUsers = 4;
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorInvalidParameter = 87;

orun::HostMutex g_lock;
std::map<std::pair<uint32_t, uint32_t>, uint32_t> g_contexts;

}  // namespace

namespace velra::platform::xam {

std::optional<uint32_t> UserContext(uint32_t user, uint32_t id) {
  std::lock_guard lock(g_lock);
  const auto found = g_contexts.find({user, id});
  if (found == g_contexts.end()) return std::nullopt;
  return found->second;
}

void ClearUserContexts() {
  std::lock_guard lock(g_lock);
  g_contexts.clear();
}

}  // namespace velra::platform::xam

// User-context request: r3 = user index 0-3, r4 = context id, r5 = value.
// Sets the user's context without waiting; 0, or 87 for a user index past
// the four controllers.
PPC_FUNC_IMPL(__imp__sub_82781B48) {
  const uint32_t user = guest::r32(ctx.r3);
  if (user >= kUsers) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  {
    std::lock_guard lock(g_lock);
    g_contexts[{user, guest::r32(ctx.r4)}] = guest::r32(ctx.r5);
  }
  ctx.r3 = kErrorSuccess;
}
