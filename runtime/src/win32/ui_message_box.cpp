// Simple message boxes: MessageBoxW, titled after the executable. The text also
// goes to stderr, which is all there is when no desktop can show the box.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "orun/ui/message_box.h"
#include "ui_text.h"

namespace orun::ui {

void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text) {
  const std::string line = std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);

  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  const std::wstring title = std::filesystem::path(module).stem().wstring();
  UINT flags = MB_OK | MB_SETFOREGROUND;
  switch (type) {
    case SimpleMessageBoxType::kError: flags |= MB_ICONERROR; break;
    case SimpleMessageBoxType::kWarning: flags |= MB_ICONWARNING; break;
    default: flags |= MB_ICONINFORMATION; break;
  }
  MessageBoxW(nullptr, win32::Widen(text).c_str(), title.c_str(), flags);
}

}  // namespace orun::ui
