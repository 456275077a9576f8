// The vacation mode's game state (GameStateBlock, 13,816 bytes at one fixed
// guest address) and the nine per-girl GirlProfile records inside it. The save
// copies the block as bytes; the vacation code, the item and shop services and
// the minigame payouts read and write its fields through these records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::records {

using guest::be;

constexpr uint32_t kGameStateBlock = 0x83986D98;
constexpr uint32_t kGameStateSize = 13816;
constexpr uint32_t kGirlCount = 9;             // girls 0-8
constexpr uint8_t kNoGirl = 254;               // a girl byte of 9 or more reads as none
constexpr uint8_t kCurrentGirlArgument = 255;  // "the current girl" where a routine takes it
constexpr uint32_t kItemIds = 794;             // one item-state word per item id

// One entry of a girl's delivery queue.
struct PendingGift {
  be<uint16_t> item;
  be<uint16_t> filler;  // 0xFFFF
};

// One entry of a girl's item pool (also the carried-over entry list).
struct ReceivedItem {
  be<uint16_t> item;
  uint8_t marker;  // 0xFF = new
  uint8_t extra;
};

// One of the three item-point entries.
struct ItemPoints {
  be<uint16_t> item;
  uint8_t points;
  uint8_t pad;
};

// Girl g's record at GameStateBlock +4800 + 312 x g.
struct GirlProfile {
  PendingGift pending[5];     // +0 delivery queue
  uint8_t pending_count;      // +20 queue count
  uint8_t pending_second;     // +21 deliveries still to take
  ReceivedItem received[55];  // +22 item pool
  uint8_t received_count;     // +242 item-pool count
  uint8_t pad243;
  be<uint16_t> word244;    // +244 pending delivery item (0xFFFF none)
  be<uint16_t> word246;    // +246 its value
  be<uint32_t> play_time;  // +248 her play time in ticks of 166,666 x 100 ns
  be<uint16_t> own_wish;   // +252 vacation counter (stops at 32766); not 0 enables her own wish
  uint8_t byte254;         // +254 total place points
  uint8_t pad255;
  be<uint16_t> word256;  // +256 three item-point entries {u16 item, u8 points, u8}
  uint8_t byte258;
  uint8_t pad259;
  be<uint16_t> word260;
  uint8_t byte262;
  uint8_t pad263;
  be<uint16_t> word264;
  uint8_t byte266;
  uint8_t pad267;
  uint8_t item_slot;  // +268 s8 pending item action: entry of her item list, -1 none
  uint8_t location;   // +269 place 0-13, 14 = none
  uint8_t partner;    // +270 0-8, 254 = none
  uint8_t level;      // +271 relation level 0-9
  uint8_t byte272;    // +272 s8 mood counter
  uint8_t byte273;    // +273 mood mark 0-2 (opening mark of the received-items messages)
  uint8_t byte274;    // +274 class-13 value
  uint8_t flags;      // +275 talk byte: bits 6-7 talk count, 0x20 delivery handed over, 0x10 talked
  uint8_t alt_outfit;   // +276 night byte: while set, outfits 55-57 show as 58-60
  uint8_t relation[9];  // +277 relation[a] of girl b's record is a's relation towards b, 0-100
  uint8_t activity;     // +286
  uint8_t status;       // +287 group byte: the night choice 0-3; 4 or more stays at place 11
  uint8_t collection;   // +288 collection bits
  uint8_t flags289;     // +289 flag byte (bit 7)
  uint8_t pad290[6];
  be<uint64_t> type17_bits;  // +296 type-17 collection bits
  be<uint64_t> bundle_bits;  // +304
};
static_assert(sizeof(GirlProfile) == 312);
static_assert(offsetof(GirlProfile, received_count) == 242);
static_assert(offsetof(GirlProfile, play_time) == 248);
static_assert(offsetof(GirlProfile, own_wish) == 252);
static_assert(offsetof(GirlProfile, item_slot) == 268);
static_assert(offsetof(GirlProfile, relation) == 277);
static_assert(offsetof(GirlProfile, status) == 287);
static_assert(offsetof(GirlProfile, flags289) == 289);
static_assert(offsetof(GirlProfile, type17_bits) == 296);

static_assert(offsetof(GirlProfile, activity) == 286);
static_assert(offsetof(GirlProfile, collection) == 288);
static_assert(offsetof(GirlProfile, bundle_bits) == 304);

constexpr uint32_t kPoolEntries = 55;       // capacity of the item pool at +22
constexpr uint8_t kAllOutfitsOwned = 0x10;  // collection byte: every type-2 item of hers owned
constexpr uint8_t kMetFlag = 0x10;          // talk byte: talked / met in an activity
constexpr uint8_t kGiftFlag = 0x20;         // talk byte: delivery handed over / received a gift

// One of the two appointment records.
struct Appointment {
  uint8_t done;
  uint8_t slot;
  uint8_t bytes[3];
  uint8_t value;
};
static_assert(sizeof(Appointment) == 6);

// One girl of a recorded event: her code, her asset slot, her outfit, her
// model items and her three item-point entries as they were.
struct HistoryCastEntry {
  uint8_t code;                 // +0 character code, 0xFF none
  uint8_t asset_slot;           // +1
  be<uint16_t> outfit;          // +2 first item of kind 2, 0xFFFF none
  be<uint16_t> model_items[5];  // +4 0xFFFF none
  be<uint16_t> item_points[6];  // +14 GirlProfile +256..+267 as halfwords
};
static_assert(sizeof(HistoryCastEntry) == 26);
constexpr uint32_t kHistoryModelItems = 5;

// One recorded vacation event; the block keeps the nine latest.
struct EventHistoryRecord {
  be<uint16_t> event_id;  // +0 0xFFFF empty
  uint8_t partner_code;   // +2 code of the fixed partner, 0xFF empty
  uint8_t byte3;
  HistoryCastEntry cast[2];  // +4, +30
};
static_assert(sizeof(EventHistoryRecord) == 56);
constexpr uint32_t kEventHistory = 9;

// One girl's item-list entry as the save keeps it: record 51 g + e is entry e
// of girl g's list. The entry's model slots and its definition pointer are
// not kept; the unpacking restores them.
struct PackedItemRecord {
  be<uint16_t> id;         // +0 entry +0, 0xFFFF empty
  be<int16_t> count;       // +2 entry +12
  uint8_t state;           // +4 entry +4
  uint8_t order;           // +5 entry +5
  be<uint16_t> use_value;  // +6 entry +6
};
static_assert(sizeof(PackedItemRecord) == 8);

// One entry of the 180-entry item table in front of the girls' lists as the
// save keeps it.
struct PackedTableRecord {
  be<uint16_t> id;    // +0 entry +0
  be<int16_t> count;  // +2 entry +12
  uint8_t state;      // +4 entry +4
  uint8_t pad5;
};
static_assert(sizeof(PackedTableRecord) == 6);

constexpr uint32_t kPackedItemRecords = 459;  // nine lists of 51 entries
constexpr uint32_t kPackedTableRecords = 180;
constexpr uint32_t kStockBytes = 794;      // one shop-stock byte per item id
constexpr uint32_t kOwnershipWords = 795;  // the new game clears one word past the item ids

struct GameStateBlock {
  be<uint32_t> word0;              // +0 format word, 1,079,700 for a new game
  be<uint32_t> money[kGirlCount];  // +4 money of girl g, 0 to 99,999,999
  be<uint32_t> play_time;          // +40 total play time in ticks of 166,666 x 100 ns
  PackedItemRecord packed_items[kPackedItemRecords];    // +44 the girls' lists at the last save
  PackedTableRecord packed_table[kPackedTableRecords];  // +3716 the item table at the last save
  uint8_t pad4796[4];
  GirlProfile profiles[kGirlCount];             // +4800
  be<uint32_t> item_states[kItemIds];           // +7608 bit 2g seen, bit 2g + 1 owned
  be<uint32_t> item_state_spare;                // +10784 past the last item id
  uint8_t type10_counts[kGirlCount][2];         // +10788
  be<uint16_t> received_items[kGirlCount][51];  // +10806 0xFFFF ends a list
  be<uint16_t> start_outfits[kGirlCount];       // +11724 outfit worn at the start of a new game
  uint8_t stock_copy[kStockBytes];              // +11742 shop stock at the last save
  uint8_t pad12536[12559 - 12536];
  int8_t time_slot;    // +12559 day = slot / 4, time of day = slot % 4 (3 = night); 255 none
  uint8_t time_slot2;  // +12560
  uint8_t girl_code;   // +12561 current-girl code: 255 none, 254 special, 0-24 a character
  uint8_t kept_girl;   // +12562 girl kept from before
  uint8_t pad12563;
  be<uint16_t> repeat_count;          // +12564 stops at 32766
  uint8_t event_done[kGirlCount];     // +12566
  uint8_t greeting_girl[kGirlCount];  // +12575 a girl named in girl g's greeting, 254 none
  be<uint32_t> word12584;             // +12584 place-visit flags of place codes 0-3 (byte k)
  uint8_t byte12588;                  // +12588 place-visit flag of place code 4
  uint8_t last_place_code;            // +12589 place code of the last event, 255 none
  int8_t resume_kind;                 // +12590 screen of the last save point, -1 none
  uint8_t bytes12591[kGirlCount];     // +12591 cleared at the end of a vacation
  uint8_t casino_games[kGirlCount];   // +12600 last casino result
  uint8_t casino_seats[kGirlCount];   // +12609
  be<uint16_t> word12618;
  be<uint16_t> word12620;
  uint8_t pad12622[2];
  be<int32_t> slide_record_time;     // +12624
  Appointment appointments[2];       // +12628
  uint8_t visit_counters[3];         // +12640
  uint8_t chosen_entry[kGirlCount];  // +12643 item exchange: entry chosen per character
  uint8_t byte12652;
  uint8_t flag_sets[kGirlCount][40];   // +12653 flags 0-311 per girl
  uint8_t event_bits[kGirlCount][28];  // +13013 bit (id - 34) per event id
  uint8_t pad13265;
  EventHistoryRecord event_history[kEventHistory];  // +13266 newest first
  uint8_t pad13770[2];
  be<uint32_t> word13772;  // upper 17 bits flags, cleared by a new game
  uint8_t byte13776;
  uint8_t byte13777;
  uint8_t byte13778;
  uint8_t byte13779;
  uint8_t byte13780;
  uint8_t pad13781;
  be<uint16_t> word13782;
  be<uint32_t> float13784;  // f32, kept as its bit pattern
  uint8_t byte13788;
  uint8_t byte13789;
  uint8_t pad13790[2];
  be<uint32_t> float13792;  // f32, kept as its bit pattern
  uint8_t start_time[6];    // +13796 local start date and time, year - 2000 first
  uint8_t pad13802[2];
  uint8_t award_set[6];  // +13804 46-bit award set
  uint8_t byte13810;
  uint8_t pad13811[5];
};
static_assert(sizeof(GameStateBlock) == kGameStateSize);
static_assert(offsetof(GameStateBlock, profiles) == 4800);
static_assert(offsetof(GameStateBlock, item_states) == 7608);
static_assert(offsetof(GameStateBlock, type10_counts) == 10788);
static_assert(offsetof(GameStateBlock, received_items) == 10806);
static_assert(offsetof(GameStateBlock, time_slot) == 12559);
static_assert(offsetof(GameStateBlock, girl_code) == 12561);
static_assert(offsetof(GameStateBlock, repeat_count) == 12564);
static_assert(offsetof(GameStateBlock, event_done) == 12566);
static_assert(offsetof(GameStateBlock, greeting_girl) == 12575);
static_assert(offsetof(GameStateBlock, word12584) == 12584);
static_assert(offsetof(GameStateBlock, play_time) == 40);
static_assert(offsetof(GameStateBlock, resume_kind) == 12590);
static_assert(offsetof(GameStateBlock, bytes12591) == 12591);
static_assert(offsetof(GameStateBlock, casino_games) == 12600);
static_assert(offsetof(GameStateBlock, slide_record_time) == 12624);
static_assert(offsetof(GameStateBlock, appointments) == 12628);
static_assert(offsetof(GameStateBlock, visit_counters) == 12640);
static_assert(offsetof(GameStateBlock, chosen_entry) == 12643);
static_assert(offsetof(GameStateBlock, flag_sets) == 12653);
static_assert(offsetof(GameStateBlock, last_place_code) == 12589);
static_assert(offsetof(GameStateBlock, event_bits) == 13013);
static_assert(offsetof(GameStateBlock, event_history) == 13266);
static_assert(offsetof(GameStateBlock, start_time) == 13796);
static_assert(offsetof(GameStateBlock, award_set) == 13804);
static_assert(offsetof(GameStateBlock, packed_items) == 44);
static_assert(offsetof(GameStateBlock, packed_table) == 3716);
static_assert(offsetof(GameStateBlock, item_state_spare) == 10784);
static_assert(offsetof(GameStateBlock, start_outfits) == 11724);
static_assert(offsetof(GameStateBlock, stock_copy) == 11742);
static_assert(offsetof(GameStateBlock, word12618) == 12618);
static_assert(offsetof(GameStateBlock, word12620) == 12620);
static_assert(offsetof(GameStateBlock, byte12652) == 12652);
static_assert(offsetof(GameStateBlock, word13772) == 13772);
static_assert(offsetof(GameStateBlock, byte13776) == 13776);
static_assert(offsetof(GameStateBlock, byte13780) == 13780);
static_assert(offsetof(GameStateBlock, word13782) == 13782);
static_assert(offsetof(GameStateBlock, float13784) == 13784);
static_assert(offsetof(GameStateBlock, byte13788) == 13788);
static_assert(offsetof(GameStateBlock, float13792) == 13792);
static_assert(offsetof(GameStateBlock, byte13810) == 13810);

constexpr uint32_t kGirlProfiles = kGameStateBlock + offsetof(GameStateBlock, profiles);
constexpr uint32_t kGirlProfileSize = sizeof(GirlProfile);
static_assert(kGirlProfiles == 0x83988058);

// Guest address of a block field (offset within the block) and of a profile
// field for girl g (offset within her record).
constexpr uint32_t state_field(uint32_t offset) { return kGameStateBlock + offset; }
constexpr uint32_t profile_address(uint32_t girl) {
  return kGirlProfiles + kGirlProfileSize * girl;
}
constexpr uint32_t profile_field_address(uint32_t offset, uint32_t girl) {
  return profile_address(girl) + offset;
}

inline GameStateBlock& game_state(uint8_t* base) {
  return guest::at<GameStateBlock>(base, kGameStateBlock);
}
inline GirlProfile& girl_profile(uint8_t* base, uint32_t girl) {
  return guest::at<GirlProfile>(base, profile_address(girl));
}

}  // namespace velra::game::records
