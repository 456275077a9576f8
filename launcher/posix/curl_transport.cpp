#include <curl/curl.h>

#include <mutex>

#include "core/text.h"
#include "posix/posix_services.h"

namespace launcher::posix {

namespace {

struct Transfer {
  CURL* curl = nullptr;
  const std::function<bool(int, std::optional<uint64_t>)>* onResponse = nullptr;
  const std::function<bool(const char*, size_t)>* onData = nullptr;
  bool responded = false;
  bool stoppedByUs = false;

  bool Respond() {
    responded = true;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<uint64_t> len;
    if (length >= 0) len = static_cast<uint64_t>(length);
    return (*onResponse)(static_cast<int>(code), len);
  }
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (!t->responded && !t->Respond()) {
    t->stoppedByUs = true;
    return 0;
  }
  if (!(*t->onData)(data, n)) {
    t->stoppedByUs = true;
    return 0;
  }
  return n;
}

}  // namespace

TransportResult CurlTransport::Get(
    const Url& url, const std::string& userAgent,
    const std::function<bool(int, std::optional<uint64_t>)>& onResponse,
    const std::function<bool(const char*, size_t)>& onData) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return TransportResult::SessionFailed;
  // The address is rebuilt from its checked parts, so curl sees exactly what was allowed.
  const std::string address = Narrow(url.scheme) + "://" + Narrow(url.host) + ":" +
                              std::to_string(url.port) + Narrow(url.target);
  Transfer t;
  t.curl = curl;
  t.onResponse = &onResponse;
  t.onData = &onData;
  curl_slist* headers = curl_slist_append(nullptr, kAcceptHeader);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Never from https down to http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   url.scheme == L"https" ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   30000L);                             // name resolution and connect, 15 s each
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);  // receive time-out of 60 s
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  CURLcode rc = curl_easy_perform(curl);
  TransportResult result = TransportResult::Ok;
  if (rc == CURLE_OK) {
    if (!t.responded) t.Respond();  // an empty body
  } else if (t.stoppedByUs) {
    result = TransportResult::Aborted;
  } else if (!t.responded) {
    // A transfer that ended after the head arrived but before any body was read.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (code != 0) {
      t.Respond();
      result = TransportResult::ReadFailed;
    } else {
      result = TransportResult::ConnectFailed;
    }
  } else {
    result = TransportResult::ReadFailed;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace launcher::posix
