// The profile services of the offline console: one local profile, signed in
// locally on controller 0; controllers 1-3 have nobody signed in. A signed-in
// user has a local player id and none of the online privileges.
#include <string_view>

#include "platform/misc/console.h"
#include "platform/xam/xam.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorNoSuchUser = 1317;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr std::string_view kLocalProfileName = "Player";
constexpr uint32_t kUsers = 4;
// The player id of the profile signed in on controller n: this base + n.
constexpr uint64_t kLocalPlayerIds = 0x0009000000000100ull;

using guest::r32;
using velra::platform::xam::kSignedInLocally;
using velra::platform::xam::kSignedOut;

uint32_t sign_ins[kUsers] = {kSignedInLocally, kSignedOut, kSignedOut, kSignedOut};
// Player ids a host set in place of the local ones; 0: the local id.
uint64_t player_ids[kUsers] = {};

uint32_t sign_in_state(uint32_t user) { return user < kUsers ? sign_ins[user] : kSignedOut; }
bool signed_in(uint32_t user) { return sign_in_state(user) != kSignedOut; }

}  // namespace

namespace velra::platform::xam {

void SetSignInState(uint32_t user, uint32_t state) {
  if (user < kUsers) sign_ins[user] = state;
}

void SetPlayerId(uint32_t user, uint64_t id) {
  if (user < kUsers) player_ids[user] = id;
}

void RestoreSignIns() {
  sign_ins[0] = kSignedInLocally;
  for (uint32_t user = 1; user < kUsers; ++user) sign_ins[user] = kSignedOut;
  for (uint64_t& id : player_ids) id = 0;
}

}  // namespace velra::platform::xam

// User name: r3 = user, r4 = buffer, r5 = its size in bytes. Writes the
// zero-terminated name; 0, 1317 for a user nobody is signed in as, 122 when
// the buffer cannot hold the name and its terminator (nothing written).
PPC_FUNC_IMPL(__imp__sub_82781BF8) {
  const uint32_t user = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  const uint32_t size = r32(ctx.r5);
  if (!signed_in(user)) {
    ctx.r3 = kErrorNoSuchUser;
    return;
  }
  if (buffer == 0 || size < kLocalProfileName.size() + 1) {
    ctx.r3 = kErrorInsufficientBuffer;
    return;
  }
  guest::copy_to_guest(base, buffer, kLocalProfileName.data(), kLocalProfileName.size());
  guest::store_u8(base, buffer + static_cast<uint32_t>(kLocalProfileName.size()), 0);
  ctx.r3 = kErrorSuccess;
}

// Sign-in state of user r3: 1 (signed in locally) for controller 0, else 0,
// unless a host set another.
PPC_FUNC_IMPL(__imp__sub_82781C00) { ctx.r3 = sign_in_state(r32(ctx.r3)); }

// Player id: r3 = user, r4 = address of the u64 id. 0 with the id written
// (the local one unless a host set another), 1317 for a user nobody is
// signed in as (nothing written).
PPC_FUNC_IMPL(__imp__sub_82781EC8) {
  const uint32_t user = r32(ctx.r3), out = r32(ctx.r4);
  if (!signed_in(user)) {
    ctx.r3 = kErrorNoSuchUser;
    return;
  }
  const uint64_t id = player_ids[user] != 0 ? player_ids[user] : kLocalPlayerIds + user;
  if (out != 0) guest::store_u64(base, out, id);
  ctx.r3 = kErrorSuccess;
}

// Privilege check: r3 = user, r4 = privilege id, r5 = address of the result
// word. The offline console grants no online privilege: 0 written, answer 0;
// 1317 for a user nobody is signed in as (nothing written).
PPC_FUNC_IMPL(__imp__sub_82781C08) {
  const uint32_t user = r32(ctx.r3), out = r32(ctx.r5);
  if (!signed_in(user)) {
    ctx.r3 = kErrorNoSuchUser;
    return;
  }
  if (out != 0) guest::store_u32(base, out, 0);
  ctx.r3 = kErrorSuccess;
}
