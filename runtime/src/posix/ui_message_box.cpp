// Simple message boxes where there is no system dialog: the text goes to stderr.
#include <cstdio>
#include <string>

#include "orun/ui/message_box.h"

namespace orun::ui {

void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text) {
  const char* kind = type == SimpleMessageBoxType::kError     ? "Error"
                     : type == SimpleMessageBoxType::kWarning ? "Warning"
                                                              : "Note";
  const std::string line = std::string(kind) + ": " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace orun::ui
