// Flags of parts this runtime does not have: the settings of the GPU plugin,
// and runtime settings whose subsystem is not built here (a window of chosen
// size, a chosen video mode, mouse and controller input, title-music
// playlists).
//
// The launcher passes them on every start and the title sets some of them by
// name, so the registry knows them: each value is parsed and kept with the
// flag's type (a value of the wrong type is refused like any other), and the
// first time a flag takes a value other than its default, the "cvar" log says
// once, at info level, that the value changes nothing in this runtime. A
// default is what this runtime does without the flag.
#include <array>
#include <atomic>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "orun/cvar_flags.h"
#include "orun/host_sync.h"
#include "orun/logging.h"

namespace orun::cvar::detail {

namespace {

// Who would act on the flag.
enum class Owner { kRuntime, kGpuPlugin };

struct InertFlag {
  const char* name;
  FlagType type;
  const char* default_text;  // parsed with the flag's own parse
  Owner owner;
  Lifecycle lifecycle;
  const char* description;
  // For the runtime's flags: what this runtime does instead.
  const char* instead = nullptr;
};

constexpr FlagType B = FlagType::kBool, I = FlagType::kInt32, D = FlagType::kDouble,
                   S = FlagType::kString;
constexpr Owner RT = Owner::kRuntime, GPU = Owner::kGpuPlugin;
constexpr Lifecycle R = Lifecycle::kRestartRequired, L = Lifecycle::kLive;

constexpr InertFlag kFlags[] = {
    // The window and the console's video mode.
    {"window_width", I, "1280", RT, R, "Width of the game window",
     "the window opens at a fixed size"},
    {"window_height", I, "720", RT, R, "Height of the game window",
     "the window opens at a fixed size"},
    {"video_mode_width", I, "1280", RT, R, "Width of the video mode (the fullscreen resolution)",
     "the console reports its fixed video mode"},
    {"video_mode_height", I, "720", RT, R, "Height of the video mode (the fullscreen resolution)",
     "the console reports its fixed video mode"},
    {"video_mode_refresh_rate", I, "60", RT, R, "Refresh rate of the video mode in Hz",
     "the console reports its fixed video mode"},

    // Input.
    {"mnk_mode", B, "true", RT, R, "Play with the keyboard",
     "the keyboard always plays the first pad"},
    {"mnk_mouse", B, "false", RT, R, "Play with the mouse too", "this runtime reads no mouse"},
    {"pad_remap", S, "", RT, R,
     "Controller inputs per pad action: <action>=<inputs>; for each action that differs from its "
     "own input",
     "this runtime reads no game controllers"},

    // The title music.
    {"xmp_keep_song_across_playlists", B, "false", RT, L,
     "The current title song plays to its end across playlist changes",
     "the title music has no playlists to change"},
    {"xmp_keep_song_honor_next_stop", B, "false", RT, L,
     "The next stop request ends the title song, with the game's fade-out",
     "the title music always stops when asked"},

    // The GPU plugin: its backends and presentation.
    {"render_target_path_d3d12", S, "", GPU, R,
     "Render-target path of the D3D12 backend; empty: the plugin's own choice"},
    {"vulkan_allow_present_mode_immediate", B, "false", GPU, R,
     "Vulkan: allow presenting without waiting for the display's vertical blank"},
    {"native_stencil_value_output_d3d12_intel", B, "false", GPU, R,
     "D3D12: native stencil value output on Intel GPUs as well"},
    {"d3d12_separate_present_queue", B, "false", GPU, R,
     "D3D12: present frames on a separate GPU queue"},
    {"d3d12_vsync", B, "false", GPU, R, "D3D12: wait for the display's vertical blank to present"},
    {"d3d12_allow_variable_refresh_rate_and_tearing", B, "false", GPU, R,
     "D3D12: allow variable refresh rate and tearing"},
    {"d3d12_vsync_interval", I, "1", GPU, R, "D3D12: display vertical blanks per presented frame"},
    {"present_ui_with_guest_frames", B, "false", GPU, R,
     "Present the overlay UI together with the game's frames"},
    {"swap_post_effect", S, "none", GPU, R,
     "Post effect on the final image: none, fxaa or fxaa_extreme"},

    // The GPU plugin: the console's refresh signal.
    {"vsync", B, "false", GPU, R, "Guest V-Sync: pace the game from the console's refresh signal"},
    {"vblank_counter_rate_multiplier", I, "1", GPU, R,
     "Multiplier of the rate at which the console's vertical-blank counter advances"},
    {"gpu_display_locked_vblank", B, "false", GPU, R,
     "Derive the console's vertical blank from the display's refresh"},
    {"gpu_precise_vblank_timer", B, "false", GPU, R,
     "Time the console's vertical blank with a high-resolution timer"},

    // The GPU plugin: rendering.
    {"resolution_scale", I, "1", GPU, R, "Render at this multiple of 1280 x 720"},
    {"anisotropic_override", I, "-1", GPU, R,
     "Anisotropic texture filtering level; -1 keeps the game's own"},
    {"native_2x_msaa", B, "false", GPU, R,
     "Draw the console's 2x multisampling natively instead of emulating it"},
    {"gpu_force_1x_msaa", B, "false", GPU, R, "Draw without multisampling"},
    {"gpu_native_tiling", B, "false", GPU, R,
     "Native renderer: render passes tiled as the game describes them, not through an emulated "
     "EDRAM"},
    {"gpu_native_clears", B, "false", GPU, R,
     "Native renderer: clears as the game describes them, not through an emulated EDRAM"},
    {"gpu_native_transfer_elision", B, "false", GPU, R,
     "Native renderer: leave out EDRAM transfers that no later pass reads"},
    {"d3d12_velra_incremental_resolve", B, "false", GPU, R,
     "Native renderer (D3D12): resolve render targets incrementally"},
    {"gpu_allow_invalid_fetch_constants", B, "false", GPU, R,
     "Accept texture and vertex fetch constants that are not valid"},
    {"execute_unclipped_draw_vs_on_cpu", B, "false", GPU, R,
     "Run the vertex shader of unclipped draws on the CPU"},
    {"execute_unclipped_draw_vs_on_cpu_with_scissor", B, "false", GPU, R,
     "Run the vertex shader of unclipped draws on the CPU for draws with a scissor as well"},
    {"readback_resolve", S, "", GPU, R,
     "How resolved render targets are read back into guest memory (for example 'fast'); empty: "
     "the plugin's own choice"},
    {"readback_resolve_frame_only", B, "false", GPU, R,
     "Read back the resolves of whole frames only"},

    // The GPU plugin: command submission.
    {"d3d12_velra_submit_draw_interval", I, "0", GPU, R,
     "D3D12: submit the command list every this many draws; 0: once per frame"},
    {"d3d12_async_submission", B, "false", GPU, R,
     "D3D12: submit command lists from a worker thread"},
    {"d3d12_velra_batch_uploads", B, "false", GPU, R,
     "D3D12: batch the uploads of guest memory of one submission"},
    {"d3d12_velra_async_occlusion_query", B, "false", GPU, R,
     "D3D12: answer occlusion queries without waiting for the GPU"},
    {"d3d12_velra_cp_sampler", B, "false", GPU, R,
     "D3D12 diagnostics: sample the command processor's progress"},

    // The GPU plugin: full-resolution photo captures. The title sets the last
    // three by name while it runs.
    {"hires_resolve_capture", B, "false", GPU, R, "Full-resolution photo capture"},
    {"hires_resolve_capture_aspect", D, "0", GPU, R,
     "Aspect ratio (width / height) of captured photos; 0: the frame's own"},
    {"hires_resolve_capture_fxaa", B, "false", GPU, R, "An FXAA pass on each captured photo"},
    {"hires_resolve_capture_supersample", B, "false", GPU, R,
     "Capture photos at two thirds of the render size, averaged"},
    {"hires_resolve_capture_arm", I, "0", GPU, L,
     "A new value (a running count) arms a full-resolution capture"},
    {"hires_resolve_capture_path", S, "", GPU, L,
     "File path (UTF-8) of the next full-resolution capture"},
    {"hires_resolve_capture_request", I, "0", GPU, L,
     "A new value (a running count) requests a full-resolution capture to "
     "hires_resolve_capture_path"},
};

// A runtime flag says what the runtime does instead; a flag of the plugin says
// nothing more.
constexpr bool EveryNoteHasItsText() {
  for (const InertFlag& flag : kFlags) {
    if ((flag.owner == Owner::kRuntime) != (flag.instead != nullptr)) return false;
  }
  return true;
}
static_assert(EveryNoteHasItsText());

// The value of one flag in the storage of its type, and whether its
// no-effect note was written.
struct Cell {
  bool bool_value = false;
  int32_t int32_value = 0;
  double double_value = 0.0;
  HostMutex string_lock;
  std::string string_value;
  std::atomic<bool> noted{false};
};

std::array<Cell, std::size(kFlags)> g_cells;

FlagEntry MakeInertEntry(const InertFlag& flag, Cell& cell) {
  const char* category = flag.owner == Owner::kGpuPlugin ? "GPU" : "ORUN";
  FlagEntry entry;
  switch (flag.type) {
    case FlagType::kBool:
      entry = MakeBoolEntry(flag.name, category, flag.description, &cell.bool_value);
      break;
    case FlagType::kInt32:
      entry = MakeInt32Entry(flag.name, category, flag.description, &cell.int32_value);
      break;
    case FlagType::kDouble:
      entry = MakeDoubleEntry(flag.name, category, flag.description, &cell.double_value);
      break;
    case FlagType::kString:
      entry = MakeEntry(
          flag.name, FlagType::kString, category, flag.description,
          [&cell](std::string_view text) {
            std::string value(text);
            std::lock_guard lock(cell.string_lock);
            cell.string_value.swap(value);
            return true;
          },
          [&cell] {
            std::lock_guard lock(cell.string_lock);
            return cell.string_value;
          });
      break;
  }
  entry.lifecycle = flag.lifecycle;
  if (!entry.parse(flag.default_text)) {
    ORUN_LOG_ERROR(GetCategoryLogger("cvar"), "Flag '{}': default '{}' is not a valid value",
                   flag.name, flag.default_text);
  }
  entry.default_value = entry.format();
  entry.on_change = [&flag, &cell, default_value = entry.default_value](std::string_view value) {
    if (value == default_value || cell.noted.exchange(true)) return;
    const char* instead = flag.owner == Owner::kGpuPlugin
                              ? "it is read by the GPU plugin, which this runtime does not load"
                              : flag.instead;
    ORUN_LOG_INFO(GetCategoryLogger("cvar"), "Flag '{}' = '{}' has no effect in this runtime: {}",
                  flag.name, value, instead);
  };
  return entry;
}

std::vector<FlagRegistrar> RegisterInertFlags() {
  std::vector<FlagRegistrar> registrars;
  registrars.reserve(std::size(kFlags));
  for (size_t i = 0; i < std::size(kFlags); ++i) {
    registrars.emplace_back(MakeInertEntry(kFlags[i], g_cells[i]));
  }
  return registrars;
}

// Unregistered at exit, before the cells above are destroyed.
const std::vector<FlagRegistrar> g_registrars = RegisterInertFlags();

}  // namespace

void LinkInertFlags() {}

}  // namespace orun::cvar::detail
