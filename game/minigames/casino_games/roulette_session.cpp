// The roulette's session: the start takes the playing girl's money and the
// chosen table's chip value into the casino block and puts the roulette into
// state 0; the frame driver runs the current state's handler once a frame
// and, when a handler ends the game, returns the money to the girl's purse
// and shuts the table down. The playing girl is answered here as well.
#include "minigames/casino_games/roulette_resets.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace rl = velra::game::casino_games::roulette;
using guest::load_u32;
using guest::r32;

// Stake tables of the image: per game the address of its stake entries; an
// entry indexes the chip values.
constexpr uint32_t kStakeLists = 0x82D711F0;
constexpr uint32_t kChipValues = 0x82D711A0;
constexpr uint32_t kCasinoCursor = cg::kCasinoBlockAddress + offsetof(cg::CasinoBlock, cursor);
constexpr uint32_t kStakeOptions =
    cg::kCasinoBlockAddress + offsetof(cg::CasinoBlock, stake_option);

// RouletteResultRecord 0x83A7645C: winning spots +0..+16, count +17, result
// spot +18, place girls +19..+22, step and flag bytes +23..+28.
constexpr uint32_t kResultRecord = 0x83A7645C;
constexpr uint32_t kResultSpots = 17;
constexpr uint32_t kResultPlaces = 19;
constexpr uint32_t kPresentationSteps = 0x83A765A8;  // two step bytes of the table steps

constexpr uint32_t kStepDispatcher = 0x8244EEF8;
constexpr uint32_t kSplashPool = 0x83A20490;
constexpr uint16_t kFirstSpin = 20;

constexpr uint32_t kStateHandlers = 4;
constexpr uint32_t kGameOver = 1;
constexpr uint32_t kSeatPanels = 0x83A76488;

// Girl codes of the player's character when the game flow plays without money.
constexpr uint32_t kGirlTable = 0x82BE4B58;
constexpr uint32_t kFlowCharacterCode = 0x833B8521;

void reset_result_record(uint8_t* base) {
  for (uint32_t at : {27u, 23u, 25u, 28u, 26u, 18u, 24u})
    guest::store_u8(base, kResultRecord + at, 0);
  guest::fill_guest(base, kResultRecord, 0, kResultSpots);
  guest::store_u8(base, kResultRecord + kResultSpots, 0);
  for (uint32_t p = 0; p < 4; ++p)
    guest::store_u8(base, kResultRecord + kResultPlaces + p, cg::kNoGirl);
}

}  // namespace

namespace velra::game::casino_games::roulette {

void build_table_item(PPCContext& ctx, uint8_t* base, uint8_t byte17) {
  const uint32_t t = kItemTemplate;
  guest::store_u8(base, t + 0, 1);
  guest::store_u8(base, t + 1, 9);
  guest::store_u8(base, t + 2, 0);
  guest::store_u8(base, t + 3, 0);
  guest::store_u32(base, t + 4, 0);
  guest::store_u16(base, t + 8, 10);
  guest::store_u16(base, t + 10, 0);
  guest::store_u8(base, t + 16, 3);
  guest::store_u8(base, t + 17, byte17);
  guest::store_u32(base, t + 20, 0);
  ctx.r3 = kItemOwner;
  ctx.r4 = kItem;
  ctx.r5 = kItemTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void return_table_money(PPCContext& ctx, uint8_t* base) {
  if (load_u32(base, kMoneyOverrideWord) != 0) return;
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(load_u32(base, kTableMoney)));
  sub_826CAA50(ctx, base);
  sub_82447620(ctx, base);
  ctx.r4 = ctx.r3 & 0xFF;
  ctx.r3 = kPlayActivity;
  sub_826E4650(ctx, base);
}

}  // namespace velra::game::casino_games::roulette

// ---- Roulette start: r3 = RouletteRecord; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82447680) {
  const uint32_t record = r32(ctx.r3);
  cg::roulette_at(base, record).state = cg::kRouletteInit;
  rl::reset_round_bytes(base);

  sub_826ED880(ctx, base);
  const auto money = static_cast<int32_t>(load_u32(base, r32(ctx.r3)));
  guest::store_u32(base, rl::kTableMoney, static_cast<uint32_t>(money));

  const uint32_t game = load_u32(base, kCasinoCursor);
  const uint32_t option = load_u32(base, kStakeOptions + 4 * game);
  const uint32_t entries = load_u32(base, kStakeLists + 4 * game);
  const uint32_t entry = load_u32(base, entries + 4 * option);
  guest::store_u32(base, cg::kCasinoChipValue, load_u32(base, kChipValues + 4 * entry));

  guest::store_u32(base, cg::kChipShowRecord, 0);
  guest::store_u8(base, cg::kChipShowRecord + 1, 9);
  guest::store_u8(base, cg::kChipShowRecord + 4, 0);
  reset_result_record(base);

  guest::store_u8(base, cg::kCaptionRecord, 1);
  guest::store_u8(base, cg::kCaptionRecord + 1, 0);
  guest::store_u8(base, kPresentationSteps + 1, 0);
  guest::store_u8(base, kPresentationSteps, 0);

  ctx.r3 = cg::kMoneyCounterRecord;
  ctx.r4 = guest::sign_extend(money);
  sub_8246FD18(ctx, base);
  guest::store_u32(base, cg::kStepList + rl::kStepCallback, kStepDispatcher);
  ctx.r3 = kSplashPool;
  sub_82447060(ctx, base);

  cg::RouletteRecord& r = cg::roulette_at(base, record);
  r.spin_counter = kFirstSpin;
  r.set_up = 1;
  ctx.r3 = 0;
}

// ---- Frame driver: r3 = RouletteRecord. Runs the handler of the current
// state (not on a frame that rebuilds the 2D item); r3 = its result, 0 when
// none ran; 1 ends the game after the money went back to the purse.
PPC_FUNC_IMPL(__imp__sub_82447830) {
  const uint32_t record = r32(ctx.r3);
  uint32_t result = 0;
  if (cg::roulette_at(base, record).set_up != 0) {
    cg::roulette_at(base, record).mode_changed = 0;
    // The table has four entries; a state word past them runs nothing.
    const uint32_t state = cg::roulette_at(base, record).state;
    if (state < kStateHandlers) {
      ctx.r3 = record;
      guest::call_indirect(ctx, base, load_u32(base, cg::kRouletteStateTable + 4 * state));
      result = r32(ctx.r3);
    }
    if (result == kGameOver) {
      cg::roulette_at(base, record).state = cg::kRouletteInit;
      rl::return_table_money(ctx, base);
      ctx.r3 = record;
      sub_82448760(ctx, base);
    }
  }
  if (cg::roulette_at(base, record).set_up == 0) {
    rl::build_table_item(ctx, base, 2);
    cg::roulette_at(base, record).set_up = 1;
  }
  const uint32_t state = cg::roulette_at(base, record).state;
  if (state == cg::kRouletteRounds || state == cg::kRoulettePrepare) {
    ctx.r3 = kSeatPanels;
    sub_8244F1B0(ctx, base);
  }
  sub_8246FBC0(ctx, base);
  ctx.r3 = result;
}

// ---- The playing girl: r3 = her index 0..8 (254 and 255 pass through).
PPC_FUNC_IMPL(__imp__sub_82447620) {
  if (load_u32(base, cg::kMoneyOverrideWord) != 0) {
    const uint8_t code = guest::load_u8(base, kFlowCharacterCode);
    ctx.r3 = guest::load_u8(base, kGirlTable + code);
    return;
  }
  sub_826CA8B0(ctx, base);
  ctx.r3 = ctx.r3 & 0xFF;
}
