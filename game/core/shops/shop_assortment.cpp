// Daily assortments of the shops: random draws from the current girl's shop
// ranges, from item sets she has not completed and from fixed id ranges, plus
// fixed lists, event items and the two special items of shop 0. A slot is put
// on sale while items with stock remain to be placed, else recorded through
// the sale routine (which takes a unit of stock and shows it sold out).
#include <functional>
#include <vector>

#include "core/shops/shops.h"

namespace velra::game::shops {
namespace {

using items::kEmptyId;

constexpr uint32_t kEventItemWords = 0x82E71C08;
constexpr uint32_t kShop1Page1 = 0x823BD160;
constexpr uint32_t kShop2Page1 = 0x823BD190;
constexpr uint32_t kShop3Items = 0x82BF5C88;
constexpr uint32_t kShop3Pairs = 0x82BF5CC4;
constexpr uint32_t kShop3Size = 0x82BF5D00;
constexpr uint32_t kShop3Toggle = 0x8398491C;

void on_sale(uint8_t* base, uint32_t shop, uint32_t page, uint32_t position, uint32_t id,
             int16_t count) {
  write_slot(base, slot(base, shop, page, position), id, 0, count);
}
void record(PPCContext& ctx, uint8_t* base, uint32_t shop, uint32_t page, uint32_t position,
            uint32_t id) {
  ctx.r3 = shop;
  ctx.r4 = position;
  ctx.r5 = id;
  ctx.r6 = 1;
  ctx.r7 = 0;
  ctx.r8 = page;
  sub_82505618(ctx, base);
}

// One block of drawn positions. `candidates` are the ids a draw can give
// (duplicates allowed), `draw` draws one of them (or an id to reject), A the
// number of items with stock still to be put on sale. `chosen` holds the ids
// the repeat check covers. The candidates let the block see when no
// acceptable id is left: then the slot is recorded (no stock left to find)
// or, with no unchosen id at all, emptied, instead of drawing for ever.
struct Block {
  uint32_t shop, page;
  std::vector<uint32_t>& chosen;
  std::vector<uint32_t> candidates;
  std::function<uint32_t()> draw;
  std::function<bool(uint32_t)> rejected = [](uint32_t) { return false; };
};

bool is_chosen(const std::vector<uint32_t>& chosen, uint32_t id) {
  for (uint32_t c : chosen)
    if (c == id) return true;
  return false;
}

void draw_block(PPCContext& ctx, uint8_t* base, Block& b, uint32_t first, uint32_t last,
                int32_t available) {
  for (uint32_t position = first; position <= last; ++position) {
    auto acceptable = [&](uint32_t id, bool need_stock) {
      return !b.rejected(id) && !is_chosen(b.chosen, id) && (!need_stock || stock(base, id) != 0);
    };
    bool any_free = false, any_stock = false;
    for (uint32_t id : b.candidates) {
      any_free |= acceptable(id, false);
      any_stock |= acceptable(id, true);
    }
    if (!any_free) {
      items::empty_entry(slot(base, b.shop, b.page, position));
      continue;
    }
    if (!any_stock) available = 0;
    // A generator that keeps giving rejected ids (an unseeded one gives the
    // same value for ever) must not hold the shop up: after kDrawLimit draws
    // the first acceptable candidate is taken.
    const bool need_stock = available != 0;
    uint32_t id = b.draw();
    for (uint32_t draws = 1; !acceptable(id, need_stock); ++draws) {
      if (draws == kDrawLimit) {
        for (uint32_t c : b.candidates) {
          if (acceptable(c, need_stock)) {
            id = c;
            break;
          }
        }
        break;
      }
      id = b.draw();
    }
    b.chosen.push_back(id);
    if (available != 0) {
      on_sale(base, b.shop, b.page, position, id, 3);
      --available;
    } else {
      record(ctx, base, b.shop, b.page, position, id);
    }
  }
}

// A block over the ids first..first + n - 1 drawn as first + random(n).
void range_block(PPCContext& ctx, uint8_t* base, uint32_t shop, uint32_t page,
                 std::vector<uint32_t>& chosen, uint32_t first_id, int32_t n, uint32_t first,
                 uint32_t last) {
  Block b{shop, page, chosen, {}, [&] { return first_id + random_below(ctx, base, n); }};
  int32_t available = 0;
  for (int32_t i = 0; i < n; ++i) {
    b.candidates.push_back(first_id + i);
    available += stock(base, first_id + i) > 0;
  }
  draw_block(ctx, base, b, first, last, available);
}

bool set_item_obtained(const uint8_t* base, uint32_t girl, uint32_t id) {
  return ((set_bits(base, girl) >> (id - kFirstSetItem)) & 1) != 0;
}

bool bit_set(uint32_t value, uint32_t bit) { return bit < 32 && ((value >> bit) & 1) != 0; }

}  // namespace
}  // namespace velra::game::shops

using namespace velra::game;
using namespace velra::game::items;
using namespace velra::game::shops;

// Rebuilds shop r3 (0 to 2) and returns 1; -1 for any other shop.
PPC_FUNC_IMPL(__imp__sub_82506938) {
  switch (r32(ctx.r3) & 0xFFFF) {
    case 0: sub_82505AA8(ctx, base); break;
    case 1: sub_82506230(ctx, base); break;
    case 2: sub_82506788(ctx, base); break;
    default: ctx.r3 = sign_extend(-1); return;
  }
  ctx.r3 = 1;
}

// Shop 0: the girl's shop ranges, her unfinished item sets, event items and
// the items 603 to 624, 626 and 625. Nothing is built while no girl is current.
PPC_FUNC_IMPL(__imp__sub_82505AA8) {
  const uint32_t girl = current_girl(base);
  if (girl >= kGirlCount) return;

  // Page 0: draws over the girl's shop ranges.
  {
    std::vector<uint32_t> chosen;
    Block b{0, 0, chosen, {}, nullptr};
    int32_t available = 0;
    for (uint32_t k = 0; k < 12; ++k) {
      const ItemRange& r = range(base, girl, k);
      if (r.shop.get() == 0 || r.count.get() <= 0) continue;
      for (int32_t i = 0; i < r.count.get(); ++i) {
        const uint32_t id = static_cast<uint32_t>(r.first.get() + i) & 0xFFFF;
        b.candidates.push_back(id);
        available += stock(base, id) > 0;
      }
    }
    const int32_t total = static_cast<int32_t>(b.candidates.size());
    b.draw = [&] {
      ctx.r3 = random_below(ctx, base, total);
      sub_825058D0(ctx, base);
      return r32(ctx.r3) & 0xFFFF;
    };
    draw_block(ctx, base, b, 0, 11, available > 12 ? 12 : available);
  }

  // Page 1: two of the set whose index matches the time of day, one of each other.
  {
    const int8_t time = kTimeSlot(base);
    const uint32_t t = time < 20 ? 0 : time < 40 ? 1 : 2;
    uint32_t position = 0;
    auto place = [&](uint32_t id) {
      if (set_item_obtained(base, girl, id)) {
        record(ctx, base, 0, 1, position, id);
      } else {
        on_sale(base, 0, 1, position, id, 3);
      }
      ++position;
    };
    for (uint32_t a = 0; a < 3; ++a) {
      for (uint32_t b = 0; b < 3; ++b) {
        ctx.r3 = a;
        ctx.r4 = b;
        sub_825059A8(ctx, base);
        const uint32_t id = r32(ctx.r3);
        place(id);
        if (b != t) continue;
        ctx.r3 = a;
        ctx.r4 = b;
        sub_825059A8(ctx, base);
        uint32_t second = r32(ctx.r3);
        const uint32_t set_first = kFirstSetItem + 7 * (3 * a + b);
        for (uint32_t draws = 0; second == id; ++draws) {
          // A generator stuck on the first pick takes the set's next item.
          second = draws == kDrawLimit ? set_first + (id - set_first + 1) % 7
                                       : set_first + random_below(ctx, base, 7);
        }
        place(second);
      }
    }
  }

  // Page 2: event items, draws over 603..624 and the two special items.
  {
    const uint8_t events = guest::load_u8(base, profile_field(kEventItemBits, girl));
    uint32_t placed = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t w = guest::load_u32(base, kEventItemWords + 4 * i);
      if (w != 0 && !bit_set(events, w - 1)) on_sale(base, 0, 2, placed++, 691 + i, 1);
    }
    auto excluded = [](uint32_t id) { return id == 608 || id == 611 || id == 619 || id == 624; };
    std::vector<uint32_t> chosen;
    Block b{0, 2, chosen, {}, [&] { return 603 + random_below(ctx, base, 22); }, excluded};
    int32_t available = 0;
    for (uint32_t id = 603; id <= 624; ++id) {
      b.candidates.push_back(id);
      if (!excluded(id)) available += stock(base, id) > 0;
    }
    if (placed <= 9) draw_block(ctx, base, b, placed, 9, available);

    ctx.r3 = 626;
    sub_82504EA8(ctx, base);
    if (r32(ctx.r3) < 99) {
      on_sale(base, 0, 2, 10, 626, 3);
    } else {
      record(ctx, base, 0, 2, 10, 626);
    }
    ctx.r3 = 625;
    ctx.r4 = girl;
    sub_82505858(ctx, base);
    if (r32(ctx.r3) == 0) {
      on_sale(base, 0, 2, 11, 625, 3);
    } else {
      record(ctx, base, 0, 2, 11, 625);
    }
  }
}

// Shop 1: four drawn blocks on page 0, the fixed list of 12 on page 1.
PPC_FUNC_IMPL(__imp__sub_82506230) {
  std::vector<uint32_t> chosen;
  range_block(ctx, base, 1, 0, chosen, 366, 80, 0, 4);
  range_block(ctx, base, 1, 0, chosen, 330, 36, 5, 7);
  range_block(ctx, base, 1, 0, chosen, 446, 42, 8, 9);
  range_block(ctx, base, 1, 0, chosen, 312, 18, 10, 11);
  for (uint32_t p = 0; p < 12; ++p) {
    const uint32_t id = guest::load_u32(base, kShop1Page1 + 4 * p);
    if (stock(base, id) != 0) {
      on_sale(base, 1, 1, p, id, 3);
    } else {
      record(ctx, base, 1, 1, p, id);
    }
  }
}

// Shop 2: one drawn block over 504..602 on page 0, the fixed list of 10 on page 1.
PPC_FUNC_IMPL(__imp__sub_82506788) {
  std::vector<uint32_t> chosen;
  range_block(ctx, base, 2, 0, chosen, 504, 99, 0, 11);
  for (uint32_t p = 0; p < 10; ++p) {
    on_sale(base, 2, 1, p, guest::load_u32(base, kShop2Page1 + 4 * p) & 0xFFFF, 3);
  }
}

// Shop 3: the bundle items and one of two alternating pairs, sold out when the
// current girl has them already. Nothing is built while no girl is current.
PPC_FUNC_IMPL(__imp__sub_82505288) {
  const uint32_t girl = current_girl(base);
  if (girl >= kGirlCount) return;
  for (uint32_t page = 0; page < 2; ++page) {
    for (uint32_t p = 0; p < kSlots; ++p) empty_entry(slot(base, 3, page, p));
  }
  const uint16_t bundles = guest::load_u16(base, profile_field(kBundleItemBits, girl));
  for (uint32_t p = 0; p < 10; ++p) {
    const uint32_t id = guest::load_u32(base, kShop3Items + 4 * p) & 0xFFFF;
    const bool owned = id >= 696 && bit_set(bundles, id - 696);
    write_slot(base, slot(base, 3, 0, p), id, owned ? 1 : 0, owned ? 0 : 1);
  }
  const uint8_t events = guest::load_u8(base, profile_field(kEventItemBits, girl));
  const bool first_pair = (guest::load_u32(base, kShop3Toggle) & 1) != 0;
  const uint32_t pair[2] = {first_pair ? 0u : 2u, first_pair ? 1u : 3u};
  const uint32_t bits[2] = {first_pair ? 3u : 1u, first_pair ? 2u : 4u};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t id = guest::load_u32(base, kShop3Pairs + 4 * pair[i]) & 0xFFFF;
    const bool owned = bit_set(events, bits[i] - 1);
    write_slot(base, slot(base, 3, 0, 10 + i), id, owned ? 1 : 0, owned ? 0 : 1);
  }
  guest::store_u32(base, kShop3Size, 12);
  guest::store_u32(base, kShop3Toggle, guest::load_u32(base, kShop3Toggle) ^ 1);
}
