// The profile services of the offline console: one local profile, signed in
// locally on controller 0; controllers 1-3 have nobody signed in.
#include <string_view>

#include "platform/misc/console.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorNoSuchUser = 1317;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kSignedInLocally = 1;
constexpr std::string_view kLocalProfileName = "Player";

using guest::r32;
bool signed_in(uint32_t user) { return user == 0; }

}  // namespace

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

// Sign-in state of user r3: 1 (signed in locally) for controller 0, else 0.
PPC_FUNC_IMPL(__imp__sub_82781C00) { ctx.r3 = signed_in(r32(ctx.r3)) ? kSignedInLocally : 0; }
