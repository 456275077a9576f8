// The runtime object: owns the guest memory image and the kernel state for the
// life of the process, installs the translated game's function table and
// resolves indirect guest calls; from Setup on it also owns the graphics,
// audio and input systems, and it loads and launches the title's module.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orun/gpu/vertical_blank.h"
#include "orun/image_info.h"
#include "orun/kernel/xobject.h"
#include "orun/kernel_title.h"
#include "orun/memory.h"
#include "orun/xex.h"

namespace orun {

class KernelState;
class XThread;
namespace audio {
class AudioSystem;
}
namespace gpu {
class GraphicsSystem;
}
namespace input {
class InputSystem;
}
namespace ui {
class FunctionDispatcher;
class ImGuiDrawer;
class Window;
class WindowedAppContext;
}  // namespace ui

// Status words: success below 0x40000000.
using Status = uint32_t;
constexpr Status kStatusSuccess = 0x00000000;
constexpr Status kStatusUnsuccessful = 0xC0000001;
constexpr Status kStatusInvalidParameter = 0xC000000D;
constexpr Status kStatusNoMemory = 0xC0000017;
constexpr Status kStatusNotFound = 0xC0000225;
constexpr Status kStatusAlreadyInitialized = 0xC0000189;
constexpr Status kStatusObjectNameNotFound = 0xC0000034;
constexpr Status kStatusObjectPathNotFound = 0xC000003A;
constexpr Status kStatusAccessDenied = 0xC0000022;
constexpr Status kStatusObjectNameInvalid = 0xC0000033;
inline bool StatusSucceeded(Status status) { return status < 0x40000000u; }

// What the app hands the runtime at Setup: the graphics system of the GPU
// plugin (or none), the plugin's name, and how to make the audio and input
// systems and initialise the kernel.
struct RuntimeConfig {
  using AudioFactory = std::function<std::unique_ptr<audio::AudioSystem>(ui::FunctionDispatcher*)>;
  // The argument tells whether the input system may read a window's keyboard.
  using InputFactory = std::function<std::unique_ptr<input::InputSystem>(bool)>;
  using KernelInitializer = std::function<Status(KernelState&, TitleState&)>;

  RuntimeConfig();
  ~RuntimeConfig();
  RuntimeConfig(RuntimeConfig&&) noexcept;
  RuntimeConfig& operator=(RuntimeConfig&&) noexcept;

  std::unique_ptr<gpu::GraphicsSystem> graphics_system;
  std::string gpu_plugin_name;
  AudioFactory audio_factory;
  InputFactory input_factory;
  KernelInitializer kernel_initializer;
  bool reserved_flag = false;
};

namespace kernel {
// The kernel initialiser the app places in RuntimeConfig: readies the title
// state for a new module.
Status InitializeKernel(KernelState& kernel, TitleState& title);
}  // namespace kernel

class Runtime {
 public:
  Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
          std::filesystem::path update_data_root, std::filesystem::path cache_root,
          std::filesystem::path metadata_root);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process, or null before one was constructed.
  static Runtime* instance();

  // Checks the image description, reserves guest memory and fills the
  // indirect-call table from the function table.
  Status Setup(const PPCImageInfo& image);
  // The same, then takes over the configuration: keeps the graphics system,
  // makes the audio and input systems and runs the kernel initialiser; the
  // guest file system is set to this runtime's roots ("game:" on the game data
  // root).
  Status Setup(const PPCImageInfo& image, RuntimeConfig config);

  // Loads the console executable at a guest path ("game:\\default.xex") into
  // guest memory: its image must lie inside the image range given to Setup, its
  // entry point inside the code range, and its default stack size must be one
  // the kernel can give a thread. Records the title id and the entry
  // point. Failures are logged on the "runtime" category with their reason,
  // which also goes to `reason` when given.
  Status LoadXexImage(std::string_view guest_path, std::string* reason = nullptr);
  bool module_loaded() const { return module_.has_value(); }
  const xex::Header* module_header() const { return module_ ? &*module_ : nullptr; }

  // The module's main thread, created suspended at the image's entry point;
  // null (logged) without a loaded module or when the thread cannot be made.
  ObjectRef<XThread> PrepareModuleLaunch();

  Memory& memory() { return *memory_; }
  const PPCImageInfo& image() const { return image_; }

  // The kernel state after Setup with a configuration, else null.
  KernelState* kernel_state() const { return kernel_state_; }
  TitleState& title() { return title_; }
  gpu::GraphicsSystem* graphics_system() const { return graphics_system_.get(); }
  audio::AudioSystem* audio_system() const { return audio_system_.get(); }
  input::InputSystem* input_system() const { return input_system_.get(); }
  const std::string& gpu_plugin_name() const { return gpu_plugin_name_; }

  // Holding the title's frames to the display's rate. The console's swap waits
  // for the display's next vertical blank; where a presenter shows the frames,
  // presenting paces them, and where none does, the display clock stands in.
  // Off until the app turns it on for the title it runs, so that code driving
  // the swap on its own (tests) swaps at once.
  void set_display_pacing(bool on) { display_pacing_.store(on, std::memory_order_relaxed); }
  bool display_pacing() const { return display_pacing_.load(std::memory_order_relaxed); }
  // Called by the swap: with pacing on and no presenter, sleeps until the next
  // vertical blank of the display clock and answers true; else false at once.
  bool WaitForVerticalBlank();

  ui::WindowedAppContext* app_context() const { return app_context_; }
  void set_app_context(ui::WindowedAppContext* context) { app_context_ = context; }
  ui::Window* window() const { return window_; }
  void set_window(ui::Window* window) { window_ = window; }
  ui::ImGuiDrawer* imgui_drawer() const { return imgui_drawer_; }
  void set_imgui_drawer(ui::ImGuiDrawer* drawer) { imgui_drawer_ = drawer; }

  const std::filesystem::path& game_data_root() const { return game_data_root_; }
  const std::filesystem::path& user_data_root() const { return user_data_root_; }
  const std::filesystem::path& update_data_root() const { return update_data_root_; }
  const std::filesystem::path& cache_root() const { return cache_root_; }
  const std::filesystem::path& metadata_root() const { return metadata_root_; }

 private:
  std::filesystem::path game_data_root_, user_data_root_, update_data_root_, cache_root_,
      metadata_root_;
  Memory* memory_;
  PPCImageInfo image_{};

  TitleState title_;
  KernelState* kernel_state_ = nullptr;
  std::unique_ptr<gpu::GraphicsSystem> graphics_system_;
  std::unique_ptr<audio::AudioSystem> audio_system_;
  std::unique_ptr<input::InputSystem> input_system_;
  std::string gpu_plugin_name_;
  std::atomic<bool> display_pacing_{false};
  gpu::VerticalBlankClock display_clock_;
  ui::WindowedAppContext* app_context_ = nullptr;
  ui::Window* window_ = nullptr;
  ui::ImGuiDrawer* imgui_drawer_ = nullptr;
  std::optional<xex::Header> module_;
};

// Installs a function table into guest memory: checks that it is sorted and
// inside the code range, writes one indirect-call slot per entry, and makes it
// the table ResolveIndirectFunction searches. Returns a failure status for a
// table that is out of order or outside the code range; nothing is written then.
Status InstallFunctionTable(Memory& memory, const PPCImageInfo& image);

}  // namespace orun
