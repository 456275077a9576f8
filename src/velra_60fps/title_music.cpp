// Title music and sound-stop patches. The title music plays from the host's
// title playlist, not from the game's own music player; four hooks keep the
// playlist in step with the game: they stop it when the title sequence starts
// and when the screen manager switches to the title screen, let a title song
// end after the game's own music fade-out, and keep the title reset from
// cutting off the title voice that was just started after a movie.
#include <atomic>

#include "held_counters.h"
#include "native60_common.h"
#include "orun/audio/audio_system.h"
#include "orun/cvar.h"
#include "seam.h"
#include "title_stamps.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

// Return address of the title reset's stop of every sound (level 0).
constexpr uint32_t kTitleResetStopCall = 0x824C0FFC;
constexpr int64_t kMovieWindowMs = 9'999;
constexpr int64_t kTitleVoiceWindowMs = 2'999;

// The screen manager block.
constexpr uint32_t kScreenIndex = 0x834BCFE0;  // signed byte, negative: no screen
constexpr uint32_t kScreenState = 0x834BD008;
constexpr uint32_t kFramesInState = 0x834BD014;
constexpr uint32_t kScreenDuration = 0x834BD018;
constexpr uint32_t kScreenTable = 0x834BD024;  // 36-byte entries, +4 update routine
constexpr uint32_t kTitleScreenUpdate = 0x825A0420;

std::atomic<uint32_t> g_stop_lines{0};
std::atomic<uint32_t> g_fade_lines{0};
std::atomic<uint32_t> g_screen_lines{0};
std::atomic<uint32_t> g_last_screen_update{0xFFFFFFFF};

// The screen manager's two frame counters, held at the 30-Hz pace.
Native60HeldCounters<2> g_screen_counters{"825A0FD8", {0x834BD014, 0x834BD010}};

void reset_state() {
  g_screen_counters.Reset();
  g_stop_lines.store(0);
  g_fade_lines.store(0);
  g_screen_lines.store(0);
  g_last_screen_update.store(0xFFFFFFFF);
}
const seam::ResetRegistration g_reset{&reset_state};

bool TitleMusicPlaying() { return orun::audio::GetTitlePlaylistDiagnostics().playing; }

// The fade-out's callers on the title's way: the title menu's screens and the
// front end's three returns to the title.
bool IsTitleCaller(uint32_t lr) {
  return (lr >= 0x82590000 && lr < 0x825A3000) || lr == 0x824C11A4 || lr == 0x826CDB54 ||
         lr == 0x826CE8A4;
}

uint32_t CurrentScreenUpdate(uint8_t* base) {
  const auto index = static_cast<int8_t>(guest::load_u8(base, kScreenIndex));
  const uint32_t table = guest::load_u32(base, kScreenTable);
  if (index < 0 || table == 0) return 0;
  return guest::load_u32(base, table + static_cast<uint32_t>(index) * 36 + 4);
}

}  // namespace

}  // namespace velra::native60

using namespace velra::native60;

// Title sequence entry.
PPC_FUNC(sub_824C0B78) {
  if (TitleMusicPlaying()) {
    orun::audio::StopTitlePlaylist();
    ORUN_LOG_INFO(CoreLog(), "VELRA title screen entered: title music stopped");
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA title screen entered: lr={:08X}", static_cast<uint32_t>(ctx.lr));
  __imp__sub_824C0B78(ctx, base);
}

// Stop sounds by level r3. The title reset's stop of every sound is left out
// within 10 s of a movie event and 3 s of the title voice, so that the voice
// the title just started is heard.
PPC_FUNC(sub_82669180) {
  const int64_t now = seam::SteadyMilliseconds();
  const auto lr = static_cast<uint32_t>(ctx.lr);
  const bool after_movie = now - last_movie_event_ms.load() <= kMovieWindowMs;
  if (lr == kTitleResetStopCall && after_movie &&
      now - title_voice_ms.load() <= kTitleVoiceWindowMs) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA sound stop (82669180) by the title reset: skipped, title voice playing");
    return;
  }
  if (after_movie && g_stop_lines.fetch_add(1) + 1 <= 50) {
    ORUN_LOG_INFO(CoreLog(), "VELRA sound stop (82669180): level={} lr={:08X}",
                  static_cast<uint32_t>(ctx.r3), lr);
  }
  __imp__sub_82669180(ctx, base);
}

// Begin the background music's fade-out on controller r3. After a fade-out
// on the title's way the host's title song ends with it.
PPC_FUNC(sub_82745140) {
  const auto lr = static_cast<uint32_t>(ctx.lr);
  const bool title = IsTitleCaller(lr);
  if (g_fade_lines.fetch_add(1) + 1 <= 200) {
    ORUN_LOG_INFO(CoreLog(), "VELRA music fade-out: caller={:08X}{}", lr, title ? " (title)" : "");
  }
  __imp__sub_82745140(ctx, base);
  if (title && TitleMusicPlaying() &&
      orun::cvar::SetFlagByName("xmp_keep_song_honor_next_stop", "true")) {
    ORUN_LOG_INFO(CoreLog(), "VELRA title screen: the music stops after this fade-out");
  }
}

// Screen manager update: notes each change of the current screen and stops
// the host's title music when the title screen comes up.
PPC_FUNC(sub_825A0FD8) {
  const uint32_t update = CurrentScreenUpdate(base);
  if (update != g_last_screen_update.load()) {
    if (g_screen_lines.fetch_add(1) + 1 <= 200) {
      ORUN_LOG_INFO(CoreLog(), "VELRA screen: {} update={:08X}",
                    static_cast<int8_t>(guest::load_u8(base, kScreenIndex)), update);
    }
    if (update == kTitleScreenUpdate && TitleMusicPlaying()) {
      orun::audio::StopTitlePlaylist();
      ORUN_LOG_INFO(CoreLog(), "VELRA title screen: title music stopped");
    }
    g_last_screen_update.store(update);
  }
  const auto word = [base](uint32_t address) {
    return static_cast<int32_t>(guest::load_u32(base, address));
  };
  const int32_t state_before = word(kScreenState);
  const int32_t frames_before = word(kFramesInState);
  RunHeldCounterHook(ctx, base, g_screen_counters, __imp__sub_825A0FD8);
  const int32_t state_after = word(kScreenState);
  if (VELRA_FLAG(velra_native60_counter_scan) && state_after != state_before) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 screen state: {} -> {} after_frames={} duration={} "
                  "engine_frame={}",
                  state_before, state_after, frames_before, word(kScreenDuration), EngineFrame());
  }
}
