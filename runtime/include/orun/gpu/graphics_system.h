// The graphics system: what a GPU plugin offers the runtime and the app.
//
// The plugin that executes the console GPU's command buffers is a separate
// library beside the executable. LoadGpuPlugin finds it by its bare name; the
// app hands the result to the runtime, which owns it from Setup on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "orun/ui/presenter.h"

namespace orun::ui {
class WindowedAppContext;
}

namespace orun::gpu {

using Status = uint32_t;

class GraphicsSystem {
 public:
  virtual ~GraphicsSystem() = default;
  virtual std::string_view name() const = 0;
  // Prepares presentation on the app context's windows; success below
  // 0x40000000.
  virtual Status SetupPresentation(ui::WindowedAppContext& context) = 0;
  // The presenter for windows, or null when the system has none.
  virtual ui::Presenter* presenter() = 0;
  // Where immediate drawers come from, or null.
  virtual ui::ImmediateDrawerProvider* immediate_drawer_provider() = 0;
  // Opens the title's shader storage below cache_root.
  virtual void InitializeShaderStorage(const std::filesystem::path& cache_root, uint32_t title_id,
                                       bool blocking) = 0;
};

// The graphics APIs a plugin may be asked for.
bool IsKnownGpuBackend(std::string_view backend);

// A plugin name is a bare name: letters, digits, '_' and '-', at most 64.
bool IsBareGpuPluginName(std::string_view name);

// The file a plugin of that name is looked for in: beside the executable,
// "<name>.dll" on Windows, "lib<name>.so" elsewhere.
std::filesystem::path GpuPluginPath(std::string_view name);

// Loads the plugin by name for a backend ("any", "d3d12", "vulkan"). Null,
// with the reason on the "gpu" log, for a name that is not bare, an unknown
// backend, a plugin file that is not there, or one this runtime cannot use.
std::unique_ptr<GraphicsSystem> LoadGpuPlugin(std::string_view name, std::string_view backend);

}  // namespace orun::gpu
