// The casino's money panel at 0x83A704F8 and the stepped counter it is made
// of. A change adds an amount to a counter's target and starts a roll from
// the shown value in three frames (the chip values) or five; the frame tick
// advances both counters and keeps the counting sound playing while one
// moves; the drawing shows the label, both amounts and their unit texts near
// the bottom of the screen.
#include "minigames/casino_games/money_panel.h"

#include <initializer_list>

#include "ui/drawing_2d/text_layout.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace ut = velra::game::ui_text;

// Sound manager and the interface sound ids (the counting sound is word +4).
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kInterfaceSoundsWord = 0x839866A0;
constexpr uint32_t kCountingSound = 4;

// The casino's current state word; state 4 is the slot machine.
constexpr uint32_t kCasinoState = 0x82E22544;
constexpr int32_t kSlotMachineState = 4;

// Texts and formats of the image.
constexpr uint32_t kLabelMessages = 0x8228A590;
constexpr uint32_t kLabelCount = 4;
constexpr int32_t kGivenLabelMessage = 1095;
constexpr uint32_t kAmountFormat = 0x822A7754;
constexpr uint32_t kMeasureFormat = 0x822A775C;
constexpr uint32_t kUnitText = 0x822A776C;
constexpr uint32_t kMeasureDigit = 48;  // '0'

// Constants of the image.
constexpr uint32_t kUnitScale = 0x82063DE0;
constexpr uint32_t kLabelWidth = 0x821CE540;
constexpr uint32_t kFirstUnitRight = 0x823EC154;
constexpr uint32_t kSecondUnitRight = 0x823EC8C4;
constexpr uint32_t kSecondScale = 0x821CD7D4;
constexpr uint32_t kSecondUnitScale = 0x821CD6DC;

constexpr uint32_t kLayer = 7;
constexpr uint32_t kFirstColour = 0xFFFFFF80;
constexpr uint32_t kSecondColour = 0xFF00FF80;

// The stack frame: a text element and a measuring record.
constexpr uint32_t kFrameSize = 160;
constexpr uint32_t kElement = 80;
constexpr uint32_t kMeasure = 128;

// One text element: where, how and which flag bits are set after set-up.
struct Item {
  uint32_t text;
  int32_t x;
  int32_t y;
  uint32_t colour;
  uint8_t byte20;
  uint32_t scale;  // address of the scale constant
  bool bit22;      // bit 0x01 of byte +22 (bit 0x40 of +23 is always set)
};

// The two layouts: the panel's own and the one for amounts handed in.
struct Layout {
  uint32_t first_buffer;
  uint32_t second_buffer;
  int32_t label_x;
  bool label_width;  // float +24 of the label element
  int32_t second_unit_y;
};
constexpr Layout kPanelLayout{0x83DCA8A0, 0x83DCA7A0, 440, true, 639};
constexpr Layout kGivenLayout{0x83DCA780, 0x83DCA680, 490, false, 638};

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t counting_sound(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kInterfaceSoundsWord) + kCountingSound);
}

uint32_t voices_of(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = event;
  sub_826696D0(ctx, base);
  return guest::r32(ctx.r3);
}

// Adds `amount` to the target of the counter at `counter`, capped from
// above, and starts a roll from the shown value in `divisor` steps. The step
// is left in r3.
void change_counter(PPCContext& ctx, uint8_t* base, uint32_t counter, int32_t amount,
                    int32_t divisor) {
  auto& c = guest::at<cg::SteppedCounter>(base, counter);
  int32_t target =
      static_cast<int32_t>(static_cast<uint32_t>(c.target.get()) + static_cast<uint32_t>(amount));
  if (target > cg::kMoneyPanelCap) target = cg::kMoneyPanelCap;
  c.target = target;
  const auto difference =
      static_cast<int32_t>(static_cast<uint32_t>(target) - static_cast<uint32_t>(c.current.get()));
  const int32_t step = guest::divw(difference, divisor);
  c.step = step;
  ctx.r3 = guest::sign_extend(step);
}

// Rolls in three frames for exactly one of `amounts`, else in five.
int32_t divisor_for(int32_t amount, std::initializer_list<int32_t> amounts) {
  for (int32_t a : amounts) {
    if (a == amount) return 3;
  }
  return 5;
}

// Sets up, adjusts and draws one text element on the frame.
void draw_item(PPCContext& ctx, uint8_t* base, uint32_t element, const Item& item,
               uint32_t width_constant = 0) {
  ctx.r3 = element;
  ctx.r4 = item.text;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(item.x);
  ctx.r7 = guest::sign_extend(item.y);
  ctx.r8 = kLayer;
  ctx.r10 = 0;
  sub_82432818(ctx, base);
  if (width_constant != 0) guest::store_f32(base, element + 24, image_f32(base, width_constant));
  guest::store_u32(base, element + 16, item.colour);
  guest::store_u8(base, element + 20, item.byte20);
  const float scale = image_f32(base, item.scale);
  guest::store_f32(base, element + 28, scale);
  guest::store_f32(base, element + 32, scale);
  if (item.bit22) guest::store_u8(base, element + 22, guest::load_u8(base, element + 22) | 0x01);
  guest::store_u8(base, element + 23, guest::load_u8(base, element + 23) | 0x40);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void format_amount(PPCContext& ctx, uint8_t* base, uint32_t buffer, int32_t amount) {
  ctx.r3 = buffer;
  ctx.r4 = kAmountFormat;
  ctx.r5 = guest::sign_extend(amount);
  sub_82781950(ctx, base);
}

// The x of a unit text that ends at `right`: the width of a string of as
// many zeros as the amount text has characters (written over the amount
// buffer) at `scale`, taken from the right edge and truncated.
int32_t unit_x(PPCContext& ctx, uint8_t* base, uint32_t measure, uint32_t buffer, uint32_t scale,
               uint32_t right) {
  const float width = cg::zeros_width(ctx, base, buffer, buffer, measure, image_f32(base, scale));
  return guest::to_s32(image_f32(base, right) - width);
}

// Draws the label, the first amount and its unit (unless `second_only`),
// then the second amount and its unit.
void draw_panel(PPCContext& ctx, uint8_t* base, const Layout& layout, uint32_t label, int32_t first,
                int32_t second, bool second_only) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t element = frame.local(kElement);
  const uint32_t measure = frame.local(kMeasure);
  if (!second_only) {
    draw_item(ctx, base, element, {label, layout.label_x, 625, kFirstColour, 32, kUnitScale, true},
              layout.label_width ? kLabelWidth : 0);
    guest::store_u16(base, layout.first_buffer, 0);
    format_amount(ctx, base, layout.first_buffer, first);
    draw_item(ctx, base, element,
              {layout.first_buffer, 840, 625, kFirstColour, 160, kUnitScale, true});
    const int32_t x = unit_x(ctx, base, measure, layout.first_buffer, kUnitScale, kFirstUnitRight);
    draw_item(ctx, base, element, {kUnitText, x, 625, kFirstColour, 160, kUnitScale, true});
  }
  format_amount(ctx, base, layout.second_buffer, second);
  draw_item(ctx, base, element,
            {layout.second_buffer, 1159, 636, kSecondColour, 128, kSecondScale, false});
  const int32_t x =
      unit_x(ctx, base, measure, layout.second_buffer, kSecondScale, kSecondUnitRight);
  draw_item(ctx, base, element,
            {kUnitText, x, layout.second_unit_y, kSecondColour, 128, kSecondUnitScale, true});
}

// The label text of the panel in the player's language. Only indexes 0..3
// have a message in the label table; any other index (4 among them) shows
// the empty text rather than reading past the table.
uint32_t label_text(const uint8_t* base, int32_t index) {
  if (static_cast<uint32_t>(index) >= kLabelCount) return ut::kEmptyText;
  const auto id = static_cast<int32_t>(
      guest::load_u32(base, kLabelMessages + 4 * static_cast<uint32_t>(index)));
  return ut::localized_text(base, id, ut::language_column(base, ut::kCurrentLanguage));
}

}  // namespace

namespace velra::game::casino_games {

float zeros_width(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t width_text,
                  uint32_t measure, float scale) {
  ctx.r3 = text;
  sub_829EBCF0(ctx, base);
  const uint32_t length = guest::r32(ctx.r3);
  ctx.r3 = width_text;
  ctx.r4 = kMeasureFormat;
  ctx.r5 = length;
  ctx.r6 = length;
  ctx.r7 = kMeasureDigit;
  sub_82781950(ctx, base);
  return velra::game::drawing_2d::measure_text_run(ctx, base, measure, 0, width_text, true, scale);
}

}  // namespace velra::game::casino_games

// Stepped counter r3: moves current by step and stops on the target. r3 = 1
// when at rest (already, or reached or passed the target now), 0 while it
// still moves.
PPC_FUNC_IMPL(__imp__sub_82443AF0) {
  auto& c = guest::at<cg::SteppedCounter>(base, guest::r32(ctx.r3));
  const int32_t step = c.step;
  if (step == 0) {
    ctx.r3 = 1;
    return;
  }
  const auto current =
      static_cast<int32_t>(static_cast<uint32_t>(c.current.get()) + static_cast<uint32_t>(step));
  c.current = current;
  const int32_t target = c.target;
  if (current == target) {
    c.step = 0;
    ctx.r3 = 1;
    return;
  }
  if ((step > 0 && current <= target) || (step < 0 && current >= target)) {
    ctx.r3 = 0;
    return;
  }
  c.current = target;
  c.step = 0;
  ctx.r3 = 1;
}

// r3 = panel, r4 = signed amount: adds it to the first (table) counter.
// Chip values 100, 500, 1000 and 10000 roll in three frames, others in five.
PPC_FUNC_IMPL(__imp__sub_82444E08) {
  const auto amount = static_cast<int32_t>(guest::r32(ctx.r4));
  change_counter(ctx, base, guest::r32(ctx.r3) + offsetof(cg::MoneyPanel, first), amount,
                 divisor_for(amount, {100, 500, 1000, 10000}));
}

// r3 = panel, r4 = signed amount: adds it to the second (money) counter.
// Chip values paid out (-100, -500, -1000, -10000) roll in three frames.
PPC_FUNC_IMPL(__imp__sub_82444D90) {
  const auto amount = static_cast<int32_t>(guest::r32(ctx.r4));
  change_counter(ctx, base, guest::r32(ctx.r3) + offsetof(cg::MoneyPanel, second), amount,
                 divisor_for(amount, {-100, -500, -1000, -10000}));
}

// Frame tick of panel r3: stops the counting sound when both counters were
// at rest at entry, advances both, and keeps the sound playing (once) while
// one of them moves.
PPC_FUNC_IMPL(__imp__sub_82444968) {
  const uint32_t panel = guest::r32(ctx.r3);
  auto& p = guest::at<cg::MoneyPanel>(base, panel);
  if (p.first.step.get() == 0 && p.second.step.get() == 0 &&
      voices_of(ctx, base, counting_sound(base)) != 0) {
    sub_82669BC0(ctx, base);
  }
  ctx.r3 = panel + offsetof(cg::MoneyPanel, first);
  sub_82443AF0(ctx, base);
  const uint32_t first_rests = guest::r32(ctx.r3);
  ctx.r3 = panel + offsetof(cg::MoneyPanel, second);
  sub_82443AF0(ctx, base);
  const uint32_t second_rests = guest::r32(ctx.r3);
  if (first_rests == 1 && second_rests == 1) {
    p.rolling = 0;
    return;
  }
  p.rolling = 1;
  const uint32_t event = counting_sound(base);
  if (voices_of(ctx, base, event) == 0) {
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = event;
    sub_82666EB0(ctx, base);
  }
}

// Draws panel r3 when it is visible: the label, the shown table amount and
// the shown money, each amount followed by its unit text.
PPC_FUNC_IMPL(__imp__sub_82444A50) {
  const uint32_t panel = guest::r32(ctx.r3);
  const auto& p = guest::at<cg::MoneyPanel>(base, panel);
  if (p.visible == 0) return;
  draw_panel(ctx, base, kPanelLayout, label_text(base, p.label), p.first.current, p.second.current,
             false);
}

// Draws the panel's layout for the amounts r4 (first) and r5 (second) under
// a fixed label; at the slot machine only the second amount is shown.
PPC_FUNC_IMPL(__imp__sub_82444E80) {
  const auto first = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto second = static_cast<int32_t>(guest::r32(ctx.r5));
  const bool slots = static_cast<int32_t>(guest::load_u32(base, kCasinoState)) == kSlotMachineState;
  const uint32_t label =
      ut::localized_text(base, kGivenLabelMessage, ut::language_column(base, ut::kCurrentLanguage));
  draw_panel(ctx, base, kGivenLayout, label, first, second, slots);
}
