// The running picture show (state 4): its frame with the entry and closing
// transitions, the moving pictures drawn along their cubic paths with
// their fades, the scrolling frame strip, and the random corner points the
// pictures' paths start and end at.
#include <algorithm>
#include <cstring>

#include "core/main_loop/main_loop.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

// Show flags (+12).
constexpr uint32_t kFlagLoaded = 0x4, kFlagSoundsLowered = 0x20, kFlagEntered = 0x200;
constexpr uint32_t kFlagClosing = 0x800, kFlagClosed = 0x1000 | 0x8000, kFlagEndWanted = 0x2000;
constexpr uint32_t kFlagCloseDone = 0x8000;

constexpr uint32_t kShowDuration = 0x82E53F30;
constexpr uint32_t kSoundLevel = 0x82E53F34;
constexpr uint32_t kMarginLeft = 0x82E53F40, kMarginRight = 0x82E53F44;
constexpr uint32_t kMarginTop = 0x82E53F48, kMarginBottom = 0x82E53F4C;
constexpr uint32_t kFirstIndex = 0x82E53F50;
constexpr uint32_t kFadeRate = 0x82E71FE4, kBaseAlpha = 0x83986CB8;
constexpr uint32_t kLayoutWord = 0x834A3250;
constexpr uint32_t kWideWidth = 0x823E7244, kNarrowWidth = 0x821E31A8;
constexpr uint32_t kAreaHeight = 0x8228AD70;
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
constexpr uint32_t kScreenHeight = 720, kStripWidth = 1280;

constexpr uint32_t kStrip = 0x83973BF0, kStripClock = kStrip + 76;
constexpr uint32_t kStripSprites = 19, kStripGroup = 0x53;
constexpr uint32_t kFrameSprite = 0x82E53ED8;  // the first object's resource word

// The transition item (display item 0) and its owner's byte.
constexpr uint32_t kTransitionState = 0x833BC7B0, kTransitionOwnerByte = 0x833BC72C;
constexpr int16_t kTransitionFrames = 80;
constexpr uint8_t kEntryStyle = 17, kClosingStyle = 18;

constexpr uint32_t kScriptTask = 3;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kSetStateSlot = 1, kDrawSlot = 9;
constexpr uint32_t kNodeCapacity = 2;  // the animator's nodes

float f32(const uint8_t* base, uint32_t address) { return load_f32(base, address); }
float d64(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// The width of the area the pictures move in, by the screen format.
float area_width(const uint8_t* base) {
  return f32(base, (load_u32(base, kLayoutWord) & 1) != 0 ? kWideWidth : kNarrowWidth);
}

void virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}
void display_screen(PPCContext& ctx, uint8_t* base) {
  virtual_screen(ctx, base, load_u32(base, kDisplayWidth), load_u32(base, kDisplayHeight));
}

bool ready(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kIsUsable);
  return r32(ctx.r3) != 0;
}

void start_transition(PPCContext& ctx, uint8_t* base, uint8_t style) {
  velra::game::ui_text::start_text_item(ctx, base, kTransitionFrames, style);
}

bool transition_over(const uint8_t* base) {
  const uint32_t state = load_u32(base, kTransitionState);
  return state == 4 || state == 2 || (guest::load_u8(base, kTransitionOwnerByte) & 0x3) == 0;
}

// The show's script: a stop wanted resumes the script task, updates the
// script fibers and clears the pause first; a running script is stopped.
void stop_script(PPCContext& ctx, uint8_t* base) {
  auto& s = guest::at<ScriptRunState>(base, kScriptRunState);
  if (s.state == 5) {
    auto& task = velra::game::task(base, kScriptTask);
    if ((task.flags & velra::game::kTaskInUse) != 0)
      task.flags = task.flags & ~velra::game::kTaskSuspended;
    sub_824B9598(ctx, base);
    guest::store_u8(base, kPauseByte, 0);
    guest::at<ScriptRunState>(base, kScriptRunState).state = 4;
  }
  if (guest::at<ScriptRunState>(base, kScriptRunState).state == 4) {
    sub_824B8BA0(ctx, base);
    guest::at<ScriptRunState>(base, kScriptRunState).state = 6;
  }
}

// x0 + x1 u + x2 u^2 + x3 u^3 in single precision.
float cubic(const be<float>* axis, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return ((axis[kStartValue] + axis[kA] * u) + axis[kC] * u2) + axis[kB] * u3;
}

}  // namespace

// One frame of the show: r3 = the show. Starts the entry transition and
// the script on its first frame, finishes the loading, starts the closing
// transition at the show's duration or on an end request, moves and draws
// the pictures and the strip, lowers the sounds once closing, and once the
// closing transition is over stops the script and asks for state 5.
PPC_FUNC_IMPL(__imp__sub_826C3EF0) {
  const uint32_t address = r32(ctx.r3);
  auto show = [&]() -> PictureShow& { return guest::at<PictureShow>(base, address); };
  auto has = [&](uint32_t bits) { return (show().status & bits) != 0; };
  auto set = [&](uint32_t bits) { show().status = show().status | bits; };

  if (show().entry != 0) {
    show().entry = 0;
    start_transition(ctx, base, kEntryStyle);
    set(kFlagEntered);
    ctx.r3 = kScriptRunState;
    sub_826C2F80(ctx, base);
  }
  if (!has(kFlagLoaded)) {
    const auto& seq = guest::at<LoadSequence>(base, kLoadSequence);
    const uint32_t mode = seq.mode;
    ctx.r3 = kLoadSequence;
    if (mode == kSequenceLoad) sub_826C3150(ctx, base);
    if (mode == kSequenceUnload) sub_826C33B8(ctx, base);
    if (seq.mode == kSequenceLoad && seq.step >= kSequenceDone) set(kFlagLoaded);
  }
  if (!has(kFlagClosing) && show().clock >= static_cast<int32_t>(load_u32(base, kShowDuration))) {
    ctx.r3 = 0;
    sub_826C03E0(ctx, base);
    set(kFlagClosing);
  }
  if (has(kFlagClosing) && transition_over(base)) set(kFlagClosed);

  ctx.r3 = kAnimator;
  ctx.r4 = static_cast<uint32_t>(show().clock.get());
  sub_826C1E50(ctx, base);
  guest::store_u32(base, kStripClock, static_cast<uint32_t>(show().clock.get()));

  virtual_screen(ctx, base, static_cast<uint32_t>(guest::to_s32(area_width(base))), kScreenHeight);
  auto index = static_cast<int8_t>(guest::load_u8(base, kFirstIndex));
  uint32_t node = load_u32(base, kAnimator + offsetof(PhotoAnimator, active));
  for (uint32_t n = 0; node != 0 && n < kNodeCapacity; ++n) {
    ctx.r3 = node;
    ctx.r4 = guest::sign_extend(index);
    sub_826C1A20(ctx, base);
    index = static_cast<int8_t>(index + 1);
    node = guest::at<PictureNode>(base, node).next;
  }
  display_screen(ctx, base);
  ctx.r3 = kStrip;
  sub_826C2CB8(ctx, base);

  if (has(kFlagEndWanted) && !has(kFlagClosing)) {
    ctx.r3 = 0;
    sub_826C03E0(ctx, base);
    set(kFlagClosing);
  }
  if (has(kFlagClosing) && !has(kFlagSoundsLowered)) {
    ctx.r3 = load_u32(base, kSoundLevel);
    sub_82669180(ctx, base);
    set(kFlagSoundsLowered);
  }
  if (has(kFlagCloseDone)) {
    stop_script(ctx, base);
    ctx.r4 = 5;
    guest::call_virtual(ctx, base, address, kSetStateSlot);
  }
  show().clock = show().clock + 1;
  ctx.r3 = 0;
}

// One picture: r3 = the node, r4 = its index byte. Drawn, once its tile
// and the frame sprite's object are ready, at its path's point for the
// elapsed share of its duration, faded in and out from the base alpha.
PPC_FUNC_IMPL(__imp__sub_826C1A20) {
  const uint32_t address = r32(ctx.r3);
  const auto index = static_cast<uint8_t>(ctx.r4);
  const PictureNode& node = guest::at<PictureNode>(base, address);
  const uint32_t tile = node.tile;
  if (tile == 0 || !ready(ctx, base, tile) || !ready(ctx, base, kFirstObject)) return;

  const int32_t elapsed = node.age, duration = node.path.duration;
  const float u = static_cast<float>(elapsed) / static_cast<float>(duration);
  const float x = cubic(node.path.x, u), y = cubic(node.path.y, u);
  const float rate = f32(base, kFadeRate);
  float w =
      std::min(rate * static_cast<float>(elapsed), rate * static_cast<float>(duration - elapsed));
  if (w < 0.0f) w = d64(base, 0x823EB800);
  if (w - f32(base, 0x82063DE0) >= 0.0f) w = d64(base, 0x823EB870);
  const float alpha_base = f32(base, kBaseAlpha);
  const float alpha = alpha_base + (f32(base, 0x82194838) - alpha_base) * w;
  const auto opacity = static_cast<uint32_t>(guest::to_s32(alpha * f32(base, 0x82289470))) & 0xFF;
  const uint32_t colour = opacity << 24 | 0xFFFFFF;

  guest::Frame frame(ctx, base, 0x90);
  guest::set_stack_arg(base, frame.sp(), 9, colour);
  ctx.r3 = tile;
  ctx.r4 = load_u32(base, kFrameSprite);
  ctx.r5 = 0;
  ctx.r8 = index;
  ctx.r9 = 0x50;
  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = f32(base, 0x82AB0B18);
  ctx.f4 = f32(base, 0x82200E54);
  guest::call_table_slot(ctx, base, load_u32(base, tile), kDrawSlot);
}

// The frame strip: r3 = the strip record. Its 19 sprites of group 0x53
// scroll by the show's clock; each one that overlaps the 1280-wide screen
// is drawn.
PPC_FUNC_IMPL(__imp__sub_826C2CB8) {
  const uint32_t strip = r32(ctx.r3);
  if (!ready(ctx, base, kFrameObject)) return;
  virtual_screen(ctx, base, kStripWidth, kScreenHeight);
  const auto clock = static_cast<int32_t>(load_u32(base, strip + 76));
  const float scroll = static_cast<float>(clock) * f32(base, 0x82200274);
  const float left_edge = f32(base, 0x821CE034);
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t item = frame.local(0x50);
    guest::fill_guest(base, item, 0, 40);
    guest::store_u16(base, item + 0, 40);
    guest::store_u16(base, item + 2, 0x101);
    guest::store_f32(base, item + 12, f32(base, 0x8219441C));
    guest::store_f32(base, item + 16, f32(base, kZeroFloat));
    guest::store_u8(base, item + 20, 4);
    guest::store_u8(base, item + 21, 64);
    guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0xC);
    guest::store_f32(base, item + 24, f32(base, 0x82063DE0));
    guest::store_f32(base, item + 28, f32(base, 0x82063DE0));
    guest::store_u32(base, item + 32, 0xFFFFFFFFu);
    guest::store_u32(base, item + 36, 0xFFFFFFFFu);
    for (uint32_t k = 0; k < kStripSprites; ++k) {
      const float x = f32(base, strip + 4 * k) + scroll;
      const uint32_t record = sprite_record(base, kStripGroup, k);
      const int32_t width = static_cast<int16_t>(guest::load_u16(base, record + 6)) -
                            static_cast<int16_t>(guest::load_u16(base, record + 2));
      if (!(x + static_cast<float>(width) > left_edge)) continue;
      if (!(x < static_cast<float>(kStripWidth))) continue;
      guest::store_f32(base, item + 12, x);
      guest::store_u32(base, item + 4, kStripGroup << 16 | k);
      if ((guest::load_u8(base, item + 23) & 0x10) != 0) continue;
      ctx.r3 = item;
      ctx.r4 = 0;
      ctx.r5 = 16;
      ctx.r6 = 0;
      sub_824DF090(ctx, base);
    }
  }
  display_screen(ctx, base);
}

// A random point near corner r3 of the pictures' area: f1 scales the
// vertical distance from the corner, f2 the horizontal one. r3 = x in the
// high word and y in the low word, as two singles.
PPC_FUNC_IMPL(__imp__sub_826C18A0) {
  const auto corner = r32(ctx.r3);
  const float vertical = static_cast<float>(ctx.f1), horizontal = static_cast<float>(ctx.f2);
  const float left = f32(base, kMarginLeft), top = f32(base, kMarginTop);
  const float iw = (area_width(base) - left) - f32(base, kMarginRight);
  const float ih = (f32(base, kAreaHeight) - top) - f32(base, kMarginBottom);
  const float xr = left + iw, yb = top + ih;
  const float a = iw * f32(base, 0x821CE85C);
  const float b = a * f32(base, 0x821CE4A4);
  const float limit = guest::fma(ih, f32(base, 0x823EB99C), b);
  float r;
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t bound = frame.local(0x50);
    guest::store_f32(base, bound, limit);
    ctx.r3 = bound;
    sub_8273F890(ctx, base);
    r = static_cast<float>(ctx.f1);
  }
  const float dx = std::min(r * f32(base, 0x820BD90C), a) * horizontal;
  float below = r - b;
  if (below < 0.0f) below = d64(base, 0x823EB800);
  const float dy = below * vertical;
  float x = f32(base, kZeroFloat), y = f32(base, kZeroFloat);
  switch (corner) {
    case 0: x = left + dx, y = top + dy; break;
    case 1: x = xr - dx, y = top + dy; break;
    case 2: x = xr - dx, y = yb - dy; break;
    case 3: x = left + dx, y = yb - dy; break;
    default: break;
  }
  uint32_t hi, lo;
  std::memcpy(&hi, &x, 4);
  std::memcpy(&lo, &y, 4);
  ctx.r3 = static_cast<uint64_t>(hi) << 32 | lo;
}

// Starts the closing transition: display item 0 in style 18 over 80 frames.
PPC_FUNC_IMPL(__imp__sub_826C03E0) { start_transition(ctx, base, kClosingStyle); }
