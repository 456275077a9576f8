// The lobby's start countdown: while every member of the session is in step
// (the four step counters of the online session state add up to the number
// of entries of the session member list) the lobby counts frames in the
// LobbyScene's frame counter and shows the seconds left, 5 down to 1, in the
// caption; after five seconds in step it raises the countdown's results for
// the lobby menus and the hub's closing notice. One frame out of step starts
// the count again.
#include "online/lobby_scene/lobby_scene_record.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::online;
namespace ui_text = velra::game::ui_text;
using velra::game::online::lobby_scene;
using velra::game::online::LobbyScene;

constexpr uint32_t kSessionStateWord = 0x82E27BD8;  // word: the online session state record
constexpr uint32_t kSessionHostFlag = 272;
constexpr uint32_t kSessionTeamWord = 280;  // chooses the text and which result is raised
constexpr uint32_t kSessionCounters = 288;  // four words, +288 to +300
constexpr uint32_t kMemberListCount = 0x83C13C16;
constexpr uint32_t kFrameDivider = 0x82B85498;  // frames per second = 60 / (word + 1)
constexpr uint32_t kDefaultFps = 60;
constexpr uint32_t kSeconds = 5;

// The lobby caption's claim of this routine: taken only while nobody
// claimed it lower.
constexpr int32_t kCountdownClaim = 0x7FFF;

// Nine text pointers per table, one per language.
constexpr uint32_t kTeamTexts = 0x82E62108;
constexpr uint32_t kFreeTexts = 0x82E6212C;

// 60 / (word + 1); a word of 0xFFFFFFFF would divide by zero and counts as 60.
uint32_t frames_per_second(const uint8_t* base) {
  const uint32_t divisor = guest::load_u32(base, kFrameDivider) + 1;
  return divisor == 0 ? kDefaultFps : kDefaultFps / divisor;
}

}  // namespace

// Start countdown, once per running lobby frame: r3 = LobbyScene. Counts
// frames in step in +88, clears +52 and +56 and, after five seconds in step,
// raises +52 (team sessions, host only) or +56 and, on the host, the start
// request +48. Without a session state record the counters and flags read 0.
// No result.
PPC_FUNC_IMPL(__imp__sub_8257A280) {
  const uint32_t scene = r32(ctx.r3);
  const uint32_t state = guest::load_u32(base, kSessionStateWord);
  auto state_word = [&](uint32_t offset) {
    return state == 0 ? 0u : guest::load_u32(base, state + offset);
  };
  uint32_t sum = 0;
  for (uint32_t i = 0; i < 4; ++i) sum += state_word(kSessionCounters + 4 * i);
  const uint32_t members = guest::load_u32(base, kMemberListCount);

  LobbyScene& s = lobby_scene(base, scene);
  const uint32_t frames = sum == members ? s.frames + 1 : 0;
  s.frames = frames;
  const uint32_t fps = frames_per_second(base);
  s.start_allowed = 0;
  s.countdown_word = 0;
  const bool team = state_word(kSessionTeamWord) != 0;
  const bool host = state_word(kSessionHostFlag) != 0;

  if (frames >= kSeconds * fps) {
    if (team) {
      if (host) s.start_allowed = 1;
    } else {
      s.countdown_word = 1;
      if (host) s.start_request = 1;
    }
    return;
  }
  if (static_cast<int32_t>(frames) <= 0) return;

  const uint32_t seconds = ((kSeconds + 1) * fps - 1 - frames) / fps;
  const uint32_t text =
      guest::load_u32(base, (team ? kTeamTexts : kFreeTexts) +
                                4 * ui_text::language_column(base, ui_text::kCurrentLanguage));
  guest::Frame frame(ctx, base, 0x290);
  const uint32_t buffer = frame.local(0x80);
  guest::fill_guest(base, buffer, 0, 2 * kCaptionUnits);
  // The bounded formatter: a text of the game data never runs past the buffer.
  ctx.r3 = buffer;
  ctx.r4 = kCaptionUnits;
  ctx.r5 = text;
  ctx.r6 = seconds;
  sub_829EE9B8(ctx, base);
  offer_lobby_caption(base, buffer, kCountdownClaim);
}
