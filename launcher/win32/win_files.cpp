#include <thread>

#include "core/text.h"
#include "win32/win_services.h"

namespace launcher::win32 {

bool IsNotFoundError(DWORD e) {
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_BAD_NETPATH ||
         e == ERROR_NETNAME_DELETED || e == ERROR_INVALID_NAME || e == ERROR_BAD_PATHNAME ||
         e == ERROR_DIRECTORY;
}

Existence WinFileOps::Exists(const fs::path& p) {
  if (GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES) return Existence::Present;
  return IsNotFoundError(GetLastError()) ? Existence::Missing : Existence::Error;
}

bool WinFileOps::IsLink(const fs::path& p) {
  DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool WinFileOps::CopyFile(const fs::path& from, const fs::path& to) {
  return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != 0 && FlushFile(to);
}

// A file's data goes to the disk before its new name does, and the rename
// returns once it is on the disk itself.
bool WinFileOps::MoveReplace(const fs::path& from, const fs::path& to) {
  const DWORD attributes = GetFileAttributesW(from.c_str());
  const bool isFile = attributes != INVALID_FILE_ATTRIBUTES &&
                      !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  if (isFile && !FlushFile(from)) return false;
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool WinFileOps::DeleteFile(const fs::path& p) { return ::DeleteFileW(p.c_str()) != 0; }

bool WinFileOps::SameFile(const fs::path& a, const fs::path& b) {
  auto info = [](const fs::path& p, BY_HANDLE_FILE_INFORMATION& i) {
    HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &i) != 0;
    CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  if (!info(a, x) || !info(b, y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

WinFileOps& Files() {
  static WinFileOps ops;
  return ops;
}

std::wstring GetModulePath() {
  std::wstring buf(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  buf.resize(n);
  return buf;
}

std::wstring SystemFolder() {
  wchar_t buf[260] = {};
  UINT n = GetSystemDirectoryW(buf, 260);
  return std::wstring(buf, n < 260 ? n : 0);
}

std::wstring TempFolder() {
  wchar_t buf[261] = {};
  DWORD n = GetTempPathW(261, buf);
  return std::wstring(buf, n <= 261 ? n : 0);
}

int RunHidden(const std::wstring& commandLine, std::chrono::milliseconds timeout,
              std::string* out) {
  std::wstring buffer = commandLine;
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  HANDLE readPipe = nullptr, writePipe = nullptr;
  BOOL inherit = FALSE;
  if (out) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&readPipe, &writePipe, &sa, 0)) return -1;
    SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writePipe;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    inherit = TRUE;
  }
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, inherit, CREATE_NO_WINDOW,
                                nullptr, nullptr, &si, &pi);
  if (writePipe) CloseHandle(writePipe);
  if (!started) {
    if (readPipe) CloseHandle(readPipe);
    return -1;
  }
  std::thread reader;
  if (out) {
    reader = std::thread([readPipe, out] {
      char buf[4096];
      DWORD n = 0;
      while (ReadFile(readPipe, buf, sizeof buf, &n, nullptr) && n > 0) out->append(buf, n);
    });
  }
  DWORD wait = WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeout.count()));
  DWORD code = 1;
  int result = -1;
  if (wait == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &code)) {
    result = static_cast<int>(code);
  } else {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (reader.joinable()) reader.join();
  if (readPipe) CloseHandle(readPipe);
  return result;
}

std::wstring TarExeExtractor::TarPath() { return SystemFolder() + L"\\tar.exe"; }

std::optional<std::vector<ArchiveEntry>> TarExeExtractor::List(const fs::path& zip,
                                                               ZipFault& fault) {
  return ReadZipDirectory(zip, &fault);
}

int TarExeExtractor::Extract(const fs::path& zip, const fs::path& targetDir) {
  std::wstring cmd =
      L"\"" + TarPath() + L"\" -xf \"" + zip.wstring() + L"\" -C \"" + targetDir.wstring() + L"\"";
  int rc = RunHidden(cmd, timeout_);
  return rc < 0 ? 1 : rc;
}

}  // namespace launcher::win32
