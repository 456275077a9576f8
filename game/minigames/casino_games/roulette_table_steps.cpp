// The roulette's steps of the presentation step list: the dispatcher the step
// runner calls with each listed step number, the chip piles of the four
// places at the table, the table's caption, and the five-part sequence that
// runs the result parts (the win marker's among them) one after another.
// A step reports that it has finished through the done word of the step
// list's current slot.
#include <cstddef>
#include <cstdint>

#include "minigames/casino_games/roulette_record.h"
#include "minigames/casino_games/roulette_result.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;
using namespace velra::game::casino_games;

// Routine tables of the image: the steps by number, the sequence's parts.
constexpr uint32_t kStepRoutines = 0x8228A15C;
constexpr uint32_t kSequenceParts = 0x82D6AECC;
constexpr uint32_t kSequencePartCount = 5;
constexpr uint32_t kSequenceIndex = 0x83A765A9;

constexpr uint32_t kStepSlots = 8;
constexpr uint32_t kCurrentSlot = kStepList + 40;

constexpr uint32_t kPlaceGirls = kResultRecord + 19;  // player's girl, then seats 0..2
constexpr uint32_t kChipKinds = 0x8228A14C;           // chip kind of each girl code
constexpr uint32_t kCursorShown = kBetCursor + 44;
constexpr uint8_t kNoSpot = 255;

// The caption.
constexpr uint32_t kCaptionId = 261;
constexpr uint32_t kCaptionTexts = 0x82E5FE70;  // one text per language
constexpr uint32_t kCaptionFrames = 0x83DC88B4;
constexpr uint32_t kCaptionShowFrames = 98;
constexpr uint32_t kZero = 0x823E9434, kSpacing = 0x821CB16C, kScale = 0x82200B40;

// The finishing report of the step being run. Outside the runner the current
// slot byte is 255 and no done word belongs to it.
void finish_step(uint8_t* base) {
  const uint8_t slot = load_u8(base, kCurrentSlot);
  if (slot < kStepSlots) store_u32(base, kStepList + 4 * slot, 1);
}

uint8_t place_spot(const RouletteRecord& r, uint32_t place) {
  return place == 0 ? r.selected_spot : r.seats[place - 1].current_spot;
}

void show_caption(PPCContext& ctx, uint8_t* base) {
  namespace captions = velra::game::captions;
  namespace ui_text = velra::game::ui_text;
  guest::Frame frame(ctx, base, 144);
  const uint32_t at = frame.local(80);
  auto& request = guest::at<captions::CaptionRequest>(base, at);
  request.x = load_f32(base, kZero);
  request.y = load_f32(base, kZero);
  request.backdrop_arg = 3;
  request.placement = 85;
  request.font = 2;
  request.backdrop = 0;
  request.backdrop2 = 0;
  request.blink = 0;
  request.byte14 = 1;
  request.freeze = 1;
  request.id = kCaptionId;
  request.display = 85;
  request.spacing = load_f32(base, kSpacing);
  request.scale = load_f32(base, kScale);
  request.vscale = load_f32(base, kZero);
  // A language past the text columns reads the first one.
  const uint8_t language = ui_text::player_language(base);
  const uint32_t column = language < ui_text::kLanguageColumns ? language : 0;
  request.text = load_u32(base, kCaptionTexts + 4 * column);
  ctx.r3 = at;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

}  // namespace

// ---- Step dispatcher: r3 = step number; continues, with the same registers,
// in the routine the image's step table names for it.
PPC_FUNC_IMPL(__imp__sub_8244EEF8) {
  const uint32_t step = r32(ctx.r3);
  guest::call_indirect(ctx, base, load_u32(base, kStepRoutines + 4 * step));
}

// ---- The chip piles of the four places, on the chip show record.
PPC_FUNC_IMPL(__imp__sub_8244EF10) {
  ctx.r3 = kChipShowRecord;
  sub_8244EBB0(ctx, base);
}

// ---- The caption step, on the caption record.
PPC_FUNC_IMPL(__imp__sub_8244EF20) {
  ctx.r3 = kCaptionRecord;
  sub_8244EDC0(ctx, base);
}

// ---- Chip piles of the four places at the table: r3 = chip show record
// {spot, chip kind, chips to show, second count, spot}. For each place with
// a spot whose edited triple belongs to one of the nine girls, the record
// takes the spot and the place girl's chip kind, and the chips to show when
// that triple is the place girl's own; those chips join the spot's pile. A
// spot past the layout, a triple index past the spot's triples and a place
// girl code outside the nine (whose chip kind the table does not hold: kind
// 0) are bounded. Then the bet cursor is shown while the record's cursor
// flag is set.
PPC_FUNC_IMPL(__imp__sub_8244EBB0) {
  const uint32_t show = r32(ctx.r3);
  const RouletteRecord& r = roulette_at(base, kRouletteRecord);
  for (uint32_t place = 0; place < 4; ++place) {
    const uint8_t s = place_spot(r, place);
    if (s == kNoSpot || s >= kRouletteSpotCount) continue;
    const RouletteBetSpot& spot = r.spots[s];
    if (spot.edited_triple >= kSpotTriples) continue;
    const uint8_t bettor = spot.triples[spot.edited_triple].bettor;
    if (bettor >= 9) continue;
    const uint8_t girl = load_u8(base, kPlaceGirls + place);
    const bool own = bettor == girl;
    const uint8_t chips = own ? spot.round_flag78 : 0;
    const uint8_t second = own ? spot.round_flag79 : 0;
    const uint8_t kind = girl < 9 ? load_u8(base, kChipKinds + girl) : 0;
    store_u8(base, show + 0, s);
    store_u8(base, show + 1, kind);
    store_u8(base, show + 2, chips);
    store_u8(base, show + 3, second);
    store_u8(base, show + 4, s);
    if (chips == 0) continue;
    ctx.r3 = s;
    ctx.r4 = kind;
    ctx.r5 = chips;
    sub_82452BE8(ctx, base);
  }
  store_u8(base, kCursorShown, r.cursor_flag != 0 ? 1 : 0);
}

// ---- Caption step: r3 = caption record {u8 request, u8 done}. A request
// shows the table's caption; every call counts a frame, and 98 counted frames
// after the request the caption is removed, the frame count restarts and the
// step finishes, once per request.
PPC_FUNC_IMPL(__imp__sub_8244EDC0) {
  const uint32_t record = r32(ctx.r3);
  if (load_u8(base, record) == 1) {
    store_u8(base, record, 0);
    show_caption(ctx, base);
  }
  const uint32_t frames = load_u32(base, kCaptionFrames) + 1;
  store_u32(base, kCaptionFrames, frames);
  if (load_u8(base, record) != 0 || load_u8(base, record + 1) != 0 || frames < kCaptionShowFrames)
    return;
  store_u8(base, record + 1, 1);
  store_u32(base, kCaptionFrames, 0);
  ctx.r3 = kCaptionId;
  sub_824F02D8(ctx, base);
  finish_step(base);
}

// ---- Five-part sequence step: runs the current part routine of the image's
// table until it answers 1, then moves to the next; after the fifth part the
// step finishes and the sequence starts over.
PPC_FUNC_IMPL(__imp__sub_8244EF30) {
  uint8_t q = load_u8(base, kSequenceIndex);
  if (q < kSequencePartCount) {
    guest::call_indirect(ctx, base, load_u32(base, kSequenceParts + 4 * q));
    const bool finished = r32(ctx.r3) == 1;
    q = load_u8(base, kSequenceIndex);
    if (finished && q < kSequencePartCount) {
      ++q;
      store_u8(base, kSequenceIndex, q);
    }
  }
  if (q >= kSequencePartCount) {
    finish_step(base);
    store_u8(base, kSequenceIndex, 0);
  }
}
