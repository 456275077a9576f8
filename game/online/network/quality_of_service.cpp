// Quality of service: the session's listening for probes (its NetworkLink)
// and the two grades that turn a host's probe into numbers for the screens.
#include "online/network/network_root.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kRateSelector = 0x82B85498;  // word: which delay rate the grades use
constexpr uint32_t kListenEnable = 0x0D;        // enable, set the data, set the bit rate
constexpr uint32_t kListenStop = 0x10;          // stop listening and release
constexpr uint32_t kListenBitsPerSecond = 64000;

// The listen call of the link at `link`.
uint32_t listen(PPCContext& ctx, uint8_t* base, uint32_t link, uint32_t flags, uint32_t bps) {
  ctx.r3 = link;
  ctx.r4 = flags;
  ctx.r5 = bps;
  sub_82526E08(ctx, base);
  return r32(ctx.r3);
}

// The rate R of the delay grade.
uint32_t delay_rate(uint8_t* base) {
  switch (guest::load_u32(base, kRateSelector)) {
    case 1: return 2997;
    case 2: return 1998;
    default: return 5994;
  }
}

// The info record that the pointer word at `pointer` refers to, 0 when none.
uint32_t info_of(uint8_t* base, uint32_t pointer) {
  return pointer == 0 ? 0 : guest::load_u32(base, pointer);
}

uint32_t delay_grade(uint8_t* base, uint32_t info) {
  if (info == 0) return 5;
  const uint32_t m = guest::at<QosInfo>(base, info).median_ms;
  const uint32_t rate = delay_rate(base);
  const uint32_t longest = 600001 / rate, shortest = 200001 / rate;
  if (m >= longest) return 5;
  if (m <= shortest) return 2;
  return (rate * m + 399999) / 200000;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// The platform's listen call for the link r3's session: r4 = flags, r5 = bits
// per second; the 100-byte listing goes with it. 0x80004005 without a
// session id.
PPC_FUNC_IMPL(__imp__sub_82526E08) {
  const uint32_t link = r32(ctx.r3);
  if (guest::load_u64(base, link + offsetof(NetworkLink, session_id)) == 0) {
    ctx.r3 = 0x80004005;
    return;
  }
  const uint32_t flags = r32(ctx.r4), bps = r32(ctx.r5);
  ctx.r3 = link + offsetof(NetworkLink, session_id);
  ctx.r4 = link + offsetof(NetworkLink, listing);
  ctx.r5 = kListingSize;
  ctx.r6 = bps;
  ctx.r7 = flags;
  sub_82980838(ctx, base);
}

// Brings the link r3 up for the session whose 8-byte id is at r5 (0: the
// current one); r4 is not used. A new id stops the old listening and the
// peers' probes; listening starts once and the other peers are probed.
PPC_FUNC_IMPL(__imp__sub_82526EA8) {
  const uint32_t link = r32(ctx.r3), id = r32(ctx.r5);
  if (id != 0) {
    const uint64_t wanted = guest::load_u64(base, id);
    if (wanted != guest::at<NetworkLink>(base, link).session_id) {
      if (guest::at<NetworkLink>(base, link).state != 0) {
        listen(ctx, base, link, kListenStop, 0);
        sub_82522EA0(ctx, base);
        guest::at<NetworkLink>(base, link).state = 0;
      }
      guest::at<NetworkLink>(base, link).session_id = wanted;
    }
  }
  if (guest::at<NetworkLink>(base, link).state == kLinkListening) return;
  if (guest::at<NetworkLink>(base, link).state == 0 &&
      listen(ctx, base, link, kListenEnable, kListenBitsPerSecond) != 0)
    return;
  sub_82522E28(ctx, base);
  guest::at<NetworkLink>(base, link).state = kLinkListening;
}

// Delay grade 2 (fast) to 5 (slow or unknown) of the probe whose info
// pointer is the word at r3.
PPC_FUNC_IMPL(__imp__sub_8252B040) { ctx.r3 = delay_grade(base, info_of(base, r32(ctx.r3))); }

// Connection-quality level of the probe whose info pointer is the word at
// r3: 0 none or unusable, 4 still measuring, 3 good, 2 slow.
PPC_FUNC_IMPL(__imp__sub_8252B0F0) {
  const uint32_t info = info_of(base, r32(ctx.r3));
  uint32_t level = 0;
  if (info != 0) {
    const QosInfo& q = guest::at<QosInfo>(base, info);
    if (!(q.flags & kQosComplete))
      level = (q.flags & kQosHostDisabled) ? 0 : 4;
    else if (q.median_ms != 0xFFFF)
      level = delay_grade(base, info) < 4 ? 3 : 2;
  }
  ctx.r3 = level;
}
