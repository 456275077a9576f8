// Stands in for out\game\velra.exe in the smoke test: records the command line
// it was started with beside the launcher (two folders up) and ends.
#include <windows.h>

#include <string>

int wmain() {
  wchar_t path[32768];
  DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring dir(path, n);
  for (int i = 0; i < 3; ++i) dir = dir.substr(0, dir.find_last_of(L'\\'));
  const std::wstring out = dir + L"\\stub_command_line.txt";
  const wchar_t* line = GetCommandLineW();
  HANDLE h = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  WriteFile(h, line, static_cast<DWORD>(wcslen(line) * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(h);
  return 0;
}
