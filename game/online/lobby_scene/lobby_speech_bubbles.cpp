// Speech bubbles over the lobby characters: every character on screen whose
// player has a fresh chat message shows the oldest fresh one in a bubble
// over its head, ordered so that newer messages and characters in the inner
// part of the screen come first. The text is read only within its
// 64-character field.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_chat_ring.h"
#include "online/lobby_scene/lobby_overlay_2d.h"
#include "online/lobby_scene/lobby_speech_bubbles.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kHalf = 0x820BD90C;  // K0
constexpr uint32_t kOne = 0x82063DE0;   // K1
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kProjections = 0x83472098;  // 20 bytes a character
constexpr uint32_t kProjectionBytes = 20;
constexpr uint32_t kPeerId = 1588;  // LobbyActor: u64 peer id
constexpr uint32_t kColours = 0x821E2F94;
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

uint32_t text_length(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (n < kChatTextUnits && guest::load_u16(base, text + 2 * n) != 0) ++n;
  return n;
}

struct Line {
  uint32_t text, count;
  float y_offset, squeeze, width;
};

void draw_text_line(PPCContext& ctx, uint8_t* base, uint32_t item, const Line& line, float x,
                    float y, int32_t order, float y_scale) {
  guest::fill_guest(base, item, 0, 40);
  guest::store_u16(base, item, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, line.text);
  guest::store_f32(base, item + 8, x);
  guest::store_f32(base, item + 12, y);
  guest::store_u32(base, item + 16, 0xFFFFFFFF);
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 21, static_cast<uint8_t>(order));
  guest::store_u8(base, item + 22, 0x01);
  guest::store_u8(base, item + 23, 0xB8);
  guest::store_f32(base, item + 24, f32(base, kZero));
  guest::store_f32(base, item + 28, line.squeeze * y_scale);
  guest::store_f32(base, item + 32, y_scale);
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

}  // namespace

std::optional<uint32_t> bubble_split(const uint8_t* base, uint32_t text, uint32_t length) {
  if (length < kBubbleOneLine) return std::nullopt;
  for (uint32_t i = length / 2; i < length; ++i) {
    if (guest::load_u16(base, text + 2 * i) == ' ') return i;
  }
  return (length + 1) / 2;
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Screen point of character r3 (0 to 16): its overlay anchor's two projected
// points (ActorProjection) blended at t = height + f1, scaled to f2 x f3.
// r3 = x in the upper and y in the lower 32 bits (floats), f0 = y.
PPC_FUNC_IMPL(__imp__sub_8257B108) {
  const uint32_t i = r32(ctx.r3) % kLobbyActorRecords;
  const uint32_t p = kProjections + kProjectionBytes * i;
  const float k0 = f32(base, kHalf), k1 = f32(base, kOne);
  const float t = lobby_actor(base, i).y + static_cast<float>(ctx.f1);
  const float w = static_cast<float>(ctx.f2), h = static_cast<float>(ctx.f3);
  const float ax = f32(base, p), ay = f32(base, p + 4), bx = f32(base, p + 8),
              by = f32(base, p + 12);
  const float rest = k1 - t;
  const float X = guest::fma(bx, t, static_cast<float>(ax * rest));
  const float Y = guest::fma(ay, rest, static_cast<float>(by * t));
  const float x = guest::fma(static_cast<float>(X * w), k0, static_cast<float>(k0 * w));
  const float hk = static_cast<float>(h * k0);
  const float y = guest::fma(-static_cast<float>(Y * h), k0, hk);
  uint32_t xb, yb;
  std::memcpy(&xb, &x, 4);
  std::memcpy(&yb, &y, 4);
  ctx.r3 = (uint64_t{xb} << 32) | yb;
  ctx.f0 = y;
}

// All speech bubbles of a frame. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_8257DDD8) {
  struct Bubble {
    bool shown = false, inner = false;
    float x = 0, y = 0;
    int32_t order = -1;
  } bubbles[kLobbyActorRecords];
  uint32_t inner_count = 0;
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const LobbyActor& a = lobby_actor(base, i);
    const uint32_t p = kProjections + kProjectionBytes * i;
    if (a.present == 0 || a.hidden == 1 || guest::load_u8(base, p + 16) == 0 ||
        guest::load_u8(base, p + 17) == 0) {
      continue;
    }
    ctx.r3 = i;
    ctx.f1 = static_cast<float>(a.motion_params[0] - f32(base, 0x821CD7A4));
    ctx.f2 = f32(base, 0x823E7244);
    ctx.f3 = f32(base, 0x8228AD70);
    sub_8257B108(ctx, base);
    const uint32_t xb = static_cast<uint32_t>(ctx.r3 >> 32), yb = static_cast<uint32_t>(ctx.r3);
    float x, y;
    std::memcpy(&x, &xb, 4);
    std::memcpy(&y, &yb, 4);
    Bubble& b = bubbles[i];
    b.x = x, b.y = y;
    const auto within = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
      return x >= f32(base, x0) && x < f32(base, x1) && y >= f32(base, y0) && y < f32(base, y1);
    };
    if (within(0x821E285C, 0x821E2F90, 0x823E9434, 0x821E2F88)) {
      b.shown = b.inner = true;
      ++inner_count;
    } else if (within(0x82E2AD78, 0x82E2AD7C, 0x82E2AD70, 0x82E2AD74)) {
      b.shown = true;
    }
  }
  const auto character_of = [&](uint64_t sender) -> int32_t {
    for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
      if (guest::load_u64(base, lobby_actor_address(i) + kPeerId) == sender)
        return static_cast<int32_t>(i);
    }
    return -1;
  };
  ctx.r3 = kChatRing;
  sub_82522DC0(ctx, base);
  const uint32_t n = std::min<uint32_t>(r32(ctx.r3), kChatRingSlots - 1);
  int32_t next_inner = 3, next_outer = 3 + static_cast<int32_t>(inner_count);
  for (uint32_t m = 0; m < n; ++m) {
    const int32_t c = character_of(guest::load_u64(base, chat_ring_message(base, m)));
    if (c < 0) continue;
    Bubble& b = bubbles[c];
    if (!b.shown || b.order != -1) continue;
    b.order = b.inner ? next_inner++ : next_outer++;
  }
  const uint32_t tail = chat_ring_step_back(guest::load_u32(base, kChatRing + kChatRingTail), 0);
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const Bubble& b = bubbles[i];
    if (!b.shown) continue;
    const uint64_t id = guest::load_u64(base, lobby_actor_address(i) + kPeerId);
    uint32_t found = 0;
    uint32_t slot = chat_ring_message(base, 0);
    for (uint32_t steps = 0; slot != tail && steps < kChatRingSlots; ++steps) {
      if (guest::load_u64(base, slot) == id && guest::load_u32(base, slot + kChatSlotFresh) != 0)
        found = slot;
      slot = chat_ring_step_back(slot, 1);
    }
    if (found == 0) continue;
    const uint32_t style = guest::load_u16(base, found + kChatSlotStyle);
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t colour = frame.local(0x50);
    guest::store_u32(base, colour,
                     guest::load_u32(base, kColours + 4 * lobby_actor(base, i).colour_index));
    ctx.r3 = found + kChatSlotText;
    ctx.r4 = style & 0xF;
    ctx.r5 = (style >> 4) & 0xF;
    ctx.r9 = colour;
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(b.order)));
    ctx.f1 = std::floor(b.x);
    ctx.f2 = std::floor(b.y);
    sub_8257E1C0(ctx, base);
  }
}

// One speech bubble: r3 = the UTF-16 text (64 units at most), r4 = shape, r5
// = mode (0 two lines, 1 one line, 2 or more nothing), r9 = the colour word's
// address, r10 = order number (-1 none), f1, f2 = the anchor on the 1,280 x
// 720 virtual screen. A long line is squeezed to the widest width. The frame
// is kept inside the screen bounds; the screen is set back to the display
// size at the end.
PPC_FUNC_IMPL(__imp__sub_8257E1C0) {
  const uint32_t source = r32(ctx.r3), shape = r32(ctx.r4) & 3, mode = r32(ctx.r5);
  const uint32_t colour_word = r32(ctx.r9);
  const auto order = static_cast<int32_t>(static_cast<int8_t>(ctx.r10));
  const float x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  // Locals above the argument words the frame routines read (up to +0x88).
  guest::Frame frame(ctx, base, 0x240);
  const uint32_t text = frame.local(0xA0), first = frame.local(0x130);
  const uint32_t run = frame.local(0x1C0), item = frame.local(0x1E0);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  const auto finish = [&] {
    ctx.r3 = guest::load_u32(base, kDisplayWidth);
    ctx.r4 = guest::load_u32(base, kDisplayHeight);
    sub_824E3FC8(ctx, base);
  };
  if (mode >= 2) return finish();

  const uint32_t length = text_length(base, source);
  guest::copy_guest(base, text, source, 2 * length);
  guest::store_u16(base, text + 2 * length, 0);
  const float k0 = f32(base, kHalf), k1 = f32(base, kOne), zero = f32(base, kZero);
  const float widest = f32(base, 0x821E2FE0);
  const double limit = guest::load_f64(base, 0x823EC930);
  const float measure_scale = f32(base, mode == 0 ? 0x82E2AD80 : 0x82E2AD88);
  const float y_scale = f32(base, mode == 0 ? 0x82E2AD84 : 0x82E2AD8C);
  const auto make = [&](uint32_t at, uint32_t count, uint32_t y_offset) {
    Line l{at, count, f32(base, y_offset), 1.0f, 0.0f};
    const float w = overlay_text_width(ctx, base, run, at, measure_scale);
    if (w >= widest) {
      l.width = static_cast<float>(limit);
      l.squeeze = static_cast<float>(limit / w);
    } else {
      l.width = w;  // factor 1, also for an empty line
    }
    return l;
  };
  Line lines[2];
  uint32_t count = 1;
  float inset = zero;
  const float narrow = f32(base, 0x823BD024);
  if (mode == 0) {
    const std::optional<uint32_t> split = bubble_split(base, text, length);
    if (!split) {
      lines[0] = make(text, length, 0x823EC920);
    } else {
      guest::copy_guest(base, first, text, 2 * *split);
      guest::store_u16(base, first + 2 * *split, 0);
      lines[0] = make(first, *split, 0x823EC924);
      lines[1] = make(text + 2 * *split, length - *split, 0x823EC920);
      count = 2;
    }
    if (narrow > lines[0].width) inset = f32(base, 0x823BD028);
  } else {
    lines[0] = make(text, length, 0x823EC928);
    if (narrow > lines[0].width) inset = static_cast<float>((narrow - lines[0].width) * k0);
  }
  const float c = count == 2 ? std::max(lines[0].width, lines[1].width) : lines[0].width;
  const float bw = f32(base, 0x82194774) + c, bh = f32(base, 0x821E2FEC);
  const float ay = y + f32(base, 0x8228BD50);
  const float ax = x + f32(base, x < f32(base, 0x823EC140) ? 0x823EBDAC : 0x8228BD50);
  const double d = guest::load_f64(base, 0x823EB800);
  const float left = ax - bw * k0, right = ax + bw * k0;
  const double l_shift = left - f32(base, 0x821E3008) < 0 ? left - f32(base, 0x821E3008) : d;
  const double r_shift = right - f32(base, 0x821E300C) >= 0 ? right - f32(base, 0x821E300C) : d;
  const float cx = static_cast<float>(ax - l_shift - r_shift);
  const float low = (ay + bh) - f32(base, 0x821CE848);
  const float high = ay - f32(base, 0x821E3004);
  const float cy =
      static_cast<float>(ay - (low < 0 ? static_cast<double>(low) : d) - (high < 0 ? d : high));

  // The frame by its shape routine, each taking the colour word and the
  // order number as its layer where it reads them: shape 0 the style byte in
  // r9, the layer in r10 and the colour in the first stacked argument word;
  // shapes 1 and 2 the layer byte at +127 and the colour at +132 of this
  // frame, shape 3 at +119 and +124.
  const uint32_t colour = guest::load_u32(base, colour_word);
  const auto layer = static_cast<uint8_t>(order);
  const uint32_t sp = r32(ctx.r1);
  if (shape == 0) {
    ctx.r9 = 96;
    ctx.r10 = layer;
    guest::set_stack_arg(base, sp, 8, colour);
  } else if (shape == 3) {
    guest::set_stack_arg(base, sp, 12, layer);
    guest::set_stack_arg(base, sp, 13, colour);
  } else {
    guest::set_stack_arg(base, sp, 13, layer);
    guest::set_stack_arg(base, sp, 14, colour);
  }
  ctx.f1 = cx;
  ctx.f2 = cy;
  if (shape == 0) {
    ctx.f3 = bw, ctx.f4 = bh, ctx.f5 = k1, ctx.f6 = k1, ctx.f7 = k1, ctx.f8 = k1;
    sub_82583350(ctx, base);
  } else {
    ctx.f3 = ctx.f5 = x;
    ctx.f4 = ctx.f6 = y;
    ctx.f7 = k1;
    if (shape == 3) {
      ctx.f8 = bw, ctx.f9 = bh, ctx.f10 = ctx.f11 = ctx.f12 = ctx.f13 = k1;
      sub_825851B0(ctx, base);
    } else {
      ctx.f8 = f32(base, 0x821CD81C);
      ctx.f9 = bw, ctx.f10 = bh, ctx.f11 = ctx.f12 = ctx.f13 = k1;
      if (shape == 1) {
        sub_82584450(ctx, base);
      } else {
        sub_82584D50(ctx, base);
      }
    }
  }
  const float lift = mode == 1 ? 8.0f : 32.0f - 16.0f * static_cast<float>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Line& l = lines[i];
    draw_text_line(ctx, base, item, l, cx + inset + f32(base, 0x821CE398) * l.width,
                   cy + l.y_offset - bh * k0 - lift, order, y_scale);
  }
  finish();
}
