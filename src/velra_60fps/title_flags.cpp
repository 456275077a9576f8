// The title's host flags, in the order they register, and the engine frame
// statistics published for the debug overlay.
#include "title_flags.h"

#include <atomic>

using orun::cvar::Lifecycle;

namespace {
// Defines the storage of the title's flags and measures the engine's frame rate. The flags are
// plain definitions that other code reads when it runs, so nothing here reacts to a change of
// value. RecordEngineFrame does the measuring: it counts frames in a window of at least half a
// second, then publishes the rate and starts the next window. Only the rate and the total count
// are atomic, because other threads read them; the window itself is plain data of the frame
// thread.
constexpr Lifecycle kExperimental = Lifecycle::kExperimental;
}  // namespace

ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(velra_engine_60fps, false, "VELRA",
                                "Enable legacy VELRA frame timing diagnostics", kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_phase_half, false, "VELRA",
    "Experimental: halve verified procedural phase advances for a 60 Hz guest loop", kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_keyframe_half, false, "VELRA",
    "Experimental: advance the verified integer keyframe step every other 60 Hz evaluation",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_scene_timeline_half, false, "VELRA",
    "Experimental: halve the verified per-call scene-object timeline increment at 60 Hz",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_scene_counters_half, false, "VELRA",
    "Experimental: advance verified scene-fiber counters every other 60 Hz call", kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(velra_native60_mode3_gate_half, false, "VELRA",
                                "Experimental: halve the verified mode-3 scene countdown decrement",
                                kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_preview_motion_half, false, "VELRA",
    "Experimental: halve verified title-preview motion-track phase and remaining-time steps",
    kExperimental);
// The default is not neutral: at 0.85 a gain of 2.0 becomes 1.7, and 1 leaves it unchanged.
ORUN_DEFINE_FLAG_DOUBLE_LIFECYCLE(
    velra_native60_flags_cpu_strength, 0.85, "VELRA",
    "Dune Dash (60 Hz mode): scale of the CPU runner's per-update gauge gain (1 = original)",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_intro_autocapture, false, "VELRA",
    "Diagnostics: press F10 (zerov60 frame burst) automatically at fixed Ostra Pier intro times "
    "(race-state frames 330 and 520) so 60 and 30 runs capture the same moments",
    kExperimental);
// The groups are numbered from 1, which leaves the default 0 for no group.
ORUN_DEFINE_FLAG_INT32_LIFECYCLE(
    velra_native60_intro_bisect, 0, "VELRA",
    "Diagnostics: Ostra Pier intro bisect - run one group of race-loop functions only on "
    "alternate updates during the intro (1 jet update, 2 rider, 3 girl placement, 4 race "
    "management, 5 girls' character update)",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_anim_sweep, false, "VELRA",
    "Diagnostics: animation memory sweep (3 snapshots of all guest RW memory: automatic in the "
    "Ostra Pier intro, or F9 three times anywhere) written to logs/anim_sweep_<rate>_<n>.txt",
    kExperimental);
ORUN_DEFINE_FLAG_STRING_LIFECYCLE(
    velra_native60_write_watch, "", "VELRA",
    "Diagnostics: guest address (hex) for a hardware write breakpoint installed when the jet race "
    "starts; logs writer functions",
    kExperimental);
// At 0.5, sixty updates a second add up to the same advance as thirty full ones: 60 * 0.5 = 30.
ORUN_DEFINE_FLAG_DOUBLE_LIFECYCLE(
    velra_native60_tick_scale, 1.0, "VELRA",
    "Experimental: multiply the title base game speed 83426298 (0.5 for a 60 Hz guest loop)",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_script_fibers_30hz, false, "VELRA",
    "With the base speed halved, resume scripted-sequence fibers every other update (system "
    "fibers 0/10/14/15 stay per frame)",
    kExperimental);
// Why 2 keeps the timing: a transition of 10 updates lasts 1/3 s at 30 Hz, and doubled to 20
// updates it lasts 1/3 s at 60 Hz as well.
ORUN_DEFINE_FLAG_DOUBLE(
    velra_native60_menu_transition_scale, 2.0, "VELRA",
    "60 FPS: menu/UI transition durations are multiplied by this (2 = original timing)");
// The default 3 is slower than the original pace: a pop of 10 updates becomes 30, which is 0.5 s
// at 60 Hz instead of 1/3 s.
ORUN_DEFINE_FLAG_DOUBLE(
    velra_native60_menu_window_scale, 3.0, "VELRA",
    "60 FPS: menu window pop in/out durations are multiplied by this (2 = original timing)");
ORUN_DEFINE_FLAG_DOUBLE(
    velra_native60_menu_repeat_scale, 2.0, "VELRA",
    "60 FPS: held-direction menu auto-repeat delay/interval are multiplied by this (2 = original "
    "speed)");
ORUN_DEFINE_FLAG_INT32(velra_shadow_quality, 3, "VELRA",
                       "Shadow map quality: 0 off (no caster draws), 1 low, 2 medium, 3 high");
ORUN_DEFINE_FLAG_BOOL(velra_surface_log, false, "VELRA",
                      "Diagnostics: log D3D surface creation (sizes, callers)");
ORUN_DEFINE_FLAG_INT32(velra_money_multiplier, 1, "VELRA",
                       "Multiplies casino and minigame winnings (1 = original; 10, 15, 20 or 100)");
ORUN_DEFINE_FLAG_BOOL(velra_native60_dev_keys, false, "VELRA",
                      "Experimental build: F7 smoothing modes without diagnostic logging");
// Also turns on the log line for screen state changes in the screen manager hook.
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_native60_counter_scan, false, "VELRA",
    "Diagnostic: report static-data words that change by exactly +-1 per guest update",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(velra_native60_eval_probe, false, "VELRA",
                                "Observe one recurring procedural instance output per guest frame",
                                kExperimental);
// Reaches further than its help text: it also gates the capture of the animation routines' calls
// and the deformation, instance pack and hierarchy probes.
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(velra_render_queue_probe, false, "VELRA",
                                "Observe CPU render queue callback identities without replay",
                                kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_host_instance_test, false, "VELRA",
    "Use validated host matrices at one verified render stack call site (30 Hz)", kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_host_deformation_test, false, "VELRA",
    "Supply validated host deformation weights to one normal draw (30 Hz)", kExperimental);
// Besides the census counts, this gates the keyframe snapshot, and with it the keyframe record
// report.
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(velra_time_source_probe, false, "VELRA",
                                "Read-only census of title timing-source consumers", kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(velra_music_volume_bridge, false, "VELRA",
                                "Apply VELRA's Music Volume setting to host title music",
                                kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_spike_scan, false, "VELRA",
    "Diagnostic (slow): during relax scenes (screen 7), log guest floats that jump for exactly "
    "one game update and return (one-frame model flips)",
    kExperimental);
ORUN_DEFINE_FLAG_STRING_LIFECYCLE(velra_spike_trace, "", "VELRA",
                                  "Diagnostic: during relax scenes, log these guest floats every "
                                  "update (\"ADDR:WORDS,ADDR:WORDS\", "
                                  "hex address)",
                                  kExperimental);
// The one boolean flag here that starts out on, so it alters guest behaviour unless it is turned
// off.
ORUN_DEFINE_FLAG_BOOL(
    velra_fix_gimbal_flip, true, "VELRA",
    "Fix one-frame model flips (floatie standing upright in relax scenes): snap animation "
    "rotations that sit exactly on the 90-degree edge to the game's special case");
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_hires_photos, false, "VELRA",
    "Also save each in-game photo as a full-resolution PNG in photos\\<girl>\\", kExperimental);
// 0 is a value that would be written to the game, so it cannot mean off. The default -2 is outside
// both documented cases, -1 and >= 0.
ORUN_DEFINE_FLAG_INT32_LIFECYCLE(
    velra_girl_probe, -2, "VELRA",
    "Diagnostic: -1 log the game state fields 82E225E4/82E225E8 (+7500/+7504 of 82E20798) once "
    "per second; >= 0 also write that value to +7504",
    kExperimental);
ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(
    velra_crash_stack, false, "VELRA",
    "Diagnostic: log the call chain of access violations (needs velra.pdb)", kExperimental);

// The Direct3D trace's two flags follow the title's own.
ORUN_DEFINE_FLAG_BOOL(velra_d3d_trace, false, "VELRA",
                      "Diagnostics: write the D3D render-pass structure of one frame every 5 s to "
                      "logs/d3d_trace_<run>.txt");
ORUN_DEFINE_FLAG_BOOL(velra_native_markers, false, "VELRA",
                      "Native renderer: write in-band markers (render target / depth surface, "
                      "tiling) into the D3D command buffer for the GPU command processor");

namespace velra {

namespace {

// Written by the guest thread that runs frames, read by the debug overlay on
// the UI thread: each value is one aligned 64-bit word.
std::atomic<double> g_frame_rate{0.0};
// Relaxed order is enough because each value stands alone; a reader may see a new count beside the
// previous rate.
std::atomic<uint64_t> g_frame_count{0};

// The measurement window, touched by the frame thread only.
struct Measurement {
  // Tells a window that has not opened from an open one, as a default time point is itself a valid
  // time.
  bool started = false;
  std::chrono::steady_clock::time_point since;
  uint64_t frames_since = 0;
};
// Not atomic, so ResetEngineFrameStatistics must not run while another thread records a frame.
Measurement g_measurement;

}  // namespace

// The rate is stored only when a window closes. If frames stop coming, the last value therefore
// stays and does not fall to 0.
double GetEngineFrameRate() { return g_frame_rate.load(std::memory_order_relaxed); }

uint64_t GetEngineFrameCount() { return g_frame_count.load(std::memory_order_relaxed); }

// The time is a parameter, so a caller can feed in chosen times. With frames 50 ms apart, the
// first window closes at the 11th frame and gives 11 / 0.5 = 22, because it counts its opening
// frame; the following windows hold 10 frames and give 20.
void RecordEngineFrame(std::chrono::steady_clock::time_point now) {
  g_frame_count.fetch_add(1, std::memory_order_relaxed);
  Measurement& m = g_measurement;
  if (!m.started) {
    m.started = true;  // the window opens at the first frame, which it counts
    m.since = now;
    m.frames_since = 0;
  }
  ++m.frames_since;
  const double seconds = std::chrono::duration<double>(now - m.since).count();
  // The threshold also keeps the divisor away from zero. After a stall the window is simply
  // longer: a single frame that took 2 s gives a rate of 0.5.
  if (seconds >= 0.5) {
    g_frame_rate.store(static_cast<double>(m.frames_since) / seconds, std::memory_order_relaxed);
    // The closing frame has been counted in the old window, so the new one starts at its time with
    // no frames.
    m.since = now;
    m.frames_since = 0;
  }
}

void ResetEngineFrameStatistics() {
  g_frame_rate.store(0.0, std::memory_order_relaxed);
  g_frame_count.store(0, std::memory_order_relaxed);
  // Clears started as well, so the next recorded frame opens a fresh window.
  g_measurement = Measurement{};
}

}  // namespace velra
