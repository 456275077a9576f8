// The roulette's presentation steps, run through the step list: the
// dispatcher by step number, the chip piles of the four places at the table,
// the table caption and the five-part sequence. A step reports that it is
// finished through the done word of the slot the step runner is running.
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/table_messages.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace rl = velra::game::casino_games::roulette;
namespace ut = velra::game::ui_text;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kStepRoutines = 0x8228A15C;  // routine per step number
constexpr uint32_t kPartRoutines = 0x82D6AECC;  // routine per sequence part

// The four places: the player's girl and seats 0..2 (RouletteResultRecord
// +19..+22), their chip kinds by girl code.
constexpr uint32_t kPlaceGirls = 0x83A7646F;
constexpr uint32_t kPlaces = 4;
constexpr uint32_t kChipKinds = 0x8228A14C;
constexpr uint8_t kNoSpot = 255;
constexpr uint8_t kGirlCodes = 9;

// The caption: its record {request, done}, frame word, text and key.
constexpr uint32_t kCaptionFrames = 0x83DC88B4;
constexpr uint32_t kCaptionTexts = 0x82E5FE70;  // text pointer per language
constexpr uint32_t kCaptionKey = 261;
constexpr uint16_t kCaptionDisplay = 85;
constexpr uint32_t kCaptionShown = 98;

constexpr uint32_t kSequenceIndex = 0x83A765A9;
constexpr uint8_t kSequenceParts = 5;

// The done word of the slot the step runner is running; no slot is running
// while the current slot byte is 255 (or any value past the eight slots).
void finish_step(uint8_t* base) {
  const uint8_t slot = load_u8(base, cg::kStepList + rl::kStepCurrent);
  if (slot < rl::kStepSlots) guest::store_u32(base, cg::kStepList + rl::kStepDone + 4 * slot, 1);
}

uint8_t place_spot(const cg::RouletteRecord& r, uint32_t place) {
  return place == 0 ? r.selected_spot : r.seats[place - 1].current_spot;
}

}  // namespace

// ---- Step dispatcher: r3 = step number; the step's routine runs with the
// same registers.
PPC_FUNC_IMPL(__imp__sub_8244EEF8) {
  guest::call_indirect(ctx, base, load_u32(base, kStepRoutines + 4 * r32(ctx.r3)));
}

// ---- Chip piles step: the ChipShowRecord for the pile routine.
PPC_FUNC_IMPL(__imp__sub_8244EF10) {
  ctx.r3 = cg::kChipShowRecord;
  sub_8244EBB0(ctx, base);
}

// ---- Caption step: the caption record for the caption routine.
PPC_FUNC_IMPL(__imp__sub_8244EF20) {
  ctx.r3 = cg::kCaptionRecord;
  sub_8244EDC0(ctx, base);
}

// ---- Chip piles of the four places: r3 = ChipShowRecord. A place whose
// spot's top triple is its own girl's shows her chips of the round; the
// record keeps the last request. The bet cursor shows while the record's
// cursor flag is set.
PPC_FUNC_IMPL(__imp__sub_8244EBB0) {
  const uint32_t show = r32(ctx.r3);
  for (uint32_t i = 0; i < kPlaces; ++i) {
    const cg::RouletteRecord& r = cg::roulette_at(base, cg::kRouletteRecord);
    const uint8_t s = place_spot(r, i);
    // Spot numbers past the 160 spots and triple indices past the 25 triples
    // would read outside the spot: such a place shows nothing.
    if (s == kNoSpot || s >= cg::kRouletteSpotCount) continue;
    const cg::RouletteBetSpot& spot = r.spots[s];
    if (spot.edited_triple >= cg::kSpotTriples) continue;
    const uint8_t g = spot.triples[spot.edited_triple].bettor;
    if (g >= kGirlCodes) continue;
    const uint8_t girl = load_u8(base, kPlaceGirls + i);
    const bool own = g == girl;
    const uint8_t n = own ? spot.round_flag78 : 0;
    const uint8_t m = own ? spot.round_flag79 : 0;
    const uint8_t kind = load_u8(base, kChipKinds + girl);
    guest::store_u8(base, show + 0, s);
    guest::store_u8(base, show + 1, kind);
    guest::store_u8(base, show + 2, n);
    guest::store_u8(base, show + 3, m);
    guest::store_u8(base, show + 4, s);
    if (n != 0) {
      ctx.r3 = s;
      ctx.r4 = kind;
      ctx.r5 = n;
      sub_82452BE8(ctx, base);
    }
  }
  const bool cursor = cg::roulette_at(base, cg::kRouletteRecord).cursor_flag != 0;
  guest::store_u8(base, rl::kCursorVisible, cursor ? 1 : 0);
}

// ---- Caption step: r3 = caption record {request, done}. A request shows the
// caption; 98 counted frames after it the caption is removed and the step is
// done, once per request.
PPC_FUNC_IMPL(__imp__sub_8244EDC0) {
  const uint32_t caption = r32(ctx.r3);
  if (load_u8(base, caption) == 1) {
    guest::store_u8(base, caption, 0);
    const uint32_t column = ut::language_column(base, ut::kCurrentLanguage);
    cg::show_text_line(ctx, base,
                       cg::TextLine{kCaptionKey, load_u32(base, kCaptionTexts + 4 * column),
                                    kCaptionDisplay, cg::kTextLineWideScale, 0, 3});
  }
  const uint32_t frames = load_u32(base, kCaptionFrames) + 1;
  guest::store_u32(base, kCaptionFrames, frames);
  if (load_u8(base, caption) == 0 && load_u8(base, caption + 1) == 0 && frames >= kCaptionShown) {
    guest::store_u8(base, caption + 1, 1);
    guest::store_u32(base, kCaptionFrames, 0);
    ctx.r3 = kCaptionKey;
    sub_824F02D8(ctx, base);
    finish_step(base);
  }
}

// ---- Five-part sequence: runs the current part until it answers 1, then
// the next; after the fifth the step is done and starts over.
PPC_FUNC_IMPL(__imp__sub_8244EF30) {
  bool finished = false;
  if (load_u8(base, kSequenceIndex) < kSequenceParts) {
    guest::call_indirect(ctx, base,
                         load_u32(base, kPartRoutines + 4 * load_u8(base, kSequenceIndex)));
    finished = r32(ctx.r3) == 1;
  }
  const uint8_t q = load_u8(base, kSequenceIndex);
  if (finished && q < kSequenceParts) guest::store_u8(base, kSequenceIndex, q + 1);
  if (load_u8(base, kSequenceIndex) >= kSequenceParts) {
    finish_step(base);
    guest::store_u8(base, kSequenceIndex, 0);
  }
}
