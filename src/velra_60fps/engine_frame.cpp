// The engine tick's hook: the heartbeat of the port's diagnostics. Once per
// pass of the main loop it counts the engine frame (and samples the engine
// frame rate for the overlay), reports the frame rate and the runtime's
// memory-watch cost while velra_engine_60fps is on, and carries the game's
// Music Volume option over to the host's title music while
// velra_music_volume_bridge is on. It changes no guest state.
#include <bit>
#include <chrono>
#include <cmath>

#include "native60_common.h"
#include "orun/audio/audio_system.h"
#include "orun/mmio_handler.h"
#include "seam.h"
#include "velra_pch.h"

namespace {

using velra::native60::CoreLog;

constexpr uint32_t kMusicVolume = 0x8397D290;
constexpr uint32_t kMusicVolumeMirror = 0x8397D294;
constexpr uint32_t kMusicVolumePercent = 0x8398A5D8;
// Valid polls with a non-zero percentage after which the bridge trusts the
// game's value even when it never changed.
constexpr uint8_t kStablePolls = 30;

struct ReportState {
  bool started = false;
  uint64_t frames = 0;
  uint64_t frames_at_last = 0;
  int64_t start_ns = 0;
  uint64_t last_fault_count = 0;
  uint64_t last_fault_us = 0;
};
ReportState g_report;

struct BridgeState {
  bool ready = false;
  bool first_seen = false;
  uint32_t first_bits = 0;
  uint8_t stable_polls = 0;
  float last_title = 0.0f;
  uint64_t polls = 0;
};
BridgeState g_bridge;

void reset_state() {
  g_report = ReportState{};
  g_bridge = BridgeState{};
  velra::ResetEngineFrameStatistics();
}
const velra::native60::seam::ResetRegistration g_reset{&reset_state};

void report_frame_rate(int64_t now_ns) {
  ReportState& r = g_report;
  ++r.frames;
  const double elapsed = static_cast<double>(now_ns - r.start_ns) / 1e9;
  const uint64_t frames = r.frames - r.frames_at_last;
  if (frames < 300 && elapsed < 5.0) return;
  if (elapsed > 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA engine frame rate: {:.1f} FPS ({} frames / {:.2f} s)",
                  static_cast<double>(frames) / elapsed, frames, elapsed);
  }
  const uint64_t count = orun::MMIOHandler::watch_fault_count();
  const uint64_t us = orun::MMIOHandler::watch_fault_microseconds();
  const double n = static_cast<double>(frames == 0 ? 1 : frames);
  ORUN_LOG_INFO(CoreLog(), "VELRA memory watch faults: {:.1f} per frame, {:.2f} ms per frame",
                static_cast<double>(count - r.last_fault_count) / n,
                static_cast<double>(us - r.last_fault_us) / 1000.0 / n);
  r.last_fault_count = count;
  r.last_fault_us = us;
  r.frames_at_last = r.frames;
  r.start_ns = now_ns;
}

// Passes the game's Music Volume to the title playlist once the game's value
// can be trusted: when it changed from the first valid value seen, or after
// kStablePolls valid polls with a non-zero percentage. Until then the host's
// own title volume stands.
void probe_music_setting(uint8_t* base) {
  BridgeState& b = g_bridge;
  ++b.polls;
  if (!orun::audio::GetTitlePlaylistDiagnostics().playing) return;
  const float v = guest::load_f32(base, kMusicVolume);
  const float m = guest::load_f32(base, kMusicVolumeMirror);
  const uint8_t p = guest::load_u8(base, kMusicVolumePercent);
  const float title = 100.0f * v;
  const bool valid = std::isfinite(v) && std::isfinite(m) && v >= 0.0f && v <= 1.0f &&
                     std::fabs(v - m) <= 0.00001f && p <= 100 &&
                     std::fabs(title - static_cast<float>(p)) <= 0.01f;
  if (b.ready) {
    if (valid && std::fabs(title - b.last_title) >= 0.01f) {
      b.last_title = title;
      orun::audio::SetTitlePlaylistVolume(v);
      ORUN_LOG_INFO(
          CoreLog(),
          "VELRA Music Volume bridge: title {} -> requested {:.3f}, effective_gain {:.3f}", title,
          v, v * 0.25f);
    }
    return;
  }
  if (!valid) {
    b.stable_polls = 0;
    return;
  }
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  if (!b.first_seen) {
    b.first_seen = true;
    b.first_bits = bits;
  }
  if (p != 0 && b.stable_polls < kStablePolls) ++b.stable_polls;
  if (bits != b.first_bits || b.stable_polls >= kStablePolls) {
    b.last_title = title;
    b.ready = true;
    orun::audio::SetTitlePlaylistVolume(v);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA Music Volume direct bridge initialized: address {:08X}, mirror {:08X}, "
                  "integer {:08X}; title {} -> requested {:.3f}, effective_gain {:.3f}",
                  kMusicVolume, kMusicVolumeMirror, kMusicVolumePercent, title, v, v * 0.25f);
  }
}

}  // namespace

// Engine tick: counts the frame, then the game's own tick.
PPC_FUNC(sub_8258C910) {
  const int64_t now_ns = velra::native60::seam::SteadyNanoseconds();
  if (!g_report.started) {
    g_report.started = true;
    g_report.start_ns = now_ns;
  }
  velra::RecordEngineFrame(std::chrono::steady_clock::time_point{std::chrono::nanoseconds{now_ns}});
  if (VELRA_FLAG(velra_engine_60fps)) report_frame_rate(now_ns);
  if (VELRA_FLAG(velra_music_volume_bridge)) probe_music_setting(base);
  __imp__sub_8258C910(ctx, base);
}
