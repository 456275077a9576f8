// The flag registry: records by name, source priority, change callbacks and
// the command line.
#include "orun/cvar.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

#include "orun/host_sync.h"
#include "orun/logging.h"

namespace orun::cvar {
namespace detail {
// Defined with the runtime's own flags; referencing it links them in whenever
// the registry is used.
void LinkRuntimeFlags();
}  // namespace detail

namespace {

spdlog::logger* Log() { return GetCategoryLogger("cvar"); }

struct Record {
  FlagEntry entry;
  // Taken from next_id, which starts at 1 and only counts up, so a flag registered again under the
  // same name gets a new id.
  uint64_t id = 0;
  // Who set the current value last, run-time sets included. It is what Snapshot reports; the
  // priority check uses load_rank instead.
  FlagSource source = FlagSource::kDefault;
  // The highest start-up source (config < environment < command line) that has
  // set the value; lower sources no longer replace it.
  FlagSource load_rank = FlagSource::kDefault;
  std::vector<ChangeCallback> callbacks;
};

struct Registry {
  // Recursive: a parse or format callable may look at the registry.
  HostRecursiveMutex mutex;
  // The transparent comparator lets a string_view be looked up without building a string. The name
  // order also matters: FlagNames and ListFlags pass it on. Records sit behind pointers, so their
  // addresses hold until they are unregistered.
  std::map<std::string, std::unique_ptr<Record>, std::less<>> flags;
  std::map<std::string, std::string> keybinds;
  uint64_t next_id = 1;
};

// Never destroyed: registrars of any unit unregister during exit.
Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// The caller must hold the registry's mutex for as long as it uses the returned pointer, since
// UnregisterFlag can destroy the record once the lock is free.
Record* FindRecord(Registry& registry, std::string_view name) {
  auto it = registry.flags.find(name);
  return it == registry.flags.end() ? nullptr : it->second.get();
}

const char* SourceName(FlagSource source) {
  switch (source) {
    case FlagSource::kDefault: return "default";
    case FlagSource::kConfigFile: return "configuration file";
    case FlagSource::kEnvironment: return "environment";
    case FlagSource::kCommandLine: return "command line";
    case FlagSource::kSetByName: return "set at run time";
  }
  return "?";
}

// format() that never throws out of the registry.
std::string SafeFormat(const FlagEntry& entry) {
  try {
    return entry.format();
  } catch (const std::exception& e) {
    ORUN_LOG_ERROR(Log(), "Flag '{}': formatting its value failed: {}", entry.name, e.what());
  } catch (...) {
    ORUN_LOG_ERROR(Log(), "Flag '{}': formatting its value failed", entry.name);
  }
  // A failed format gives an empty text, so one bad flag does not stop ListFlags from reporting
  // the others.
  return {};
}

// Copies every field, so the result stays valid after the caller releases the lock and the flag is
// unregistered. The lock must be held during the call.
FlagInfo Snapshot(const Record& record) {
  FlagInfo info;
  info.name = record.entry.name;
  info.type = record.entry.type;
  info.category = record.entry.category;
  info.description = record.entry.description;
  info.lifecycle = record.entry.lifecycle;
  info.default_value = record.entry.default_value;
  info.value = SafeFormat(record.entry);
  info.source = record.source;
  return info;
}

// Runs the flag's own on_change first, then the callbacks in the order they were registered. The
// first one that throws ends the round: the rest are skipped, the error is logged and the flag
// keeps its new value.
void Notify(const std::string& name, const std::string& value,
            const std::function<void(std::string_view)>& on_change,
            const std::vector<ChangeCallback>& callbacks) {
  try {
    if (on_change) on_change(value);
    for (const auto& callback : callbacks) callback(name, value);
  } catch (const std::exception& e) {
    ORUN_LOG_ERROR(Log(), "Flag '{}': a change callback failed: {}", name, e.what());
  } catch (...) {
    ORUN_LOG_ERROR(Log(), "Flag '{}': a change callback failed", name);
  }
}

}  // namespace

std::optional<uint64_t> RegisterFlag(FlagEntry entry) {
  // Copied first because entry is moved into the record below, while the map key and the exception
  // message still need the name.
  const std::string name = entry.name;
  try {
    if (name.empty()) {
      ORUN_LOG_ERROR(Log(), "Refusing to register a flag without a name");
      return std::nullopt;
    }
    if (!entry.parse || !entry.format) {
      ORUN_LOG_ERROR(Log(), "Refusing to register flag '{}': it has no parse or format function",
                     entry.name);
      return std::nullopt;
    }
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    // The first registration wins; a duplicate leaves the existing record and its callbacks as
    // they are.
    if (FindRecord(registry, entry.name)) {
      ORUN_LOG_ERROR(Log(), "Refusing to register flag '{}' twice", entry.name);
      return std::nullopt;
    }
    auto record = std::make_unique<Record>();
    record->id = registry.next_id++;
    record->entry = std::move(entry);
    // Read before the next line moves the record into the map, which leaves this pointer null.
    const uint64_t id = record->id;
    registry.flags.emplace(name, std::move(record));
    return id;
  } catch (const std::exception& e) {
    ORUN_LOG_ERROR(Log(), "Registering flag '{}' failed: {}", name, e.what());
    return std::nullopt;
  }
}

void UnregisterFlag(std::string_view name) {
  Registry& registry = GetRegistry();
  std::unique_ptr<Record> removed;  // destroyed after the lock is released
  std::lock_guard lock(registry.mutex);
  auto it = registry.flags.find(name);
  if (it == registry.flags.end()) return;
  removed = std::move(it->second);
  registry.flags.erase(it);
}

// Edits the registered entry in place under the lock. Nothing happens when the name is empty or no
// longer registered.
void FlagRegistrar::apply_(std::function<void(FlagEntry&)> fn) {
  if (name_.empty() || !fn) return;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (Record* record = FindRecord(registry, name_)) fn(record->entry);
}

namespace detail {

// The path by which the command line, the configuration file and SetFlagByName change a value.
// Lookup, priority check and parse happen under the lock; the callbacks run after it, on copies.
ApplyResult ApplyFromSource(std::string_view name, std::string_view text, FlagSource source,
                            std::string_view origin) {
  std::string value;
  std::function<void(std::string_view)> on_change;
  std::vector<ChangeCallback> callbacks;
  std::string flag_name(name);
  try {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    Record* record = FindRecord(registry, name);
    if (!record) {
      ORUN_LOG_ERROR(Log(), "Unknown flag '{}' ({}); ignored", name, origin);
      return ApplyResult::kUnknown;
    }
    // Once the command line has set a flag, a configuration file loaded later is outranked. An
    // equal rank passes, so the later of two command-line options wins. A run-time set skips the
    // check.
    if (source != FlagSource::kSetByName && source < record->load_rank) {
      ORUN_LOG_DEBUG(Log(), "Flag '{}' from the {} ({}) ignored: the {} set it", name,
                     SourceName(source), origin, SourceName(record->load_rank));
      return ApplyResult::kOutranked;
    }
    // Must be taken before parse, which changes the value: it serves the rejection message and the
    // comparison that decides whether anyone is notified.
    const std::string before = SafeFormat(record->entry);
    if (!record->entry.parse(text)) {
      ORUN_LOG_ERROR(Log(), "Invalid value '{}' for flag '{}' ({}); keeping '{}'", text, name,
                     origin, before);
      return ApplyResult::kRejected;
    }
    record->source = source;
    // A run-time set leaves the rank alone, so it does not block a later load from a start-up
    // source that was allowed before.
    if (source != FlagSource::kSetByName) record->load_rank = source;
    value = SafeFormat(record->entry);
    ORUN_LOG_DEBUG(Log(), "Flag '{}' = '{}' ({})", name, value, origin);
    // Compares the formatted texts, so a different spelling of the same value counts as applied
    // but notifies nobody. The source has been updated all the same.
    if (value == before) return ApplyResult::kApplied;
    // Copies, so that a callback may register further callbacks or unregister this flag without
    // disturbing the loop in Notify.
    on_change = record->entry.on_change;
    callbacks = record->callbacks;
  } catch (const std::exception& e) {
    ORUN_LOG_ERROR(Log(), "Setting flag '{}' ({}) failed: {}", name, origin, e.what());
    return ApplyResult::kRejected;
  } catch (...) {
    ORUN_LOG_ERROR(Log(), "Setting flag '{}' ({}) failed", name, origin);
    return ApplyResult::kRejected;
  }
  // The lock ended with the try block, so a slow callback does not hold up other threads that use
  // the registry.
  Notify(flag_name, value, on_change, callbacks);
  return ApplyResult::kApplied;
}

std::vector<std::string> FlagNames() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  names.reserve(registry.flags.size());
  for (const auto& [name, record] : registry.flags) names.push_back(name);
  return names;
}

std::optional<std::string> CategoryOf(std::string_view flag_name) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (Record* record = FindRecord(registry, flag_name)) return record->entry.category;
  return std::nullopt;
}

}  // namespace detail

// Applies the --name=value options as command-line flags, collects the key binds and returns the
// remaining arguments in order. A bad option is logged and skipped; it does not stop the ones
// after it.
std::vector<std::string> Init(int argc, const char* const* argv) {
  detail::LinkRuntimeFlags();
  constexpr std::string_view kKeybindPrefix = "keybind_";
  std::vector<std::string> positional;
  std::map<std::string, std::string> keybinds;
  // Starts at 1 because argv[0] is the program's name; a null argv yields no arguments.
  for (int i = 1; i < argc && argv; ++i) {
    if (!argv[i]) continue;
    const std::string_view arg(argv[i]);
    // Only two dashes mark an option, so "-v" and "game.bin" are both positional. A bare "--" is
    // an option with an empty name and is refused below.
    if (arg.substr(0, 2) != "--") {
      positional.emplace_back(arg);
      continue;
    }
    const std::string_view option = arg.substr(2);
    const size_t equals = option.find('=');
    // Without an equals sign the position is npos, and substr then takes the whole option as the
    // name.
    const std::string_view name = option.substr(0, equals);
    if (name.empty()) {
      ORUN_LOG_ERROR(Log(), "Command-line option '{}' names no flag; ignored", arg);
      continue;
    }
    // Tested before any flag lookup, so names with this prefix never reach the flags. For example,
    // --keybind_jump=Space stores "Space" under "jump", and a repeated bind keeps its last value.
    if (name.substr(0, kKeybindPrefix.size()) == kKeybindPrefix) {
      const std::string_view bind = name.substr(kKeybindPrefix.size());
      if (bind.empty() || equals == std::string_view::npos) {
        ORUN_LOG_ERROR(Log(),
                       "Key-bind option '{}' needs the form --keybind_<bind>=<keys>; ignored", arg);
        continue;
      }
      keybinds[std::string(bind)] = std::string(option.substr(equals + 1));
      continue;
    }
    // A bare --name is shorthand for true and works for boolean flags alone; the type has to be
    // looked up to tell a missing value from an unknown flag.
    if (equals == std::string_view::npos) {
      const auto type = FindFlag(name);
      if (type && type->type == FlagType::kBool) {
        detail::ApplyFromSource(name, "true", FlagSource::kCommandLine, "command line");
      } else if (type) {
        ORUN_LOG_ERROR(Log(), "Flag '{}' needs a value (--{}=value); ignored", name, name);
      } else {
        ORUN_LOG_ERROR(Log(), "Unknown flag '{}' (command line); ignored", name);
      }
      continue;
    }
    // The split is at the first equals sign, so --path=a=b passes "a=b". An empty value is passed
    // on too, and the flag's parse decides about it.
    detail::ApplyFromSource(name, option.substr(equals + 1), FlagSource::kCommandLine,
                            "command line");
  }
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  // Replaces the whole map, so a second Init drops the binds of the first.
  registry.keybinds = std::move(keybinds);
  return positional;
}

std::map<std::string, std::string> KeybindOverrides() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.keybinds;
}

// True also when the flag already had this value. False means the name is unknown or the text was
// refused.
bool SetFlagByName(std::string_view name, std::string_view text) {
  return detail::ApplyFromSource(name, text, FlagSource::kSetByName, "set by name") ==
         detail::ApplyResult::kApplied;
}

bool RegisterChangeCallback(std::string_view name, ChangeCallback callback) {
  detail::LinkRuntimeFlags();
  if (!callback) {
    ORUN_LOG_ERROR(Log(), "Empty change callback for flag '{}' refused", name);
    return false;
  }
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  Record* record = FindRecord(registry, name);
  if (!record) {
    ORUN_LOG_ERROR(Log(), "Change callback for unknown flag '{}' refused", name);
    return false;
  }
  // The callback hears of later changes only; it is not called with the current value, and it goes
  // away with the record when the flag is unregistered.
  record->callbacks.push_back(std::move(callback));
  return true;
}

std::optional<FlagInfo> FindFlag(std::string_view name) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (Record* record = FindRecord(registry, name)) return Snapshot(*record);
  return std::nullopt;
}

std::vector<FlagInfo> ListFlags() {
  detail::LinkRuntimeFlags();
  std::vector<FlagInfo> list;
  {
    // The inner block releases the lock before the sort, which needs nothing but the copies.
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    list.reserve(registry.flags.size());
    for (const auto& [name, record] : registry.flags) list.push_back(Snapshot(*record));
  }
  // Stability keeps the map's name order within a category: b in X, a in Y and c in X come out as
  // b, c, a.
  std::stable_sort(list.begin(), list.end(),
                   [](const FlagInfo& a, const FlagInfo& b) { return a.category < b.category; });
  return list;
}

}  // namespace orun::cvar
