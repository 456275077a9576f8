// A small HTTP/1.1 server for the launcher's integration tests. It listens on
// 127.0.0.1 on a free port, answers a bounded number of requests from a table
// of routes, and stops by itself after its time limit or in its destructor.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orun/host_sync.h"

namespace launcher::test {

struct Route {
  int status = 200;
  std::string body;
  bool sendLength = true;
  uint64_t announcedLength = 0;  // when not 0: announced instead of the body's size
  bool expandBase = false;       // "{BASE}" in the body becomes http://127.0.0.1:<port>
};

class TestHttpServer {
 public:
  explicit TestHttpServer(std::map<std::string, Route> routes, int maxRequests = 32,
                          std::chrono::seconds limit = std::chrono::seconds(30));
  ~TestHttpServer();
  uint16_t port() const { return port_; }
  std::string Url(const std::string& path) const;
  std::vector<std::string> RequestHeads();  // the request heads received so far

 private:
  void Serve();
  std::map<std::string, Route> routes_;
  int maxRequests_;
  std::chrono::steady_clock::time_point deadline_;
  intptr_t listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  orun::HostMutex mutex_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

}  // namespace launcher::test
