/*
 * Fetches one address into memory or a file and turns every failure into a text for the user.
 * HttpGet splits the address with ParseUrl and puts the parts to IsAllowedAddress before the
 * transport is touched. The transport then calls back into two lambdas, which share the status,
 * byte counts and failure flags in HttpGet's locals. Once it returns, those locals and its result
 * are judged in a fixed order, so the most specific cause is the one reported.
 */
#include "core/http.h"

#include <cstdlib>
#include <fstream>

#include "core/text.h"
#include "core/update_progress.h"

namespace launcher {

std::string UserAgent() { return std::string("VELRA-Reruve-Launcher/") + kLauncherVersion; }

std::optional<Url> ParseUrl(const std::wstring& address) {
  for (wchar_t c : address) {
    // Blanks, control characters and everything outside ASCII are refused up front, so the later
    // steps only see printable ASCII.
    if (c <= 0x20 || c == 0x7F || c > 0x7E) return std::nullopt;
  }
  size_t sep = address.find(L"://");
  if (sep == std::wstring::npos) return std::nullopt;
  Url url;
  url.scheme = address.substr(0, sep);
  if (url.scheme == L"https") {
    url.port = 443;
  } else if (url.scheme == L"http") {
    url.port = 80;
  } else {
    return std::nullopt;
  }
  size_t authStart = sep + 3;
  size_t authEnd = address.find_first_of(L"/?#", authStart);
  if (authEnd == std::wstring::npos) authEnd = address.size();
  std::wstring authority = address.substr(authStart, authEnd - authStart);
  if (authority.find(L'@') != std::wstring::npos || authority.find(L'[') != std::wstring::npos) {
    return std::nullopt;
  }
  size_t colon = authority.find(L':');
  // Without a colon, find gives npos and substr takes the whole authority as the host.
  url.host = authority.substr(0, colon);
  if (url.host.empty()) return std::nullopt;
  for (wchar_t c : url.host) {
    bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
              c == L'.' || c == L'-';
    if (!ok) return std::nullopt;
  }
  if (colon != std::wstring::npos) {
    std::wstring portText = authority.substr(colon + 1);
    // At most five digits, so the sum stays below 100000 and cannot overflow before the range
    // check.
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    unsigned long port = 0;
    for (wchar_t c : portText) {
      if (c < L'0' || c > L'9') return std::nullopt;
      port = port * 10 + (c - L'0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    url.port = static_cast<uint16_t>(port);
    url.explicitPort = true;
  }
  std::wstring rest = address.substr(authEnd);
  size_t hash = rest.find(L'#');
  if (hash != std::wstring::npos) rest.resize(hash);
  if (rest.empty() || rest[0] == L'?') rest.insert(0, L"/");
  url.target = rest;
  return url;
}

bool IsAllowedAddress(const Url& url, bool overrideSet) {
  // The host comparison is exact, capitals included, and a written-out port is refused even when
  // it is 443.
  if (url.scheme == L"https" && !url.explicitPort &&
      (url.host == kApiHost || url.host == kWebHost)) {
    return true;
  }
  if (overrideSet && url.scheme == L"http" && url.explicitPort &&
      (url.host == L"127.0.0.1" || url.host == L"localhost")) {
    return true;
  }
  return false;
}

std::optional<std::wstring> UpdateUrlOverride() {
#ifdef _WIN32
  const wchar_t* v = _wgetenv(L"VELRA_UPDATE_URL");
  if (!v) return std::nullopt;
  return std::wstring(v);
#else
  const char* v = std::getenv(kUpdateUrlVariable);
  if (!v) return std::nullopt;
  return Widen(v);
#endif
}

std::wstring HttpStatusMessage(int status) {
  if (status == 403) return L"GitHub is limiting requests right now. Try again in an hour.";
  if (status == 404)
    return L"No release was found on GitHub (the project page may be private or offline).";
  return L"GitHub answered with error " + std::to_wstring(status) + L".";
}

bool HttpGet(HttpTransport& transport, const std::wstring& address, std::string* body,
             const std::filesystem::path* file, const HttpProgress& progress, std::wstring& error) {
  const std::wstring kBadAddress = L"Unexpected download address.";
  const std::wstring kSaveFailed = L"Could not save the download in the Windows temp folder.";
  const std::wstring kInterrupted =
      L"The download was interrupted. Check your internet connection.";
  auto url = ParseUrl(address);
  if (!url || !IsAllowedAddress(*url, UpdateUrlOverride().has_value())) {
    error = kBadAddress;
    return false;
  }

  int status = 0;
  // Stays 0 when no length is announced; progress callbacks must take 0 as unknown, as
  // DownloadProgressThinner does.
  uint64_t total = 0;
  bool lengthKnown = false;
  uint64_t received = 0;
  std::ofstream out;
  bool openFailed = false;
  bool writeFailed = false;

  auto onResponse = [&](int code, std::optional<uint64_t> length) {
    status = code;
    // Stops before the file is opened, so an error answer never truncates an existing file.
    if (code != 200) return false;
    if (length) {
      total = *length;
      lengthKnown = true;
    }
    if (file) {
      out.open(*file, std::ios::binary | std::ios::out | std::ios::trunc);
      if (!out) {
        openFailed = true;
        return false;
      }
    }
    return true;
  };
  auto onData = [&](const char* data, size_t size) {
    if (file) {
      out.write(data, static_cast<std::streamsize>(size));
      if (!out) {
        writeFailed = true;
        return false;
      }
    } else {
      // Appends without clearing, so the caller passes an empty string; after a failure it may
      // hold part of the body.
      body->append(data, size);
    }
    received += size;
    if (progress) progress(received, total);
    return true;
  };

  TransportResult r = transport.Get(*url, UserAgent(), onResponse, onData);
  if (r == TransportResult::SessionFailed) {
    error = L"Windows could not start the download.";
    return false;
  }
  if (r == TransportResult::ConnectFailed) {
    error = L"Could not reach GitHub. Check your internet connection.";
    return false;
  }
  // Checked before the general result, because onResponse itself stops the transfer on such an
  // answer and the status says more than an interruption.
  if (status != 200) {
    error = HttpStatusMessage(status);
    return false;
  }
  // Also ahead of the general result: a failed open or write stops the transfer too, and would
  // otherwise be blamed on the connection.
  if (openFailed || writeFailed) {
    error = kSaveFailed;
    return false;
  }
  if (r != TransportResult::Ok) {
    error = kInterrupted;
    return false;
  }
  // A body shorter than its announced length was cut off.
  if (lengthKnown && received != total) {
    error = kInterrupted;
    return false;
  }
  if (file) {
    // Closing flushes what the stream still buffers, so a full disk may show only here.
    out.close();
    if (!out) {
      error = kSaveFailed;
      return false;
    }
  }
  return true;
}

}  // namespace launcher
