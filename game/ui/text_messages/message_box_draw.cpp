// The per-frame half of the message box: the step callback of its window
// moves the open amount, fits the lower texts to the screen width, draws the
// box in the style of its kind (panel, prompt line, lower texts only) and ends
// a message whose window has closed down; the queued draw callback draws the
// two lower texts in two passes.
#include "ui/drawing_2d/display_elements.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::message_box;
namespace ui = velra::game::ui;
namespace ui_text = velra::game::ui_text;
using guest::r32;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;
using velra::game::drawing_2d::kUiLayoutAlpha;
using velra::game::ui_text::kScaleX;
using velra::game::ui_text::kScaleY;
constexpr uint32_t kSecondPass = 0x833BB62E;
constexpr uint32_t kCentring = 0x820BD90C;
constexpr uint32_t kLowerFormat = 0x823BCF28;

// Style words of the lower texts.
constexpr uint32_t kPromptWidth = 0x82E719B4;
constexpr uint32_t kFirstPassX = 0x82E719C8;
constexpr uint32_t kFirstPassY = 0x82E719CC;
constexpr uint32_t kSecondPassX = 0x82E719D0;
constexpr uint32_t kSecondPassY = 0x82E719D4;
constexpr uint32_t kFirstPassColour = 0x82E719E0;
constexpr uint32_t kSecondPassColour = 0x82E719E4;

// Sizes and placement constants of the image.
constexpr uint32_t kPanelWidthScale = 0x823EC89C;
constexpr uint32_t kPanelHeightScale = 0x823EC898;
constexpr uint32_t kMainTextWidth = 0x823EC894;
constexpr uint32_t kLowerSpread = 0x823EC890;
constexpr uint32_t kLowerInset = 0x821CE4A4;
constexpr uint32_t kLowerDrop = 0x823EBC08;
constexpr uint32_t kPanelTextScale = 0x821CD7A4;
constexpr uint32_t kPromptScaleFirst = 0x82064468;
constexpr uint32_t kLowerScaleOther = 0x82200800;
constexpr uint32_t kLeftOffset = 0x823E9438;
constexpr uint32_t kRightOffset = 0x823EC888;
constexpr uint32_t kDropOffset = 0x823EC88C;

constexpr int32_t kPanelMostWidth = 995;
constexpr int32_t kPanelMostHeight = 216;
constexpr uint32_t kFitMargin = 132;

// Frame layout of the step callback and the draw callback.
constexpr uint32_t kFrameSize = 0x600;
constexpr uint32_t kRunOffset = 0x60;    // TextRunDesc, 12 bytes
constexpr uint32_t kPanelOffset = 0x70;  // panel record, 36 bytes
constexpr uint32_t kElementA = 0xA0;     // text elements, 40 bytes each
constexpr uint32_t kElementB = 0xD0;
constexpr uint32_t kElementC = 0x100;
constexpr uint32_t kBufferOffset = 0x140;  // formatted lower texts

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

void set_scale_pair(uint8_t* base, float value) {
  guest::store_f32(base, kScaleX, value);
  guest::store_f32(base, kScaleY, value);
}

void render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  sub_8273C920(ctx, base);
}

// Sets the render states of the list in its order.
void render_states(PPCContext& ctx, uint8_t* base,
                   std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
  for (auto [state, value] : states) render_state(ctx, base, state, value);
}

void draw_element(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t mode) {
  ctx.r3 = element;
  ctx.r4 = mode;
  sub_824DF368(ctx, base);
}

// A kind-0x109 text element built field by field.
struct TextElementArgs {
  uint32_t text;
  float x, y;
  uint32_t colour;
  uint8_t anchor;
  uint8_t flags23;
  float width;
  float scale;
};

void build_text_element(uint8_t* base, uint32_t element, const TextElementArgs& args) {
  velra::game::drawing_2d::write_text_element(base, element,
                                              {.text = args.text,
                                               .x = args.x,
                                               .y = args.y,
                                               .colour = args.colour,
                                               .anchor = args.anchor,
                                               .layer = 0,
                                               .style = 1,
                                               .flags = args.flags23,
                                               .width = args.width,
                                               .scale_x = args.scale,
                                               .scale_y = args.scale,
                                               .clear_word20 = true});
}

// The colour of a fade: alpha from the fade, white colour bytes.
uint32_t faded_white(const uint8_t* base, float fade) {
  return (ui_text::fade_alpha(base, fade) << 24) | 0x00FFFFFF;
}

// Width of the first line of the two lower texts formatted together.
float lower_texts_width(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, float one) {
  const uint32_t buffer = frame.local(kBufferOffset);
  ctx.r3 = buffer;
  ctx.r4 = kLowerFormat;
  ctx.r5 = kLowerText1;
  ctx.r6 = kLowerText2;
  sub_82781950(ctx, base);
  const uint32_t run = frame.local(kRunOffset);
  guest::store_u32(base, run + 0, 0);
  guest::store_u32(base, run + 4, buffer);
  guest::store_u8(base, run + 8, 1);
  guest::store_u8(base, run + 9, 0);
  guest::store_u8(base, run + 10, 1);
  guest::store_u8(base, run + 11, 0);
  ctx.r3 = run;
  ctx.f1 = one;
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A panel size: the low 16 bits of the truncated product, signed, limited to
// [0, most].
int32_t panel_extent(float product, int32_t most) {
  int32_t value = static_cast<int16_t>(guest::to_s32(product));
  if (value > most) value = most;
  return value < 0 ? 0 : value;
}

void draw_panel(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, float amount,
                float width, float height) {
  const float one = f32(base, kOpenValue), zero = f32(base, kClosedValue);
  const float c = f32(base, kCentring);
  const int32_t w = panel_extent(f32(base, kPanelWidthScale) * amount, kPanelMostWidth);
  const int32_t h = panel_extent(f32(base, kPanelHeightScale) * amount, kPanelMostHeight);
  const float centre_x = width * c, centre_y = height * c;
  const uint32_t panel = frame.local(kPanelOffset);
  guest::fill_guest(base, panel, 0, 36);
  guest::store_f32(base, panel + 0, centre_x);
  guest::store_f32(base, panel + 4, centre_y);
  guest::store_f32(base, panel + 8, static_cast<float>(w));
  guest::store_f32(base, panel + 12, static_cast<float>(h));
  guest::store_u32(base, panel + 16, 0xB4505050);
  guest::store_u32(base, panel + 20, 0xFFFFFFFF);
  guest::store_u32(base, panel + 24, 0);
  guest::copy_to_guest(base, panel + 28, "\x00\x01\x50\xFF\xFF\x00\x00", 7);
  ctx.r3 = panel;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
  if (amount != one) return;

  const uint32_t colour = faded_white(base, amount);
  const float text_scale = f32(base, kPanelTextScale);
  const float lower_scale = guest::load_f32(base, kFitScale) * text_scale;
  const float p = f32(base, kLowerSpread), q = f32(base, kLowerInset);
  const float lower_y = guest::fma(height, c, f32(base, kLowerDrop));
  const uint32_t main = frame.local(kElementA), lower1 = frame.local(kElementB),
                 lower2 = frame.local(kElementC);
  build_text_element(
      base, main,
      {kMainText, centre_x, centre_y, colour, 0x50, 0xB3, f32(base, kMainTextWidth), text_scale});
  guest::store_u8(base, main + 36, ui_text::player_language(base));
  build_text_element(
      base, lower1,
      {kLowerText1, guest::fma(width, c, -p) + q, lower_y, colour, 0x20, 0xB3, zero, lower_scale});
  build_text_element(
      base, lower2,
      {kLowerText2, guest::fma(width, c, p) - q, lower_y, colour, 0xA0, 0xB3, zero, lower_scale});
  draw_element(ctx, base, main, 0);
  draw_element(ctx, base, lower1, 0);
  draw_element(ctx, base, lower2, 0);
}

void queue_lower_texts(PPCContext& ctx, uint8_t* base, uint32_t window) {
  ctx.r3 = 0x824D8370;
  ctx.r4 = window;
  ctx.r5 = 1;
  sub_824DF150(ctx, base);
}

void draw_prompt(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t width) {
  const float scale = ui_text::player_language(base) == 0 ? f32(base, kPromptScaleFirst)
                                                          : f32(base, kPanelTextScale);
  const uint32_t element = frame.local(kElementA);
  ctx.r3 = element;
  ctx.r4 = kMainText;
  ctx.r5 = 0;
  ctx.r6 = width >> 1;
  ctx.r7 = guest::sign_extend(610 + pending(base).offset);
  ctx.r8 = 0;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_f32(base, element + 28, scale);
  guest::store_f32(base, element + 32, scale);
  guest::store_f32(base, element + 24, f32(base, kPromptWidth));
  guest::store_u8(base, element + 20, 0x50);
  guest::store_u8(base, element + 22, guest::load_u8(base, element + 22) | 1);
  uint8_t flags = static_cast<uint8_t>((guest::load_u8(base, element + 23) & ~0x23) | 1);
  if (guest::load_u16(base, kParameter) == guest::load_u16(base, kPriority)) flags |= 0x08;
  guest::store_u8(base, element + 23, flags);
  draw_element(ctx, base, element, 0);
  pending(base).offset = 0;
}

}  // namespace

// Step callback of the message box window (r3 = the window record): moves the
// open amount between the closed and the open value, fits the lower texts to
// the display width less 132, draws the box by its kind in a 1280 x 720
// virtual screen and ends a message whose box has closed. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D7C90) {
  const uint32_t window = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  set_virtual_screen(ctx, base, 1280, 720);
  const float one = f32(base, kOpenValue), zero = f32(base, kClosedValue);
  float amount = guest::load_f32(base, kOpenAmount) + guest::load_f32(base, kOpenSpeed);
  if (amount > one) amount = one;
  if (amount < zero) amount = zero;
  guest::store_f32(base, kOpenAmount, amount);
  set_scale_pair(base, one);

  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const float measured = lower_texts_width(ctx, base, frame, one);
  const float room = static_cast<float>(static_cast<int32_t>(width - kFitMargin));
  guest::store_f32(base, kFitScale, measured <= room ? one : room / measured);

  const int32_t kind = static_cast<int32_t>(guest::load_u32(base, kKind));
  if (kind == 1 || kind == 3) {
    draw_panel(ctx, base, frame, amount, static_cast<float>(width), static_cast<float>(height));
  } else if (kind == 0) {
    draw_prompt(ctx, base, frame, width);
    queue_lower_texts(ctx, base, window);
  } else if (kind == 2) {
    queue_lower_texts(ctx, base, window);
  }

  if (amount == zero && guest::load_u32(base, kClosing) != 0) {
    guest::store_u32(base, kClosing, 0);
    guest::store_u32(base, kActive, 0);
    guest::store_u32(base, kKind, kNoMessage);
    guest::store_u16(base, kPriority, 0xFFFF);
  }
  set_scale_pair(base, one);
  set_virtual_screen(ctx, base, width, height);
  ctx.r3 = 1;
}

// Draw callback of the lower texts (r3 = the box's window record): lower text
// 1 by its left edge and lower text 2 by its right edge, each drawn twice with
// the two style colours; they fade with the window while it closes.
PPC_FUNC_IMPL(__imp__sub_824D8370) {
  const uint32_t window = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const float one = f32(base, kOpenValue), zero = f32(base, kClosedValue);
  const float saved_x = f32(base, kScaleX), saved_y = f32(base, kScaleY);
  set_scale_pair(base, one);
  sub_82460E68(ctx, base);
  const ui::UiWindow& record = guest::at<ui::UiWindow>(base, window);
  guest::store_f32(base, kUiLayoutAlpha,
                   record.state == ui::kWindowClosing ? float{record.progress} : one);
  const float scale = (ui_text::player_language(base) == 0 ? f32(base, kPanelTextScale)
                                                           : f32(base, kLowerScaleOther)) *
                      guest::load_f32(base, kFitScale);
  const float y = f32(base, kFirstPassY) + f32(base, kDropOffset);
  const uint32_t e1 = frame.local(kElementA), e2 = frame.local(kElementB);
  build_text_element(base, e1,
                     {kLowerText1, f32(base, kFirstPassX) + f32(base, kLeftOffset), y, 0, 0x20,
                      0xB7, zero, scale});
  build_text_element(base, e2,
                     {kLowerText2, f32(base, kFirstPassX) + f32(base, kRightOffset), y, 0, 0xA0,
                      0xB7, zero, scale});

  render_states(ctx, base,
                {{108, 1}, {116, 0}, {120, 0}, {132, 0}, {96, 1}, {100, 48}, {124, 6}, {128, 7}});
  guest::store_u8(base, kSecondPass, 0);
  const uint32_t first = guest::load_u32(base, kFirstPassColour);
  guest::store_u32(base, e1 + 16, first);
  guest::store_u32(base, e2 + 16, first);
  draw_element(ctx, base, e1, 1);
  draw_element(ctx, base, e2, 1);

  render_states(ctx, base, {{124, 0}, {128, 1}});
  const float dx = f32(base, kSecondPassX) - f32(base, kFirstPassX);
  const float dy = f32(base, kSecondPassY) - f32(base, kFirstPassY);
  const uint32_t second = guest::load_u32(base, kSecondPassColour);
  for (uint32_t element : {e1, e2}) {
    guest::store_f32(base, element + 8, guest::load_f32(base, element + 8) + dx);
    guest::store_f32(base, element + 12, guest::load_f32(base, element + 12) + dy);
    guest::store_u32(base, element + 16, second);
  }
  guest::store_u8(base, kSecondPass, 1);
  draw_element(ctx, base, e1, 1);
  draw_element(ctx, base, e2, 1);

  render_states(ctx, base,
                {{116, 0},
                 {120, 0},
                 {124, 0},
                 {128, 7},
                 {132, 0},
                 {136, 0xFFFFFFFF},
                 {140, 0xFFFFFFFF},
                 {100, 0}});
  guest::store_f32(base, kScaleX, saved_x);
  guest::store_f32(base, kScaleY, saved_y);
  guest::store_u8(base, kSecondPass, 0);
}
