// Simple message boxes for errors the player must see (start-up failures).
#pragma once

#include <string_view>

namespace orun::ui {

enum class SimpleMessageBoxType : int {
  kHelp = 0,
  kWarning = 1,
  kError = 2,
};

// Shows text (UTF-8) and waits until it is dismissed: a message box on Windows
// (titled after the running program), a line on stderr elsewhere. Where no
// desktop is available the text still reaches stderr.
void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text);

}  // namespace orun::ui
