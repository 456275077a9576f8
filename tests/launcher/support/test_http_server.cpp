/*
 * Answers HTTP requests on the loopback address from a fixed table, on a thread of its own, so
 * that a transport can be tested over a real socket. The constructor binds and listens before it
 * starts the thread, so a client may connect as soon as it returns. The thread takes one
 * connection at a time, records the request head, sends the route's answer and closes. The
 * recorded heads are shared with the test's thread under a mutex, and an atomic flag tells the
 * thread to stop.
 */
#include "test_http_server.h"

#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using socklen_t = int;
#define CLOSESOCK closesocket
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#define CLOSESOCK close
#endif

namespace launcher::test {

namespace {

#ifdef _WIN32
struct WinsockInit {
  WinsockInit() {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
  }
};
#endif

bool WaitReadable(intptr_t s, int ms) {
  fd_set set;
  FD_ZERO(&set);
#ifdef _WIN32
  FD_SET(static_cast<SOCKET>(s), &set);
#else
  FD_SET(static_cast<int>(s), &set);
#endif
  // Splits milliseconds into seconds and microseconds: 2000 becomes 2 and 0, 50 becomes 0 and
  // 50000. A time-out and an error both count as not readable.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  return select(static_cast<int>(s + 1), &set, nullptr, nullptr, &tv) > 0;
}

void SendAll(intptr_t s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop; a client that has gone ends it quietly.
    int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

TestHttpServer::TestHttpServer(std::map<std::string, Route> routes, int maxRequests,
                               std::chrono::seconds limit)
    : routes_(std::move(routes)),
      maxRequests_(maxRequests),
      deadline_(std::chrono::steady_clock::now() + limit) {
#ifdef _WIN32
  static WinsockInit init;
#endif
  intptr_t s = static_cast<intptr_t>(socket(AF_INET, SOCK_STREAM, 0));
  if (s < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 8) != 0) {
    CLOSESOCK(s);
    throw std::runtime_error("bind");
  }
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listener_ = s;
  // Starts last, because Serve reads the listener and the port without a lock.
  thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  // Joins before closing the listener, which the thread may still be waiting on.
  if (thread_.joinable()) thread_.join();
  CLOSESOCK(listener_);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TestHttpServer::RequestHeads() {
  std::lock_guard<orun::HostMutex> lock(mutex_);
  return heads_;
}

void TestHttpServer::Serve() {
  int served = 0;
  while (!stop_ && served < maxRequests_ && std::chrono::steady_clock::now() < deadline_) {
    if (!WaitReadable(listener_, 50)) continue;
    intptr_t c = static_cast<intptr_t>(accept(listener_, nullptr, nullptr));
    if (c < 0) continue;
    ++served;
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 &&
           WaitReadable(c, 2000)) {
      int n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    {
      std::lock_guard<orun::HostMutex> lock(mutex_);
      // Stored before the answer goes out, so a client that has its answer finds its request in
      // RequestHeads.
      heads_.push_back(head);
    }
    std::string path;
    size_t sp1 = head.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, giving substr(4, 3) = "/ok". A malformed
    // head leaves the path empty.
    if (sp2 != std::string::npos) path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    auto it = routes_.find(path);
    Route r = it != routes_.end() ? it->second : Route{404, "not here"};
    if (r.expandBase) {
      const std::string base = "http://127.0.0.1:" + std::to_string(port_);
      for (size_t at; (at = r.body.find("{BASE}")) != std::string::npos;)
        r.body.replace(at, 6, base);
    }
    std::string reply = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
    if (r.sendLength) {
      reply += "Content-Length: " +
               std::to_string(r.announcedLength ? r.announcedLength : r.body.size()) + "\r\n";
    }
    reply += "\r\n" + r.body;
    SendAll(c, reply);
#ifdef _WIN32
    shutdown(c, SD_SEND);
#else
    shutdown(c, SHUT_WR);
#endif
    CLOSESOCK(c);
  }
}

}  // namespace launcher::test
