// Where the girls spend a time slot. Each call rebuilds a roster of the
// fourteen places with the number of girls each takes in this slot, orders
// the girls other than the current girl and her partner at random, keeps
// couples together at one of places 0 to 3, spreads the single girls over the
// open places, makes sure one of places 0 to 3 ends with a pair, writes the
// place bytes and pairs two girls left alone together at one of places 0
// to 3. Nothing survives a call but the place and partner bytes, the pass
// counter word and the state of the shared generator.
#include <spdlog/logger.h>

#include <algorithm>

#include "orun/logging.h"
#include "vacation/vacation_menus/day_parts.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr guest::Global<be<uint32_t>> kPassCounter{0x83DC8C98};
constexpr uint32_t kPlaces = 14, kNight = 11, kSlots = 9;
constexpr uint32_t kGroupApart = 3;  // group bytes above this stay at place 11
constexpr uint32_t kFrameSize = 400;

// One place of the roster: the listed girls in the order they came and the
// number of girls the place takes in this slot (0 = closed).
struct RosterPlace {
  uint32_t count = 0;
  uint8_t girls[kSlots];
  uint32_t capacity = 0;

  RosterPlace() { std::fill(std::begin(girls), std::end(girls), kNoGirl); }
  uint32_t room() const { return (capacity - count) & 0xFF; }
  void append(uint32_t g) {
    if (g < kGirls && count < kSlots) girls[count++] = static_cast<uint8_t>(g);
  }
  uint32_t take_last() {
    if (count == 0) return kNoGirl;
    const uint32_t g = girls[--count];
    girls[count] = kNoGirl;
    return g;
  }
};

class Placement {
 public:
  Placement(PPCContext& ctx, uint8_t* base, uint32_t bound)
      : ctx_(ctx), base_(base), bound_(bound) {}

  void run();

 private:
  uint32_t below(uint32_t n) { return draw_below(ctx_, base_, bound_, n); }
  uint32_t up_to(uint32_t n) {
    guest::store_u32(base_, bound_, n);
    ctx_.r3 = bound_;
    sub_8273FAB8(ctx_, base_);
    return guest::r32(ctx_.r3);
  }
  // The (r + 1)-th of the places first..last that `fits` accepts, r drawn
  // below their number; `none` when no place fits.
  template <typename Fits>
  uint32_t pick(uint32_t first, uint32_t last, uint32_t none, Fits fits) {
    uint32_t m = 0;
    for (uint32_t k = first; k <= last; ++k) m += fits(roster_[k]);
    if (m == 0) return none;
    // The scaled draw can round up to m itself: that is the last place.
    const uint32_t r = std::min(below(m), m - 1);
    for (uint32_t k = first, seen = 0; k <= last; ++k)
      if (fits(roster_[k]) && seen++ == r) return k;
    return none;
  }
  uint32_t capacity(uint32_t place) const;
  void order_girls();
  void place_girls();
  void ensure_pair();
  void fill_first_place();
  void write_places();

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t bound_;
  RosterPlace roster_[kPlaces];
  uint8_t order_[kSlots];
  uint32_t c_ = kNoGirl, pc_ = kNoGirl;
  bool bonus_ = false;
};

uint32_t Placement::capacity(uint32_t place) const {
  if (place == 5) return 1;
  if (place != 4) return 2;
  const int32_t day = std::max(time_slot(base_) / 4, 0);
  const uint32_t takes = day == 0 ? 1 : day <= 4 ? 2 : 3;
  return takes - (pc_ != kNoGirl ? 1 : 0);
}

void Placement::order_girls() {
  std::fill(std::begin(order_), std::end(order_), kNoGirl);
  for (uint32_t g = 0; g < kGirls; ++g) {
    if (g == c_ || g == pc_) continue;
    uint32_t at = 0;
    do at = below(kSlots);
    while (at >= kSlots || order_[at] != kNoGirl);
    order_[at] = static_cast<uint8_t>(g);
  }
}

void Placement::place_girls() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    const uint32_t g = order_[i];
    if (g == kNoGirl) continue;
    order_[i] = kNoGirl;
    if (profile(base_, g).status > kGroupApart) {
      roster_[kNight].append(g);
      continue;
    }
    const uint32_t p = profile(base_, g).partner;
    if (p != kNoGirl) {
      uint32_t k = pick(0, 3, kPlaces, [](const RosterPlace& r) { return r.room() >= 2; });
      if (k == kPlaces) k = roster_[4].room() >= 2 ? 4 : kNight;
      roster_[k].append(g);
      roster_[k].append(p);
      for (uint32_t j = i; j < kSlots; ++j)
        if (order_[j] == p) {
          order_[j] = kNoGirl;
          break;
        }
      continue;
    }
    if (roster_[4].count == 0 && roster_[4].capacity != 0) {
      roster_[4].append(g);
      continue;
    }
    const uint32_t k =
        pick(0, 10, kNight, [](const RosterPlace& r) { return r.capacity != r.count; });
    roster_[k].append(g);
  }
}

// The scheduled event of slot 2 wants its pair at place 0: the last girls
// sent to place 11 go there.
void Placement::fill_first_place() {
  if (!bonus_ || roster_[0].count == 2) return;
  ORUN_LOG_LIMITED_AT(orun::GetCategoryLogger("guest"), spdlog::level::info,
                      "vacation placement: place 0 holds {} girls", roster_[0].count);
  if (roster_[0].count >= 2) return;
  for (uint32_t n = 2 - roster_[0].count; n > 0; --n) {
    const uint32_t g = roster_[kNight].take_last();
    if (g < kGirls) roster_[0].append(g);
  }
}

void Placement::ensure_pair() {
  bool two = false;
  uint32_t caps = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    two = two || roster_[k].count == 2;
    caps += roster_[k].capacity;
  }
  if (two || (caps & 0xFF) == 0) return fill_first_place();

  uint32_t p0 = 4;
  for (uint32_t k = 0; k < 4 && p0 == 4; ++k)
    if (roster_[k].count != 0) p0 = k;
  while (p0 == 4) {
    kPassCounter(base_) = kPassCounter(base_) + 1;
    const uint32_t k = below(4);
    if (k < 4 && roster_[k].capacity != roster_[k].count) p0 = k;
  }
  RosterPlace& target = roster_[p0];
  uint32_t need = target.count == 0 ? 2 : 1;
  // Each pass takes the last girl of places 5 down to 0. A pass that finds
  // nobody to take would repeat for ever: the balancing ends there.
  for (uint32_t pass = 1; need > 0; ++pass) {
    kPassCounter(base_) = pass;
    bool took = false;
    for (uint32_t k = 6; k-- > 0 && need > 0;) {
      RosterPlace& from = roster_[k];
      if (k == p0 || from.count == 0) continue;
      if (k == 4 && pc_ == kNoGirl && from.count <= 1) continue;
      const uint32_t g = from.take_last();
      took = true;
      if (g == kNoGirl) continue;
      if (g < kGirls && target.count < kSlots) target.append(g);
      --need;
    }
    if (!took) break;
  }
}

void Placement::write_places() {
  for (uint32_t k = 0; k <= kNight; ++k) {
    const RosterPlace r = roster_[k];
    for (uint32_t i = 0; i < r.count; ++i)
      profile(base_, r.girls[i]).location = static_cast<uint8_t>(k);
    if (k <= 3 && r.count == 2 && profile(base_, r.girls[0]).partner != r.girls[1]) {
      ctx_.r3 = r.girls[0];
      ctx_.r4 = r.girls[1];
      sub_826B9BD8(ctx_, base_);
    }
  }
}

void Placement::run() {
  c_ = current_girl(ctx_, base_);
  pc_ = current_partner(ctx_, base_);
  for (uint32_t k = 0; k < kPlaces; ++k) {
    roster_[k] = RosterPlace{};
    ctx_.r3 = k;
    sub_826BC3F0(ctx_, base_);
    if (guest::r32(ctx_.r3) != 0) roster_[k].capacity = capacity(k);
  }
  const int32_t part = part_of_day(base_);
  bonus_ = event_pending(ctx_, base_, 2, 1) && part == 2;
  const uint32_t n = 2 - (bonus_ ? 1 : 0) + (part == 1 ? 1 : 0);
  const uint32_t closed = (bonus_ ? 1 : 0) + up_to(n);
  if (closed < kPlaces) roster_[closed].capacity = 0;
  order_girls();
  place_girls();
  ensure_pair();
  write_places();
}

}  // namespace

// r3 = 1 when place r3 is open in the current time slot. While the event of
// slot 2 is still to come only place 0 opens, and only in slot 2. Place 5
// opens on an even random word (drawn in every part of the day).
PPC_FUNC_IMPL(__imp__sub_826BC3F0) {
  const uint32_t p = guest::r32(ctx.r3) & 0xFF;
  const bool event = event_pending(ctx, base, 2, 1);
  const int32_t slot = time_slot(base);
  if (event) {
    ctx.r3 = p == 0 && slot == 2;
    return;
  }
  const int32_t part = slot % 4;
  bool open = false;
  switch (p) {
    case 0:
    case 1:
    case 2:
    case 4: open = part != 3; break;
    case 3: open = part == 1; break;
    case 5: {
      sub_8273FA10(ctx, base);
      open = (guest::r32(ctx.r3) & 1) == 0 && part != 3;
      break;
    }
    case 11: open = true; break;
    default: break;
  }
  ctx.r3 = open;
}

// Places the girls for the current time slot (see above).
PPC_FUNC_IMPL(__imp__sub_826B9290) {
  guest::Frame frame(ctx, base, kFrameSize);
  Placement placement(ctx, base, frame.local(80));
  placement.run();
}
