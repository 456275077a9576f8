// The nine girls' GirlProfile records inside the vacation GameStateBlock and
// the small calls the relation, gift and item routines share. Everything runs
// on the guest main thread (or its script fibers), so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "velra_pch.h"

namespace velra::game::vacation {

using guest::be;

using records::GirlProfile;
using records::kGiftFlag;
using records::kGirlCount;
using records::kItemIds;
using records::kMetFlag;
using records::kNoGirl;
using records::PendingGift;
using records::ReceivedItem;
constexpr uint32_t kProfiles = records::kGirlProfiles;  // GameStateBlock +4800
constexpr uint32_t kGirls = records::kGirlCount;

using records::profile_address;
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
// The girls at location k other than the current girl and her partner, in
// girl order: their number (all of them, also past the capacity), the first
// `capacity` of them written as bytes from `list` (0: only counted). The
// guest routine sub_826B9AF8 lists into a buffer with room for every girl; a
// caller with a smaller field passes its size, and no byte past it changes.
uint32_t list_girls_at_location(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t list,
                                uint32_t capacity);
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
