// Small services over the live GameStateBlock (0x83986D98) that the vacation
// screens and the minigame payouts share: the current girl's money word, the
// place code of the time slot, the per-girl event bit sets, the casino result
// bytes, the outfit collection check and the thinning of a girl's carried-over
// item pool. Main thread only.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "velra_pch.h"

using namespace velra::game;
using records::GameStateBlock;
using records::kGirlCount;

namespace {

using guest::r32;

constexpr uint32_t kFirstEventId = 34;  // bit 0 of a girl's event bits
constexpr uint32_t kLastEventId = kFirstEventId + 8 * sizeof(GameStateBlock::event_bits[0]) - 1;
static_assert(kLastEventId == 257);
constexpr uint16_t kNoEvent = 0xFFFF;
constexpr uint8_t kNoPlace = 255;
constexpr uint32_t kLastCollectionItem = 704;
constexpr int16_t kOutfitType = 2;

// The byte and bit of event id `id` in girl g's set, or nullptr for a girl
// above 8 or an id outside 34 to 257 (0xFFFF, none, among them).
uint8_t* event_byte(uint8_t* base, uint32_t girl, uint32_t id, uint8_t* bit) {
  if (girl >= kGirlCount || id < kFirstEventId || id > kLastEventId) return nullptr;
  const uint32_t k = id - kFirstEventId;
  *bit = static_cast<uint8_t>(1u << (k % 8));
  return &records::game_state(base).event_bits[girl][k / 8];
}

// The place code of selector 0 for girl g at time-of-day slot (0-3, 255
// before the first slot) on day `day`.
uint8_t girl_place_code(uint32_t girl, uint8_t slot, int32_t day) {
  switch (girl) {
    case 0:
    case 1:
    case 5:
    case 8: return slot == 2;
    case 2:
    case 7: return slot != 0;
    case 3: return day % 2 != 0 ? slot != 0 : slot == 2;
    case 4: return slot != 1;
    case 6: return 1;
    default: return kNoPlace;
  }
}

bool is_collection_item(const uint8_t* base, uint32_t id, uint32_t girl) {
  if (id >= 58 && id <= 60) return false;
  const uint32_t definition = items::definition_address(base, id);
  return guest::load_u16(base, definition) == static_cast<uint16_t>(kOutfitType) &&
         ((guest::load_u16(base, definition + offsetof(items::ItemDefinition, girl_mask)) >> girl) &
          1) != 0;
}

bool owns_item(uint8_t* base, uint32_t id, uint32_t girl) {
  return ((records::game_state(base).item_states[id].get() >> (2 * girl + 1)) & 1) != 0;
}

}  // namespace

// The current girl's money word: no arguments; r3 = its address in the
// block. With no girl current (254, 255) or a code that maps past the nine
// girls it is girl 0's word, so that a payout never lands outside the block.
// Callers store into the word directly; the add and set routines keep it
// within 0 to 99,999,999.
PPC_FUNC_IMPL(__imp__sub_826ED880) {
  const uint32_t girl = items::current_girl(base);
  const uint32_t slot = girl < kGirlCount ? girl : 0;
  ctx.r3 = records::state_field(offsetof(GameStateBlock, money)) + 4 * slot;
}

// Place code of the current time slot: r3 = selector (byte); r3 = 0 to 4, or
// 255 for none. Selector 0 answers by the current girl's schedule, 1 and 2
// give 2 and 3, 3 gives 4 in the second slot of a day. The slot is the time
// slot's remainder by 4 (255 for the -1 of a new game), the day its quotient.
PPC_FUNC_IMPL(__imp__sub_826ED8E8) {
  const uint32_t selector = r32(ctx.r3) & 0xFF;
  const int32_t value = records::game_state(base).time_slot;
  const uint8_t slot = static_cast<uint8_t>(value % 4);
  const int32_t day = value / 4;
  uint8_t code = kNoPlace;
  switch (selector) {
    case 0:
      sub_826CA8B0(ctx, base);
      code = girl_place_code(r32(ctx.r3), slot, day);
      break;
    case 1: code = 2; break;
    case 2: code = 3; break;
    case 3: code = slot == 1 ? 4 : kNoPlace; break;
    default: break;
  }
  ctx.r3 = code;
}

// Sets event bit r4 (id 34 to 257) of girl r3. The id 0xFFFF (none), other
// ids outside the set and girls above 8 change nothing: the bits of one girl
// end where the next girl's begin and the last set borders the history.
PPC_FUNC_IMPL(__imp__sub_826EDA88) {
  uint8_t bit = 0;
  if (uint8_t* byte = event_byte(base, items::girl_arg(ctx.r3), r32(ctx.r4) & 0xFFFF, &bit))
    *byte |= bit;
}

// Tests event bit r4 of girl r3: r3 = 1 when set; 0 for the id 0xFFFF and
// for any id or girl outside the sets.
PPC_FUNC_IMPL(__imp__sub_826EDAE8) {
  uint8_t bit = 0;
  const uint8_t* byte = event_byte(base, items::girl_arg(ctx.r3), r32(ctx.r4) & 0xFFFF, &bit);
  ctx.r3 = byte != nullptr && (*byte & bit) != 0 ? 1 : 0;
}

// Keeps a casino result: r3 = nine words A, r4 = nine words B; their low
// bytes go to the block's two result arrays (+12600, +12609).
PPC_FUNC_IMPL(__imp__sub_826EDB58) {
  GameStateBlock& s = records::game_state(base);
  const uint32_t a = r32(ctx.r3), b = r32(ctx.r4);
  for (uint32_t n = 0; n < kGirlCount; ++n) {
    s.casino_games[n] = static_cast<uint8_t>(guest::load_u32(base, a + 4 * n));
    s.casino_seats[n] = static_cast<uint8_t>(guest::load_u32(base, b + 4 * n));
  }
}

// Outfit collection check of girl r3: r3 = 1 once she owns every type-2 item
// (ids 1 to 704 but 58 to 60) whose girl mask names her, and then her
// collection byte keeps 0x10 so that later checks answer 1 at once; r3 = 0
// while one is missing. A girl above 8 has no profile: 0, nothing written.
PPC_FUNC_IMPL(__imp__sub_826EDBF8) {
  const uint32_t girl = items::girl_arg(ctx.r3);
  if (girl >= kGirlCount) {
    ctx.r3 = 0;
    return;
  }
  uint8_t& collection = records::girl_profile(base, girl).collection;
  if ((collection & records::kAllOutfitsOwned) != 0) {
    ctx.r3 = 1;
    return;
  }
  for (uint32_t id = 1; id <= kLastCollectionItem; ++id) {
    if (is_collection_item(base, id, girl) && !owns_item(base, id, girl)) {
      ctx.r3 = 0;
      return;
    }
  }
  collection |= records::kAllOutfitsOwned;
  ctx.r3 = 1;
}

// Thins a girl's carried-over item pool: r3 = the list (profile +22, 4-byte
// entries {u16 item, s8 chance, u8}, count byte at +220). From the last entry
// down, a chance of 4 or more keeps the entry and a negative one removes it,
// both without a draw; a chance 0 to 3 keeps it when the low two bits of one
// draw of the shared generator are below it. A removed entry takes the last
// entry's place, which has been looked at already. A count above the pool's
// 55 entries is taken as 55.
PPC_FUNC_IMPL(__imp__sub_826EDCD0) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t count_byte = list + 4 * records::kPoolEntries;
  const uint32_t stored = guest::load_u8(base, count_byte);
  uint32_t count = stored < records::kPoolEntries ? stored : records::kPoolEntries;
  for (uint32_t i = count; i-- > 0;) {
    const auto chance = static_cast<int8_t>(guest::load_u8(base, list + 4 * i + 2));
    bool keep = chance >= 4;
    if (chance >= 0 && chance < 4) {
      sub_8273FA10(ctx, base);
      keep = static_cast<int32_t>(r32(ctx.r3) & 3) < chance;
    }
    if (keep) continue;
    --count;
    if (i < count) guest::store_u32(base, list + 4 * i, guest::load_u32(base, list + 4 * count));
  }
  if (count != stored) guest::store_u8(base, count_byte, static_cast<uint8_t>(count));
}
