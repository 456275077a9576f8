// The flag registry: typed configuration values that the command line, the
// environment, a TOML configuration file and the settings overlay set by name.
//
// Each flag lives in static storage of the unit that declares it (see
// cvar_flags.h); the registry only knows the flag's record and reaches the value
// through the record's parse and format callables.
//
// Sources and their priority. Every flag remembers which source set its value.
// The start-up sources rank command line > environment > configuration file: a
// value from a higher source is never replaced by a lower one, whatever order
// Init, ApplyEnvironment and LoadConfig run in. SetFlagByName (settings overlay,
// host code) always applies.
//
// Errors (unknown flag, rejected value, unreadable or malformed file) are logged
// on the log category "cvar" and leave the value as it was; nothing here throws.
// The logging prints to stderr from the first message on, and messages written
// before the log file is opened are copied into it when it is (logging.h), so
// mistakes on the command line or in the configuration file reach the log file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orun::cvar {

// Value type of a flag. Codes 2 to 4 are not used by any flag type here.
enum class FlagType : uint32_t {
  kBool = 0,
  kInt32 = 1,
  kDouble = 5,
  kString = 6,
};

// When a change of the flag takes effect. The registry stores it for the
// settings overlay and gives it no behaviour of its own.
enum class Lifecycle : uint32_t {
  kRestartRequired = 0,  // read once at start-up (for example the GPU plugin)
  kLive = 1,             // consumers read it whenever they run
  kExperimental = 2,     // diagnostics and experiments, live as well
};

// Which source set a flag's current value.
enum class FlagSource : uint32_t {
  kDefault = 0,
  kConfigFile = 1,
  kEnvironment = 2,
  kCommandLine = 3,
  kSetByName = 4,
};

// The record of one flag, built by the declaring unit and moved into the
// registry. It owns its strings and callables.
struct FlagEntry {
  std::string name;
  FlagType type = FlagType::kBool;
  std::string category;
  std::string description;
  std::function<bool(std::string_view)> parse;      // sets the value; true when accepted
  std::function<std::string()> format;              // the current value as text
  std::function<void(std::string_view)> on_change;  // called with the new text
  Lifecycle lifecycle = Lifecycle::kLive;
  // The fields up to default_value are carried with the record for the
  // declaring unit; this registry does not interpret them.
  std::optional<uint64_t> reserved_a;
  std::optional<uint64_t> reserved_b;
  std::vector<std::string> reserved_list;
  std::function<void()> reserved_callback;
  std::string default_value;  // format() of the initial value
  uint8_t reserved_byte = 0;
  uint32_t reserved_word = 0;
};

// Registers a flag. Returns its registration id, or nothing (logged) when the
// name is empty, already registered, or the record has no parse or format.
std::optional<uint64_t> RegisterFlag(FlagEntry entry);
// Removes a flag (and its change callbacks). Unknown names are ignored.
void UnregisterFlag(std::string_view name);

// Registers one flag for the life of a static object and unregisters it at
// exit. Holds the registered name, or an empty name when the registry refused.
class FlagRegistrar {
 public:
  explicit FlagRegistrar(FlagEntry entry) {
    std::string name = entry.name;
    if (RegisterFlag(std::move(entry))) name_ = std::move(name);
  }
  FlagRegistrar(FlagRegistrar&& other) noexcept : name_(std::exchange(other.name_, {})) {}
  FlagRegistrar& operator=(FlagRegistrar&& other) noexcept {
    if (this != &other) {
      if (!name_.empty()) UnregisterFlag(name_);
      name_ = std::exchange(other.name_, {});
    }
    return *this;
  }
  FlagRegistrar(const FlagRegistrar&) = delete;
  FlagRegistrar& operator=(const FlagRegistrar&) = delete;
  ~FlagRegistrar() {
    if (!name_.empty()) UnregisterFlag(name_);
  }

  // Sets the lifecycle of the registered record; usable on a temporary only:
  //   static FlagRegistrar r = FlagRegistrar(entry).lifecycle(Lifecycle::kExperimental);
  FlagRegistrar&& lifecycle(Lifecycle value) && {
    apply_([value](FlagEntry& entry) { entry.lifecycle = value; });
    return std::move(*this);
  }

  const std::string& name() const { return name_; }

 private:
  // Runs fn on the registry's record of this flag; nothing when unregistered.
  void apply_(std::function<void(FlagEntry&)> fn);

  std::string name_;
};

// Parses the command line. argv[0] (the program path) is skipped. Options are
// "--name=value"; "--name" alone sets a boolean flag to true. Options
// "--keybind_<bind>=<keys>" are kept for the key binds (KeybindOverrides).
// Returns the positional arguments: every argument not starting with "--".
std::vector<std::string> Init(int argc, const char* const* argv);

// Key-bind options of the last Init: bind name -> key text.
std::map<std::string, std::string> KeybindOverrides();

// Applies environment overrides: the variable ORUN_<NAME> (the flag name in
// upper case, e.g. ORUN_LOG_LEVEL for log_level) sets that flag. Variables that
// name no registered flag are not looked at.
void ApplyEnvironment();

// Loads a TOML configuration file. A flag is a key at the top level or inside a
// table named after its category ([VELRA], compared without regard to case).
// Values may be strings, booleans, integers or floats. The table [log_levels]
// belongs to the logging and is skipped. Returns true when the file was read
// and every entry was accepted; a malformed file changes nothing.
bool LoadConfig(const std::filesystem::path& path);

// Sets a flag from text, whatever source set it before. False (logged) for an
// unknown flag or a rejected value.
bool SetFlagByName(std::string_view name, std::string_view text);

// Called with (name, new value text) after every accepted change of the flag
// through the registry that alters its value. Returns false (logged) for an
// unknown flag or an empty function.
using ChangeCallback = std::function<void(std::string_view name, std::string_view value)>;
bool RegisterChangeCallback(std::string_view name, ChangeCallback callback);

// A snapshot of one flag for listings (settings overlay).
struct FlagInfo {
  std::string name;
  FlagType type = FlagType::kBool;
  std::string category;
  std::string description;
  Lifecycle lifecycle = Lifecycle::kLive;
  std::string default_value;
  std::string value;  // format() now
  FlagSource source = FlagSource::kDefault;
};
std::optional<FlagInfo> FindFlag(std::string_view name);
// Every registered flag, ordered by category, then name.
std::vector<FlagInfo> ListFlags();

namespace detail {
// Shared by the registry's source loaders.
enum class ApplyResult { kApplied, kUnknown, kRejected, kOutranked };
// Sets a flag from one source, honouring the source priority (kSetByName always
// applies). origin names the source in messages ("command line", "file:12").
ApplyResult ApplyFromSource(std::string_view name, std::string_view text, FlagSource source,
                            std::string_view origin);
// Names of all registered flags, and the categories they belong to.
std::vector<std::string> FlagNames();
std::optional<std::string> CategoryOf(std::string_view flag_name);
}  // namespace detail

}  // namespace orun::cvar
