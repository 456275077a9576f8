// Linux implementations of the launcher's platform services: HTTP through
// libcurl, SHA-256 through OpenSSL, the zip through bsdtar, processes through
// posix_spawn, and gamepads through SDL2's game controller API.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/http.h"
#include "core/install.h"

namespace launcher::posix {

class CurlTransport : public HttpTransport {
 public:
  TransportResult Get(const Url& url, const std::string& userAgent,
                      const std::function<bool(int, std::optional<uint64_t>)>& onResponse,
                      const std::function<bool(const char*, size_t)>& onData) override;
};

class OpenSslSha256 : public Sha256 {
 public:
  OpenSslSha256();
  ~OpenSslSha256() override;
  bool Begin() override;
  void Update(const void* data, size_t size) override;
  bool Finish(std::array<uint8_t, 32>& digest) override;

 private:
  void* ctx_ = nullptr;
};

// Runs a program with arguments (no shell) and waits at most timeout; the
// program is killed when it takes longer. Returns its exit code, or -1.
int RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
               std::string* capturedStdout = nullptr);

class BsdtarExtractor : public Extractor {
 public:
  explicit BsdtarExtractor(std::string program = "bsdtar",
                           std::chrono::milliseconds timeout = std::chrono::minutes(10))
      : program_(std::move(program)), timeout_(timeout) {}
  std::optional<std::vector<ArchiveEntry>> List(const fs::path& zip, ZipFault& fault) override;
  int Extract(const fs::path& zip, const fs::path& targetDir) override;

 private:
  std::string program_;
  std::chrono::milliseconds timeout_;
};

class SdlGamepads {
 public:
  ~SdlGamepads();
  PadInputMask Poll(bool& anyOpen, ControllerStyle& style);

 private:
  bool initialised_ = false;
  std::map<int32_t, void*> open_;
};

}  // namespace launcher::posix
