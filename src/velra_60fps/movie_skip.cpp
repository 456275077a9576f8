// The movie player's start and status hooks. The start hook remembers which
// file each movie handle plays and since when, stops the host's title music
// so that it does not play under a movie, and stamps the movie event time the
// title patches read. The status hook lets the player skip the opening and
// promotion movies: while such a movie plays, a fresh press of Enter, Space,
// pad A or START makes the status query answer 3 (finished) in place of 2
// (playing), and it keeps answering 3 for that handle until the handle is
// started again.
//
// A press counts only when the input was seen up after the movie's first
// 0.3 s, or at the last poll inside them: a key still held from before the
// movie (the press that started the game) never skips it.
#include "movie_skip.h"

#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "native60_common.h"
#include "orun/audio/audio_system.h"
#include "orun/host_sync.h"
#include "orun/input/input_system.h"
#include "orun/runtime.h"
#include "seam.h"
#include "title_stamps.h"
#include "velra_pch.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace velra::native60 {

namespace {

constexpr size_t kMaxMovieName = 255;
constexpr uint32_t kStatusPlaying = 2;
constexpr uint32_t kStatusFinished = 3;
// The first 0.3 s of a movie, in nanoseconds: a press there only disarms.
constexpr int64_t kDisarmWindowNs = 299'999'999;
constexpr uint16_t kSkipButtons = orun::input::kButtonA | orun::input::kStart;

struct MovieTable {
  orun::HostMutex lock;
  std::map<uint32_t, std::string> names;
  std::map<uint32_t, int64_t> start_ns;
  std::set<uint32_t> skipped;
};
MovieTable& movies() {
  static MovieTable table;
  return table;
}

// One flag for all movies: the skip input was seen up at a poll that counts.
bool g_skip_armed = false;

void reset_state() {
  MovieTable& t = movies();
  {
    std::lock_guard guard(t.lock);
    t.names.clear();
    t.start_ns.clear();
    t.skipped.clear();
  }
  g_skip_armed = false;
  last_movie_event_ms.store(kNoTitleEvent);
  title_voice_ms.store(kNoTitleEvent);
}
const seam::ResetRegistration g_reset{&reset_state};

bool RuntimePadPressed() {
  orun::Runtime* runtime = orun::Runtime::instance();
  orun::input::InputSystem* input = runtime ? runtime->input_system() : nullptr;
  if (!input) return false;
  for (uint32_t user = 0; user < orun::input::InputSystem::kMaxUsers; ++user) {
    orun::input::PadState state{};
    if (input->GetState(user, &state) && (state.buttons & kSkipButtons) != 0) return true;
  }
  return false;
}

#if defined(_WIN32)
// The system pad state, in its 16-byte layout.
struct SystemPadState {
  uint32_t packet_number;
  uint16_t buttons;
  uint8_t left_trigger, right_trigger;
  int16_t thumb_lx, thumb_ly, thumb_rx, thumb_ry;
};
static_assert(sizeof(SystemPadState) == 16);
using XInputGetStateFn = DWORD(WINAPI*)(DWORD, SystemPadState*);

// The system's pad query, looked up once; null when neither pad library loads.
// The library stays loaded for the process.
XInputGetStateFn LoadXInputGetState() {
  static std::once_flag once;
  static XInputGetStateFn fn = nullptr;
  std::call_once(once, [] {
    HMODULE module = LoadLibraryA("xinput1_4.dll");
    if (!module) module = LoadLibraryA("xinput1_3.dll");
    if (module) {
      fn = reinterpret_cast<XInputGetStateFn>(
          reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
    }
  });
  return fn;
}

bool SystemPadPressed() {
  XInputGetStateFn get_state = LoadXInputGetState();
  if (!get_state) return false;
  for (DWORD user = 0; user < 4; ++user) {
    SystemPadState state{};
    if (get_state(user, &state) == 0 && (state.buttons & kSkipButtons) != 0) return true;
  }
  return false;
}
#else
// Only the Windows build reads the system's pads; elsewhere the runtime's
// input system is the only pad source.
bool SystemPadPressed() {
  static std::once_flag once;
  std::call_once(once, [] {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA movie skip: system pads not available; the runtime's "
                  "input and the keyboard count");
  });
  return false;
}
#endif

}  // namespace

bool IsSkippableMovie(std::string_view file_name) {
  std::string lower(file_name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view word : {"kestrel_vi_hd", "promotion_video", "opening"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

bool MovieSkipPressed() {
  if (RuntimePadPressed()) return true;
  if (SystemPadPressed()) return true;
  return seam::KeyDown(seam::kKeyEnter) || seam::KeyDown(seam::kKeySpace);
}

}  // namespace velra::native60

using namespace velra::native60;

// Movie start: r3 = handle, r4 = the file name (zero-terminated) or 0.
PPC_FUNC(sub_829BF270) {
  const auto handle = static_cast<uint32_t>(ctx.r3);
  const auto name_address = static_cast<uint32_t>(ctx.r4);
  const std::string name =
      name_address != 0 ? guest::read_cstring(base, name_address, kMaxMovieName) : std::string{};
  const int64_t now_ns = seam::SteadyNanoseconds();
  {
    MovieTable& t = movies();
    std::lock_guard guard(t.lock);
    t.names[handle] = name;
    t.start_ns[handle] = now_ns;
    t.skipped.erase(handle);
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA movie start: handle={:08X} file={}", handle, name);
  last_movie_event_ms.exchange(now_ns / 1'000'000);
  if (orun::audio::GetTitlePlaylistDiagnostics().playing) {
    orun::audio::StopTitlePlaylist();
    ORUN_LOG_INFO(CoreLog(), "VELRA movie start: title music stopped ({})", name);
  }
  __imp__sub_829BF270(ctx, base);
}

// Movie status: r3 = handle; answers the status in r3 (2 = playing).
PPC_FUNC(sub_829BD948) {
  const auto handle = static_cast<uint32_t>(ctx.r3);
  __imp__sub_829BD948(ctx, base);
  if (static_cast<uint32_t>(ctx.r3) != kStatusPlaying) return;

  std::string name;
  int64_t start_ns = 0;
  {
    MovieTable& t = movies();
    std::lock_guard guard(t.lock);
    const auto found = t.names.find(handle);
    if (found == t.names.end()) return;
    if (t.skipped.count(handle) != 0) {
      ctx.r3 = kStatusFinished;
      return;
    }
    name = found->second;
    start_ns = t.start_ns[handle];
  }
  if (!IsSkippableMovie(name)) return;

  const bool pressed = MovieSkipPressed();
  const int64_t now_ns = seam::SteadyNanoseconds();
  if (now_ns - start_ns <= kDisarmWindowNs) {
    g_skip_armed = !pressed;
    return;
  }
  if (!pressed) {
    g_skip_armed = true;
    return;
  }
  if (!g_skip_armed) return;
  g_skip_armed = false;
  {
    MovieTable& t = movies();
    std::lock_guard guard(t.lock);
    t.skipped.insert(handle);
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA movie skipped: {}", name);
  last_movie_event_ms.exchange(now_ns / 1'000'000);
  ctx.r3 = kStatusFinished;
}
