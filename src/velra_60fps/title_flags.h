// The title's host flags and the engine frame statistics.
//
// Every consumer reads a flag's storage at the moment it runs, so a value set
// later (settings overlay) takes effect at its next run. Booleans, integers and
// doubles may be read from any thread with orun::cvar::ReadFlag; strings are
// copied with FLAGS_<name>_copy_().
#pragma once

#include <chrono>
#include <cstdint>

#include "orun/cvar_flags.h"

ORUN_DECLARE_FLAG_BOOL(velra_engine_60fps);
ORUN_DECLARE_FLAG_BOOL(velra_native60_phase_half);
ORUN_DECLARE_FLAG_BOOL(velra_native60_keyframe_half);
ORUN_DECLARE_FLAG_BOOL(velra_native60_scene_timeline_half);
ORUN_DECLARE_FLAG_BOOL(velra_native60_scene_counters_half);
ORUN_DECLARE_FLAG_BOOL(velra_native60_mode3_gate_half);
ORUN_DECLARE_FLAG_BOOL(velra_native60_preview_motion_half);
ORUN_DECLARE_FLAG_DOUBLE(velra_native60_flags_cpu_strength);
ORUN_DECLARE_FLAG_BOOL(velra_native60_intro_autocapture);
ORUN_DECLARE_FLAG_INT32(velra_native60_intro_bisect);
ORUN_DECLARE_FLAG_BOOL(velra_native60_anim_sweep);
ORUN_DECLARE_FLAG_STRING(velra_native60_write_watch);
ORUN_DECLARE_FLAG_DOUBLE(velra_native60_tick_scale);
ORUN_DECLARE_FLAG_BOOL(velra_native60_script_fibers_30hz);
ORUN_DECLARE_FLAG_DOUBLE(velra_native60_menu_transition_scale);
ORUN_DECLARE_FLAG_DOUBLE(velra_native60_menu_window_scale);
ORUN_DECLARE_FLAG_DOUBLE(velra_native60_menu_repeat_scale);
ORUN_DECLARE_FLAG_INT32(velra_shadow_quality);
ORUN_DECLARE_FLAG_BOOL(velra_surface_log);
ORUN_DECLARE_FLAG_INT32(velra_money_multiplier);
ORUN_DECLARE_FLAG_BOOL(velra_native60_dev_keys);
ORUN_DECLARE_FLAG_BOOL(velra_native60_counter_scan);
ORUN_DECLARE_FLAG_BOOL(velra_native60_eval_probe);
ORUN_DECLARE_FLAG_BOOL(velra_render_queue_probe);
ORUN_DECLARE_FLAG_BOOL(velra_host_instance_test);
ORUN_DECLARE_FLAG_BOOL(velra_host_deformation_test);
ORUN_DECLARE_FLAG_BOOL(velra_time_source_probe);
ORUN_DECLARE_FLAG_BOOL(velra_music_volume_bridge);
ORUN_DECLARE_FLAG_BOOL(velra_spike_scan);
ORUN_DECLARE_FLAG_STRING(velra_spike_trace);
ORUN_DECLARE_FLAG_BOOL(velra_fix_gimbal_flip);
ORUN_DECLARE_FLAG_BOOL(velra_hires_photos);
ORUN_DECLARE_FLAG_INT32(velra_girl_probe);
ORUN_DECLARE_FLAG_BOOL(velra_crash_stack);
// Read by the Direct3D trace.
ORUN_DECLARE_FLAG_BOOL(velra_d3d_trace);
ORUN_DECLARE_FLAG_BOOL(velra_native_markers);

namespace velra {

// The guest engine's frame rate (frames per second) as last measured; 0 until
// the first measurement.
double GetEngineFrameRate();
// Engine frames counted since start.
uint64_t GetEngineFrameCount();

// Counts one engine frame (called by the hook of the engine's frame routine,
// on the guest thread that runs frames). The first frame opens the measurement
// window and counts in it; whenever at least half a second has passed since
// the window opened, the rate becomes the frames counted in it divided by the
// seconds passed, and a new window opens.
void RecordEngineFrame(std::chrono::steady_clock::time_point now);
inline void RecordEngineFrame() { RecordEngineFrame(std::chrono::steady_clock::now()); }
// Back to the start: no frame counted, no rate (tests).
void ResetEngineFrameStatistics();

}  // namespace velra
