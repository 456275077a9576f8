// The new-game defaults of a GameStateBlock and the empty event-history
// record. The constant fields are rows (offset, width, count, value) that one
// loop writes; only what reads the image's tables or calls the profile
// initialiser, the outfit query and the clock has its own code. Runs on the
// main thread (game-flow start and save-buffer reset).
#include <span>

#include "core/items/items.h"
#include "vacation/vacation_records/camera_counts.h"
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_records/local_date_stamp.h"
#include "velra_pch.h"

using namespace velra::game;
using records::EventHistoryRecord;
using records::GameStateBlock;
using records::GirlProfile;
using records::HistoryCastEntry;
using records::kGirlCount;

namespace {

using guest::r32;

constexpr uint32_t kDefaultFloat = 0x821CE4A4;             // f32 of the two float fields
constexpr uint32_t kOutfitTable = items::kDefaultOutfits;  // u32 outfit id per girl
constexpr uint32_t kCollectionSeeds = 0x82B49344;          // u16 first type-17 item per girl
constexpr uint32_t kFirstSetItem = 628;                    // bit k of +296 stands for item 628 + k
constexpr uint32_t kSetItemBits = 63;

enum class Op : uint8_t {
  kStore,      // value
  kCopyImage,  // the word of the image at guest address value, bit for bit
  kAnd,        // the field AND value
};

// `count` consecutive fields of `width` bytes from `offset`.
struct FieldRow {
  uint32_t offset;
  uint8_t width;
  uint16_t count;
  uint32_t value;
  Op op = Op::kStore;
};

uint32_t load_width(const uint8_t* base, uint32_t address, uint8_t width) {
  switch (width) {
    case 1: return guest::load_u8(base, address);
    case 2: return guest::load_u16(base, address);
    default: return guest::load_u32(base, address);
  }
}

void store_width(uint8_t* base, uint32_t address, uint8_t width, uint32_t value) {
  switch (width) {
    case 1: guest::store_u8(base, address, static_cast<uint8_t>(value)); break;
    case 2: guest::store_u16(base, address, static_cast<uint16_t>(value)); break;
    default: guest::store_u32(base, address, value); break;
  }
}

// The one engine of the rows: every row's fields at `at` + offset.
void write_rows(uint8_t* base, uint32_t at, std::span<const FieldRow> rows) {
  for (const FieldRow& row : rows) {
    for (uint32_t i = 0; i < row.count; ++i) {
      const uint32_t address = at + row.offset + row.width * i;
      uint32_t value = row.value;
      if (row.op == Op::kCopyImage) value = load_width(base, row.value, row.width);
      if (row.op == Op::kAnd) value &= load_width(base, address, row.width);
      store_width(base, address, row.width, value);
    }
  }
}

#define BLOCK(field) static_cast<uint32_t>(offsetof(GameStateBlock, field))
#define PROFILE(field) static_cast<uint32_t>(offsetof(GirlProfile, field))

// The block's constant fields. The profile initialiser reads +12564, so the
// rows are written before the profiles.
constexpr FieldRow kBlockRows[] = {
    {BLOCK(word0), 4, 1, 1'079'700},
    {BLOCK(item_states), 4, records::kOwnershipWords, 0},
    {BLOCK(received_items), 2, 9 * 51, 0xFFFF},
    {BLOCK(repeat_count), 2, 1, 0},
    {BLOCK(time_slot2), 1, 1, 0xFF},
    {BLOCK(time_slot), 1, 1, 0xFF},
    {BLOCK(girl_code), 1, 1, records::kNoGirl},
    {BLOCK(kept_girl), 1, 1, records::kNoGirl},
    {BLOCK(greeting_girl), 1, kGirlCount, records::kNoGirl},
    {BLOCK(word12584), 4, 1, 0},
    {BLOCK(byte12588), 1, 1, 0},
    {BLOCK(bytes12591), 1, kGirlCount, 0},
    {BLOCK(casino_games), 1, 2 * kGirlCount, 0},
    {BLOCK(word12618), 2, 1, 0},
    {BLOCK(word12620), 2, 1, 0},
    {BLOCK(resume_kind), 1, 1, 0xFF},
    {BLOCK(play_time), 4, 1, 0},
    {BLOCK(slide_record_time), 4, 1, 999'999},
    {BLOCK(money), 4, kGirlCount, 300'000},
    {BLOCK(byte12652), 1, 1, 0},
    {BLOCK(appointments), 4, 3, 0},
    {BLOCK(visit_counters), 2, 1, 0},
    {BLOCK(visit_counters) + 2, 1, 1, 0},
    {BLOCK(flag_sets), 1, 40 * kGirlCount, 0},
    {BLOCK(event_bits), 1, 28 * kGirlCount, 0},
    {BLOCK(byte13778), 1, 1, 0},
    {BLOCK(byte13779), 1, 1, 0},
    {BLOCK(float13784), 4, 1, kDefaultFloat, Op::kCopyImage},
    {BLOCK(float13792), 4, 1, kDefaultFloat, Op::kCopyImage},
    {BLOCK(word13782), 2, 1, 50},
    {BLOCK(byte13780), 1, 1, 58},
    {BLOCK(byte13776), 1, 1, 9},
    {BLOCK(byte13777), 1, 1, 11},
    {BLOCK(byte13788), 1, 1, 3},
    {BLOCK(byte13789), 1, 1, 6},
    {BLOCK(award_set), 4, 1, 0},
    {BLOCK(award_set) + 4, 2, 1, 0},
    {BLOCK(byte13810), 1, 1, 0},
    {BLOCK(word13772), 4, 1, 0x7FFF, Op::kAnd},
};

// A profile's fields after the profile initialiser. The halfword at +304 is
// the upper quarter of the bundle bits.
constexpr FieldRow kProfileRows[] = {
    {PROFILE(activity), 1, 1, 0},   {PROFILE(received_count), 1, 1, 0},
    {PROFILE(collection), 1, 1, 0}, {PROFILE(flags289), 1, 1, 0},
    {PROFILE(own_wish), 2, 1, 0},   {PROFILE(bundle_bits), 2, 1, 0},
    {PROFILE(play_time), 4, 1, 0},
};

// An empty event-history record: no event, no partner, and two cast entries
// without a girl or items. The bytes +3 of the record and +17, +21, +25 of
// each cast entry are not written.
constexpr FieldRow kHistoryRows[] = {
    {offsetof(EventHistoryRecord, event_id), 2, 1, 0xFFFF},
    {offsetof(EventHistoryRecord, partner_code), 1, 1, 0xFF},
};
constexpr FieldRow kCastRows[] = {
    {0, 1, 1, 0xFF},    {1, 1, 1, 0},  {2, 2, 7, 0xFFFF},  {16, 1, 1, 0},
    {18, 2, 1, 0xFFFF}, {20, 1, 1, 0}, {22, 2, 1, 0xFFFF}, {24, 1, 1, 0},
};

#undef BLOCK
#undef PROFILE

void clear_history_record(uint8_t* base, uint32_t record) {
  write_rows(base, record, kHistoryRows);
  for (uint32_t e = 0; e < 2; ++e)
    write_rows(base, record + offsetof(EventHistoryRecord, cast) + sizeof(HistoryCastEntry) * e,
               kCastRows);
}

uint32_t block_field(uint32_t block, size_t offset) {
  return block + static_cast<uint32_t>(offset);
}

// The outfit girl g starts in: the image's default while the override word is
// set or when she wears none, else the one she wears.
uint32_t start_outfit(PPCContext& ctx, uint8_t* base, uint32_t g) {
  const uint32_t fallback = guest::load_u32(base, kOutfitTable + 4 * g);
  if (items::kDefaultOutfitOverride(base).get() != 0) return fallback;
  ctx.r3 = g;
  sub_82504A78(ctx, base);
  const uint32_t worn = r32(ctx.r3);
  return worn == 0xFFFFFFFFu ? fallback : worn;
}

// Girl g's first type-17 item as an index from item 628; outside 0 to 62 it
// is 0.
uint32_t set_item_index(const uint8_t* base, uint32_t g) {
  const uint32_t k = guest::load_u16(base, kCollectionSeeds + 2 * g) - kFirstSetItem;
  return k >= kSetItemBits ? 0 : k;
}

uint8_t definition_byte12(const uint8_t* base, uint32_t id) {
  return guest::load_u8(base, items::definition_address(base, id) + 12);
}

}  // namespace

// New-game defaults of a GameStateBlock: r3 = the block (the live block
// 0x83986D98 or the save buffer's copy). Every girl starts with 300,000, no
// play time and no girl current; the ownership words, flag sets and the
// history are cleared and the creation date is stamped. The type-17 bits of
// the profiles (+296) and the start outfits (+11724) always go to the live
// block, whatever block r3 names; the profile initialiser also sets the live
// block's +12589 to 255.
PPC_FUNC_IMPL(__imp__sub_826ED030) {
  const uint32_t block = r32(ctx.r3);
  write_rows(base, block, kBlockRows);
  for (uint32_t g = 0; g < kGirlCount; ++g) {
    const uint32_t counts = block_field(block, offsetof(GameStateBlock, type10_counts)) + 2 * g;
    for (uint32_t item : {vacation::kFirstCamera, vacation::kSecondCamera})
      guest::store_u8(base, counts + vacation::camera_count_index(item),
                      definition_byte12(base, item));
  }
  for (uint32_t g = 0; g < kGirlCount; ++g) {
    const uint32_t profile =
        block_field(block, offsetof(GameStateBlock, profiles)) + records::kGirlProfileSize * g;
    ctx.r3 = profile;
    ctx.r4 = g;
    sub_826B8F40(ctx, base);
    write_rows(base, profile, kProfileRows);
    records::girl_profile(base, g).type17_bits = uint64_t{1} << set_item_index(base, g);
  }
  for (uint32_t g = 0; g < kGirlCount; ++g) {
    records::game_state(base).start_outfits[g] = static_cast<uint16_t>(start_outfit(ctx, base, g));
    guest::store_u8(base, block_field(block, offsetof(GameStateBlock, chosen_entry)) + g,
                    static_cast<uint8_t>(set_item_index(base, g)));
  }
  const uint32_t history = block_field(block, offsetof(GameStateBlock, event_history));
  for (uint32_t n = 0; n < records::kEventHistory; ++n)
    clear_history_record(base, history + sizeof(EventHistoryRecord) * n);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t now = frame.local(0x50);
  ctx.r3 = now;
  sub_82781F18(ctx, base);
  vacation::store_local_date(ctx, base, now,
                             block_field(block, offsetof(GameStateBlock, start_time)));
}

// Empty event-history record: r3 = the 56-byte record. Writes the empty
// values only; the unused bytes keep what they held.
PPC_FUNC_IMPL(__imp__sub_826ECF98) { clear_history_record(base, r32(ctx.r3)); }
