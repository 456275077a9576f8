// Finding the GPU plugin.
//
// The plugin that executes the console GPU's command stream is a library of its
// own, looked for beside the executable under its bare name only, so that a
// flag value can never make the runtime load a library from elsewhere. This
// runtime has no binding to such a plugin: a plugin file that is present is
// reported and refused rather than loaded and trusted blindly.
#include <algorithm>

#include "orun/filesystem.h"
#include "orun/gpu/graphics_system.h"
#include "orun/logging.h"

namespace orun::gpu {

namespace {
spdlog::logger* Log() { return GetCategoryLogger("gpu"); }
}  // namespace

bool IsKnownGpuBackend(std::string_view backend) {
  return backend == "any" || backend == "d3d12" || backend == "vulkan";
}

bool IsBareGpuPluginName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::filesystem::path GpuPluginPath(std::string_view name) {
#if defined(_WIN32)
  const std::string file = std::string(name) + ".dll";
#else
  const std::string file = "lib" + std::string(name) + ".so";
#endif
  return filesystem::GetExecutableFolder() / filesystem::PathFromUtf8(file);
}

std::unique_ptr<GraphicsSystem> LoadGpuPlugin(std::string_view name, std::string_view backend) {
  if (!IsBareGpuPluginName(name)) {
    ORUN_LOG_ERROR(Log(),
                   "GPU plugin name '{}' is refused: only a bare name (letters, digits, '_', '-') "
                   "is looked up, beside the executable",
                   name);
    return nullptr;
  }
  if (!IsKnownGpuBackend(backend)) {
    ORUN_LOG_ERROR(Log(), "Unknown GPU backend '{}' (expected 'any', 'd3d12' or 'vulkan')",
                   backend);
    return nullptr;
  }
  const std::filesystem::path path = GpuPluginPath(name);
  std::error_code ec;
  const bool present = std::filesystem::is_regular_file(path, ec);
  if (!present) {
    ORUN_LOG_ERROR(Log(), "GPU plugin '{}' is not present: {} not found", name,
                   filesystem::PathToUtf8(path));
    return nullptr;
  }
  ORUN_LOG_ERROR(
      Log(),
      "GPU plugin '{}' found at {}, but this runtime cannot drive a plugin that executes "
      "the console's GPU command stream; it is not loaded",
      name, filesystem::PathToUtf8(path));
  return nullptr;
}

}  // namespace orun::gpu
