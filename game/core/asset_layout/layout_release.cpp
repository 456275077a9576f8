// Release pass of a layout change: compares the new cut (r3) with the live
// record and has the asset streaming manager unload every slot whose buffer
// moves or shrinks, before the switch publishes the new cut. It writes
// neither record.
#include "core/asset_layout/asset_layout.h"

using namespace velra::game;
using namespace velra::game::layout;

namespace {

void call2(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*), uint32_t r3,
           uint32_t r4) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  fn(ctx, base);
}

}  // namespace

// Each offset is read from both records, so the two must share one layout. r3 is taken before the
// first call because the calls below reuse that register.
PPC_FUNC_IMPL(__imp__sub_825099F0) {
  const uint32_t fresh = r32(ctx.r3);
  const auto old_word = [&](uint32_t o) { return guest::load_u32(base, kLayout + o); };
  const auto new_word = [&](uint32_t o) { return guest::load_u32(base, fresh + o); };
  const auto differs = [&](uint32_t o) { return old_word(o) != new_word(o); };

  // Set 0 is never examined. Six words of each 64-byte record decide; a change in any other word
  // leaves the set loaded.
  for (uint32_t i = 1; i < 4; ++i) {
    const uint32_t r = kSetRecords + 64 * i;
    bool moved = false;
    for (uint32_t o : {0u, 4u, 8u, 16u, 28u, 32u}) moved = moved || differs(r + o);
    if (!moved) continue;
    guest::store_u8(base, 0x833B852A + 152 * i, 0);
    call2(ctx, base, sub_8266CA00, i, 0);
    ctx.r3 = i;
    sub_8266D330(ctx, base);
    call2(ctx, base, sub_8266DD28, i, 0);
  }

  // Zero in the live word means no buffer to give up.
  if (old_word(520) != 0 && differs(520)) sub_8266E150(ctx, base);

  // The large size is shared, so a smaller value releases both slots even when their own words
  // match. Growth alone releases neither.
  const bool two_shrinks =
      static_cast<int32_t>(new_word(kTwoSlotLarge)) < static_cast<int32_t>(old_word(kTwoSlotLarge));
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t e = kTwoSlot + 12 * k;
    if (!(differs(e) || differs(e + 4) || differs(e + 8) || two_shrinks)) continue;
    if (guest::load_u8(base, 0x833B745F) == k) {
      guest::store_u8(base, 0x833B8514, 0);
    } else if (guest::load_u32(base, 0x82E2DD24) != 0) {
      guest::store_u32(base, 0x82E2DD24, 0);
    }
    call2(ctx, base, sub_82671110, k, 0);
  }

  const bool seventeen_shrinks = static_cast<int32_t>(new_word(kSeventeenLarge)) <
                                 static_cast<int32_t>(old_word(kSeventeenLarge));
  for (uint32_t k = 0; k < 17; ++k) {
    const uint32_t e = kSeventeenSlot + 12 * k;
    // The middle word, at e + 4, is not compared, so a change there alone does not unload the
    // slot.
    if (differs(e + 8) || differs(e) || seventeen_shrinks) call2(ctx, base, sub_8266F498, k, 0);
  }

  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t e = kFourPair + 8 * k;
    if (differs(e) || differs(e + 4)) call2(ctx, base, sub_8266B9F0, k, 0);
  }

  // The first word stands for the whole channel table: if it differs, all 17 channels are released
  // together, then one closing call follows.
  if (differs(kSoundChannels)) {
    for (uint32_t c = 0; c < 17; ++c) call2(ctx, base, sub_8266AEC8, c, 0);
    sub_8266B440(ctx, base);
  }

  for (uint32_t n = 1; n <= 15; ++n) {
    const uint32_t r = region(n);
    // Sizes count only when they shrink: with the first two words equal, 0x8000 growing to 0xC000
    // keeps the region loaded.
    const bool smaller =
        static_cast<int32_t>(new_word(r + 8)) < static_cast<int32_t>(old_word(r + 8)) ||
        static_cast<int32_t>(new_word(r + 12)) < static_cast<int32_t>(old_word(r + 12));
    // Here the region number travels in r4 and r3 is 0, the reverse of the slot calls above.
    if (differs(r) || differs(r + 4) || smaller) call2(ctx, base, sub_82670488, 0, n);
  }

  const std::pair<uint32_t, uint32_t> kProtected[] = {{536, 0x10000}, {540, 0x1100000}};
  for (const auto& [offset, size] : kProtected) {
    if (old_word(offset) != 0 && differs(offset)) {
      // The call gets the old address, still readable because the live record has not been
      // overwritten yet.
      ctx.r3 = old_word(offset);
      ctx.r4 = size;
      ctx.r5 = 4;
      sub_82782550(ctx, base);
    }
  }
}
