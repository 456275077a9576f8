// The watercraft race camera recorder and its dump, the volleyball hit
// windows and the race intro's capture key.
#include "jet_reports.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "native60_common.h"
#include "orun/host_thread.h"
#include "seam.h"
#include "velra_pch.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velra::native60 {

namespace {

constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackIndex = 0x839BC4B8;
constexpr uint32_t kTrackSlotBytes = 4144;
constexpr uint32_t kRaceCameraMode = 9;
// A recording cut short by a camera change is logged only if it has at least this many samples.
constexpr uint32_t kLeastDumpSamples = 60;

constexpr uint32_t kPlayers = 0x833B8520;
constexpr uint32_t kPlayerBytes = 152;
constexpr uint32_t kHitWindowLines = 3000;

// `updates` counts calls in the race camera, including the waiting time; `samples` counts recorded
// ones. `written` blocks a second dump until the camera leaves the mode, while `dumps` keeps
// counting across recordings.
struct Recorder {
  std::vector<Native60DumpBlock> blocks;
  uint32_t updates = 0;
  uint32_t samples = 0;
  bool written = false;
  uint32_t dumps = 0;
};
// `open` holds the last byte seen per player, not just a flag, so a change from one nonzero value
// to another is also logged as an opening and restarts the count.
struct HitWindows {
  uint8_t open[4] = {};
  uint32_t opened_at[4] = {};
  uint32_t updates = 0;
  uint32_t lines = 0;
};
struct State {
  Recorder recorder;
  HitWindows hits;
  bool key_note = false;
};
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

void write_dump() {
  Recorder& r = g.recorder;
  r.written = true;
  Native60JetCameraDumpReport(r.blocks, r.samples);
  // The samples are not needed once logged.
  for (Native60DumpBlock& b : r.blocks) std::vector<uint32_t>().swap(b.samples);
}

}  // namespace

void Native60JetCameraDumpReport(const std::vector<Native60DumpBlock>& blocks, uint32_t updates) {
  const uint32_t dump = ++g.recorder.dumps;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet dump {}: {} updates ending at engine frame {}", dump,
                updates, EngineFrame());
  Native60WriteDumpWords(blocks, updates, 9, fmt::format("VELRA native60 jet dump {}", dump));
}

// Records one stretch per stay in camera mode 9: a wait, then a fixed number of samples, then the
// dump. Both lengths double at half tick scale (200 and 300 updates for 100 and 150), so the same
// stretch of time is covered at either rate.
void Native60JetCameraDump(uint8_t* base) {
  Recorder& r = g.recorder;
  const uint32_t slots = guest::load_u32(base, kTrackSlots);
  const uint32_t index = guest::load_u32(base, kTrackIndex);
  // Zero stands for "no camera record". The unsigned test also rejects an index of -1; index 2
  // gives slots + 8288.
  const uint32_t record = slots != 0 && index < 8 ? slots + kTrackSlotBytes * index : 0;
  // Leaving the mode writes what has been gathered, if it is long enough, and rearms the recorder
  // for the next stay.
  if (CurrentCameraMode(base) != kRaceCameraMode || record == 0) {
    if (!r.written && r.samples >= kLeastDumpSamples) write_dump();
    r.updates = 0;
    r.samples = 0;
    r.written = false;
    return;
  }
  if (r.written) return;
  const bool half = TickScaleIsHalf();
  const uint32_t wait = half ? 200 : 100;
  if (++r.updates <= wait) return;
  // True for one update only, the first after the wait. The camera record's address is fixed here,
  // so a later index change does not move the block within a recording.
  if (r.updates == wait + 1) {
    r.blocks = {{"camera", 0x839BC1D0, 256, {}},  {"camobj", record, 4144, {}},
                {"player0", 0x833B8520, 152, {}}, {"jetphys", 0x834CDB00, 3344, {}},
                {"jetrec", 0x834F7E00, 640, {}},  {"jetdt", 0x823EC120, 16, {}},
                {"jetbody", 0x834D99C0, 832, {}}, {"jetrig", 0x83CA3050, 1472, {}}};
    r.samples = 0;
  }
  for (Native60DumpBlock& b : r.blocks) {
    for (uint32_t w = 0; w < b.bytes / 4; ++w)
      b.samples.push_back(guest::load_u32(base, b.address + 4 * w));
  }
  if (++r.samples == (half ? 300u : 150u)) write_dump();
}

// Watches one byte per player and logs its changes. A window opened at update 500 and closed at
// 512 prints after=12.
void ReportNative60HitWindows(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  HitWindows& h = g.hits;
  const uint32_t u = ++h.updates;
  for (uint32_t p = 0; p < 4; ++p) {
    const uint32_t player = kPlayers + kPlayerBytes * p;
    const uint8_t open = guest::load_u8(base, player + 0x45);
    if (open == h.open[p]) continue;
    const bool opening = open != 0;
    if (opening) h.opened_at[p] = u;
    // The limit covers only the log; the state around it is still tracked, so the times stay
    // right.
    if (h.lines < kHitWindowLines) {
      ++h.lines;
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 hit window: player={} {} after={} motion={} f44={} f48={} "
                    "f96={} ball_t={} ball=({:.3f},{:.3f},{:.3f}) step={} update={}",
                    p, opening ? "open" : "close", opening ? 0 : u - h.opened_at[p],
                    guest::load_u16(base, player + 64), guest::load_f32(base, player + 44),
                    guest::load_f32(base, player + 48), guest::load_f32(base, player + 96),
                    guest::load_f32(base, 0x8395053C), guest::load_f32(base, 0x8394E878),
                    guest::load_f32(base, 0x8394E87C), guest::load_f32(base, 0x8394E880),
                    guest::load_f32(base, 0x833B84CC), u);
    }
    h.open[p] = open;
  }
}

// The key is held for 120 ms, several frames at either rate, on a separate thread so that the
// caller does not sleep. True means that the thread started, not that the press had an effect.
bool Native60PressCaptureKey() {
#ifdef _WIN32
  const std::error_code error = orun::StartDetachedThread([] {
    keybd_event(VK_F10, 0, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    keybd_event(VK_F10, 0, KEYEVENTF_KEYUP, 0);
  });
  if (error) {
    ORUN_LOG_ERROR(CoreLog(), "VELRA native60 capture key: the key thread did not start ({})",
                   error.message());
    return false;
  }
  return true;
#else
  // Logged once per state reset, however often a press is asked for.
  if (!g.key_note) {
    g.key_note = true;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 capture key: synthetic key presses not available");
  }
  return false;
#endif
}

}  // namespace velra::native60
