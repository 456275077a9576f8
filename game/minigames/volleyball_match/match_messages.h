// The set messages of the match (set point, tie, set won): one line of text in
// the middle of the screen, shown through the caption request at 0x83DC9300.
#pragma once

#include <cstdint>

#include "guest.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ui/menu_screens/caption_slots.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

constexpr uint32_t kMessageRequest = 0x83DC9300;
constexpr uint32_t kMessageScale = 0x820BD90C;
constexpr uint32_t kMessageSpacing = 0x821CB16C;

// Where and how a message line stands: guest addresses of its position and
// spacing constants, its placement byte, byte +14 and its display frames
// (-1: until it is stopped).
struct MessageLayout {
  uint32_t x, y, spacing;
  uint8_t placement, byte14;
  int16_t display;
};

// Fills the caption request for message `id` and starts it in caption slot 1.
inline void show_message(PPCContext& ctx, uint8_t* base, uint32_t id, const MessageLayout& layout) {
  auto& request = guest::at<captions::CaptionRequest>(base, kMessageRequest);
  request.x = guest::load_f32(base, layout.x);
  request.y = guest::load_f32(base, layout.y);
  request.vscale = guest::load_f32(base, kNeutralFloat);
  request.scale = guest::load_f32(base, kMessageScale);
  request.spacing = guest::load_f32(base, layout.spacing);
  request.backdrop_arg = 5;
  request.placement = layout.placement;
  request.font = 2;
  request.backdrop = 0;
  request.backdrop2 = 0;
  request.blink = 0;
  request.byte14 = layout.byte14;
  request.freeze = 1;
  request.id = id;
  request.display = layout.display;
  request.text = 0;
  ctx.r3 = kMessageRequest;
  ctx.r4 = 1;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

// The set messages: centred, shown for 80 frames.
inline void show_set_message(PPCContext& ctx, uint8_t* base, uint32_t id) {
  show_message(ctx, base, id, {kNeutralFloat, kNeutralFloat, kMessageSpacing, 85, 1, 80});
}

}  // namespace velra::game::volleyball
