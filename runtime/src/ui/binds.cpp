// The key-bind registry.
#include "orun/ui/binds.h"

#include <algorithm>
#include <mutex>

#include "orun/cvar.h"
#include "orun/host_sync.h"
#include "orun/logging.h"

namespace orun::ui {

namespace {

struct Bind {
  BindInfo info;
  // Shared so that ProcessKeyEvent can keep a function alive after releasing the lock, even if its
  // bind is replaced or removed meanwhile.
  std::shared_ptr<std::function<void()>> fn;
};

struct Registry {
  HostMutex mutex;
  std::vector<Bind> binds;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

spdlog::logger* Log() { return GetCategoryLogger("ui"); }

}  // namespace

// An override from the configuration replaces the default keys entirely. Unknown keys are logged
// and left out, so a bind may end up with no keys; it is still registered and listed.
bool RegisterBind(std::string_view name, std::string_view default_keys,
                  std::string_view description, std::function<void()> fn) {
  if (name.empty() || !fn) return false;
  std::string keys_text(default_keys);
  const auto overrides = cvar::KeybindOverrides();
  if (auto it = overrides.find(std::string(name)); it != overrides.end()) keys_text = it->second;
  std::vector<std::string_view> unknown;
  std::vector<VirtualKey> keys = ParseKeyList(keys_text, &unknown);
  for (std::string_view key : unknown) {
    ORUN_LOG_ERROR(Log(), "Key bind '{}': unknown key '{}' ignored", name, key);
  }
  Bind bind{BindInfo{std::string(name), std::string(description), std::move(keys)},
            std::make_shared<std::function<void()>>(std::move(fn))};
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = std::find_if(registry.binds.begin(), registry.binds.end(),
                         [&](const Bind& b) { return b.info.name == name; });
  // A name is unique in the registry: registering it again replaces the bind in place and keeps
  // its position.
  if (it != registry.binds.end()) {
    *it = std::move(bind);
  } else {
    registry.binds.push_back(std::move(bind));
  }
  return true;
}

void UnregisterBind(std::string_view name) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.binds.erase(std::remove_if(registry.binds.begin(), registry.binds.end(),
                                      [&](const Bind& b) { return b.info.name == name; }),
                       registry.binds.end());
}

std::vector<BindInfo> ListBinds() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<BindInfo> list;
  for (const Bind& b : registry.binds) list.push_back(b.info);
  return list;
}

// Fires each bind that holds the key, in registry order, and marks the event handled if there was
// one. Repeats are ignored, so holding a key down does not flip a toggle back and forth.
bool ProcessKeyEvent(KeyEvent& e) {
  if (e.repeat || e.key == VirtualKey::kNone) return false;
  // The functions run outside the lock: a toggle may register or remove binds.
  std::vector<std::shared_ptr<std::function<void()>>> to_fire;
  {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    for (const Bind& b : registry.binds) {
      if (std::find(b.info.keys.begin(), b.info.keys.end(), e.key) != b.info.keys.end()) {
        // Copies the pointer, not the function, so state kept inside the function persists between
        // key presses.
        to_fire.push_back(b.fn);
      }
    }
  }
  for (auto& fn : to_fire) (*fn)();
  if (!to_fire.empty()) e.handled = true;
  return !to_fire.empty();
}

}  // namespace orun::ui
