// ChatWindowState: the lobby chat window's one record at 0x82E2AE78 (two
// panel fades with their steps, the window mode and the log's scroll
// direction input), and the lobby menu block's two scroll words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_scene/lobby_direction_repeat.h"

namespace velra::game::online {

constexpr uint32_t kChatWindowState = 0x82E2AE78;
constexpr uint32_t kChatScrollOffset = 0x8349E200;    // pixels, larger shows older lines
constexpr uint32_t kChatPreviousOffset = 0x8349E204;  // the offset before this frame's scroll

struct ChatWindowState {
  be<float> fade_a;        // +0 first panel, drawn while above the zero constant
  be<float> step_a;        // +4 per frame
  be<float> fade_b;        // +8 second panel
  be<float> step_b;        // +12
  be<int32_t> mode;        // +16 0 first panel, 1 second, 2 closing
  DirectionRepeat scroll;  // +20 d-pad input of the log
};
static_assert(offsetof(ChatWindowState, mode) == 16);
static_assert(offsetof(ChatWindowState, scroll) == 20);

}  // namespace velra::game::online

namespace velra::game::online {

// The log's window of 13 lines: a log shorter than that is drawn from base
// line 14 - total with the short line offset and does not scroll; a longer
// one from base line 0 with the full line offset, scrolling up to (total -
// 13) lines of `line_height` pixels (truncated).
constexpr uint32_t kChatWindowLines = 13;
struct ChatLogWindow {
  uint32_t base_line;
  float line_offset;
  int32_t largest;
};
ChatLogWindow chat_log_window(uint32_t total_lines, float line_height, float short_offset,
                              float full_offset);

// The arrows at a clamped offset: the top one (older lines hidden) below the
// largest offset, the bottom one (newer lines hidden) above 0.
struct ChatLogArrows {
  bool top, bottom;
};
ChatLogArrows chat_log_arrows(int32_t offset, int32_t largest);

}  // namespace velra::game::online
