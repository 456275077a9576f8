// Starting and stopping the animated captions of the five caption slots: the
// start takes the request's text (or the text of its id), fits and measures
// it, places it by its anchor and alignment bits and primes every
// character's animation; the stop hands running captions to the drawer's
// outgoing animation.
#include <algorithm>

#include "ui/drawing_2d/text_layout.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using guest::r32;
namespace captions = velra::game::captions;
namespace d2 = velra::game::drawing_2d;

namespace {

using captions::CaptionSlot;

constexpr uint32_t kTextIds = 0x82BF6AF0;  // six {u32 caption id, s32 message number}
constexpr uint32_t kTextIdCount = 6;
constexpr uint32_t kFixedText = 0x823BD05C;  // shown for an id without a text
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kMaxWidth = 0x823EC030;
constexpr uint32_t kFontScaleY = 0x82BF6D94;
constexpr uint32_t kBoxLeft = 0x821CE7D4, kBoxTop = 0x822A77C4;
constexpr uint32_t kBoxWidth = 0x821E2778, kBoxHeight = 0x823E9438;
constexpr uint32_t kCentreA = 0x820BD90C, kCentreB = 0x821CE7D4, kCentreC = 0x821CE610,
                   kCentreD = 0x82064494;
constexpr uint32_t kMaxStartChars = 50;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The text a request shows: its own, the message of its id in the player's
// language, or the fixed text for an id without one.
uint32_t request_text(const uint8_t* base, const captions::CaptionRequest& request) {
  if (request.text != 0) return request.text;
  for (uint32_t k = 0; k < kTextIdCount; ++k) {
    if (guest::load_u32(base, kTextIds + 8 * k) != request.id) continue;
    const auto message = static_cast<int32_t>(guest::load_u32(base, kTextIds + 8 * k + 4));
    if (message == -1) break;
    // A language byte past the nine columns reads the first one.
    const uint8_t language = velra::game::ui_text::player_language(base);
    const uint32_t column = language < velra::game::ui_text::kLanguageColumns ? language : 0;
    const uint32_t text = guest::load_u32(
        base, velra::game::ui_text::kTextTable + 36 * static_cast<uint32_t>(message) + 4 * column);
    return text != 0 ? text : kFixedText;
  }
  return kFixedText;
}

// The stopping change of one running slot: frame counter 1, state stopping,
// the counters of its characters 0.
void begin_stopping(CaptionSlot& slot) {
  slot.frame = 1;
  slot.state = captions::kCaptionStopping;
  const uint32_t count = std::min<uint32_t>(slot.count, captions::kGlyphsPerSlot);
  for (uint32_t i = 0; i < count; ++i) slot.glyphs[i].frame = 0;
}

// The centring shift of a size: trunc(((size * A) * B + C) * D).
float centring_shift(const uint8_t* base, float size) {
  const float scaled = size * f32(base, kCentreA);
  const float sum = guest::fma(scaled, f32(base, kCentreB), f32(base, kCentreC));
  return static_cast<float>(guest::to_s32(sum * f32(base, kCentreD)));
}

}  // namespace

// ---- Caption start: r3 = CaptionRequest, r4 = slot index 0-4 (any other
// index is refused). The slot's text is the request's own text, else the
// message its id names, else the fixed text; at most 63 characters are kept
// and more than 50 leave the slot inactive. A started caption is fitted into
// the maximum width, anchored and aligned, its characters primed three frames
// apart, and its backdrop box set around the text.
PPC_FUNC_IMPL(__imp__sub_824EFF48) {
  const uint32_t request_at = r32(ctx.r3), index = r32(ctx.r4);
  if (index >= captions::kSlotCount) return;
  const uint32_t s = captions::slot_address(index);
  auto& slot = guest::at<CaptionSlot>(base, s);
  const auto& request = guest::at<captions::CaptionRequest>(base, request_at);

  const uint32_t text = request_text(base, request);
  ctx.r3 = text;
  sub_829EBCF0(ctx, base);
  const uint32_t n = std::min<uint32_t>(r32(ctx.r3), captions::kMaxChars);
  const uint32_t text_at = s + offsetof(CaptionSlot, text);
  ctx.r3 = text_at;
  ctx.r4 = 64;
  ctx.r5 = text;
  ctx.r6 = n;
  sub_829EE210(ctx, base);
  slot.text[n] = 0;

  slot.opacity = f32(base, kUnit);
  slot.count = static_cast<uint8_t>(n);
  slot.style = captions::kStyleRecord;
  slot.item.font = request.font;
  slot.item.text = text_at;
  slot.item.b8 = 1;
  slot.item.b9 = 0;
  slot.item.b10 = 1;
  slot.item.b11 = 0;
  if (n > kMaxStartChars) {
    slot.active = 0;
    return;
  }
  slot.active = 1;
  guest::copy_guest(base, s + offsetof(CaptionSlot, request), request_at,
                    sizeof(captions::CaptionRequest));

  const uint32_t item = s + offsetof(CaptionSlot, item);
  guest::store_f32(base, d2::kLetterSpacing, slot.request.spacing);
  ctx.r3 = item;
  ctx.f1 = slot.request.scale.get();
  ctx.f2 = f32(base, kMaxWidth);
  sub_824E00A8(ctx, base);
  const auto scale = static_cast<float>(ctx.f1);
  slot.request.scale = scale;
  ctx.r3 = item;
  ctx.f1 = scale;
  sub_824E2410(ctx, base);
  const auto width = static_cast<float>(ctx.f1);

  const auto font_height =
      static_cast<int32_t>(guest::load_u32(base, d2::kFontMetricsTable + 12 * request.font + 8));
  const int32_t cut = guest::to_s32(static_cast<float>(font_height) * f32(base, kFontScaleY));
  const float height = static_cast<float>(cut) * scale;

  const uint32_t x_at = s + offsetof(CaptionSlot, request);
  const uint32_t y_at = x_at + 4;
  ctx.r3 = x_at;
  ctx.r4 = y_at;
  ctx.r5 = slot.request.placement;
  sub_824DCED8(ctx, base);
  ctx.r3 = x_at;
  ctx.r4 = y_at;
  ctx.r7 = slot.request.placement;
  ctx.f1 = width;
  ctx.f2 = height;
  sub_824F2910(ctx, base);

  slot.frame = 0;
  slot.state = captions::kCaptionRunning;
  guest::store_f32(base, d2::kLetterSpacing, f32(base, kZero));

  const uint32_t zero = guest::load_u32(base, kZero);
  const auto spring_start = static_cast<float>(guest::load_u8(base, slot.style + 15));
  for (uint32_t i = 0; i < n; ++i) {
    captions::CaptionGlyphState& g = slot.glyphs[i];
    guest::store_u32(base, s + offsetof(CaptionSlot, glyphs) + 24 * i + 0, zero);
    guest::store_u32(base, s + offsetof(CaptionSlot, glyphs) + 24 * i + 4, zero);
    g.position = spring_start;
    guest::store_u32(base, s + offsetof(CaptionSlot, glyphs) + 24 * i + 12, zero);
    g.sprite = -1;
    g.frame = static_cast<int16_t>(-3 * static_cast<int32_t>(i));
    g.started = 0;
    g.unused = 0;
  }

  slot.backdrop.b0 = 1;
  slot.backdrop.b1 = 1;
  slot.backdrop.b2 = 0;
  const float x = slot.request.x, y = slot.request.y;
  slot.backdrop.left = x - f32(base, kBoxLeft);
  slot.backdrop.top = y - f32(base, kBoxTop);
  slot.backdrop.width = width + f32(base, kBoxWidth);
  const auto travel = static_cast<float>(guest::load_u8(base, slot.style + 16));
  slot.backdrop.height = (height + travel) + f32(base, kBoxHeight);
}

// ---- Alignment of a caption: r3 / r4 = addresses of the floats x and y,
// r7 = placement byte, f1 / f2 = text width and height. Bits 6-7 (x) and 4-5
// (y): 1 shifts by the centring shift of the size, 2 by the whole size; 0
// and 3 leave the coordinate.
PPC_FUNC_IMPL(__imp__sub_824F2910) {
  const uint32_t x_at = r32(ctx.r3), y_at = r32(ctx.r4), placement = ctx.r7 & 0xFF;
  const auto width = static_cast<float>(ctx.f1), height = static_cast<float>(ctx.f2);
  auto shift = [&](uint32_t at, uint32_t mode, float size) {
    if (mode == 1) guest::store_f32(base, at, f32(base, at) - centring_shift(base, size));
    if (mode == 2) guest::store_f32(base, at, f32(base, at) - size);
  };
  shift(x_at, (placement >> 6) & 3, width);
  shift(y_at, (placement >> 4) & 3, height);
}

// ---- Caption stop: r3 = caption id, or 0xFF for every running caption. An
// id names its slot in bits 8-11; the caption stops only when that slot runs
// exactly this id. Stopping sets the frame counter to 1, the state to
// stopping and the counters of the characters to 0.
PPC_FUNC_IMPL(__imp__sub_824F02D8) {
  const uint32_t id = r32(ctx.r3);
  if (id == 0xFF) {
    for (uint32_t i = 0; i < captions::kSlotCount; ++i) {
      auto& slot = guest::at<CaptionSlot>(base, captions::slot_address(i));
      if (slot.state == captions::kCaptionRunning) begin_stopping(slot);
    }
    return;
  }
  const uint32_t index = (id >> 8) & 0xF;
  if (index >= captions::kSlotCount) return;
  auto& slot = guest::at<CaptionSlot>(base, captions::slot_address(index));
  if (slot.request.id == id && slot.state == captions::kCaptionRunning) begin_stopping(slot);
}
