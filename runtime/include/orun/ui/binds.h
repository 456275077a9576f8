// Key binds: named actions on keys, fired by the window's key events.
//
// A bind has default keys; the command-line option --keybind_<bind name>=<keys>
// replaces them ("F5", "F5,F6", or "None" for no key). The binds fire on key
// down, not on the key repeat, on the UI thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "orun/ui/keys.h"
#include "orun/ui/window.h"

namespace orun::ui {

struct BindInfo {
  std::string name;
  std::string description;
  std::vector<VirtualKey> keys;
};

// Registers (or replaces) a bind. Unknown key names are logged and left out.
// False for an empty name or an empty function.
bool RegisterBind(std::string_view name, std::string_view default_keys,
                  std::string_view description, std::function<void()> fn);
// Removes a bind; unknown names are ignored.
void UnregisterBind(std::string_view name);
// Every bind, in registration order.
std::vector<BindInfo> ListBinds();

// Fires every bind of the key (in registration order) and marks the event
// handled when one fired. Key repeats fire nothing.
bool ProcessKeyEvent(KeyEvent& e);

}  // namespace orun::ui
