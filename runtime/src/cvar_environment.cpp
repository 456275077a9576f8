// Environment overrides of flags: ORUN_<NAME> sets the flag <name>.
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "orun/cvar.h"

#if defined(_WIN32)
#include <windows.h>

#include "orun/filesystem.h"
#endif

namespace orun::cvar {
namespace detail {
void LinkRuntimeFlags();
}  // namespace detail

namespace {

std::string VariableName(std::string_view flag_name) {
  std::string name = "ORUN_";
  for (const char c : flag_name) {
    name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return name;
}

// The variable's value as UTF-8, or nothing when it is not set.
std::optional<std::string> ReadVariable(const std::string& name) {
#if defined(_WIN32)
  const std::wstring wide_name(name.begin(), name.end());  // flag names are ASCII
  const DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring value(needed, L'\0');
  const DWORD written = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
  if (written >= needed) return std::nullopt;  // changed meanwhile; treat as unset
  value.resize(written);
  return filesystem::PathToUtf8(std::filesystem::path(value));
#else
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
#endif
}

}  // namespace

void ApplyEnvironment() {
  detail::LinkRuntimeFlags();
  for (const std::string& flag : detail::FlagNames()) {
    const std::string variable = VariableName(flag);
    if (const auto value = ReadVariable(variable)) {
      detail::ApplyFromSource(flag, *value, FlagSource::kEnvironment,
                              "environment variable " + variable);
    }
  }
}

}  // namespace orun::cvar
