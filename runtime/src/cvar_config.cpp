// Loading flags from a TOML configuration file.
//
//   log_level = "debug"          # a flag at the top level
//   [VELRA]                      # or inside the table of its category
//   velra_shadow_quality = 2
//   [log_levels]                 # read by the logging, skipped here
//   cpu = "warn"
#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <set>
#include <toml++/toml.h>

#include "config_file.h"
#include "orun/cvar.h"
#include "orun/filesystem.h"
#include "orun/logging.h"

namespace orun::cvar {
namespace detail {
void LinkRuntimeFlags();
}  // namespace detail

namespace {

spdlog::logger* Log() { return GetCategoryLogger("cvar"); }

constexpr std::string_view kLogLevelsTable = "log_levels";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The text a flag's parse receives for a TOML value; nothing for value kinds
// that no flag takes (arrays, tables, dates and times).
std::optional<std::string> ValueText(const toml::node& node) {
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* b = node.as_boolean()) return std::string(b->get() ? "true" : "false");
  if (const auto* i = node.as_integer()) return fmt::format("{}", i->get());
  if (const auto* f = node.as_floating_point()) {
    // A whole number in plain digits, so that an integer flag's parse sees its
    // magnitude and refuses one outside its range as it does on the command
    // line (1e16 read as "1e+16" would give 1). Digits read back as the same
    // double. Anything else: the shortest text that reads back as the same
    // double ("0.85", "inf").
    const double value = f->get();
    if (std::isfinite(value) && std::trunc(value) == value) return fmt::format("{:.0f}", value);
    return fmt::format("{}", value);
  }
  return std::nullopt;
}

class ConfigLoader {
 public:
  explicit ConfigLoader(std::string file_label) : file_(std::move(file_label)) {
    for (const std::string& name : detail::FlagNames()) {
      if (auto category = detail::CategoryOf(name)) categories_.insert(*category);
    }
  }

  bool ok() const { return ok_; }

  void LoadTable(const toml::table& root) {
    for (const auto& [key, node] : root) {
      const std::string_view name = key.str();
      if (const auto* table = node.as_table()) {
        if (name == kLogLevelsTable) continue;
        if (IsCategory(name)) {
          LoadCategory(name, *table);
        } else {
          Fail(key.source(), fmt::format("unknown table [{}] (not a flag category)", name));
        }
        continue;
      }
      Apply(name, node, key.source(), {});
    }
  }

 private:
  bool IsCategory(std::string_view name) const {
    for (const auto& category : categories_) {
      if (EqualsIgnoringCase(category, name)) return true;
    }
    return false;
  }

  void LoadCategory(std::string_view category, const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string_view name = key.str();
      if (const auto flag_category = detail::CategoryOf(name);
          flag_category && !EqualsIgnoringCase(*flag_category, category)) {
        ORUN_LOG_WARN(Log(), "{}: flag '{}' belongs to category [{}], found in [{}]; applying it",
                      Where(key.source()), name, *flag_category, category);
      }
      Apply(name, node, key.source(), category);
    }
  }

  void Apply(std::string_view name, const toml::node& node, const toml::source_region& where,
             std::string_view category) {
    const auto text = ValueText(node);
    if (!text) {
      Fail(where, fmt::format("flag '{}' needs a string, boolean, integer or float value", name));
      return;
    }
    const auto result = detail::ApplyFromSource(name, *text, FlagSource::kConfigFile, Where(where));
    if (result == detail::ApplyResult::kUnknown || result == detail::ApplyResult::kRejected) {
      ok_ = false;  // ApplyFromSource has logged it
    }
  }

  std::string Where(const toml::source_region& where) const {
    return fmt::format("{}:{}", file_, where.begin.line);
  }

  void Fail(const toml::source_region& where, const std::string& what) {
    ORUN_LOG_ERROR(Log(), "{}: {}; ignored", Where(where), what);
    ok_ = false;
  }

  std::string file_;
  std::set<std::string> categories_;
  bool ok_ = true;
};

}  // namespace

bool LoadConfig(const std::filesystem::path& path) {
  detail::LinkRuntimeFlags();
  const auto root = config_file::Read(path, Log(), "no flag was changed");
  if (!root) return false;
  ConfigLoader loader(filesystem::PathToUtf8(path));
  loader.LoadTable(*root);
  return loader.ok();
}

}  // namespace orun::cvar
