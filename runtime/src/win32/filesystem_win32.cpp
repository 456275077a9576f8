// Host folders on Windows: the executable's module path and the user's
// Documents folder.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "orun/filesystem.h"
#include "orun/logging.h"

namespace orun::filesystem {

std::filesystem::path GetExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) break;
    if (length < buffer.size()) {  // not truncated
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
    if (buffer.size() >= 32768) break;  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  ORUN_LOG_ERROR(GetCategoryLogger("core"),
                 "Cannot find the executable's folder (error {}); using '{}'", GetLastError(),
                 PathToUtf8(current));
  return current;
}

std::filesystem::path GetUserFolder() {
  // FOLDERID_Documents, spelled out so that no GUID library is needed.
  static const GUID kDocuments = {
      0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(kDocuments, 0, nullptr, &path);
  std::filesystem::path folder;
  if (SUCCEEDED(result) && path) folder = std::filesystem::path(path);
  CoTaskMemFree(path);
  if (folder.empty()) {
    ORUN_LOG_ERROR(GetCategoryLogger("core"), "Cannot find the Documents folder ({:08X})",
                   static_cast<uint32_t>(result));
  }
  return folder;
}

}  // namespace orun::filesystem
