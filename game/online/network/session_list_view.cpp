// The lobby's list of found sessions: one 176-byte entry per result, in the
// order of the sorted search list, with the names from the host's listing.
#include "online/network/network_root.h"
#include "online/network/wide_names.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kViewEntries = 50;
constexpr uint32_t kNameUnits = kWideNameUnits;

struct SessionListEntry {
  guest::be<uint32_t> packed;                       // +0 from result bytes +86..+88
  guest::be<uint32_t> quality;                      // +4 connection-quality level
  guest::be<uint16_t> session_name[kNameUnits];     // +8
  guest::be<uint16_t> player_names[4][kNameUnits];  // +40
  uint8_t total_slots;                              // +168
  uint8_t filled_slots;                             // +169
  uint8_t context6;                                 // +170
  uint8_t context0;                                 // +171
  uint8_t open_private;                             // +172
  uint8_t context1;                                 // +173
  uint8_t pad174[2];
};
static_assert(sizeof(SessionListEntry) == 176);
static_assert(offsetof(SessionListEntry, player_names) == 40);
static_assert(offsetof(SessionListEntry, total_slots) == 168);

using SessionListView = FixedArray<SessionListEntry, kViewEntries>;
static_assert(offsetof(SessionListView, count) == 8800);

// Where the listing keeps the players' names: 17-byte slots from +33, at
// most four of them; each name is read within its 16 bytes.
constexpr uint32_t kListingNames = 33;
constexpr uint32_t kListingNameStride = 17;

// The session name and the players' names of the listing at `data` (100
// bytes from another console) into `entry`. Every read stays inside the
// listing and every name ends inside its 16 units.
void copy_listing_names(PPCContext& ctx, uint8_t* base, uint32_t data, uint32_t entry) {
  auto& e = guest::at<SessionListEntry>(base, entry);
  for (uint32_t i = 0; i + 1 < kNameUnits; ++i) {
    const uint16_t unit = guest::load_u16(base, data + 2 * i);
    if (unit == 0) break;
    e.session_name[i] = unit;
  }
  for (uint32_t j = 0; j < 4; ++j) {
    const uint32_t source = data + kListingNames + kListingNameStride * j;
    if (guest::load_u8(base, source) == 0) break;
    // 15 bytes at most: the name ends inside its slot of the listing.
    convert_short_name(ctx, base, source,
                       entry + offsetof(SessionListEntry, player_names) + 2 * kNameUnits * j);
  }
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// Rebuilds the lobby's session list r4 from the found sessions of the list
// r3: an entry per result in list order (at most 50), with the host's
// connection level, the names of its listing and the slot figures.
PPC_FUNC_IMPL(__imp__sub_82526BC0) {
  const uint32_t list = r32(ctx.r3), view = r32(ctx.r4);
  guest::at<SessionListView>(base, view).count = 0;
  const uint32_t count = guest::at<SessionSearchList>(base, list).results.size();
  guest::Frame frame(ctx, base, 0x60 + sizeof(SessionListEntry));
  const uint32_t entry = frame.local(0x60);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t result = list + kSearchResultSize * i;
    guest::fill_guest(base, entry, 0, sizeof(SessionListEntry));
    const uint32_t info = guest::at<SessionSearchResult>(base, result).qos_info;
    if (info != 0) {
      const QosInfo& q = guest::at<QosInfo>(base, info);
      if ((q.flags & kQosDataReceived) && q.data_size == kListingSize && q.data != 0)
        copy_listing_names(ctx, base, q.data, entry);
    }
    ctx.r3 = result + offsetof(SessionSearchResult, qos_info);
    sub_8252B0F0(ctx, base);
    const uint32_t quality = r32(ctx.r3);
    const SessionSearchResult& r = guest::at<SessionSearchResult>(base, result);
    SessionListEntry& e = guest::at<SessionListEntry>(base, entry);
    const uint8_t b86 = r.description[2], b87 = r.description[3], b88 = r.description[4];
    e.packed =
        (uint32_t{b86} >> 7 << 24) | (uint32_t{b87} << 16) | ((uint32_t{b86} & 0x7F) << 8) | b88;
    e.quality = quality;
    e.total_slots = static_cast<uint8_t>(r.slots.open_public + r.slots.open_private +
                                         r.slots.filled_public + r.slots.filled_private);
    e.filled_slots = static_cast<uint8_t>(r.slots.filled_public + r.slots.filled_private);
    e.context6 = r.description[0];
    e.context0 = static_cast<uint8_t>(r.slots.title_context);
    e.open_private = static_cast<uint8_t>(r.slots.open_private);
    e.context1 = r.description[5];
    guest::at<SessionListView>(base, view).append(e);  // at most 50 entries
  }
}
