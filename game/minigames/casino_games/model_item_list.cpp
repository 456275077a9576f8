// The 3D item list of the card games: each placed card model is appended as
// one 80-byte item (placement matrix, model word, two floats) to a list of
// 256 items, which the casino scene's renderer walks and empties later in the
// frame. The list the card games use lies at 0x83A1B330; the routine takes any
// list in r3.
#include "minigames/casino_games/model_item_list.h"

#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino;

constexpr uint32_t kModelTable = 0x8228ADD8;  // [set][suit][rank] words
constexpr uint32_t kSetStride = 224, kSuitStride = 56;
constexpr uint32_t kItemFloat = 0x823E9434;  // copied into every item at +68

// Card entry words.
constexpr uint32_t kEntryRank = 0, kEntrySuit = 8, kEntrySet = 12;

// Argument slots 4 to 11 of the caller's frame: r7..r10's homes, then the
// last two matrix rows passed on the stack.
constexpr uint32_t kMatrixSlot = 4;

}  // namespace

// Appends one item: r3 = list, r4 = suit, r5 = rank, r6 = model set, the
// 64-byte placement matrix by value (r7..r10, then the caller's r1 + 80 to
// + 111), f1 = fade value. r3 = 1 when the item went in, 0 when the list was
// full. A suit outside 0..3 (or with a flag bit 0x60) draws suit 3, rank 0 of
// the set; so does a rank outside the table's 14 columns, which would read
// another suit's models.
PPC_FUNC_IMPL(__imp__sub_82440BE8) {
  const uint32_t list = r32(ctx.r3);
  auto& count = guest::at<guest::be<int32_t>>(base, list + kItemListCountOffset);
  const int32_t n = count;
  // A count below 0 would place the item in front of the list.
  if (n >= kItemListCapacity || n < 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t sp = r32(ctx.r1);
  const uint64_t homes[4] = {ctx.r7, ctx.r8, ctx.r9, ctx.r10};
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_u64(base, guest::stack_arg_address(sp, kMatrixSlot + i), homes[i]);

  int32_t suit = static_cast<int32_t>(r32(ctx.r4));
  int32_t rank = static_cast<int32_t>(r32(ctx.r5));
  if ((suit & 0x60) != 0 || suit > 3 || suit < 0 || rank < 0 || rank >= kModelRanks) {
    suit = 3;
    rank = 0;
  }
  const uint32_t set = r32(ctx.r6);
  count = n + 1;

  const uint32_t item = list + kItemBytes * static_cast<uint32_t>(n);
  const uint32_t matrix = guest::stack_arg_address(sp, kMatrixSlot);
  for (uint32_t i = 0; i < 8; ++i)
    guest::store_u64(base, item + 8 * i, guest::load_u64(base, matrix + 8 * i));
  guest::store_f32(base, item + 72, static_cast<float>(ctx.f1));
  const uint32_t model = kModelTable + kSetStride * set +
                         kSuitStride * static_cast<uint32_t>(suit) +
                         4 * static_cast<uint32_t>(rank);
  guest::store_u32(base, item + 64, guest::load_u32(base, model));
  guest::store_u32(base, item + 68, guest::load_u32(base, kItemFloat));
  ctx.r3 = 1;
}

namespace velra::game::casino {

void append_card_model(PPCContext& ctx, uint8_t* base, const CardModelWords& card, uint32_t placed,
                       float fade) {
  uint64_t* regs[4] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t i = 0; i < 4; ++i) *regs[i] = guest::load_u64(base, placed + 8 * i);
  guest::copy_guest(base, guest::stack_arg_address(guest::r32(ctx.r1), 8), placed + 32, 32);
  ctx.r3 = kCardItemList;
  ctx.r4 = card.suit;
  ctx.r5 = card.rank;
  ctx.r6 = card.set;
  ctx.f1 = fade;
  ctx.f2 = guest::load_f32(base, kItemFloat);
  sub_82440BE8(ctx, base);
}

void append_card_model(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t placed,
                       float fade) {
  append_card_model(
      ctx, base,
      {guest::load_u32(base, entry + kEntryRank), guest::load_u32(base, entry + kEntrySuit),
       guest::load_u32(base, entry + kEntrySet)},
      placed, fade);
}

}  // namespace velra::game::casino
