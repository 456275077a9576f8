// Items the girls pass to each other. Each time slot a delivery pass puts at
// most one item into every girl's five-entry delivery queue (the current
// girl's own delivery, or an item from the current girl's pool or from the
// receiver's candidate list for a girl who likes her enough); a vacation
// screen takes them out one by one. Also the pool draw and the candidate
// scratch list of the daily item choice. Counts read from a loaded save are
// used as indexes, so each is bounded before use.
#include <algorithm>

#include "vacation/vacation_menus/day_parts.h"
#include "vacation/vacation_menus/item_deliveries.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kQueueEntries = 5, kPoolEntries = 55;
constexpr uint32_t kPoolCount = 220;  // from the pool's start
constexpr uint32_t kQueueOffset = 0, kPoolOffset = 22;
constexpr guest::Global<uint8_t> kRecordedGirl{0x83989EAA};
constexpr uint32_t kLikesEnough = 85;
constexpr uint32_t kFlaggedDelivery = 695;
constexpr uint32_t kScratchRoom = 359;  // the daily choice's list holds 359 entries

bool is_girl(uint32_t g) { return g < kGirls; }

// A raw word with bit 31 cleared, as the delivery pass takes its draws.
uint32_t positive_word(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return guest::r32(ctx.r3) & 0x7FFFFFFF;
}

void enqueue(PPCContext& ctx, uint8_t* base, uint32_t g, uint32_t item) {
  ctx.r3 = profile_address(g) + kQueueOffset;
  ctx.r4 = item;
  sub_826BC608(ctx, base);
}

// What girl b (not the current girl c) receives in this pass, 0xFFFF for
// nothing. Draws are taken only as each test is reached.
uint32_t delivery_for(PPCContext& ctx, uint8_t* base, uint32_t b, uint32_t c) {
  if (profile(base, b).status > 3) return 0xFFFF;
  if (relation_value(ctx, base, b, c) < kLikesEnough) return 0xFFFF;
  if (positive_word(ctx, base) % 3 != 0) return 0xFFFF;
  uint32_t id = 0xFFFF;
  // Only a current girl has a pool to give from.
  if (kRecordedGirl(base) == b && is_girl(c) && profile(base, c).received_count != 0 &&
      positive_word(ctx, base) % 10 < 7) {
    ctx.r3 = profile_address(c) + kPoolOffset;
    sub_826BC530(ctx, base);
    id = guest::r32(ctx.r3) & 0xFFFF;
  }
  if (id == 0xFFFF) {
    const uint32_t list = kCandidateLists + kCandidateListSize * b;
    const uint32_t n = guest::load_u16(base, list);
    if (n >= 1 && n < kItemIds)
      id = guest::load_u16(base, list + 2 + 2 * (positive_word(ctx, base) % n));
  }
  return id;
}

}  // namespace

// Appends item r4 to the delivery queue of the girl record at r3; r3 = 1 when
// the queue already held five (nothing written), else 0. An id above 793 is
// nothing to deliver. The still-to-take count stays within what is left.
PPC_FUNC_IMPL(__imp__sub_826BC608) {
  GirlProfile& r = guest::at<GirlProfile>(base, guest::r32(ctx.r3));
  const uint32_t item = guest::r32(ctx.r4) & 0xFFFF;
  ctx.r3 = 0;
  if (item >= kItemIds) return;
  const uint32_t c = r.pending_count;
  if (c >= kQueueEntries) {
    ctx.r3 = 1;
    return;
  }
  r.pending[c].item = static_cast<uint16_t>(item);
  r.pending[c].filler = 0xFFFF;
  r.pending_count = static_cast<uint8_t>(c + 1);
  if (c + 1 + r.pending_second >= 6)
    r.pending_second = static_cast<uint8_t>(kQueueEntries - (c + 1));
}

// Removes a random entry of the item pool at r3 and returns its item id, -1
// when the pool is empty. The last entry fills the gap. A count above the
// pool's 55 entries counts as 55.
PPC_FUNC_IMPL(__imp__sub_826BC530) {
  const uint32_t pool = guest::r32(ctx.r3);
  const uint32_t n = std::min<uint32_t>(guest::load_u8(base, pool + kPoolCount), kPoolEntries);
  if (n == 0) {
    ctx.r3 = ~uint64_t{0};
    return;
  }
  uint32_t k = 0;
  if (n > 1) {
    sub_8273FA10(ctx, base);
    k = (guest::r32(ctx.r3) & 0xFF) % n;
  }
  const uint32_t id = guest::load_u16(base, pool + 4 * k);
  guest::store_u8(base, pool + kPoolCount, static_cast<uint8_t>(n - 1));
  if (k < n - 1) guest::store_u32(base, pool + 4 * k, guest::load_u32(base, pool + 4 * (n - 1)));
  ctx.r3 = id;
}

// One delivery pass: the current girl gets her own delivery (a random
// 504..602 when she has none), every other girl who is not apart, likes her
// at 85 or more and wins a one-in-three draw gets an item from the current
// girl's pool (when she is the recorded girl, seven times in ten) or from
// her own candidates.
PPC_FUNC_IMPL(__imp__sub_826BA468) {
  const uint32_t c = items::current_girl(base);
  for (uint32_t b = 0; b < kGirls; ++b) {
    if (b != c) {
      enqueue(ctx, base, b, delivery_for(ctx, base, b, c));
      continue;
    }
    ctx.r3 = c;
    sub_826BA250(ctx, base);
    uint32_t e = guest::r32(ctx.r3) & 0xFFFF;
    if (e == 0xFFFF) e = positive_word(ctx, base) % 99 + 504;
    if (e == kFlaggedDelivery) {
      const uint32_t now = current_girl(ctx, base);
      if (is_girl(now)) profile(base, now).flags289 &= 0x7F;
    }
    enqueue(ctx, base, c, e);
  }
}

// Takes the next delivery into the record at r3 ({u16 item, two bytes, u8
// girl}): girl by girl (the current girl left out), the entry 5 - k of a
// girl with k still to take, k counting down. r3 = the record, or 0 when no
// girl has one. A count above 5 (a loaded save) counts as 5.
PPC_FUNC_IMPL(__imp__sub_826BA818) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t c = current_girl(ctx, base);
  for (uint32_t g = 0; g < kGirls; ++g) {
    if (g == c) continue;
    GirlProfile& r = profile(base, g);
    const uint32_t k = std::min<uint32_t>(r.pending_second, kQueueEntries);
    if (k == 0) continue;
    r.pending_second = static_cast<uint8_t>(k - 1);
    const uint32_t id = r.pending[kQueueEntries - k].item.get();
    if (id >= kItemIds) continue;
    guest::store_u16(base, out, static_cast<uint16_t>(id));
    guest::store_u8(base, out + 4, static_cast<uint8_t>(g));
    ctx.r3 = out;
    return;
  }
  ctx.r3 = 0;
}

// Offers item r4 with the value r5 to the scratch list at r3 ({u16 count,
// u16, u16 highest value, {u16 item, u16 value}...}): a value below the
// highest so far is ignored, a higher one becomes the highest, and an item
// not listed yet is appended. The list holds 359 entries; further items are
// dropped.
PPC_FUNC_IMPL(__imp__sub_826B9050) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t item = guest::r32(ctx.r4) & 0xFFFF, value = guest::r32(ctx.r5) & 0xFF;
  const uint32_t highest = guest::load_u16(base, list + 4);
  if (value < highest) return;
  if (value > highest) guest::store_u16(base, list + 4, static_cast<uint16_t>(value));
  const uint32_t count = guest::load_u16(base, list);
  const uint32_t listed = std::min(count, kScratchRoom);
  for (uint32_t i = 0; i < listed; ++i)
    if (guest::load_u16(base, list + 6 + 4 * i) == item) return;
  if (count >= kScratchRoom) return;
  guest::store_u16(base, list + 6 + 4 * count, static_cast<uint16_t>(item));
  guest::store_u16(base, list + 8 + 4 * count, static_cast<uint16_t>(value));
  guest::store_u16(base, list, static_cast<uint16_t>(count + 1));
}
