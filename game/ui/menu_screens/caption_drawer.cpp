// The caption slots' per-frame drawer: it counts a slot's frames and its
// characters' frames, ends the display time and the outgoing animation, and
// draws the characters one by one. A character fades in and settles on a
// damped spring; on the way out it moves down along an ease-out and fades
// while the springs stand still. Request bytes switch a backdrop box, a
// blink after 90 frames and freezing while the game is paused.
#include <algorithm>

#include "ui/drawing_2d/text_layout.h"
#include "ui/menu_screens/caption_slots.h"
#include "velra_pch.h"

using guest::r32;
namespace captions = velra::game::captions;
namespace d2 = velra::game::drawing_2d;

namespace {

using captions::CaptionGlyphState;
using captions::CaptionSlot;

constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kBackdropSwitch = 0x833BB62F;
constexpr uint32_t kDamping = 0x82C0AB50, kStiffness = 0x82C0AB54;
constexpr uint32_t kRestDamping = 0x821CE4A4, kRestStiffness = 0x821CE4C8;
constexpr uint32_t kFadeIn = 0x82BF6DD8, kFadeOut = 0x82BF6DDC;  // {from, to} bytes
constexpr uint32_t kBounceScale = 0x823EBC10;                    // double
constexpr uint32_t kZero = 0x823E9434, kUnit = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kGlyphColours = 0x822006E8;
constexpr int16_t kCounterMax = 32767;
constexpr int32_t kSettled = 20;      // frames the last character shows before the time can end
constexpr uint32_t kBlinkStart = 90;  // frames before a blinking caption blinks
constexpr uint32_t kBlinkPhase = 20;
constexpr int32_t kBounceStart = 80, kBouncePeriod = 60;

// Caption style record fields.
struct CaptionStyle {
  guest::be<float> time_step;
  guest::be<float> damping;
  guest::be<float> stiffness;
  uint8_t fade_in;
  uint8_t fade_out;
  uint8_t travel_frames;  // length of the outgoing movement, and its end
  uint8_t bounce;         // starting spring position / bounce strength
  uint8_t travel;         // distance of the outgoing movement in pixels
};
static_assert(sizeof(CaptionStyle) == 17);

// The 40-byte display item of a caption's characters (2D layer item form).
struct CaptionDrawItem {
  guest::be<int16_t> size;
  guest::be<int16_t> kind;
  guest::be<uint32_t> glyph;
  guest::be<uint32_t> word8;
  guest::be<float> x;
  guest::be<float> y;
  uint8_t backdrop_arg;
  uint8_t b21;
  uint8_t b22;
  uint8_t flags;
  guest::be<float> scale_x;
  guest::be<float> scale_y;
  guest::be<uint32_t> colour;
  guest::be<uint32_t> alpha_colour;  // first byte: the character's opacity
};
static_assert(sizeof(CaptionDrawItem) == 40);

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The counter that the end tests read: the last character's, or none.
bool last_counter_above(const CaptionSlot& slot, int32_t bound) {
  if (slot.count == 0) return true;  // no character holds the caption back
  return slot.glyphs[slot.count - 1].frame.get() > bound;
}

int32_t fade(PPCContext& ctx, uint8_t* base, int32_t counter, uint32_t length, uint32_t table) {
  ctx.r3 = static_cast<uint32_t>(counter);
  ctx.r4 = length;
  ctx.r5 = table;
  ctx.r6 = 0;
  sub_824DA1C0(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

}  // namespace

// ---- Caption slot r3: one frame of its animation and its drawing.
PPC_FUNC_IMPL(__imp__sub_824F03B8) {
  const uint32_t s = r32(ctx.r3);
  auto& slot = guest::at<CaptionSlot>(base, s);
  if (slot.request.freeze != 0 && guest::load_u8(base, kPauseByte) != 0) return;
  if (slot.active == 0) return;

  const uint32_t count = std::min<uint32_t>(slot.count, captions::kGlyphsPerSlot);
  slot.frame = slot.frame + 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (slot.glyphs[i].frame.get() != kCounterMax) slot.glyphs[i].frame += 1;
  }

  const auto& style = guest::at<CaptionStyle>(base, slot.style);
  if (slot.state == captions::kCaptionRunning) {
    const int16_t display = slot.request.display;
    if (display != -1 && static_cast<int32_t>(slot.frame.get()) >= display &&
        last_counter_above(slot, kSettled - 1)) {
      slot.state = captions::kCaptionStopping;
      slot.frame = 1;
      for (uint32_t i = 0; i < count; ++i) slot.glyphs[i].frame = 0;
    }
  } else if (slot.state == captions::kCaptionStopping) {
    if (last_counter_above(slot, style.travel_frames)) slot.state = captions::kCaptionIdle;
  }
  if (slot.state == captions::kCaptionIdle) return;
  if (slot.opacity.get() == f32(base, kZero)) return;

  guest::store_f32(base, kDamping, style.damping);
  guest::store_f32(base, kStiffness, style.stiffness);
  guest::store_f32(base, d2::kLetterSpacing, slot.request.spacing);
  guest::store_u8(base, kBackdropSwitch, slot.request.backdrop);
  if (slot.request.backdrop != 0 && slot.request.backdrop2 != 0) {
    ctx.r3 = slot.request.backdrop_arg;
    ctx.r4 = 0;
    ctx.r5 = s + offsetof(CaptionSlot, backdrop);
    ctx.r6 = 0;
    sub_824E11C8(ctx, base);
  }

  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t item_at = frame.local(0x60), travel_at = frame.local(0x90);
  ctx.r3 = 32;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, d2::kGlyphMapPrimary + 4 * slot.item.font));
  const uint32_t space_glyph = r32(ctx.r3);
  guest::fill_guest(base, item_at, 0, sizeof(CaptionDrawItem));
  auto& item = guest::at<CaptionDrawItem>(base, item_at);
  item.size = 40;
  item.kind = 257;
  item.glyph = space_glyph;
  item.x = slot.request.x;
  item.backdrop_arg = slot.request.backdrop_arg;
  item.b21 = 0;
  item.b22 = 0;
  item.flags = 0x0C;
  const float zero = f32(base, kZero);
  item.scale_x = slot.request.scale;
  item.scale_y =
      slot.request.vscale.get() == zero ? slot.request.scale.get() : slot.request.vscale.get();
  item.colour = 0xFFFFFFFFu;
  item.alpha_colour = 0xFFFFFFFFu;
  guest::store_u16(base, travel_at, 0);
  guest::store_u16(base, travel_at + 2, style.travel);

  const bool stopping = slot.state == captions::kCaptionStopping;
  const bool blink_off = slot.request.blink != 0 && !stopping && slot.frame.get() >= kBlinkStart &&
                         (slot.frame.get() / kBlinkPhase) % 2 == 0;
  const uint32_t text_at = s + offsetof(CaptionSlot, text);
  const uint32_t run_at = s + offsetof(CaptionSlot, item);
  int32_t opacity = 0;
  for (uint32_t i = 0; i < count; ++i) {
    CaptionGlyphState& g = slot.glyphs[i];
    const int32_t c = g.frame.get();
    int32_t y_offset = 0;
    float step = zero;
    if (!stopping) {
      if (c > 0) {
        g.started = 1;
        opacity = fade(ctx, base, c, style.fade_in, kFadeIn);
        step = style.time_step;
      }
    } else if (c <= 0) {
      opacity = 255;
      step = style.time_step;
    } else {
      ctx.r3 = static_cast<uint32_t>(c);
      ctx.r4 = style.travel_frames;
      ctx.r5 = travel_at;
      ctx.r6 = 0;
      sub_824F29F8(ctx, base);
      y_offset = static_cast<int32_t>(r32(ctx.r3));
      opacity = fade(ctx, base, c, style.fade_out, kFadeOut);
    }
    if (g.started == 0 || blink_off) continue;

    const float stiffness = f32(base, kStiffness), damping = f32(base, kDamping);
    g.accel = (g.target.get() - g.position.get()) * stiffness - damping * g.velocity.get();
    g.velocity = g.velocity.get() + g.accel.get() * step;
    g.position = g.position.get() + g.velocity.get() * step;

    item.y = (static_cast<float>(guest::to_s32(g.position.get())) + static_cast<float>(y_offset)) +
             slot.request.y.get();
    const float alpha = static_cast<float>(opacity) * slot.opacity.get();
    guest::store_u8(base, item_at + offsetof(CaptionDrawItem, alpha_colour),
                    static_cast<uint8_t>(guest::to_s32(alpha) & 0xFF));
    if (g.sprite.get() == -1) {
      ctx.r3 = text_at + 2 * i;
      ctx.r4 = run_at;
      ctx.r5 = item_at;
      ctx.r6 = kGlyphColours;
      sub_824DF9D0(ctx, base);
    } else {
      item.glyph = static_cast<uint32_t>(g.sprite.get());
      ctx.r3 = item_at;
      ctx.r4 = d2::kLetterSpacing;
      ctx.r5 = run_at;
      ctx.r6 = kGlyphColours;
      sub_824DF890(ctx, base);
    }

    if (i + 1 == count && c > kBounceStart && (c - kBounceStart) % kBouncePeriod == 0) {
      const uint32_t zero_word = guest::load_u32(base, kZero);
      const uint32_t g_at = s + offsetof(CaptionSlot, glyphs) + 24 * i;
      guest::store_u32(base, g_at + 0, zero_word);
      guest::store_u32(base, g_at + 4, zero_word);
      guest::store_u32(base, g_at + 12, zero_word);
      g.position = static_cast<float>(static_cast<double>(style.bounce) *
                                      guest::load_f64(base, kBounceScale));
    }
  }

  guest::store_f32(base, d2::kLetterSpacing, zero);
  guest::store_f32(base, kDamping, f32(base, kRestDamping));
  guest::store_f32(base, kStiffness, f32(base, kRestStiffness));
}

// ---- Ease-out of the outgoing movement: r3 = time t, r4 = length d, r5 =
// address of {u16 from, u16 to}. r3 = from + (1 - (1 - x)^3) (to - from) with
// x = t / d clamped to 0..1, rounded half away from zero, low 16 bits.
PPC_FUNC_IMPL(__imp__sub_824F29F8) {
  const auto t = static_cast<float>(static_cast<int32_t>(r32(ctx.r3)));
  const auto d = static_cast<float>(static_cast<int32_t>(r32(ctx.r4)));
  const uint32_t pair = r32(ctx.r5);
  const float low = f32(base, kZero), high = f32(base, kUnit);
  float x = t / d;
  if (x > high) {
    x = high;
  } else if (x < low) {
    x = low;
  }
  const float u = high - x;
  const float k = high - (u * u) * u;
  const auto from = static_cast<float>(guest::load_u16(base, pair));
  const auto to = static_cast<float>(guest::load_u16(base, pair + 2));
  const float v = from + k * (to - from);
  const float h = f32(base, kHalf);
  const int32_t rounded = guest::to_s32(v > low ? v + h : v - h);
  ctx.r3 = static_cast<uint32_t>(rounded) & 0xFFFF;
}
