// Per-frame animations of the banner text objects. Each object's class names
// one per-frame routine: it counts the object's frames and then draws the
// block in passes. The three routines are rows of one engine (the passes
// with their phase routines, delays and copy numbers); the phase routines set
// the draw style and the animation values of one pass and draw it:
// - a zoom-in whose copies start large and shrink to size one after another
//   (an echo trail), then squeeze flat during the closing frames;
// - no zoom, normal size until the same squeeze;
// - a plain three-variant drawing without animation.
#include <span>

#include "guest.h"
#include "ui/menu_screens/announcement_banner.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::menu_screens;

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kStartSize = 0x821CE5A0;
constexpr uint32_t kShrinkStep = 0x8228BBA8;     // size lost per frame
constexpr uint32_t kFadeStep = 0x82064494;       // opacity step per frame or copy
constexpr uint32_t kEchoStep = 0x821CE4BC;       // opacity lost per echo copy
constexpr uint32_t kFontEchoLevel = 0x82200B40;  // opacity of the font echoes
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kPauseByte = 0x833B74B1;  // the frame counters stand still while set

constexpr uint32_t kBlock = offsetof(BannerText, block);

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
BannerText& object_at(uint8_t* base, uint32_t object) {
  return guest::at<BannerText>(base, object);
}

// The animation values of one pass.
struct PassLook {
  float scale_x, scale_y, opacity, brightness;
};

void draw_block(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object + kBlock;
  sub_824F3548(ctx, base);
}

// Stores the look and draws the block.
void draw_pass(PPCContext& ctx, uint8_t* base, uint32_t object, const PassLook& look) {
  auto& t = object_at(base, object).block;
  t.anim_x = look.scale_x;
  t.anim_y = look.scale_y;
  t.opacity = look.opacity;
  t.brightness = look.brightness;
  draw_block(ctx, base, object);
}

// The closing phase runs while the closing length is at least the remaining
// frames; its vertical scale is remaining / closing (at least zero, the unit
// without a closing length).
bool closing(const BannerText& o) { return o.closing >= o.remaining; }
float closing_ratio(const uint8_t* base, const BannerText& o) {
  if (o.closing == 0) return f32(base, kOne);
  const float ratio = static_cast<float>(o.remaining) / static_cast<float>(o.closing);
  const float zero = f32(base, kZero);
  return ratio < zero ? zero : ratio;
}
void draw_closing(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t brightness) {
  const float one = f32(base, kOne);
  draw_pass(ctx, base, object,
            {one, closing_ratio(base, object_at(base, object)), one, f32(base, brightness)});
}

// Size of a copy t frames past its delay: the start size shrinking to the unit.
float shrunk_size(const uint8_t* base, float t) {
  const float s = guest::fma(-t, f32(base, kShrinkStep), f32(base, kStartSize));
  const float one = f32(base, kOne);
  return s > one ? s : one;
}

void set_style(uint8_t* base, uint32_t object, int32_t style) {
  object_at(base, object).block.style = style;
}

// ---- The per-frame engine ----

// One pass: a phase routine with its delay and copy number, or (without a
// routine) a plain drawing in `style` at full opacity and the brightness of
// the constant `brightness`.
struct BannerPass {
  PPCFunc* phase;
  int32_t delay;
  int32_t copy;
  int32_t style;
  uint32_t brightness;
};

struct BannerAnimation {
  bool centre;                          // centre the block before the passes
  std::span<const BannerPass> sprites;  // passes for sprite letters
  std::span<const BannerPass> fonts;    // passes for font text (empty: the mode is not read)
};

// Counts the object's frames (elapsed up, remaining down, unless untimed or
// paused) and runs the passes of its mode; nothing once no frames remain.
// The frame in which the remaining count reaches 0 is still drawn.
void run_banner_animation(PPCContext& ctx, uint8_t* base, const BannerAnimation& animation) {
  const uint32_t object = guest::r32(ctx.r3);
  auto& o = object_at(base, object);
  if (o.remaining <= 0) return;
  if (o.elapsed >= 0 && guest::load_u8(base, kPauseByte) == 0) {
    o.elapsed = o.elapsed + 1;
    o.remaining = o.remaining - 1;
  }
  const bool font = !animation.fonts.empty() && o.mode != 0;
  if (animation.centre) {
    ctx.r3 = object + kBlock;
    ctx.r4 = 1;
    sub_824F3450(ctx, base);
  }
  for (const BannerPass& pass : font ? animation.fonts : animation.sprites) {
    if (pass.phase == nullptr) {
      auto& t = object_at(base, object).block;
      t.style = pass.style;
      guest::store_u32(base, object + kBlock + offsetof(BannerTextBlock, opacity),
                       guest::load_u32(base, kOne));
      guest::store_u32(base, object + kBlock + offsetof(BannerTextBlock, brightness),
                       guest::load_u32(base, pass.brightness));
      draw_block(ctx, base, object);
      continue;
    }
    ctx.r3 = object;
    ctx.r4 = static_cast<uint32_t>(pass.delay);
    ctx.r5 = static_cast<uint32_t>(pass.copy);
    pass.phase(ctx, base);
  }
}

constexpr BannerPass kPlainPasses[] = {
    {nullptr, 0, 0, 0, kOne}, {nullptr, 0, 0, 1, kOne}, {nullptr, 0, 0, 2, kZero}};

constexpr BannerPass kZoomSpritePasses[] = {
    {sub_824F3A78, 0, 0, 0, 0}, {sub_824F3A78, 2, 1, 0, 0}, {sub_824F3A78, 4, 2, 0, 0},
    {sub_824F3A78, 6, 3, 0, 0}, {sub_824F3A78, 8, 4, 0, 0}, {sub_824F3F20, 0, 0, 0, 0},
    {sub_824F3F20, 2, 0, 0, 0}, {sub_824F3F20, 4, 0, 0, 0}, {sub_824F3F20, 6, 0, 0, 0},
    {sub_824F3F20, 8, 0, 0, 0}, {sub_824F3DD0, 0, 0, 0, 0}};
constexpr BannerPass kZoomFontPasses[] = {{sub_824F3C20, 8, 4, 0, 0},
                                          {sub_824F3C20, 6, 3, 0, 0},
                                          {sub_824F3C20, 4, 2, 0, 0},
                                          {sub_824F3C20, 2, 1, 0, 0},
                                          {sub_824F3C20, 0, 0, 0, 0}};

constexpr BannerPass kSteadySpritePasses[] = {
    {sub_824F41D8, 0, 0, 0, 0}, {sub_824F4378, 0, 0, 0, 0}, {sub_824F4448, 0, 0, 0, 0}};
constexpr BannerPass kSteadyFontPasses[] = {{sub_824F42A8, 0, 0, 0, 0}};

constexpr BannerAnimation kPlainAnimation{false, kPlainPasses, {}};
constexpr BannerAnimation kZoomAnimation{true, kZoomSpritePasses, kZoomFontPasses};
constexpr BannerAnimation kSteadyAnimation{false, kSteadySpritePasses, kSteadyFontPasses};

// ---- Steady phases: the unit look until the closing squeeze. ----
void steady_phase(PPCContext& ctx, uint8_t* base, int32_t style, uint32_t brightness) {
  const uint32_t object = guest::r32(ctx.r3);
  set_style(base, object, style);
  const auto& o = object_at(base, object);
  if (o.elapsed < 0 || !closing(o)) {
    const float one = f32(base, kOne);
    draw_pass(ctx, base, object, {one, one, one, f32(base, brightness)});
    return;
  }
  draw_closing(ctx, base, object, brightness);
}

}  // namespace

// ---- Per-frame routine: the plain drawing, letter variants 0, 1 and 2 at
// full opacity (the last at brightness zero); the animation scales are left
// as they are. r3 = object.
PPC_FUNC_IMPL(__imp__sub_824F3740) { run_banner_animation(ctx, base, kPlainAnimation); }

// ---- Per-frame routine: the zoom-in with an echo trail, then the closing
// squeeze; font text in five delayed copies, sprite letters in eleven passes
// over the three letter variants. r3 = object.
PPC_FUNC_IMPL(__imp__sub_824F3890) { run_banner_animation(ctx, base, kZoomAnimation); }

// ---- Per-frame routine: normal size until the closing squeeze. r3 = object.
PPC_FUNC_IMPL(__imp__sub_824F40D0) { run_banner_animation(ctx, base, kSteadyAnimation); }

// ---- Zoom phase, sprite variant 0: r3 = object, r4 = delay, r5 = copy. Before
// its delay the copy shows at the start size, fainter by its number; then it
// shrinks; once at normal size only copy 0 is still drawn.
PPC_FUNC_IMPL(__imp__sub_824F3A78) {
  const uint32_t object = guest::r32(ctx.r3);
  const auto delay = static_cast<int32_t>(ctx.r4);
  const auto copy = static_cast<int32_t>(ctx.r5);
  set_style(base, object, 0);
  const auto& o = object_at(base, object);
  const float one = f32(base, kOne);
  if (closing(o)) return draw_closing(ctx, base, object, kOne);
  if (o.elapsed < delay) {
    const float start = f32(base, kStartSize);
    const float opacity = guest::fma(-static_cast<float>(copy), f32(base, kFadeStep), one);
    return draw_pass(ctx, base, object, {start, start, opacity, one});
  }
  const float s = shrunk_size(base, static_cast<float>(o.elapsed - delay));
  if (s == one && copy != 0) return;
  const float c = s > one ? static_cast<float>(copy) : 0.0f;
  draw_pass(ctx, base, object, {s, s, guest::fma(-c, f32(base, kEchoStep), one), one});
}

// ---- Zoom phase, font text: r3 = object, r4 = delay, r5 = copy. The echoes
// fade with the frames past their delay; once at normal size the copies
// other than 0 show at the unit look.
PPC_FUNC_IMPL(__imp__sub_824F3C20) {
  const uint32_t object = guest::r32(ctx.r3);
  const auto delay = static_cast<int32_t>(ctx.r4);
  const auto copy = static_cast<int32_t>(ctx.r5);
  set_style(base, object, kBannerStyleFont);
  const auto& o = object_at(base, object);
  const float one = f32(base, kOne);
  if (closing(o)) return draw_closing(ctx, base, object, kOne);
  if (o.elapsed < delay) {
    const float start = f32(base, kStartSize);
    return draw_pass(ctx, base, object, {start, start, f32(base, kFontEchoLevel), one});
  }
  const auto t = static_cast<float>(o.elapsed - delay);
  const float s = shrunk_size(base, t);
  if (s == one && copy != 0) return draw_pass(ctx, base, object, {one, one, one, one});
  float opacity = guest::fma(-t, f32(base, kFadeStep), one) * f32(base, kFontEchoLevel);
  const float zero = f32(base, kZero);
  if (opacity < zero) opacity = zero;
  draw_pass(ctx, base, object, {s, s, opacity, one});
}

// ---- Zoom phase, sprite variant 1: r3 = object (its delay is 6 whatever r4
// holds). Not drawn for the first 6 frames; then it shrinks while its
// opacity and brightness rise.
PPC_FUNC_IMPL(__imp__sub_824F3DD0) {
  constexpr int32_t kDelay = 6;
  const uint32_t object = guest::r32(ctx.r3);
  set_style(base, object, 1);
  auto& o = object_at(base, object);
  const float one = f32(base, kOne);
  if (closing(o)) return draw_closing(ctx, base, object, kOne);
  if (o.elapsed < kDelay) {
    const float start = f32(base, kStartSize);
    const float zero = f32(base, kZero);
    o.block.anim_x = start;
    o.block.anim_y = start;
    o.block.opacity = zero;
    o.block.brightness = zero;
    return;
  }
  const auto t = static_cast<float>(o.elapsed - kDelay);
  const float s = shrunk_size(base, t);
  float level = t * f32(base, kFadeStep);
  if (level > one) level = one;
  draw_pass(ctx, base, object, {s, s, level, level});
}

// ---- Zoom phase, sprite variant 2 at brightness zero: r3 = object, r4 =
// delay. Not drawn before its delay; the copy with delay 0 is drawn
// throughout, the delayed copies only while they fade (opacity not the unit).
PPC_FUNC_IMPL(__imp__sub_824F3F20) {
  const uint32_t object = guest::r32(ctx.r3);
  const auto delay = static_cast<int32_t>(ctx.r4);
  set_style(base, object, 2);
  auto& o = object_at(base, object);
  const float one = f32(base, kOne);
  const float zero = f32(base, kZero);
  if (closing(o)) return draw_closing(ctx, base, object, kZero);
  if (o.elapsed < delay) {
    const float start = f32(base, kStartSize);
    o.block.anim_x = start;
    o.block.anim_y = start;
    o.block.opacity = zero;
    o.block.brightness = zero;
    return;
  }
  const int32_t frames = o.elapsed - delay;
  const float s = shrunk_size(base, static_cast<float>(frames));
  float opacity = one;
  if (frames > 9) {
    opacity = guest::fma(static_cast<float>(frames - 10), f32(base, kEchoStep), f32(base, kHalf));
    if (opacity > one) opacity = one;
  }
  auto& t = o.block;
  t.anim_x = s;
  t.anim_y = s;
  t.opacity = opacity;
  t.brightness = zero;
  if (delay == 0 || opacity != one) draw_block(ctx, base, object);
}

// ---- Steady phase, sprite variant 0 (r3 = object): the unit look while
// untimed or before the closing frames, then the squeeze.
PPC_FUNC_IMPL(__imp__sub_824F41D8) { steady_phase(ctx, base, 0, kOne); }
// ---- Steady phase, font text (r3 = object): as the sprite variant 0 phase.
PPC_FUNC_IMPL(__imp__sub_824F42A8) { steady_phase(ctx, base, kBannerStyleFont, kOne); }
// ---- Steady phase, sprite variant 1 (r3 = object): as the variant 0 phase.
PPC_FUNC_IMPL(__imp__sub_824F4448) { steady_phase(ctx, base, 1, kOne); }
// ---- Steady phase, sprite variant 2 (r3 = object): as the variant 0 phase at
// brightness zero.
PPC_FUNC_IMPL(__imp__sub_824F4378) { steady_phase(ctx, base, 2, kZero); }
