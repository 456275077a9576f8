// The launcher's one HTTP GET routine over a platform transport (WinHTTP on
// Windows, libcurl on Linux): the address allow-list, the user-facing error
// texts, the body into memory or a file, and the progress callback.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace launcher {

// Release service hosts and repository; settings of this build.
inline constexpr wchar_t kApiHost[] = L"api.github.com";
inline constexpr wchar_t kWebHost[] = L"github.com";
inline constexpr wchar_t kDefaultReleaseUrl[] =
    L"https://api.github.com/repos/velra-reruve/velra/releases/latest";
inline constexpr char kUpdateUrlVariable[] = "VELRA_UPDATE_URL";
inline constexpr char kAcceptHeader[] =
    "Accept: application/vnd.github+json, application/octet-stream";
std::string UserAgent();

struct Url {
  std::wstring scheme;  // "http" or "https"
  std::wstring host;
  uint16_t port = 0;
  bool explicitPort = false;
  std::wstring target;  // path and query, at least "/"
};

// Strict split of an absolute http(s) address; user information, IPv6
// literals, blanks and control characters are refused.
std::optional<Url> ParseUrl(const std::wstring& address);

// The release service over https on its default port, and, only while the
// override variable is set, plain http to the loopback host with a port.
// Compares the parsed scheme, host and port, never a raw prefix.
bool IsAllowedAddress(const Url& url, bool overrideSet);

// The override of the release query, read at each call; nullopt when unset.
std::optional<std::wstring> UpdateUrlOverride();

enum class TransportResult { Ok, SessionFailed, ConnectFailed, ReadFailed, Aborted };

// One GET request. onResponse is called once with the status and the announced
// length; returning false stops before the body. onData gets each piece of the
// body; returning false aborts the transfer.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual TransportResult Get(
      const Url& url, const std::string& userAgent,
      const std::function<bool(int status, std::optional<uint64_t> length)>& onResponse,
      const std::function<bool(const char* data, size_t size)>& onData) = 0;
};

using HttpProgress = std::function<void(uint64_t received, uint64_t total)>;

// Exactly one of body and file is given. On false, error holds the text for the user.
bool HttpGet(HttpTransport& transport, const std::wstring& address, std::string* body,
             const std::filesystem::path* file, const HttpProgress& progress, std::wstring& error);

// Status texts for answers other than 200.
std::wstring HttpStatusMessage(int status);

}  // namespace launcher
