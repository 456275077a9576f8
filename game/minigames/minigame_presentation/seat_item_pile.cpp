// The seats' item piles: drawing a pile (sub_8246D8D0) and one frame of a
// throw of the player's pending items onto it (sub_8246D9B8), whose chip drop
// carries the items; once it has landed they join the pile as far as it has
// room.
#include "minigames/minigame_presentation/seat_item_pile.h"

#include "minigames/casino_games/chip_drop.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
namespace engine = velra::game::engine;
namespace cg = velra::game::casino_games;

// TablePlayer fields.
constexpr uint32_t kVariant = 164;  // 0 = seat view
constexpr uint32_t kCharacter = 168;
constexpr uint32_t kItemsOnTable = 180;
constexpr uint32_t kItemsPending = 184;

constexpr uint32_t kSeatFlags = 0x83358510;  // a set byte hides the seat's pile in seat view
constexpr uint32_t kThrowTargets[2] = {0x822893E0, 0x822893A0};
constexpr uint32_t kRaisePerItem = 0x82289970;
constexpr uint32_t kSeatChipDrops = kCasinoTableView + 8480;
constexpr uint32_t kTableSounds = 0x83983FB0;  // 14 slots: request count, parameter index

constexpr uint32_t kFrame = 0x80;
constexpr uint32_t kWorkVector = 0x50;

uint32_t pile_at(uint32_t seat) { return kSeatItemLists + sizeof(SeatItemList) * seat; }

void request_sound(uint8_t* base, uint32_t slot, uint32_t index) {
  const uint32_t at = kTableSounds + 8 * slot;
  guest::store_u32(base, at, guest::load_u32(base, at) + 1);
  guest::store_u32(base, at + 4, index);
}

// The landing sound of a throw of n items: by size for kind 7, one sound for
// kind 8.
void landing_sound(uint8_t* base, bool kind8, uint32_t n, uint32_t seat) {
  if (kind8) {
    request_sound(base, 11, 2);
    return;
  }
  request_sound(base, n < 20 ? 8 : n < 40 ? 9 : 10, seat);
}

void draw_pile(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t seat) {
  if (seat >= kTableSlots) return;
  if (guest::load_u32(base, player + kVariant) == 0 && guest::load_u8(base, kSeatFlags + seat) != 0)
    return;
  const float alpha = card_item_value(base);
  const auto& pile = guest::at<SeatItemList>(base, pile_at(seat));
  for (uint32_t j = 0; j < pile.count && j < kSeatItemCapacity; ++j) {
    ctx.r3 = pile_at(seat) + sizeof(SeatItem) * j;
    ctx.f1 = alpha;
    sub_82460F10(ctx, base);
  }
}

}  // namespace

// r3 = TablePlayer, r4 = seat: draws the seat's item pile.
PPC_FUNC_IMPL(__imp__sub_8246D8D0) { draw_pile(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4)); }

// r3 = TablePlayer, r4 = seat, r5 = 0 for kind 7, 1 for kind 8: one frame of
// the throw of the player's pending items.
PPC_FUNC_IMPL(__imp__sub_8246D9B8) {
  const uint32_t player = guest::r32(ctx.r3);
  const uint32_t seat = guest::r32(ctx.r4);
  const bool kind8 = guest::r32(ctx.r5) != 0;
  if (seat >= kTableSlots) return;
  const uint32_t record = kSeatThrowRecords + kSeatThrowRecordSize * seat;
  const uint32_t drop = kSeatChipDrops + sizeof(cg::ChipDrop) * seat;
  const uint32_t n = guest::load_u32(base, player + kItemsPending);
  if (n == 0) {
    guest::store_u8(base, record + 4, 1);
    return;
  }
  const float zero = guest::load_f32(base, kZeroFloat);

  if (guest::load_u32(base, record) == 0) {
    ctx.r3 = drop;
    sub_82445E60(ctx, base);
    const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;
    const Vec4 target = engine::load_vec4(base, kThrowTargets[layout] + 16 * seat);
    const auto on_table =
        static_cast<float>(static_cast<int32_t>(guest::load_u32(base, player + kItemsOnTable)));
    const float raise = guest::load_f32(base, kRaisePerItem) * on_table;
    engine::set_vreg(ctx, 1,
                     {target[0] + zero, target[1] + raise, target[2] + zero, target[3] + zero});
    ctx.r3 = drop;
    ctx.r4 = guest::load_u32(base, player + kCharacter);
    ctx.r5 = n;
    sub_82445F58(ctx, base);
  }
  guest::store_u32(base, record, guest::load_u32(base, record) + 1);

  const auto& chips = guest::at<cg::ChipDrop>(base, drop);
  if (chips.column_active != 0 && chips.column_landed != 0 &&
      guest::load_u8(base, record + kSeatThrowSoundPlayed) == 0) {
    landing_sound(base, kind8, n, seat);
    guest::store_u8(base, record + kSeatThrowSoundPlayed, 1);
  }

  ctx.r3 = drop;
  sub_824463F8(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    guest::store_u8(base, record + 4, 1);
    guest::Frame frame(ctx, base, kFrame);
    auto& pile = guest::at<SeatItemList>(base, pile_at(seat));
    for (uint32_t j = 0; j < n; ++j) {
      sub_827424D0(ctx, base);
      const Vec4 v = engine::vreg(ctx, 1);
      ctx.r3 = drop;
      ctx.r4 = j;
      sub_82446490(ctx, base);
      const float turn = static_cast<float>(ctx.f1);
      ctx.r3 = frame.local(kWorkVector);
      ctx.r4 = drop;
      ctx.r5 = j;
      engine::set_vreg(ctx, 1, v);
      ctx.f1 = turn;
      sub_82446508(ctx, base);
      if (pile.count >= kSeatItemCapacity) continue;  // a full pile drops the item
      SeatItem& item = pile.items[pile.count];
      engine::put(item.position, engine::load_vec4(base, frame.local(kWorkVector)));
      engine::put(item.angles, {zero, turn, zero, zero});
      item.model = guest::load_u32(base, player + kCharacter);
      pile.count = pile.count + 1;
    }
    guest::store_u32(base, player + kItemsOnTable,
                     guest::load_u32(base, player + kItemsOnTable) + n);
    guest::store_u32(base, player + kItemsPending, 0);
    ctx.r3 = drop;
    sub_82445E60(ctx, base);
    if (!kind8 && guest::load_u8(base, record + kSeatThrowSoundPlayed) == 0)
      request_sound(base, 8, seat);
  }
  draw_pile(ctx, base, player, seat);
}
