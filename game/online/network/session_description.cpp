// The session listing (100 bytes) that searching consoles receive with their
// quality-of-service probes: the session name as a wide string, then the
// names of the session's peers, 17 bytes apart. It is rebuilt after every
// change of the peer table or of the session name.
#include <array>

#include "guest.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kListingName = 0;    // 16 UTF-16 units
constexpr uint32_t kListingPeers = 33;  // peer i at +33 + 17 i
constexpr uint32_t kListingPeerStride = 17;
constexpr uint32_t kNameUnits = 16;
constexpr uint32_t kPeerNameBytes = 16;
constexpr uint32_t kSessionName = 1310;  // session block: 16 UTF-16 units
constexpr uint32_t kRootListing = 128;   // NetworkRoot: the published listing
constexpr uint32_t kRootLink = 116;      // NetworkRoot: the session's NetworkLink
constexpr uint32_t kListenSetData = 4;   // listen flags: set new data only

}  // namespace

// Builds the session listing, stores it at NetworkRoot +128 and hands it to
// the platform's listen call of the session's link. Peer names come from
// other consoles: each is cut to 15 characters and terminated inside its
// 16 bytes, and at most four are read whatever the count word says. A
// session name without a terminator in its 16 units gives an empty field.
PPC_FUNC_IMPL(__imp__sub_82522FF8) {
  std::array<uint8_t, kListingSize> listing{};
  const NetPeerTable& table = peer_table(base);
  const uint32_t peers = std::min<uint32_t>(table.count, kMaxPeers);
  for (uint32_t i = 0; i < peers; ++i) {
    const uint32_t at = kListingPeers + kListingPeerStride * i;
    for (uint32_t c = 0; c + 1 < kPeerNameBytes && at + c < kListingSize; ++c) {
      const char ch = table.peers[i].name[c];
      if (ch == 0) break;
      listing[at + c] = static_cast<uint8_t>(ch);
    }
  }
  const uint32_t name = kSessionBlock + kSessionName;
  uint32_t units = 0;
  while (units < kNameUnits && guest::load_u16(base, name + 2 * units) != 0) ++units;
  if (units < kNameUnits) {
    for (uint32_t u = 0; u < units; ++u) {
      const uint16_t unit = guest::load_u16(base, name + 2 * u);
      listing[kListingName + 2 * u] = static_cast<uint8_t>(unit >> 8);
      listing[kListingName + 2 * u + 1] = static_cast<uint8_t>(unit);
    }
  }
  const uint32_t root = network_root_address(base);
  for (uint32_t i = 0; i < kListingSize; ++i)
    guest::store_u8(base, root + kRootListing + i, listing[i]);
  ctx.r3 = root + kRootLink;
  ctx.r4 = kListenSetData;
  ctx.r5 = 0;
  sub_82526E08(ctx, base);
}
