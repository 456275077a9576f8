// The start of a new vacation: all nine girls' records return to their
// new-game state and each girl's delivery candidates are listed afresh.
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_menus/item_deliveries.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kOwnItems = 312;      // items 0-311 are candidates by their definition
constexpr uint32_t kSharedItems = 624;   // items 312-623 are candidates for everybody
constexpr uint16_t kEveryGirl = 0xFFFF;  // girl mask of an item for every girl

bool shared_candidate(uint32_t i) {
  if (i < kOwnItems || i >= kSharedItems) return false;
  return !(i >= 500 && i <= 503) && i != 608 && i != 611 && i != 619;
}

}  // namespace

// New vacation: resets the nine girl records (the current girl loses her
// partner) and rebuilds their candidate lists: items below 312 meant for
// every girl that she likes at 1, and items 312 to 623 but for a few.
PPC_FUNC_IMPL(__imp__sub_826B90E0) {
  const uint32_t c = items::current_girl(base);
  for (uint32_t g = 0; g < kGirls; ++g) {
    ctx.r3 = profile_address(g);
    ctx.r4 = g;
    sub_826B8F40(ctx, base);
    guest::store_u16(base, kCandidateLists + kCandidateListSize * g, 0);
    if (g == c) profile(base, g).partner = kNoGirl;
  }
  for (uint32_t g = 0; g < kGirls; ++g) {
    const uint32_t list = kCandidateLists + kCandidateListSize * g;
    uint32_t count = 0;
    for (uint32_t i = 0; i < kItemIds; ++i) {
      bool candidate = shared_candidate(i);
      if (i < kOwnItems) {
        const uint32_t definition = items::definition_address(base, i);
        candidate = guest::load_u16(base, definition + 16) == kEveryGirl &&
                    guest::load_u8(base, definition + 18 + g) == 1;
      }
      if (!candidate || count >= kItemIds) continue;
      guest::store_u16(base, list + 2 + 2 * count, static_cast<uint16_t>(i));
      guest::store_u16(base, list, static_cast<uint16_t>(++count));
    }
  }
}
