// The option sliders window of the front end: the three float options of the
// third settings page as slider rows with their printed values, the check
// rows of the list-3 column, the texts of list 16 and the info panel, in a
// 720 x 480 virtual screen.
#include <bit>

#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

namespace ui = velra::game::ui;
using guest::r32;

constexpr uint32_t kListDescriptor = 0x82C09E90;  // list 3
constexpr uint32_t kPhaseCounter = kListDescriptor + 24;
constexpr uint32_t kSelectedRow = 0x834A3938;  // saved cursor row of list id 4
// One signed 16-bit row per list id, 2 bytes apart: id 4 gives 0x834A3930 + 8 = 0x834A3938, which
// is kSelectedRow.
constexpr uint32_t kSavedRows = 0x834A3930;
constexpr uint32_t kShownList = 0x83984F4C;
constexpr uint32_t kFrontEndState = 0x83984F50;
// Indexed by row, so the order must match the cases of slider_position.
constexpr uint32_t kOptions[3] = {0x834A322C, 0x834A2C1C, 0x834A3240};
// Shared by the three rows: the step sets +1 (selected), +24 (slider position) and +28 before
// sub_824D1D60, then reads +0, +2 and +4 (x and y) to place the value text.
constexpr uint32_t kRowItem = 0x833BB728;  // MenuRowItem scratch record

constexpr uint32_t kPulseCounter = 0x8398413C;
constexpr uint32_t kPulseValue = 0x833BB720;
constexpr uint32_t kPulseScale = 0x823EB940;
constexpr uint32_t kProgressCopy = 0x833BB708;
using velra::game::drawing_2d::kUiLayoutAlpha;
constexpr uint32_t kPresentationLevel = 0x839848B8;
using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;
using velra::game::ui_text::kScaleX;
using velra::game::ui_text::kScaleY;
constexpr uint32_t kCentring = 0x820BD90C;
constexpr uint32_t kValueFormat = 0x823BCEF4;

// Slider position constants of the three rows.
constexpr uint32_t kOffset0 = 0x82063DE0;
constexpr uint32_t kOffset1 = 0x822A77C4;
constexpr uint32_t kScale1 = 0x821CB0B8;
constexpr uint32_t kOffset2 = 0x821CE7D4;
constexpr uint32_t kScale2 = 0x821CE4BC;
constexpr uint32_t kSliderScale = 0x823E9438;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void set_scale_pair(uint8_t* base, float value) {
  guest::store_f32(base, kScaleX, value);
  guest::store_f32(base, kScaleY, value);
}

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

// Maps an option value to its slider position, before the kSliderScale factor common to the three
// rows. Row 0 only subtracts its offset; rows 1 and 2 add theirs first and then scale, with row 2
// taking the default case.
float slider_position(const uint8_t* base, int row, float value) {
  switch (row) {
    case 0: return value - f32(base, kOffset0);
    case 1: return (value + f32(base, kOffset1)) * f32(base, kScale1);
    default: return (value + f32(base, kOffset2)) * f32(base, kScale2);
  }
}

}  // namespace

// Step callback of the option sliders window: r3 = its UiWindow. Advances the
// shared pulse, draws the three slider rows with their values, the check rows,
// the list-16 texts and (unless closing) the info panel. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D59A0) {
  // Copied first because the calls below reuse r3 for their own arguments.
  const uint32_t window = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x180);
  // A live view of guest memory: progress is copied once and stays the same for the whole step,
  // while state is read only after the list drawing calls.
  const ui::UiWindow& record = guest::at<ui::UiWindow>(base, window);
  const float progress = record.progress;

  const uint32_t pulse = guest::load_u32(base, kPulseCounter) + 1;
  guest::store_u32(base, kPulseCounter, pulse);
  ctx.r3 = 230;
  ctx.r4 = 128;
  ctx.r5 = pulse;
  ctx.r6 = 60;
  sub_824C7508(ctx, base);
  // The result is taken as signed 32-bit before the conversion, so a negative value stays
  // negative.
  guest::store_f32(base, kPulseValue,
                   static_cast<float>(static_cast<int32_t>(r32(ctx.r3))) * f32(base, kPulseScale));
  guest::store_f32(base, kProgressCopy, progress);

  sub_82460E68(ctx, base);
  guest::store_f32(base, kUiLayoutAlpha, progress);
  // From here the screen size, presentation level and text scale hold this window's values; the
  // end of the step sets them again for whatever draws next.
  set_virtual_screen(ctx, base, 720, 480);
  guest::store_f32(base, kPresentationLevel, ui::full_progress(base));
  set_scale_pair(base, f32(base, kCentring));

  const uint32_t phase = guest::load_u32(base, kPhaseCounter);
  // Counts 0, 1, 2, 3 and then stays at 3, so it cannot wrap.
  if (phase < 3) guest::store_u32(base, kPhaseCounter, phase + 1);

  // Signed: a value outside 0 to 2 marks none of the three rows as selected.
  const int16_t current = static_cast<int16_t>(guest::load_u16(base, kSelectedRow));
  const uint32_t buffer = frame.local(0x60);
  for (int row = 0; row < 3; ++row) {
    const float value = guest::load_f32(base, kOptions[row]);
    guest::store_u32(base, kRowItem + 28, 0);
    guest::store_u8(base, kRowItem + 1, row == current ? 1 : 0);
    guest::store_f32(base, kRowItem + 24,
                     slider_position(base, row, value) * f32(base, kSliderScale));
    ctx.r3 = window;
    ctx.r4 = kListDescriptor;
    ctx.r5 = static_cast<uint32_t>(row);
    ctx.r6 = 0;
    ctx.r7 = 0;
    sub_824D1D60(ctx, base);

    // A variadic call takes a float as a double, and its bits also go in the general register: 1.0
    // puts 0x3FF0000000000000 in r5 as well as 1.0 in f1.
    const double printed = value;
    ctx.r3 = buffer;
    ctx.r4 = kValueFormat;
    ctx.r5 = std::bit_cast<uint64_t>(printed);
    ctx.f1 = printed;
    sub_82781950(ctx, base);
    const int16_t x = static_cast<int16_t>(guest::load_u16(base, kRowItem + 2));
    const int16_t y = static_cast<int16_t>(guest::load_u16(base, kRowItem + 4));
    ctx.r3 = buffer;
    // Narrowed to 16 bits before the sign extension: x = 2 gives -4, not a large positive number.
    ctx.r4 = guest::sign_extend(static_cast<int16_t>(x - 6));
    ctx.r5 = guest::sign_extend(y);
    ctx.r6 = guest::load_u8(base, kRowItem + 0);
    ctx.f1 = progress;
    sub_824D6978(ctx, base);
  }

  ctx.r3 = window;
  ctx.r4 = kListDescriptor;
  ctx.r5 = guest::sign_extend(current);
  ctx.r6 = 0;
  sub_824D1EF8(ctx, base);

  ctx.r3 = kListDescriptor;
  ctx.r4 = 16;
  ctx.r5 = guest::sign_extend(current);
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.f1 = progress;
  sub_824D2DB8(ctx, base);

  if (record.state != ui::kWindowClosing) {
    const uint32_t shown = guest::load_u16(base, kShownList);
    ctx.r3 = guest::load_u32(base, kFrontEndState);
    ctx.r4 =
        guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, kSavedRows + 2 * shown)));
    ctx.f1 = progress;
    sub_824D2F70(ctx, base);
  }

  // Runs for a closing window too, since only the info panel is skipped.
  guest::store_f32(base, kPresentationLevel, ui::rest_progress(base));
  set_scale_pair(base, ui::full_progress(base));
  set_virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                     guest::load_u32(base, kDisplayHeight));
  ctx.r3 = 1;
}
