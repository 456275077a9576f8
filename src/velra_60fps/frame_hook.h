// The frame hook's start-up report of the launch options, for its tests.
#pragma once

#include <string>
#include <vector>

namespace velra::native60 {

// The launch-options text: the arguments after the program path, except
// root-folder options (containing "_root=") and key-bind options (beginning
// "--keybind_"), each followed by one blank; UTF-16 units outside ASCII are
// printed as "?".
std::string LaunchOptionsText(const std::vector<std::u16string>& args);

}  // namespace velra::native60
