// Steps that several phase routines of the match share: the pause test of the
// per-frame routines, the participants' skip request, the screen close at the
// end of a phase, the start of the next screen transition and the text
// channel's display item.
#pragma once

#include <cstdint>

#include "guest.h"
#include "minigames/volleyball/volleyball_records.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

// Per-frame phase routines do nothing while game processing is paused.
inline bool phase_paused(uint8_t* base) { return kPauseByte(base) == 1; }

// Whether a participant asks to skip the running phase.
inline bool skip_requested(PPCContext& ctx, uint8_t* base) {
  sub_82689CA8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The end of a phase's presentation: the voices of group 10 stop and window
// slot 5 closes at once.
inline void close_phase_screen(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_82669290(ctx, base);
  ctx.r3 = 5;
  sub_824C4368(ctx, base);
}

// Starts the next screen transition: a fresh pick of the effect, its frame
// count from the image's duration table as countdown and total, and the
// flipbook from its first frame.
inline void start_screen_transition(PPCContext& ctx, uint8_t* base) {
  namespace transitions = velra::game::screen_transitions;
  sub_826B2978(ctx, base);
  auto& transition = transitions::transition(base);
  const uint32_t next = static_cast<uint32_t>(transition.next.get());
  const int32_t frames =
      static_cast<int32_t>(guest::load_u32(base, transitions::kDurationTable + 4 * next));
  guest::store_u32(base, transitions::kSpriteFrame, 0);
  transition.countdown = frames;
  transition.total = frames;
}

using velra::game::ui_text::start_display_item;

// Starts the text channel's display item (item 0) with the intro's fade and
// the given fade mode (17 as the intro opens, 18 as the set closes).
inline void start_intro_text(PPCContext& ctx, uint8_t* base, uint8_t fade_mode) {
  velra::game::ui_text::start_text_item(ctx, base, 15, fade_mode);
}

}  // namespace velra::game::volleyball
