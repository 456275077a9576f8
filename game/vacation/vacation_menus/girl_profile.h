// The nine girls' GirlProfile records inside the vacation GameStateBlock and
// the small calls the relation, gift and item routines share. Everything runs
// on the guest main thread (or its script fibers), so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/items/items.h"
#include "velra_pch.h"

namespace velra::game::vacation {

using guest::be;

constexpr uint32_t kProfiles = 0x83988058;  // GameStateBlock +4800
constexpr uint32_t kGirls = 9;
constexpr uint8_t kNoGirl = 254;  // partner byte and current-girl code: none
constexpr uint32_t kItemIds = 794;

struct PendingGift {
  be<uint16_t> item;
  be<uint16_t> filler;  // 0xFFFF
};

struct ReceivedItem {
  be<uint16_t> item;
  uint8_t marker;  // 0xFF = new
  uint8_t extra;
};

struct GirlProfile {
  PendingGift pending[5];
  uint8_t pending_count;  // +20
  uint8_t pending_second;
  ReceivedItem received[55];  // +22
  uint8_t received_count;     // +242
  uint8_t pad243;
  be<uint16_t> word244;
  uint8_t pad246[6];
  be<uint16_t> own_wish;  // +252: not 0 enables the girl's own wished item
  uint8_t byte254;
  uint8_t pad255;
  be<uint16_t> word256;
  uint8_t byte258;
  uint8_t pad259;
  be<uint16_t> word260;
  uint8_t byte262;
  uint8_t pad263;
  be<uint16_t> word264;
  uint8_t byte266;
  uint8_t pad267;
  uint8_t item_slot;  // +268
  uint8_t location;   // 0-13, 14 = none
  uint8_t partner;    // 0-8, 254 = none
  uint8_t level;      // relation level 0-9
  uint8_t byte272, byte273, byte274;
  uint8_t flags;        // +275: 0x10 met in an activity, 0x20 received a gift
  uint8_t alt_outfit;   // +276: outfits 55-57 show as 58-60
  uint8_t relation[9];  // +277: relation[a] of girl b's record is R[b][a]
  uint8_t activity;     // +286
  uint8_t status;       // +287
  uint8_t pad288;
  uint8_t flags289;
  uint8_t pad290[22];
};
static_assert(sizeof(GirlProfile) == 312);
static_assert(offsetof(GirlProfile, received_count) == 242);
static_assert(offsetof(GirlProfile, own_wish) == 252);
static_assert(offsetof(GirlProfile, item_slot) == 268);
static_assert(offsetof(GirlProfile, relation) == 277);
static_assert(offsetof(GirlProfile, status) == 287);
static_assert(offsetof(GirlProfile, flags289) == 289);

constexpr uint8_t kMetFlag = 0x10;
constexpr uint8_t kGiftFlag = 0x20;

inline uint32_t profile_address(uint32_t girl) { return kProfiles + 312 * girl; }
inline GirlProfile& profile(uint8_t* base, uint32_t girl) {
  return guest::at<GirlProfile>(base, profile_address(girl));
}
inline uint32_t time_of_day(uint8_t* base) {
  return static_cast<uint8_t>(items::kTimeSlot(base)) & 3;
}

// The current girl (sub_826CA8B0): 0-8, or 254 / 255 for none.
inline uint32_t current_girl(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}
// The current girl's partner (sub_826CA900): 0-8, or 254 for none.
inline uint32_t current_partner(PPCContext& ctx, uint8_t* base) {
  sub_826CA900(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}
// R[b][a] through the relation value routine.
inline uint32_t relation_value(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  sub_826B9F98(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}
// Adds delta to R[b][a] (clamped to 0..100 by sub_826BA120).
inline void change_relation(PPCContext& ctx, uint8_t* base, int32_t delta, uint32_t a, uint32_t b) {
  ctx.r3 = guest::sign_extend(delta);
  ctx.r4 = a;
  ctx.r5 = b;
  sub_826BA120(ctx, base);
}
// Girl g's flag bit k (sub_826CC7D8).
inline bool item_flag(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t girl) {
  ctx.r3 = k;
  ctx.r4 = girl;
  sub_826CC7D8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}
// Girl g's two-bit state of an item (sub_826CBE10).
inline uint32_t item_state(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t girl) {
  ctx.r3 = item;
  ctx.r4 = girl;
  sub_826CBE10(ctx, base);
  return guest::r32(ctx.r3);
}
// Places an item in girl g's CharacterItemList (sub_826BBE70): entry or -1.
inline int32_t place_item(PPCContext& ctx, uint8_t* base, uint32_t girl, uint32_t item) {
  ctx.r3 = girl;
  ctx.r4 = item;
  sub_826BBE70(ctx, base);
  return static_cast<int8_t>(ctx.r3 & 0xFF);
}
// An integer from 0 to n - 1 (sub_8273FB98) through the bound word at `bound`.
inline uint32_t draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound, uint32_t n) {
  guest::store_u32(base, bound, n);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace velra::game::vacation
