// Guest state that makes the network layer's session queries give a chosen
// answer, for tests of code that asks them: the local-id provider, the
// member list and the peer table. A test installs the provider once
// (`fake(kRoleProvider, role_provider)`) and then puts the role it needs.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "ppc/ppc_memory.h"

namespace velra::test {

constexpr uint32_t kRoleIdProviderWord = 0x821FC2CC;  // word: the local-id provider
constexpr uint32_t kRoleProvider = 0x82419F00;        // where the test fakes it
constexpr uint64_t kRoleLocalId = 0x00000007000000A1ull;
constexpr uint64_t kRoleOtherIds[] = {0x00000008000000B2ull, 0x00000009000000C3ull,
                                      0x0000000A000000D4ull};

inline void role_provider(PPCContext& c, uint8_t*) { c.r3 = kRoleLocalId; }

// The local player's place in the session: `position` 0..3 in a list of
// `members` (so the host tests answer 1 at position 0, else 0), or -1: not
// listed (the host tests answer -1) in a list of `members` others. The play
// participant list gets the same ids, so play flag bit 0 changes nothing.
inline void put_session_role(uint8_t* base, int32_t position, uint32_t members = 2) {
  guest::store_u32(base, kRoleIdProviderWord, kRoleProvider);
  constexpr uint32_t kList = 0x83C136C8 + 1354;
  constexpr uint32_t kParticipants = 0x8342D698;
  uint32_t other = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const bool local = position >= 0 && i == static_cast<uint32_t>(position);
    const uint64_t id = i >= members ? 0 : local ? kRoleLocalId : kRoleOtherIds[other++ % 3];
    guest::store_u64(base, kList + 8 + 12 * i, id);
    guest::store_u16(base, kList + 18 + 12 * i, 0);
    guest::store_u64(base, kParticipants + 8 * i, id);
  }
  guest::store_u32(base, kList + 4, members);
}

}  // namespace velra::test
