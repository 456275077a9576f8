// The list of found sessions: emptying it, probing its hosts, and rating
// and ordering the results by their probes.
#include "online/network/search_results.h"

#include <algorithm>

#include "online/network/network_root.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

SessionSearchList& search_list(uint8_t* base, uint32_t list) {
  return guest::at<SessionSearchList>(base, list);
}

// The list's count limited to its 50 records: a count word of a shared
// record is never trusted past the array it counts.
uint32_t stored_count(const SessionSearchList& list) { return list.results.size(); }

uint32_t result_address(uint32_t list, uint32_t i) { return list + kSearchResultSize * i; }

// The probe key: the median round-trip time of a completed probe, 0xFFFF
// for a result without one.
uint32_t probe_key(const uint8_t* base, const SessionSearchResult& r) {
  const uint32_t info = r.qos_info;
  if (info == 0) return 0xFFFF;
  const auto& q = guest::at<QosInfo>(const_cast<uint8_t*>(base), info);
  return (q.flags & kQosComplete) ? uint32_t{q.median_ms} : 0xFFFF;
}

uint32_t open_slots(const SessionSearchResult& r) {
  return r.slots.open_public + r.slots.open_private;
}

uint32_t total_slots(const SessionSearchResult& r) {
  return open_slots(r) + r.slots.filled_public + r.slots.filled_private;
}

bool rule(const uint8_t* base, const SessionSearchResult& a, const SessionSearchResult& b) {
  const uint32_t ka = probe_key(base, a), kb = probe_key(base, b);
  if (ka != kb) return ka < kb;
  if (a.description[0] != b.description[0]) return a.description[0] < b.description[0];
  const uint32_t oa = open_slots(a), ob = open_slots(b);
  if (oa != ob) return oa < ob;
  return total_slots(a) > total_slots(b);
}

// Releases the probe block of the list at `list` (0 afterwards) and clears
// every result's info pointer.
void release_probes(PPCContext& ctx, uint8_t* base, uint32_t list) {
  SessionSearchList& l = search_list(base, list);
  if (l.qos_results != 0) {
    ctx.r3 = l.qos_results;
    sub_829808C0(ctx, base);
    l.qos_results = 0;
  }
  for (uint32_t i = 0; i < stored_count(l); ++i) l.results[i].qos_info = 0;
}

// True when the rating keeps a result: it has an info record, and that
// probe is either still running on a host not marked disabled, or complete
// with a measured median.
bool rating_keeps(const uint8_t* base, const SessionSearchResult& r) {
  const uint32_t info = r.qos_info;
  if (info == 0) return false;
  const auto& q = guest::at<QosInfo>(const_cast<uint8_t*>(base), info);
  if (!(q.flags & kQosComplete)) return !(q.flags & kQosHostDisabled);
  return q.median_ms != 0xFFFF;
}

}  // namespace

bool search_result_before(const uint8_t* base, uint32_t a, uint32_t b) {
  auto* b8 = const_cast<uint8_t*>(base);
  return rule(base, guest::at<SessionSearchResult>(b8, a), guest::at<SessionSearchResult>(b8, b));
}

bool finish_search_results(PPCContext& ctx, uint8_t* base, uint32_t matchmaker) {
  const uint32_t list = matchmaker + kSearchListOffset;
  const SessionSearchList& l = search_list(base, list);
  if (l.qos_results != 0 && guest::at<QosResults>(base, l.qos_results).pending != 0) return false;
  ctx.r3 = list;
  sub_82526AF8(ctx, base);
  const uint32_t count = stored_count(search_list(base, list));
  if (count != 0) {
    // Stable: equivalent records keep the order in which the search
    // returned them. The records move whole, their info pointers with them.
    auto& results = search_list(base, list).results;
    std::stable_sort(results.begin(), results.end(),
                     [base](const SessionSearchResult& a, const SessionSearchResult& b) {
                       return rule(base, a, b);
                     });
  }
  ctx.r3 = matchmaker;
  ctx.r4 = 1;
  ctx.r5 = 0;
  sub_82527470(ctx, base);
  return true;
}

}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// Ordering rule of found sessions: r3 = record a, r4 = record b; r3 = 1 when
// a comes first (lower completed median, then title context 6 byte 0 before
// 1, then fewer open slots, then more slots in all), else 0. Reads only.
PPC_FUNC_IMPL(__imp__sub_825267D0) {
  ctx.r3 = search_result_before(base, r32(ctx.r3), r32(ctx.r4)) ? 1 : 0;
}

// Drops the found sessions that the probe rating rejects from the list r3,
// keeping the order of the others: no info record, a host marked disabled
// whose probe did not complete, or a completed probe without a median.
PPC_FUNC_IMPL(__imp__sub_82526AF8) {
  const uint32_t list = r32(ctx.r3);
  SessionSearchList& l = guest::at<SessionSearchList>(base, list);
  const uint32_t count = l.results.size();
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!rating_keeps(base, l.results[i])) continue;
    if (kept != i) l.results[kept] = l.results[i];
    ++kept;
  }
  l.results.count = kept;
}

// Empties the list r3 of found sessions and releases its probe block.
PPC_FUNC_IMPL(__imp__sub_825268C8) {
  const uint32_t list = r32(ctx.r3);
  guest::at<SessionSearchList>(base, list).results.count = 0;
  release_probes(ctx, base, list);
}

// Releases the probe block of the list r3 and clears the results' info
// pointers (they point into that block).
PPC_FUNC_IMPL(__imp__sub_82526A78) { release_probes(ctx, base, r32(ctx.r3)); }

// Probes the hosts of every found session of the list r3: one lookup of all
// hosts, 8 probes each; on success each result points at its info record.
PPC_FUNC_IMPL(__imp__sub_82526940) {
  const uint32_t list = r32(ctx.r3);
  release_probes(ctx, base, list);
  const uint32_t count = stored_count(search_list(base, list));
  if (count == 0) return;
  guest::Frame frame(ctx, base, 0x80 + 3 * 4 * kSearchResults);  // three pointer arrays
  const uint32_t addresses = frame.local(0x80);
  const uint32_t ids = addresses + 4 * kSearchResults;
  const uint32_t keys = ids + 4 * kSearchResults;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t r = result_address(list, i);
    guest::store_u32(base, addresses + 4 * i, r + offsetof(SessionSearchResult, host_address));
    guest::store_u32(base, ids + 4 * i, r);
    guest::store_u32(base, keys + 4 * i, r + offsetof(SessionSearchResult, key));
  }
  // The lookup of all hosts replaces the list's probe block (+6404).
  ctx.r3 = list + offsetof(SessionSearchList, qos_results);
  ctx.r4 = count;
  ctx.r5 = addresses;
  ctx.r6 = ids;
  ctx.r7 = keys;
  ctx.r8 = 0;
  sub_8252AFC8(ctx, base);
  if (r32(ctx.r3) != 0) return;
  SessionSearchList& l = search_list(base, list);
  const uint32_t block = l.qos_results;
  const uint32_t infos = block != 0 ? uint32_t{guest::at<QosResults>(base, block).info_count} : 0;
  for (uint32_t i = 0; i < count; ++i)
    l.results[i].qos_info = i < infos ? block + kQosInfoStart + sizeof(QosInfo) * i : 0;
}
