// The frame hook of the main loop: the game's frame function runs inside it
// once per pass. Around it the hook writes the start-up reports (timer
// resolution, flag configuration, launch options) once per process, checks
// whether the frame changed the scene index, runs the per-update diagnostics,
// reports a phase boundary of the watched manager and feeds the frame-stage
// timing and the time-source census. It changes no guest state of its own.
#include "frame_hook.h"

#include "frame_timing.h"
#include "capture_report.h"
#include "game_step.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

std::atomic<bool> g_timer_requested{false};
std::atomic<bool> g_config_reported{false};
std::atomic<bool> g_launch_options_reported{false};

void reset_state() {
  g_timer_requested.store(false);
  g_config_reported.store(false);
  g_launch_options_reported.store(false);
}
const seam::ResetRegistration g_reset{&reset_state};

void report_config(float tick_scale) {
  ORUN_LOG_INFO(
      CoreLog(),
      "VELRA native60 config: engine_60fps={} tick_scale={} phase_half={} "
      "keyframe_half={} scene_timeline_half={} scene_counters_half={} "
      "mode3_gate_half={} preview_motion_half={} time_source_probe={}",
      VELRA_FLAG(velra_engine_60fps), tick_scale, VELRA_FLAG(velra_native60_phase_half),
      VELRA_FLAG(velra_native60_keyframe_half), VELRA_FLAG(velra_native60_scene_timeline_half),
      VELRA_FLAG(velra_native60_scene_counters_half), VELRA_FLAG(velra_native60_mode3_gate_half),
      VELRA_FLAG(velra_native60_preview_motion_half), VELRA_FLAG(velra_time_source_probe));
}

}  // namespace

std::string LaunchOptionsText(const std::vector<std::u16string>& args) {
  std::string text;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if (arg.find(u"_root=") != std::u16string::npos) continue;
    if (arg.starts_with(u"--keybind_")) continue;
    for (char16_t unit : arg) text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    text.push_back(' ');
  }
  return text;
}

}  // namespace velra::native60

using namespace velra::native60;

// Frame function of the main loop.
PPC_FUNC(sub_8258E500) {
  const int64_t start = seam::SteadyNanoseconds();
  const uint64_t phase_key = TakePhaseKey(base);
  // The probe as read now decides both ends of the capture frame.
  const bool probed = VELRA_FLAG(velra_render_queue_probe);
  if (probed) CaptureFrameOpen();
  const auto tick_scale = static_cast<float>(VELRA_FLAG(velra_native60_tick_scale));

  if (VELRA_FLAG(velra_engine_60fps) && !g_timer_requested.exchange(true)) {
    const uint32_t result = seam::RequestTimerResolution1ms();
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 timer resolution 1 ms requested: result={}", result);
  }
  if (!g_config_reported.exchange(true)) report_config(tick_scale);
  if (!g_launch_options_reported.exchange(true)) {
    if (auto args = seam::CommandLineArguments()) {
      ORUN_LOG_INFO(CoreLog(), "VELRA launch options: {}", LaunchOptionsText(*args));
    }
  }

  const int32_t scene_index = SceneIndex(base);
  __imp__sub_8258E500(ctx, base);
  Native60SceneIndexCheck(base, "sub_8258E500", scene_index);
  ReportNative60GameStep(base);
  ReportNative60PhaseBoundary(base, "sub_8258E500", phase_key);
  if (probed) CaptureFrameClose();
  SampleUpdateStage(start);
  SampleTimeSourceCensus(base);
}
