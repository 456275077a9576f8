// The per-update dispatcher, the phase-boundary report and the scene-index
// check.
#include "game_step.h"

#include <bit>

#include "camera_state.h"
#include "change_statistics.h"
#include "crash_stack.h"
#include "jet_intro_capture.h"
#include "jet_reports.h"
#include "memory_scans.h"
#include "menu_timing.h"
#include "native60_common.h"
#include "seam.h"
#include "speed_scaling.h"
#include "slide_diagnostics.h"
#include "slide_smoothing.h"
#include "velra_pch.h"
#include "write_attribution.h"
#include "write_watch.h"

namespace velra::native60 {

std::atomic<uint32_t> phase_watch_manager{0};

namespace {

constexpr uint32_t kSceneIndex = 0x839BC4B8;
constexpr uint32_t kPhaseWord = 28;  // of a procedural manager
constexpr uint64_t kSceneIndexMessages = 2000;

std::atomic<uint64_t> g_phase_changes{0};
uint64_t g_scene_index_changes = 0;
// Game steps counted under their camera mode while the counter scan is on.
uint64_t g_camera_mode_steps = 0;
constexpr uint64_t kWriterReportSteps = 600;
uint64_t g_game_steps = 0;
constexpr uint64_t kGameStepReport = 600;
constexpr uint32_t kBaseGameSpeed = 0x83426298;
constexpr uint32_t kSpeedModifier = 0x834262A4;
constexpr uint32_t kGameStepFloat = 0x833B84CC;
constexpr uint32_t kTickUnit = 0x82E2DD44;

void reset_state() {
  phase_watch_manager.store(0);
  g_phase_changes.store(0);
  g_scene_index_changes = 0;
  g_camera_mode_steps = 0;
  g_game_steps = 0;
}
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

int32_t SceneIndex(uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kSceneIndex));
}

uint64_t TakePhaseKey(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_eval_probe)) return 0;
  const uint32_t manager = phase_watch_manager.load(std::memory_order_relaxed);
  if (manager == 0) return 0;
  return uint64_t{guest::load_u32(base, manager + kPhaseWord)} << 32 | manager;
}

void ReportNative60PhaseBoundary(uint8_t* base, const char* site, uint64_t key) {
  const auto manager = static_cast<uint32_t>(key);
  if (manager == 0) return;
  const auto before = static_cast<uint32_t>(key >> 32);
  const uint32_t after = guest::load_u32(base, manager + kPhaseWord);
  if (after == before) return;
  const uint64_t changes = g_phase_changes.fetch_add(1) + 1;
  if (changes > 24 && changes % 512 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 phase boundary: site={} changes={} manager={:08X} before={} "
                "after={} engine_frame={}; read-only, may include concurrent guest writes",
                site, changes, manager, std::bit_cast<float>(before), std::bit_cast<float>(after),
                EngineFrame());
}

// The steps of the per-update diagnostics and corrections, in their order.
void ReportNative60GameStep(uint8_t* base) {
  native60_popup_scan::Update(base);
  // The water slide: the F7 poll of its smoothing mode, its traces, and the
  // true state back once the slide update stopped, so that no displayed
  // midpoint outlives the slide.
  Native60SlideSmoothing();
  Native60SlideOutroTrace(base);
  Native60SlideFlickerTrace(base);
  SlideGameStep(base);

  Native60JetIntroPacing(base);
  Native60JetIntroAutoCapture(base);
  Native60WriteWatchStep(base);
  // Write attribution: the steps per camera mode, and every 600th step the
  // writer report. The report runs inside the frame hook, on the way back to
  // translated code: a failure to write it is dropped.
  if (VELRA_FLAG(velra_native60_counter_scan)) {
    Native60JetCameraDump(base);
    Native60JetIntroDump(base);
    Native60SlideDumpIdle();
    Native60JetIntroScans(base);
    Native60CountCameraModeStep(base);
    if (++g_camera_mode_steps % kWriterReportSteps == 0) {
      try {
        ReportNative60PosWriters();
      } catch (...) {
      }
    }
  }
  ApplyNative60PhysicsStep(base);
  Native60JetRacerRegions(base);
  ReportNative60HitWindows(base);
  Native60MemoryScans(base);
  Native60CrashStackStep(base);
  ReportNative60CameraState(base);

  // The game-step line while the tick is scaled: the engine's speed words.
  if (static_cast<float>(VELRA_FLAG(velra_native60_tick_scale)) != 1.0f) {
    const uint64_t c = ++g_game_steps;
    if (c == 1 || c % kGameStepReport == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 game step: frames={} base={} modifier={} step={} tick_unit={}",
                    c, guest::load_f32(base, kBaseGameSpeed), guest::load_f32(base, kSpeedModifier),
                    guest::load_f32(base, kGameStepFloat), guest::load_f32(base, kTickUnit));
    }
  }
}

void Native60SceneIndexCheck(uint8_t* base, const char* site, int32_t before) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  const int32_t now = SceneIndex(base);
  if (now == before) return;
  if (++g_scene_index_changes > kSceneIndexMessages) return;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 scene index changed inside {}: {} -> {} engine_frame={}",
                site, before, now, EngineFrame());
}

}  // namespace velra::native60
