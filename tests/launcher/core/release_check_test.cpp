/*
 * Follows an update check from its parts to the whole: finding text in release JSON, comparing
 * versions, picking assets, filtering addresses, downloading, and recording the outcome in an
 * UpdateChannel. ScriptedTransport takes the place of the network, so HttpGet's own checks and
 * error texts run on canned answers. CheckTest passes that HttpGet to CheckForUpdate and reads the
 * channel afterwards. The tests share one piece of process-wide state, the environment variable
 * kUpdateUrlVariable, so those that reach HttpGet fix it with an OverrideGuard first.
 */
#include "core/release_check.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/test_util.h"

namespace launcher {
namespace {

// Null removes the variable. On Windows an empty value given to _putenv_s does that; elsewhere an
// empty value would leave the variable set, hence the separate unsetenv.
void SetOverride(const char* value) {
#ifdef _WIN32
  _putenv_s(kUpdateUrlVariable, value ? value : "");
#else
  if (value) {
    setenv(kUpdateUrlVariable, value, 1);
  } else {
    unsetenv(kUpdateUrlVariable);
  }
#endif
}

// Ties the override to a scope, so it is cleared even when a failed ASSERT leaves the test early.
// The destructor removes the variable rather than restoring an earlier value, so use one guard at
// a time.
struct OverrideGuard {
  explicit OverrideGuard(const char* v) { SetOverride(v); }
  ~OverrideGuard() { SetOverride(nullptr); }
};

TEST(Json, FindJsonStringIsAPlainTextSearch) {
  // 999 is a marker: a number is not a string value, so the first search returns empty and must
  // leave end as it was.
  size_t end = 999;
  EXPECT_EQ(FindJsonString(R"({"n": 5})", "n", 0, &end), "");
  EXPECT_EQ(end, 999u);
  // The space before the colon and the tab after it are accepted. The result has its escapes
  // removed, while end is an index into the raw text, at the closing quote and not at an escaped
  // one.
  std::string text = R"({"tag_name" :	"v\"2\"", "x": 1})";
  EXPECT_EQ(FindJsonString(text, "tag_name", 0, &end), "v\"2\"");
  EXPECT_EQ(text[end], '"');
  EXPECT_EQ(end, text.find("\", \"x\""));
  // Without a closing quote the rest of the text is the value, and end equals the text's size.
  std::string open = R"({"a": "unterminated)";
  EXPECT_EQ(FindJsonString(open, "a", 0, &end), "unterminated");
  EXPECT_EQ(end, open.size());
  // A lone backslash at the very end is kept as a character, and a null end pointer is accepted.
  EXPECT_EQ(FindJsonString(R"({"a": "x\)", "a", 0, nullptr), "x\\");
  EXPECT_EQ(FindJsonString(R"({"a": "x"})", "b", 0, nullptr), "");
}

TEST(Versions, NumericComparisonWithPadding) {
  // Each run of digits becomes one number and the rest only separates them, so rc1 adds a fourth
  // number, 1.
  EXPECT_EQ(ParseVersion(L"1.2.0-rc1"), (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(ParseVersion(L"v1.10"), (std::vector<int32_t>{1, 10}));
  EXPECT_TRUE(ParseVersion(L"latest").empty());
  const std::wstring current = L"v1.2.0";
  // None of these is newer: v1.2 is padded to 1.2.0 and so is equal, and nightly holds no number
  // at all.
  for (const wchar_t* t : {L"v1.2.0", L"v1.2", L"v1.1.9", L"nightly"})
    EXPECT_FALSE(IsNewerVersion(t, current)) << t;
  // 1.10.0 beats 1.2.0 because 10 > 2 as numbers, though not as text. 1.2.0-rc1 counts as newer:
  // its fourth number 1 is compared with a padded 0.
  for (const wchar_t* t : {L"v1.10.0", L"v1.2.0.1", L"v2", L"1.2.0-rc1"})
    EXPECT_TRUE(IsNewerVersion(t, current)) << t;
}

TEST(ReleaseAssets, LastMatchWinsAndAnEmptyAddressEndsTheScan) {
  std::string json = R"({"assets":[
    {"browser_download_url": "https://github.com/o/r/releases/download/v2/old-win64.zip"},
    {"browser_download_url": "https://github.com/o/r/releases/download/v2/-win64.zip"},
    {"browser_download_url": "https://github.com/o/r/releases/download/v2/SHA256SUMS.txt"},
    {"browser_download_url": "https://github.com/o/r/releases/download/v2/velra-v2-win64.zip"},
    {"browser_download_url": ""},
    {"browser_download_url": "https://github.com/o/r/releases/download/v2/late-win64.zip"}]})";
  // velra-v2-win64.zip replaces the earlier old-win64.zip, and late-win64.zip is not reached
  // because the empty address comes before it.
  ReleaseAssets a = PickReleaseAssets(json);
  EXPECT_EQ(a.zipName, L"velra-v2-win64.zip");
  EXPECT_EQ(a.zipUrl, L"https://github.com/o/r/releases/download/v2/velra-v2-win64.zip");
  EXPECT_EQ(a.sumsUrl, L"https://github.com/o/r/releases/download/v2/SHA256SUMS.txt");
}

TEST(AllowList, ComparesParsedSchemeHostAndPort) {
  struct Case {
    const wchar_t* address;
    bool withOverride;
    bool allowed;
  } cases[] = {
      {L"https://api.github.com/repos/x/y/releases/latest", false, true},
      {L"https://github.com/x/y/releases/download/v1/a-win64.zip", false, true},
      {L"HTTPS://api.github.com/", false, false},
      {L"http://api.github.com/", false, false},
      {L"https://api.github.com:8443/", false, false},
      {L"https://api.github.com.evil.example/", false, false},
      {L"https://api.github.com@evil.example/", false, false},
      {L"https://github.com\\@evil.example/", false, false},
      {L"http://127.0.0.1:8080/latest", false, false},
      {L"http://127.0.0.1:8080/latest", true, true},
      {L"http://localhost:8080/latest", true, true},
      {L"http://127.0.0.1/latest", true, false},
      {L"http://127.0.0.1:1@elsewhere/", true, false},
      {L"http://127.0.0.1:1.evil/", true, false},
      {L"http://127.0.0.1.evil.example:80/", true, false},
      {L"https://127.0.0.1:8443/", true, false},
      {L"http://[::1]:8080/", true, false},
      {L"http://127.0.0.1:0/", true, false},
      {L"http://127.0.0.1:99999/", true, false},
      {L"https://api.github.com/a b", false, false},
  };
  for (const auto& c : cases) {
    auto url = ParseUrl(c.address);
    // An address that fails to parse and one that parses but is refused both count as not allowed,
    // so the table does not tell them apart.
    bool allowed = url && IsAllowedAddress(*url, c.withOverride);
    EXPECT_EQ(allowed, c.allowed) << std::string(c.address, c.address + wcslen(c.address));
  }
  // The query stays in the target and the fragment is dropped. An address with no path gets a /
  // before its query.
  auto url = ParseUrl(L"http://127.0.0.1:5123/x/y?z=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->port, 5123);
  EXPECT_EQ(url->target, L"/x/y?z=1");
  EXPECT_EQ(ParseUrl(L"https://github.com?x")->target, L"/?x");
}

// A transport that answers from a script instead of the network.
class ScriptedTransport : public HttpTransport {
 public:
  // SessionFailed and ConnectFailed end the request before any response; another value is returned
  // only after the body has been delivered.
  TransportResult result = TransportResult::Ok;
  int status = 200;
  // Empty means the response announces no length. It is independent of body, so the two can be
  // made to disagree.
  std::optional<uint64_t> length;
  std::string body;
  size_t cutAfter = std::string::npos;  // a read fails after this many bytes
  int requests = 0;
  std::string userAgent;
  // Keeps the order of a real request: count it, fail early if told to, report status and length,
  // then deliver the body. A callback that returns false stops it with Aborted.
  TransportResult Get(const Url& url, const std::string& ua,
                      const std::function<bool(int, std::optional<uint64_t>)>& onResponse,
                      const std::function<bool(const char*, size_t)>& onData) override {
    ++requests;
    userAgent = ua;
    if (result == TransportResult::SessionFailed || result == TransportResult::ConnectFailed)
      return result;
    if (!onResponse(status, length)) return TransportResult::Aborted;
    size_t n = std::min(body.size(), cutAfter);
    // Pieces of at most 3 bytes make the receiver join them: "0123456789" arrives as 3, 3, 3 and
    // 1.
    for (size_t i = 0; i < n; i += 3) {
      if (!onData(body.data() + i, std::min<size_t>(3, n - i))) return TransportResult::Aborted;
    }
    if (cutAfter != std::string::npos) return TransportResult::ReadFailed;
    return result;
  }
};

TEST(HttpGet, ErrorTextsForEveryOutcome) {
  // The override must be off here, or the loopback address further down would pass the filter.
  OverrideGuard guard(nullptr);
  const std::wstring address = L"https://api.github.com/repos/x/y/releases/latest";
  struct Case {
    const char* name;
    std::function<void(ScriptedTransport&)> setup;
    const wchar_t* error;  // null: success
  } cases[] = {
      {"ok", [](auto& t) { t.body = "hello"; }, nullptr},
      {"no session", [](auto& t) { t.result = TransportResult::SessionFailed; },
       L"Windows could not start the download."},
      {"no connection", [](auto& t) { t.result = TransportResult::ConnectFailed; },
       L"Could not reach GitHub. Check your internet connection."},
      {"403", [](auto& t) { t.status = 403; },
       L"GitHub is limiting requests right now. Try again in an hour."},
      {"404", [](auto& t) { t.status = 404; },
       L"No release was found on GitHub (the project page may be private or offline)."},
      {"500", [](auto& t) { t.status = 500; }, L"GitHub answered with error 500."},
      {"read fails",
       [](auto& t) {
         t.body = "abcdef";
         t.cutAfter = 3;
       },
       L"The download was interrupted. Check your internet connection."},
      {"shorter than announced",
       [](auto& t) {
         t.body = "abc";
         // The transport itself reports Ok after 3 bytes, so only a comparison with the announced
         // 10 can reveal the loss.
         t.length = 10;
       },
       L"The download was interrupted. Check your internet connection."},
  };
  for (const auto& c : cases) {
    ScriptedTransport t;
    c.setup(t);
    std::string body;
    // The marker shows that a successful call leaves error alone.
    std::wstring error = L"untouched";
    bool ok = HttpGet(t, address, &body, nullptr, {}, error);
    EXPECT_EQ(ok, c.error == nullptr) << c.name;
    EXPECT_EQ(error, c.error ? c.error : L"untouched") << c.name;
    if (ok) {
      EXPECT_EQ(body, "hello");
    }
  }
  ScriptedTransport t;
  std::wstring error;
  std::string body;
  EXPECT_FALSE(HttpGet(t, L"http://127.0.0.1:9/x", &body, nullptr, {}, error));
  EXPECT_EQ(error, L"Unexpected download address.");
  // The address is refused before the transport is asked at all.
  EXPECT_EQ(t.requests, 0);
  HttpGet(t, address, &body, nullptr, {}, error);
  EXPECT_EQ(t.userAgent, "VELRA-Reruve-Launcher/1.2.0");
}

TEST(HttpGet, FileTargetAndProgress) {
  OverrideGuard guard(nullptr);
  test::TempDir dir;
  ScriptedTransport t;
  t.body = "0123456789";
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  fs::path file = dir.path() / "out.bin";
  std::wstring error;
  ASSERT_TRUE(HttpGet(
      t, L"https://github.com/a", nullptr, &file,
      [&](uint64_t r, uint64_t n) {
        calls.push_back({r, n});
      },
      error));
  EXPECT_EQ(test::ReadFile(file), "0123456789");
  EXPECT_EQ(calls.back(), (std::pair<uint64_t, uint64_t>{10, 0}));  // no length: total 0
  // The parent folder does not exist, so the file cannot be created; the transport's answer is
  // still good, which leaves saving as the only cause of failure.
  fs::path bad = dir.path() / "missing" / "out.bin";
  EXPECT_FALSE(HttpGet(t, L"https://github.com/a", nullptr, &bad, {}, error));
  EXPECT_EQ(error, L"Could not save the download in the Windows temp folder.");
}

class CheckTest : public ::testing::Test {
 protected:
  UpdateProgress Run() {
    // Sets busy as a running job would, so a later busy == false proves that the check cleared it.
    // The channel outlives each Run, which lets a test see what a second check resets or keeps.
    channel.Post([](UpdateProgress& p) { p.busy = true; });
    CheckForUpdate(channel, [this](const std::wstring& a, std::string* body, const fs::path* file,
                                   const HttpProgress& progress, std::wstring& error) {
      // Notes the address CheckForUpdate chose before HttpGet can refuse it.
      asked = a;
      return HttpGet(transport, a, body, file, progress, error);
    });
    return channel.Snapshot();
  }
  ScriptedTransport transport;
  UpdateChannel channel;
  std::wstring asked;
};

const char* kRelease = R"({"tag_name": "%TAG%", "assets": [
  {"name": "velra-win64.zip", "browser_download_url": "https://github.com/o/r/releases/download/t/velra-win64.zip"},
  {"browser_download_url": "https://github.com/o/r/releases/download/t/SHA256SUMS.txt"}]})";

std::string Release(const std::string& tag) {
  std::string s = kRelease;
  // 5 is the length of %TAG%. The replacement works on a copy, so kRelease can be reused for the
  // next tag.
  s.replace(s.find("%TAG%"), 5, tag);
  return s;
}

TEST_F(CheckTest, NewerReleaseIsOffered) {
  OverrideGuard guard(nullptr);
  transport.body = Release("v1.3.0");
  UpdateProgress p = Run();
  EXPECT_EQ(asked, kDefaultReleaseUrl);
  EXPECT_FALSE(p.busy);
  EXPECT_TRUE(p.checkStarted);
  EXPECT_TRUE(p.updateAvailable);
  EXPECT_FALSE(p.failed);
  EXPECT_EQ(p.stepState[0], kStepDone);
  EXPECT_EQ(p.stepText[0], L"Latest version: v1.3.0");
  EXPECT_EQ(p.message, L"v1.3.0 is available. Press INSTALL UPDATE to download and install it.");
  EXPECT_EQ(p.zipName, L"velra-win64.zip");
}

TEST_F(CheckTest, SameVersionAndFailures) {
  // The override both replaces the default release address and lets HttpGet accept a loopback one.
  // Nothing has to listen on port 1, since the transport is scripted.
  OverrideGuard guard("http://127.0.0.1:1/latest");
  transport.body = Release("v1.2");
  UpdateProgress p = Run();
  EXPECT_EQ(asked, L"http://127.0.0.1:1/latest");
  EXPECT_FALSE(p.updateAvailable);
  EXPECT_EQ(p.message, L"You have the latest version.");
  transport.status = 403;
  // HttpGet's error text must arrive unchanged as the message of the failed step's record.
  p = Run();
  EXPECT_EQ(p.stepState[0], kStepFailed);
  EXPECT_EQ(p.stepText[0], L"Check failed");
  EXPECT_EQ(p.message, L"GitHub is limiting requests right now. Try again in an hour.");
  EXPECT_TRUE(p.failed);
  EXPECT_FALSE(p.busy);
  transport.status = 200;
  // The tag is newer and a zip is listed, but there is no SHA256SUMS.txt, and such a release is
  // not offered.
  transport.body =
      R"({"tag_name": "v9", "assets": [{"browser_download_url": "https://github.com/a-win64.zip"}]})";
  p = Run();
  EXPECT_EQ(p.message, L"The latest release on GitHub has no Windows download.");
  EXPECT_FALSE(p.updateAvailable);  // a new check resets the record
}

// An installation left part old, part new is offered the install of the
// latest release even when that is its own version, and a new check keeps it.
TEST_F(CheckTest, AnInstallationThatNeedsRepairIsOfferedTheInstall) {
  OverrideGuard guard(nullptr);
  channel.Post([](UpdateProgress& p) { p.repairNeeded = true; });
  transport.body = Release("v1.2.0");
  // The second round starts from the record the first one left, so it shows that repairNeeded
  // survives the reset.
  for (int check = 0; check < 2; ++check) {
    const UpdateProgress p = Run();
    EXPECT_TRUE(p.updateAvailable) << check;
    EXPECT_TRUE(p.repairNeeded) << check;
    EXPECT_EQ(p.message,
              L"An update was interrupted. Press INSTALL UPDATE to install v1.2.0 and repair the "
              L"installation.");
  }
  // With a newer release the ordinary offer text is used, even though the repair flag was set
  // earlier.
  transport.body = Release("v1.3.0");
  EXPECT_EQ(Run().message,
            L"v1.3.0 is available. Press INSTALL UPDATE to download and install it.");
}

TEST(Worker, ExceptionFailsTheRunningStep) {
  UpdateChannel channel;
  int notes = 0;
  // Set before the job begins, so the count of 2 at the end covers the whole job.
  channel.SetNotify([&] { ++notes; });
  ASSERT_TRUE(channel.TryBeginJob());
  EXPECT_FALSE(channel.TryBeginJob());
  // The exception must not escape RunJob: it becomes the failure of step 0, the step running when
  // it was thrown. The snapshot is taken without waiting, so the record has to be complete when
  // RunJob returns.
  channel.RunJob([&] {
    channel.StepRunning(0, L"x", -1);
    throw std::runtime_error("disk on fire");
  });
  UpdateProgress p = channel.Snapshot();
  EXPECT_EQ(p.stepState[0], kStepFailed);
  EXPECT_TRUE(p.failed);
  EXPECT_FALSE(p.busy);
  EXPECT_EQ(p.message, L"The update stopped unexpectedly (disk on fire).");
  EXPECT_EQ(notes, 2);
}

}  // namespace
}  // namespace launcher
