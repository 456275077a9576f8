// The card table overlay's per-seat texts: the status labels (one engine over
// the rows of kStatusLabels), the animated bet amount, the final hand name,
// and the text fit that shrinks a text into a width. Each drawing routine
// builds one text element on its stack and draws it; only the amount routine
// changes state (its seat's counter target and text).
#include "minigames/minigame_presentation/overlay_labels.h"

#include "platform/crt/bounded_text.h"
#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/text_layout.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;

namespace velra::game::minigame_presentation {

namespace {

constexpr uint32_t kBaseScale = 0x82064468;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kLabelWidth = 0x82194E70;
constexpr uint32_t kLabelLeft = 0x822A77C4;   // labels and amounts stand this far left
constexpr uint32_t kLabelRise = 0x821E2790;   // a status label stands this far up
constexpr uint32_t kAmountDrop = 0x821CE7D4;  // an amount stands this far down
constexpr uint32_t kHandNameWidth = 0x821CE540;
constexpr uint32_t kHandNameDrop = 0x823E9438;
constexpr uint32_t kAmountFormat = 0x822A7874;

constexpr uint32_t kLabelColour = 0xFFFFFF80;
constexpr uint8_t kLabelAnchor = 0x90;
constexpr uint8_t kHandNameAnchor = 0x50;
constexpr uint8_t kElementStyle = 1;
constexpr uint8_t kLabelFlags = 0xF0;
constexpr uint8_t kHandNameFlags = 0xB0;

constexpr uint32_t kFrameSize = 0x90;
constexpr uint32_t kElement = 0x50;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// x and y of a seat's label place in the current layout.
struct Place {
  float x, y;
};
Place label_place(const uint8_t* base, uint32_t seat) {
  const uint32_t table = second_table_layout(base) ? kLabelPlacesSecond : kLabelPlaces;
  const uint32_t at = table + kLabelPlaceSize * seat;
  return {f32(base, at), f32(base, at + 4)};
}

// A label-style element (the status labels and amounts) at (x, y).
void draw_label(PPCContext& ctx, uint8_t* base, uint32_t text, float x, float y, float scale) {
  guest::Frame frame(ctx, base, kFrameSize);
  d2::draw_text_element(ctx, base, frame.local(kElement),
                        {.text = text,
                         .x = x,
                         .y = y,
                         .colour = kLabelColour,
                         .anchor = kLabelAnchor,
                         .layer = 0,
                         .style = kElementStyle,
                         .flags = kLabelFlags,
                         .width = f32(base, kZero),
                         .scale_x = scale,
                         .scale_y = scale});
}

// Status label of `row` for the seat in r4 (r3 is not read). Seats past the
// four label places draw nothing.
void draw_status_label(PPCContext& ctx, uint8_t* base, const StatusLabelRow& row) {
  const uint32_t seat = r32(ctx.r4);
  if (seat >= kOverlaySeats) return;
  const uint32_t text = overlay_text(base, row.message);
  const float scale = fit_scale(ctx, base, text, f32(base, kLabelWidth));
  const Place place = label_place(base, seat);
  draw_label(ctx, base, text, place.x - f32(base, kLabelLeft), place.y - f32(base, kLabelRise),
             scale);
}

}  // namespace

uint32_t overlay_text(const uint8_t* base, int32_t message) {
  namespace ut = ui_text;
  return ut::localized_text(base, message, ut::language_column(base, ut::kCurrentLanguage));
}

float fit_scale(PPCContext& ctx, uint8_t* base, uint32_t text, float width) {
  ctx.r4 = text;
  ctx.f2 = width;
  sub_8246F6F0(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace velra::game::minigame_presentation

namespace mp = velra::game::minigame_presentation;

// Text fit: r4 = wide text, f2 = width; f1 = the base scale, shrunk by
// width / laid-out width when the text is wider than `width` at the base
// scale.
PPC_FUNC_IMPL(__imp__sub_8246F6F0) {
  const uint32_t text = r32(ctx.r4);
  const auto width = static_cast<float>(ctx.f2);
  const float scale = mp::f32(base, mp::kBaseScale);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t run = frame.local(0x50);
  const float laid_out = d2::measure_text_run(ctx, base, run, 0, text, false, scale);
  ctx.f1 = laid_out > width ? scale * (width / laid_out) : scale;
}

// Status labels: r4 = seat.
PPC_FUNC_IMPL(__imp__sub_82462398) { mp::draw_status_label(ctx, base, mp::kStatusLabels[0]); }
PPC_FUNC_IMPL(__imp__sub_824624F8) { mp::draw_status_label(ctx, base, mp::kStatusLabels[1]); }

// Bet amount: r3 = seat, r4 = amount. A larger amount becomes the seat
// counter's target (at most 99,999,999) and the counter is set to reach it in
// five steps; a smaller or equal one changes nothing. The counter's current
// value is drawn. Seats past the four counters neither count nor draw.
PPC_FUNC_IMPL(__imp__sub_82462658) {
  const uint32_t seat = r32(ctx.r3), amount = r32(ctx.r4);
  if (seat >= mp::kOverlaySeats) return;
  auto& counter = mp::seat_counter(base, seat);
  if (static_cast<uint32_t>(counter.target.get()) < amount) {
    const uint32_t target = static_cast<int32_t>(amount) > static_cast<int32_t>(mp::kAmountCap)
                                ? mp::kAmountCap
                                : amount;
    counter.target = static_cast<int32_t>(target);
    const auto change = static_cast<int32_t>(target - static_cast<uint32_t>(counter.current.get()));
    counter.step = guest::divw(change, mp::kAmountSteps);
  }
  const uint32_t text = mp::kAmountTexts + mp::kAmountTextSize * seat;
  ctx.r3 = text;
  ctx.r4 = mp::kAmountFormat;
  ctx.r5 = guest::sign_extend(counter.current.get());
  velra::crt::format_wide_bounded(ctx, base, mp::kAmountTextSize / 2);
  const mp::Place place = mp::label_place(base, seat);
  mp::draw_label(ctx, base, text, place.x - mp::f32(base, mp::kLabelLeft),
                 place.y + mp::f32(base, mp::kAmountDrop), mp::f32(base, mp::kBaseScale));
}

// Hand name: r4 = seat, r5 = hand category (0 = none: the empty text), drawn
// under the middle card of the seat's row.
PPC_FUNC_IMPL(__imp__sub_82462848) {
  const uint32_t seat = r32(ctx.r4), hand = r32(ctx.r5);
  if (seat >= mp::kOverlaySeats) return;
  uint32_t text = velra::game::ui_text::kEmptyText;
  if (hand != 0) {
    ctx.r3 = guest::load_u32(base, mp::kHandNameIds + 4 * hand);
    ctx.r4 = velra::game::ui_text::kCurrentLanguage;
    sub_824C4818(ctx, base);
    text = r32(ctx.r3);
  }
  const float scale = mp::fit_scale(ctx, base, text, mp::f32(base, mp::kHandNameWidth));
  const uint32_t places =
      mp::second_table_layout(base) ? mp::kElementPlacesSecond : mp::kElementPlaces;
  const uint32_t middle = places + mp::kElementPlaceSeatSize * seat + mp::kMiddleElementPlace;
  guest::Frame frame(ctx, base, mp::kFrameSize);
  d2::draw_text_element(ctx, base, frame.local(mp::kElement),
                        {.text = text,
                         .x = mp::f32(base, middle),
                         .y = mp::f32(base, middle + 4) + mp::f32(base, mp::kHandNameDrop),
                         .colour = 0xFFFFFFFF,
                         .anchor = mp::kHandNameAnchor,
                         .layer = 0,
                         .style = mp::kElementStyle,
                         .flags = mp::kHandNameFlags,
                         .width = mp::f32(base, mp::kZero),
                         .scale_x = scale,
                         .scale_y = scale});
}
