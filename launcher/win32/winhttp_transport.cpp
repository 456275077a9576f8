#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "core/text.h"
#include "win32/win_services.h"

namespace launcher::win32 {

TransportResult WinHttpTransport::Get(
    const Url& url, const std::string& userAgent,
    const std::function<bool(int, std::optional<uint64_t>)>& onResponse,
    const std::function<bool(const char*, size_t)>& onData) {
  TransportResult result = TransportResult::Ok;
  HINTERNET session = WinHttpOpen(Widen(userAgent).c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session) {
    // Systems without the automatic proxy type fall back to the default proxy.
    session = WinHttpOpen(Widen(userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                          WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (!session) return TransportResult::SessionFailed;
  WinHttpSetTimeouts(session, 15000, 15000, 30000, 60000);
  HINTERNET connection = WinHttpConnect(session, url.host.c_str(), url.port, 0);
  HINTERNET request = nullptr;
  const bool tls = url.scheme == L"https";
  if (connection) {
    request =
        WinHttpOpenRequest(connection, L"GET", url.target.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES, tls ? WINHTTP_FLAG_SECURE : 0);
  }
  std::wstring header = Widen(kAcceptHeader) + L"\r\n";
  bool ok = request &&
            WinHttpSendRequest(request, header.c_str(), static_cast<DWORD>(header.size()),
                               WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
            WinHttpReceiveResponse(request, nullptr);
  if (!ok) {
    result = TransportResult::ConnectFailed;
  } else {
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
      status = 0;
    }
    std::optional<uint64_t> length;
    wchar_t text[32] = {};
    DWORD textSize = sizeof(text) - sizeof(wchar_t);
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                            text, &textSize, WINHTTP_NO_HEADER_INDEX)) {
      length = wcstoull(text, nullptr, 10);
    }
    if (!onResponse(static_cast<int>(status), length)) {
      result = TransportResult::Aborted;
    } else {
      std::vector<char> buffer(65536);
      for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
          result = TransportResult::ReadFailed;
          break;
        }
        if (read == 0) break;
        if (!onData(buffer.data(), read)) {
          result = TransportResult::Aborted;
          break;
        }
      }
    }
  }
  if (request) WinHttpCloseHandle(request);
  if (connection) WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  return result;
}

}  // namespace launcher::win32
