// Windows implementations of the launcher's platform services: WinHTTP,
// CNG SHA-256, the system's tar.exe, the Win32 file calls, processes, XInput.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "core/bindings.h"
#include "core/file_ops.h"
#include "core/http.h"
#include "core/install.h"

namespace launcher::win32 {

class WinHttpTransport : public HttpTransport {
 public:
  TransportResult Get(const Url& url, const std::string& userAgent,
                      const std::function<bool(int, std::optional<uint64_t>)>& onResponse,
                      const std::function<bool(const char*, size_t)>& onData) override;
};

class CngSha256 : public Sha256 {
 public:
  ~CngSha256() override;
  bool Begin() override;
  void Update(const void* data, size_t size) override;
  bool Finish(std::array<uint8_t, 32>& digest) override;

 private:
  void Close();
  void* alg_ = nullptr;
  void* hash_ = nullptr;
};

class WinFileOps : public FileOps {
 public:
  Existence Exists(const fs::path& p) override;
  bool IsLink(const fs::path& p) override;
  bool CopyFile(const fs::path& from, const fs::path& to) override;
  bool MoveReplace(const fs::path& from, const fs::path& to) override;
  bool DeleteFile(const fs::path& p) override;
  bool SameFile(const fs::path& a, const fs::path& b) override;
};
WinFileOps& Files();

// True for the system errors that mean "there is no such file".
bool IsNotFoundError(DWORD error);

// Runs a command line without a window and waits at most timeout (the process
// is ended when it takes longer). Returns the exit code, or -1.
int RunHidden(const std::wstring& commandLine, std::chrono::milliseconds timeout,
              std::string* capturedStdout = nullptr);

// The system's tar.exe from the Windows system folder.
class TarExeExtractor : public Extractor {
 public:
  explicit TarExeExtractor(std::chrono::milliseconds timeout = std::chrono::minutes(10))
      : timeout_(timeout) {}
  std::optional<std::vector<ArchiveEntry>> List(const fs::path& zip, ZipFault& fault) override;
  int Extract(const fs::path& zip, const fs::path& targetDir) override;
  static std::wstring TarPath();

 private:
  std::chrono::milliseconds timeout_;
};

// XInput from the system folder (xinput1_4.dll, else xinput1_3.dll), mapped to
// the value ranges the bindings use (SDL's gamepad ranges).
class XInputPads {
 public:
  ~XInputPads();
  PadInputMask Poll(bool& anyOpen, ControllerStyle& style);

 private:
  bool loaded_ = false;
  HMODULE module_ = nullptr;
  void* getState_ = nullptr;
};

std::wstring GetModulePath();
std::wstring SystemFolder();
std::wstring TempFolder();

}  // namespace launcher::win32
