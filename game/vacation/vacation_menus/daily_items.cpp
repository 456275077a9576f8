// The other girls' daily item choice: each collects the items she likes most
// as candidates, one of the best is drawn, brought into her CharacterItemList
// when needed and used; and the weighted index draw of the same part of the
// game.
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kWeights = 0x823E6DB6;  // one byte per liking level
constexpr uint32_t kStateItems = 312;      // items 1-311 are offered by their state
// One girl can offer her 48 ordinary entries and items 1-311.
constexpr uint32_t kCandidateRoom = items::kOrdinaryEntries + kStateItems - 1;
constexpr uint32_t kListBytes = 6 + 4 * kCandidateRoom;

struct Candidate {
  be<uint16_t> item;
  be<uint16_t> weight;
};

void add_candidate(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t girl, uint32_t item,
                   uint32_t record) {
  const uint32_t like =
      item_flag(ctx, base, item, girl) ? 0 : guest::load_u8(base, record + 18 + girl);
  ctx.r3 = list;
  ctx.r4 = item;
  ctx.r5 = guest::load_u8(base, kWeights + like);
  sub_826B9050(ctx, base);
}

bool for_girl(uint8_t* base, uint32_t record, uint32_t girl) {
  return (guest::load_u16(base, record + 16) >> girl & 1) != 0;
}

}  // namespace

// Every girl but the current one picks one of her best-liked items and uses
// it.
PPC_FUNC_IMPL(__imp__sub_826BBAF8) {
  guest::Frame frame(ctx, base, 96 + kListBytes);
  const uint32_t list = frame.local(80);
  const uint32_t c = current_girl(ctx, base);
  for (uint32_t d = 0; d < kGirls; ++d) {
    if (d == c) continue;
    guest::store_u16(base, list, 0);
    guest::store_u16(base, list + 2, 0);
    guest::store_u16(base, list + 4, 0);
    for (uint32_t k = 0; k < items::kOrdinaryEntries; ++k) {
      const items::ItemEntry& e = items::entry(base, d, k);
      const bool offered =
          (!items::is_empty(e) && e.state == items::kHeld) || e.state == items::kWornOutfit;
      const uint32_t record = e.definition.get();
      if (!offered || record == 0) continue;
      if (guest::load_u16(base, record) == 2 && for_girl(base, record, d))
        add_candidate(ctx, base, list, d, e.id.get(), record);
    }
    for (uint32_t item = 1; item < kStateItems; ++item) {
      if (item_state(ctx, base, item, d) != 0) continue;
      const uint32_t record = items::definition_address(base, item);
      if (for_girl(base, record, d)) add_candidate(ctx, base, list, d, item, record);
    }
    ctx.r3 = list;
    sub_826B8E38(ctx, base);
    const uint32_t pick = guest::r32(ctx.r3) & 0xFFFF;
    if (pick == 0xFFFF) continue;
    ctx.r3 = d;
    ctx.r4 = pick;
    sub_826BBFE0(ctx, base);
    const int32_t entry = static_cast<int32_t>(guest::r32(ctx.r3));
    if (entry == -1) continue;
    ctx.r3 = static_cast<uint32_t>(entry);
    ctx.r4 = d;
    sub_82503940(ctx, base);
  }
}

// r3 = girl r3's list entry for item r4 (a kind below 7), placing the item
// there when her item state holds it; -1 when there is none.
PPC_FUNC_IMPL(__imp__sub_826BBFE0) {
  const uint32_t g = guest::r32(ctx.r3) & 0xFF, item = guest::r32(ctx.r4) & 0xFFFF;
  auto answer = [&](int32_t v) { ctx.r3 = guest::sign_extend(v); };
  if (g >= kGirls || item >= kItemIds) return answer(-1);
  for (uint32_t k = 0; k < items::kListEntries; ++k) {
    const items::ItemEntry& e = items::entry(base, g, k);
    if (e.id.get() == item && e.state < items::kFirstLockedState)
      return answer(static_cast<int32_t>(k));
  }
  if (item_state(ctx, base, item, g) != 0) return answer(-1);
  const int32_t placed = place_item(ctx, base, g, item);
  if (placed != -1) {
    ctx.r3 = item;
    ctx.r4 = g;
    sub_826CC018(ctx, base);
  }
  answer(placed);
}

// r3 = the item of one of the candidates of the top weight in list r3, drawn
// evenly; 0xFFFF when there is none.
PPC_FUNC_IMPL(__imp__sub_826B8E38) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t n = guest::load_u16(base, list), top = guest::load_u16(base, list + 4);
  auto candidate = [&](uint32_t i) { return guest::at<Candidate>(base, list + 6 + 4 * i); };
  uint32_t best = 0;
  for (uint32_t i = 0; i < n; ++i) best += candidate(i).weight.get() == top;
  if (best == 0) {
    ctx.r3 = 0xFFFF;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  // The generator's scaling can give `best` itself for its largest words:
  // that draw is taken as the last candidate.
  uint32_t r = std::min(draw_below(ctx, base, frame.local(80), best), best - 1);
  for (uint32_t i = 0; i < n; ++i) {
    if (candidate(i).weight.get() != top) continue;
    if (r-- == 0) {
      ctx.r3 = candidate(i).item.get();
      return;
    }
  }
}

// r3 = an index below the count r3 drawn by the weight bytes at r4; all-zero
// weights give an even draw, and a count of 0 gives 0.
PPC_FUNC_IMPL(__imp__sub_826BC678) {
  const uint32_t n = guest::r32(ctx.r3) & 0xFF, weights = guest::r32(ctx.r4);
  if (n == 0) {
    ctx.r3 = 0;
    return;
  }
  uint32_t total = 0;
  for (uint32_t i = 0; i < n; ++i) total += guest::load_u8(base, weights + i);
  guest::Frame frame(ctx, base, 112);
  const uint32_t r = draw_below(ctx, base, frame.local(80), total);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    sum += guest::load_u8(base, weights + i);
    if (r < sum) {
      ctx.r3 = i;
      return;
    }
  }
  sub_8273FA10(ctx, base);
  ctx.r3 = (guest::r32(ctx.r3) & 0xFF) % n;
}
