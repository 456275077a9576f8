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

// Fills the caption request for message `id` and starts it in caption slot 1.
inline void show_set_message(PPCContext& ctx, uint8_t* base, uint32_t id) {
  auto& request = guest::at<captions::CaptionRequest>(base, kMessageRequest);
  const float zero = guest::load_f32(base, kNeutralFloat);
  request.x = zero;
  request.y = zero;
  request.vscale = zero;
  request.scale = guest::load_f32(base, kMessageScale);
  request.spacing = guest::load_f32(base, kMessageSpacing);
  request.backdrop_arg = 5;
  request.placement = 85;
  request.font = 2;
  request.backdrop = 0;
  request.backdrop2 = 0;
  request.blink = 0;
  request.byte14 = 1;
  request.freeze = 1;
  request.id = id;
  request.display = 80;
  request.text = 0;
  ctx.r3 = kMessageRequest;
  ctx.r4 = 1;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

}  // namespace velra::game::volleyball
