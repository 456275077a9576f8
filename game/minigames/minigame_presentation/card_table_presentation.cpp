// The 3D presentation of the casino's card table: the per-frame driver that
// runs every presentation the rules asked for (seat by seat, by handle kind
// and view), the tossed card pile, the column of table items, the seats'
// chip drops, the frame counter and the frame's sound requests; the
// still-running test of a handle; the set-up for the seated players. Main
// thread only, inside the card table's frame.
#include <cstddef>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "minigames/casino_games/chip_drop.h"
#include "minigames/casino_games/model_item_list.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using velra::game::casino_games::ChipDrop;
using velra::game::casino_games::PokerSeat;
namespace engine = velra::game::engine;

// Offsets in the CasinoTableView.
constexpr uint32_t kViewFrameCounter = 4;
constexpr uint32_t kViewCounterEnable = 8;
constexpr uint32_t kViewFrameCounterLimit = 10;
constexpr uint32_t kViewTossedCards = 2736;
constexpr uint32_t kTossedCardSize = 48;
constexpr uint32_t kTossedCardAngles = 16;
constexpr uint32_t kViewTossedCount = 3696;
constexpr uint32_t kTossedCardCapacity = 20;
constexpr uint32_t kViewChipDrops = 8480;
constexpr uint32_t kChipDropColumn = offsetof(ChipDrop, column_position);
constexpr uint32_t kChipDropPieceSize = 80;
constexpr uint32_t kChipDropPieces = 5;
constexpr uint32_t kChipDropId = offsetof(ChipDrop, id);
constexpr uint32_t kViewSeatMarkers = 15200;
constexpr uint32_t kSeatMarkerSize = 80;
constexpr uint32_t kViewCardSlots = 15520;
constexpr uint32_t kCardSlotShown = 8;
constexpr uint32_t kViewRestPoints[2] = {16400, 16800};  // slot 2's five points, by layout
constexpr uint32_t kIdleRowRolls[2] = {0x82E5598C, 0x82E55950};
constexpr uint32_t kIdleRowScales[2] = {0x822894D0, 0x822894C0};
constexpr uint32_t kCloseSlot = 2;
constexpr uint32_t kDoneByte = 4;

// A seat's PokerSeat fields the driver reads.
constexpr uint32_t kPrimaryHandle = offsetof(PokerSeat, fold_marker);
constexpr uint32_t kCloseView = offsetof(PokerSeat, user_flag);
constexpr uint32_t kCharacter = offsetof(PokerSeat, girl_code);
constexpr uint32_t kSecondaryHandle = offsetof(PokerSeat, amount_handle);
constexpr uint32_t kCharacters = 9;
constexpr uint32_t kEmptySeat = 4;

constexpr uint32_t kFirstNoObject = 0x2C000000;  // kind 11 and up name no object

constexpr uint32_t kSeatCounters = 0x83358514;
constexpr uint32_t kSeatCounterSize = 12;

// The column of table items.
constexpr uint32_t kItemColumnTop = 0x82289340;
constexpr uint32_t kItemTilt = 0x82064320;
constexpr uint32_t kItemSpacing = 0x821CE114;
constexpr uint32_t kTableItems = 10;
constexpr uint32_t kModelIds = 0x8228ADD8;  // [set][row][column] words
constexpr uint32_t kModelSetStride = 224, kModelRowStride = 56;
constexpr uint32_t kModelSet = 0x82C3D774;
constexpr uint32_t kPileRowsFrom = 2;
constexpr uint32_t kPileColumns = 13;
constexpr uint32_t kItemModel = 64, kItemZero = 68, kItemUnit = 72;

// The frame's sound requests: {count, parameter index} per slot.
constexpr uint32_t kSoundRequests = 0x83983FB0;
constexpr uint32_t kSoundRequestSlots = 14;
constexpr uint32_t kSoundParameters = 0x82D66498;
constexpr uint32_t kSoundEvents = 0x82289804;
constexpr uint32_t kSoundManagerWord = 0x83986698;

// What a seat's primary handle runs, in one view.
enum class Run {
  kSeatSlot,    // routine(seat record, handle's table slot)
  kSeat,        // routine(seat record)
  kSeatNumber,  // routine(seat record, seat number)
  kResting,     // the resting hand, then each card through the routine
  kIdleRow,     // the close view's cards at rest in slot 2
};
struct ViewRun {
  Run run;
  PPCFunc* routine;
};
struct KindRuns {
  uint32_t kind;
  ViewRun seat_view;
  ViewRun close_view;
};
// Kinds 1, 7 and 8 have no row: nothing runs for them.
const KindRuns kKindRuns[] = {
    {0, {Run::kResting, sub_82465528}, {Run::kResting, sub_82464AE8}},
    {kSlotThrowIn, {Run::kSeatSlot, sub_82466B58}, {Run::kSeat, sub_82465F30}},
    {kSlotDropOut, {Run::kSeatSlot, sub_824679C8}, {Run::kSeat, sub_824670B8}},
    {kSlotReveal, {Run::kSeatSlot, sub_824682D8}, {Run::kIdleRow, nullptr}},
    {kSlotHand, {Run::kSeatNumber, sub_8246C930}, {Run::kSeat, sub_82468CA0}},
    {kSlotToss, {Run::kSeatSlot, sub_8246C028}, {Run::kSeat, sub_8246B718}},
    {kSlotTableItem, {Run::kSeat, sub_8246E418}, {Run::kSeat, sub_8246E418}},
    {kSlotWinner, {Run::kSeatNumber, sub_8246DD48}, {Run::kSeatNumber, sub_8246DD48}},
};

// The secondary handle: the seat's item pile at rest, or a throw onto it.
struct PileRun {
  uint32_t kind;
  PPCFunc* routine;
  int throw_kind;  // r5 of the throw, -1 for the pile at rest
};
const PileRun kPileRuns[] = {
    {0, sub_8246D8D0, -1},
    {kSlotChipsBet, sub_8246D9B8, 0},
    {kSlotChipsAnte, sub_8246D9B8, 1},
};

void call(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3, uint32_t r4 = 0,
          uint32_t r5 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
}

// The resting hand of the seat, then each live card: one without a handle
// while its pop-in slot is shown, one with a kind-1 handle through the slot
// and card the handle names. The count is read again after every card, and
// never past the five cards of the hand.
void run_resting(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t player, uint32_t seat,
                 PPCFunc* card_routine) {
  call(ctx, base, sub_824629B0, player, seat);
  for (uint32_t j = 0; j < guest::load_u32(base, player + kHandCount) && j < kMaxHandCards; ++j) {
    const uint32_t entry = player + kCardEntrySize * j;
    if (guest::load_u32(base, entry + kCardReplace) != 0) continue;
    const uint32_t handle = guest::load_u32(base, entry + kCardHandle);
    switch (handle_kind(handle)) {
      case 0:
        if (guest::load_u8(base, view + kViewCardSlots + kCardSlotSize * (kHandCards * seat + j) +
                                     kCardSlotShown) != 0)
          call(ctx, base, card_routine, player, seat, j);
        break;
      case kSlotCard:
        call(ctx, base, card_routine, player, handle_table_slot(handle), handle_card(handle));
        break;
      default: break;
    }
  }
}

// The close view's cards at rest: slot 2's reveal counts as done and its
// cards are drawn at its points.
void run_idle_row(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t player) {
  const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;
  guest::store_u8(base, *slot_record(kSlotReveal, kCloseSlot) - kCasinoTableView + view + kDoneByte,
                  1);
  ctx.r3 = player;
  ctx.r4 = view + kViewRestPoints[layout];
  ctx.r5 = kIdleRowRolls[layout];
  ctx.r6 = 1;
  ctx.r7 = kCloseSlot;
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kIdleRowScales[layout]));
  sub_8246E738(ctx, base);
}

void run_primary(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t player, uint32_t seat) {
  const uint32_t handle = guest::load_u32(base, player + kPrimaryHandle);
  if (handle >= kFirstNoObject) return;
  const bool close = guest::load_u32(base, player + kCloseView) != 0;
  for (const KindRuns& row : kKindRuns) {
    if (row.kind != handle_kind(handle)) continue;
    const ViewRun& run = close ? row.close_view : row.seat_view;
    switch (run.run) {
      case Run::kSeatSlot: call(ctx, base, run.routine, player, handle_table_slot(handle)); break;
      case Run::kSeat: call(ctx, base, run.routine, player); break;
      case Run::kSeatNumber: call(ctx, base, run.routine, player, seat); break;
      case Run::kResting: run_resting(ctx, base, view, player, seat, run.routine); break;
      case Run::kIdleRow: run_idle_row(ctx, base, view, player); break;
    }
    return;
  }
}

void run_seat(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t players, uint32_t seats,
              uint32_t seat) {
  const uint32_t p = guest::load_u32(base, seats + 4 * seat);
  if (p >= kEmptySeat) return;  // a word past the four players is an empty seat too
  const uint32_t player = players + sizeof(PokerSeat) * p;
  if (guest::load_u32(base, player + kCharacter) >= kCharacters) return;
  if (guest::load_u32(base, player + kCloseView) == 0) {
    const uint32_t marker = view + kViewSeatMarkers + kSeatMarkerSize * seat;
    call(ctx, base, sub_824451A0, marker);
    call(ctx, base, sub_82445390, marker);
  }
  run_primary(ctx, base, view, player, seat);
  const uint32_t pile = handle_kind(guest::load_u32(base, player + kSecondaryHandle));
  for (const PileRun& row : kPileRuns) {
    if (row.kind != pile) continue;
    call(ctx, base, row.routine, player, seat, static_cast<uint32_t>(row.throw_kind));
  }
  call(ctx, base, sub_82443AF0, kSeatCounters + kSeatCounterSize * seat);
}

// The tossed card pile: each card turned by its Euler angles and moved to
// its position, models row 2 and 3 of the set, 13 to a row. The count is read
// again after every card and never runs past the pile's 20 cards.
void draw_pile(PPCContext& ctx, uint8_t* base, uint32_t view) {
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t rotation = frame.local(0x80);
  for (uint32_t i = 0;
       i < guest::load_u32(base, view + kViewTossedCount) && i < kTossedCardCapacity; ++i) {
    const uint32_t card = view + kViewTossedCards + kTossedCardSize * i;
    ctx.r3 = rotation;
    ctx.v[1] = guest::load_v128(base, card + kTossedCardAngles);
    sub_82440050(ctx, base);
    engine::Mat4 world = engine::lanes::load_mat4(base, rotation);
    for (int l = 0; l < 3; ++l) world.m[3][l] = guest::load_f32(base, card + 4 * l);
    world.m[3][3] = guest::load_f32(base, kUnitFloat);
    ctx.r3 = velra::game::casino::kCardItemList;
    ctx.r4 = kPileRowsFrom + i / kPileColumns;
    ctx.r5 = i % kPileColumns;
    ctx.r6 = guest::load_u32(base, kModelSet);
    engine::lanes::pass_matrix(ctx, base, world, 4);
    ctx.f1 = guest::load_f32(base, kUnitFloat);
    sub_82440BE8(ctx, base);
  }
}

// The column of ten table items, tilted about X and stepping down from the
// column's top point; a full list takes no more of them.
void draw_item_column(PPCContext& ctx, uint8_t* base) {
  namespace casino = velra::game::casino;
  const engine::Vec4 top = engine::load_vec4(base, kItemColumnTop);
  const float tilt = guest::load_f32(base, kItemTilt);
  const float spacing = guest::load_f32(base, kItemSpacing);
  const uint32_t set = guest::load_u32(base, kModelSet);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t rotation = frame.local(0x40);
  for (uint32_t i = 0; i < kTableItems; ++i) {
    ctx.r3 = rotation;
    ctx.f1 = tilt;
    sub_82417988(ctx, base);
    const engine::Mat4 turn = engine::lanes::load_mat4(base, rotation);
    engine::Mat4 move{};
    for (int r = 0; r < 4; ++r) move.m[r][r] = 1.0f;
    move.m[3][0] = top[0];
    move.m[3][1] = top[1] - static_cast<float>(i) * spacing;
    move.m[3][2] = top[2];
    const engine::Mat4 world = engine::lanes::multiply(turn, move);

    const uint32_t count_at = casino::kCardItemList + casino::kItemListCountOffset;
    const auto count = static_cast<int32_t>(guest::load_u32(base, count_at));
    if (count < 0 || count >= casino::kItemListCapacity) continue;
    guest::store_u32(base, count_at, static_cast<uint32_t>(count + 1));
    const uint32_t item = casino::kCardItemList + casino::kItemBytes * static_cast<uint32_t>(count);
    engine::lanes::store_mat4(base, item, world);
    guest::store_u32(base, item + kItemModel,
                     guest::load_u32(base, kModelIds + kModelSetStride * set + 4 * (i + 1)));
    guest::store_f32(base, item + kItemZero, guest::load_f32(base, kZeroFloat));
    guest::store_f32(base, item + kItemUnit, guest::load_f32(base, kUnitFloat));
  }
}

void step_chip_drops(PPCContext& ctx, uint8_t* base, uint32_t view) {
  for (uint32_t seat = 0; seat < kTableSlots; ++seat) {
    const uint32_t drop = view + kViewChipDrops + sizeof(ChipDrop) * seat;
    call(ctx, base, sub_82445EC0, drop);
    call(ctx, base, sub_82446950, drop + kChipDropColumn,
         guest::load_u32(base, drop + kChipDropId));
    for (uint32_t j = 0; j < kChipDropPieces; ++j)
      call(ctx, base, sub_824466E8, drop + kChipDropPieceSize * j,
           guest::load_u32(base, drop + kChipDropId));
  }
}

// Each request slot asked for this frame plays its event once: one request
// with its own parameter entry, several with entry 1. Every count is cleared,
// played or not.
void play_sound_requests(PPCContext& ctx, uint8_t* base) {
  for (uint32_t k = 0; k < kSoundRequestSlots; ++k) {
    const uint32_t slot = kSoundRequests + 8 * k;
    const auto n = static_cast<int32_t>(guest::load_u32(base, slot));
    if (n > 0) {
      const uint32_t entry = n == 1 ? guest::load_u32(base, slot + 4) : 1;
      ctx.r3 = guest::load_u32(base, kSoundManagerWord);
      ctx.r4 = guest::load_u32(base, kSoundEvents + 4 * k);
      ctx.r5 = 0xFFFFFFFF;
      ctx.r6 = guest::load_u32(base, kSoundParameters + 4 * entry);
      ctx.r7 = 1;
      ctx.r9 = 1;
      ctx.r10 = 0xFFFFFFFF;
      ctx.f1 = guest::load_f32(base, kUnitFloat);
      sub_82667810(ctx, base);
    }
    guest::store_u32(base, slot, 0);
  }
}

}  // namespace

// ---- One frame of the card table's presentation: r3 = CasinoTableView, r4 =
// the first PokerSeat, r5 = the four seat words (player index, 4 = empty).
PPC_FUNC_IMPL(__imp__sub_82461860) {
  const uint32_t view = guest::r32(ctx.r3);
  const uint32_t players = guest::r32(ctx.r4);
  const uint32_t seats = guest::r32(ctx.r5);
  for (uint32_t seat = 0; seat < kTableSlots; ++seat)
    run_seat(ctx, base, view, players, seats, seat);
  draw_pile(ctx, base, view);
  draw_item_column(ctx, base);
  step_chip_drops(ctx, base, view);
  if (guest::load_u8(base, view + kViewCounterEnable) != 0) {
    const uint32_t frames = guest::load_u32(base, view + kViewFrameCounter);
    if (frames < kViewFrameCounterLimit)
      guest::store_u32(base, view + kViewFrameCounter, frames + 1);
  }
  play_sound_requests(ctx, base);
}
// ---- r3 = CasinoTableView, r4 = handle: r3 = 1 while the presentation the
// handle names still runs (its record's done byte is 0). A kind-0 handle
// always runs; a handle of kind 11 or more, or a kind-1 handle of a card past
// the hand's five, names no record and counts as done.
PPC_FUNC_IMPL(__imp__sub_824621F8) {
  const uint32_t view = guest::r32(ctx.r3);
  const uint32_t handle = guest::r32(ctx.r4);
  const uint32_t kind = handle_kind(handle);
  if (handle >= kFirstNoObject) {
    ctx.r3 = 0;
    return;
  }
  if (kind == 0) {
    ctx.r3 = 1;
    return;
  }
  const auto record = kind == kSlotCard
                          ? card_slot_record(handle_table_slot(handle), handle_card(handle))
                          : slot_record(kind, handle_table_slot(handle));
  ctx.r3 =
      record && guest::load_u8(base, *record - kCasinoTableView + view + kDoneByte) == 0 ? 1 : 0;
}
