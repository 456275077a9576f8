// The answers every HTTP transport of the launcher must turn into the same
// results: the routes of the local test server and the status texts the user
// sees for each of them. The Linux and the Windows service tests both run it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/http.h"
#include "core/text.h"
#include "support/test_http_server.h"

namespace launcher::test {

// Routes of the status cases, plus "/nolength": a body sent without a length.
inline std::map<std::string, Route> StatusRoutes() {
  return {{"/ok", {200, "hello"}},
          {"/limited", {403, "slow down"}},
          {"/gone", {404, ""}},
          {"/broken", {500, "oops"}},
          {"/short", {200, "abc", true, 1000}},
          {"/nolength", {200, "0123456789", false}}};
}

// Each status route through the transport: success with the body, or the
// failure with the text shown for it.
inline void ExpectStatusTexts(HttpTransport& transport, const TestHttpServer& server) {
  struct Case {
    const char* path;
    bool ok;
    const wchar_t* error;
  } cases[] = {
      {"/ok", true, L""},
      {"/limited", false, L"GitHub is limiting requests right now. Try again in an hour."},
      {"/gone", false,
       L"No release was found on GitHub (the project page may be private or offline)."},
      {"/broken", false, L"GitHub answered with error 500."},
      {"/short", false, L"The download was interrupted. Check your internet connection."},
  };
  for (const auto& c : cases) {
    std::string body;
    std::wstring error;
    EXPECT_EQ(HttpGet(transport, Widen(server.Url(c.path)), &body, nullptr, {}, error), c.ok)
        << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    if (c.ok) {
      EXPECT_EQ(body, "hello");
    }
  }
}

}  // namespace launcher::test
