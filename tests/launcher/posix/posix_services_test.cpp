// The Linux services against real peers: libcurl against a local test
// server, OpenSSL against known SHA-256 vectors, bsdtar on a real zip, and the
// whole install job end to end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/test_util.h"
#include "core/text.h"
#include "posix/posix_services.h"
#include "support/http_contract.h"
#include "support/test_http_server.h"

namespace launcher {
namespace {

using test::Route;
using test::TestHttpServer;

// Puts the update-address variable in place for one scope. The destructor removes the variable
// instead of restoring an earlier value, so two guards must not overlap: the inner one would end
// the override for the outer one as well.
struct OverrideGuard {
  explicit OverrideGuard(const std::string& v) { setenv(kUpdateUrlVariable, v.c_str(), 1); }
  ~OverrideGuard() { unsetenv(kUpdateUrlVariable); }
};

TEST(CurlHttp, StatusTextsAndBodies) {
  TestHttpServer server(test::StatusRoutes());
  // Comes after the server because the address contains the port, which is known only once the
  // server's constructor has bound its socket. While the variable is set, loopback addresses are
  // accepted too; the next test shows the refusal without it.
  OverrideGuard guard(server.Url("/ok"));
  posix::CurlTransport curl;
  test::ExpectStatusTexts(curl, server);
  std::vector<uint64_t> totals;
  std::string body;
  std::wstring error;
  // This route sends no Content-Length, so the closing of the connection is the only mark of the
  // body's end. The progress callback keeps the total of each call for the check below.
  ASSERT_TRUE(HttpGet(
      curl, Widen(server.Url("/nolength")), &body, nullptr,
      [&](uint64_t, uint64_t total) { totals.push_back(total); }, error));
  EXPECT_EQ(body, "0123456789");
  ASSERT_FALSE(totals.empty());
  // A total of 0 is how progress reports an unknown length; a progress display must not divide by
  // it.
  EXPECT_EQ(totals.back(), 0u);
  auto heads = server.RequestHeads();
  ASSERT_FALSE(heads.empty());
  // The server stores heads in the order of arrival, so heads[0] belongs to the first request of
  // ExpectStatusTexts, the one for "/ok".
  EXPECT_NE(heads[0].find("User-Agent: VELRA-Reruve-Launcher/1.2.0\r\n"), std::string::npos);
  EXPECT_NE(heads[0].find("Accept: application/vnd.github+json, application/octet-stream\r\n"),
            std::string::npos);
}

TEST(CurlHttp, LoopbackNeedsTheOverrideAndRefusedPortsFailToConnect) {
  TestHttpServer server({{"/ok", {200, "hello"}}}, 4);
  posix::CurlTransport curl;
  std::string body;
  std::wstring error;
  EXPECT_FALSE(HttpGet(curl, Widen(server.Url("/ok")), &body, nullptr, {}, error));
  EXPECT_EQ(error, L"Unexpected download address.");
  // The refusal must come before any connection is made: an error text alone would not show that,
  // but the empty list of request heads does.
  EXPECT_TRUE(server.RequestHeads().empty());
  // The value need not match the address asked for. With "x" set, the loopback address gets past
  // the address check, and the failure below is one of connecting.
  OverrideGuard guard("x");
  // A port nobody listens on: connection refused.
  EXPECT_FALSE(HttpGet(curl, L"http://127.0.0.1:1/ok", &body, nullptr, {}, error));
  EXPECT_EQ(error, L"Could not reach GitHub. Check your internet connection.");
}

TEST(OpenSsl, KnownSha256Vectors) {
  test::TempDir dir;
  posix::OpenSslSha256 sha;
  // The lengths pick different padding cases of SHA-256, which works on 64-byte blocks and appends
  // at least 9 bytes. The 56-byte text gives 56 + 9 = 65, one too many for a single block, so it
  // needs a second one. The million letters fill exactly 15625 blocks, and the padding takes a
  // block of its own.
  struct Case {
    std::string data;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    test::WriteFile(dir.path() / "f", c.data);
    EXPECT_EQ(HashFileSha256(sha, dir.path() / "f", {}), c.digest);
  }
  test::WriteFile(dir.path() / "big", std::string(3 * 1048576 + 5, 'x'));
  std::vector<uint64_t> steps;
  HashFileSha256(sha, dir.path() / "big", [&](uint64_t done, uint64_t) { steps.push_back(done); });
  // Progress comes after each piece of up to 1 MiB with the running sum, not the size of the
  // piece: three full pieces reach 3145728, and the last 5 bytes give 3145733.
  EXPECT_EQ(steps, (std::vector<uint64_t>{1048576, 2097152, 3145728, 3145733}));
}

// Builds a zip with the system's bsdtar from a folder.
fs::path MakeZip(const fs::path& content, const fs::path& zip) {
  // With -a bsdtar picks the format from the file name, so zip must end in ".zip". Packing "."
  // from inside the folder makes the stored names begin with "./", which the tests rely on when
  // they look up entries. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  EXPECT_EQ(posix::RunProcess({"bsdtar", "-a", "-cf", zip.string(), "-C", content.string(), "."},
                              std::chrono::seconds(30)),
            0);
  return zip;
}

TEST(Bsdtar, ListsAndExtracts) {
  test::TempDir dir;
  test::WriteFile(dir.path() / "src" / "top" / "out" / "game" / "velra.exe", "game");
  fs::path zip = MakeZip(dir.path() / "src", dir.path() / "r-win64.zip");
  posix::BsdtarExtractor tar;
  // Starts at a fault so that kNone afterwards proves List has written it.
  ZipFault fault = ZipFault::kUnreadable;
  auto entries = tar.List(zip, fault);
  ASSERT_TRUE(entries);
  EXPECT_EQ(fault, ZipFault::kNone);
  // List gives the names as the archive stores them, with the leading "./", so a search for
  // "top/out/game/velra.exe" would find nothing.
  auto game = std::find_if(entries->begin(), entries->end(), [](const ArchiveEntry& e) {
    return e.name == "./top/out/game/velra.exe";
  });
  ASSERT_NE(game, entries->end());
  EXPECT_EQ(game->size, 4u);
  EXPECT_EQ(game->crc, Crc32("game", 4));
  fs::create_directories(dir.path() / "x");
  EXPECT_EQ(tar.Extract(zip, dir.path() / "x"), 0);
  EXPECT_EQ(test::ReadFile(dir.path() / "x" / "top" / "out" / "game" / "velra.exe"), "game");
  EXPECT_NE(tar.Extract(dir.path() / "missing.zip", dir.path() / "x"), 0);
  posix::BsdtarExtractor slow("sleep", std::chrono::milliseconds(200));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(slow.Extract("5", dir.path()), 1);  // "sleep 5" outlives the time-out
  // Three seconds lies well above the 200 ms time-out and well below the 5 seconds of the sleep,
  // so a slow machine still passes while waiting for the child to finish by itself does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Installs the archive at zip, served as velra-v9.0.0-win64.zip with its
// right checksum, over base with the real services; the job's last state.
UpdateProgress InstallLocalArchive(const fs::path& zip, const fs::path& base,
                                   const fs::path& staging) {
  posix::OpenSslSha256 sha;
  // The digest is taken from the archive exactly as handed in, even a damaged one. The checksum
  // therefore matches, and a refusal in the tests below has to come from a later check.
  const std::string digest = HashFileSha256(sha, zip, {});
  UpdateChannel channel;
  // Fills in what a finished update check would have left in the channel. The two addresses are
  // mere labels that the httpGet below recognizes; no network is involved.
  channel.Post([](UpdateProgress& p) {
    p.releaseTag = L"v9.0.0";
    p.zipUrl = L"zip";
    p.sumsUrl = L"sums";
    p.zipName = L"velra-v9.0.0-win64.zip";
  });
  posix::BsdtarExtractor tar;
  InstallEnvironment env;
  // Stands in for the transport: a request with a body pointer gets the checksum list, one with a
  // file path gets the archive. fs::copy_file without options fails if the target exists, so the
  // download must not be in staging already.
  env.httpGet = [&](const std::wstring& address, std::string* body, const fs::path* file,
                    const HttpProgress&, std::wstring&) {
    if (body) *body = digest + "  velra-v9.0.0-win64.zip\n";
    if (file) fs::copy_file(zip, *file);
    return address == L"zip" || address == L"sums";
  };
  env.hasher = &sha;
  env.extractor = &tar;
  env.files = &StdFileOps();
  env.isGameRunning = [] { return false; };
  env.baseDir = base;
  env.stagingDir = staging;
  env.launcherExe = base / "launcher.exe";
  // The job has to be claimed before InstallUpdate runs. InstallUpdate does its work on this
  // thread, so the snapshot taken after it holds the final state.
  EXPECT_TRUE(channel.TryBeginJob());
  InstallUpdate(channel, env);
  return channel.Snapshot();
}

// A tar of a release with the directory of a zip of the same files appended:
// the directory declares exactly what the unpacker, which takes the file as
// the tar, puts out. The archive does not start with the entries its
// directory lists, so it is refused before anything is unpacked.
TEST(EndToEnd, ATarWithAZipDirectoryAppendedIsRefused) {
  test::TempDir dir;
  const fs::path base = dir.path() / "install";
  test::WriteFile(base / "out" / "game" / "velra.exe", "old game");
  test::WriteFile(dir.path() / "src" / "launcher.exe", "new launcher");
  test::WriteFile(dir.path() / "src" / "out" / "game" / "velra.exe", "new game");
  const fs::path zip = MakeZip(dir.path() / "src", dir.path() / "r.zip");
  const fs::path tar = dir.path() / "r.tar";
  ASSERT_EQ(
      posix::RunProcess({"bsdtar", "-cf", tar.string(), "-C", (dir.path() / "src").string(), "."},
                        std::chrono::seconds(30)),
      0);
  const std::string zipBytes = test::ReadFile(zip), tarBytes = test::ReadFile(tar);
  // Finds the zip's end-of-directory record, searching from the back because it closes the file.
  // The explicit length 4 keeps the signature to its exact bytes.
  const size_t end = zipBytes.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end, std::string::npos);
  // Reads four bytes, lowest first, by going from the top byte down: 10 02 00 00 (hex) gives 0, 0,
  // 0x02, then 0x0210 = 528. The cast to uint8_t keeps bytes from 0x80 up from turning negative
  // and spoiling the higher bits.
  auto le32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(zipBytes[at + i]);
    return v;
  };
  // Offset 16 of the end record holds the start of the directory, so this appends the directory
  // and the end record but none of the zip's file data.
  std::string appended = tarBytes + zipBytes.substr(le32(end + 16));
  // The end record keeps its distance from the end of the file. With a zip of 1000 bytes, its
  // record at 978 and its directory at 700, a tar of 10240 bytes gives 10540 in all and puts the
  // record at 10540 - 22 = 10518.
  const size_t newEnd = appended.size() - (zipBytes.size() - end);
  for (int i = 0; i < 4; ++i) {
    // Points the end record at the directory's new place, right behind the tar, lowest byte first:
    // 10240 is 0x2800 and becomes 00 28 00 00. The offsets inside the directory entries stay as
    // they were, so they now lead into tar data.
    appended[newEnd + 16 + i] = static_cast<char>(uint32_t(tarBytes.size()) >> (8 * i));
  }
  const fs::path polyglot = dir.path() / "velra-v9.0.0-win64.zip";
  test::WriteFile(polyglot, appended);
  fs::create_directories(dir.path() / "x");
  // Proves the premise before the install is tried: if bsdtar failed here or read the file
  // differently, the refusal below would show nothing about this kind of archive.
  ASSERT_EQ(posix::BsdtarExtractor().Extract(polyglot, dir.path() / "x"), 0);
  ASSERT_EQ(test::ReadFile(dir.path() / "x" / "out" / "game" / "velra.exe"), "new game")
      << "the unpacker takes the file as the tar";

  const fs::path staging = dir.path() / "tmp" / "VELRA-Reruve-update";
  const UpdateProgress p = InstallLocalArchive(polyglot, base, staging);
  EXPECT_EQ(p.stepState[3], kStepFailed);
  EXPECT_EQ(p.message,
            L"The download is not a well-formed zip archive (its entries do not match its "
            L"directory), so nothing was changed.");
  EXPECT_EQ(test::ReadFile(base / "out" / "game" / "velra.exe"), "old game");
  // The installation had no launcher.exe to begin with, so its absence shows that no part of the
  // release was copied in.
  EXPECT_FALSE(fs::exists(base / "launcher.exe"));
  // A failed job clears its staging folder too, which lets the second install below use the same
  // path.
  EXPECT_FALSE(fs::exists(staging));
  // The zip itself installs.
  EXPECT_TRUE(InstallLocalArchive(zip, base, staging).restartReady);
  EXPECT_EQ(test::ReadFile(base / "out" / "game" / "velra.exe"), "new game");
}

// A zip whose entry declares no data in both its headers while it holds the
// data: bsdtar unpacks an empty file and succeeds. The install refuses it by
// the CRC-32 the directory gives, and the installation keeps its files.
TEST(EndToEnd, AnEntryDeclaringNoDataIsRefused) {
  test::TempDir dir;
  const fs::path base = dir.path() / "install";
  test::WriteFile(base / "out" / "game" / "velra.exe", "old game");
  test::WriteFile(base / "out" / "game" / "data.bin", "old data");
  test::WriteFile(base / "config" / "launcher.ini", "settings");
  test::WriteFile(dir.path() / "src" / "velra" / "launcher.exe", "new launcher");
  test::WriteFile(dir.path() / "src" / "velra" / "out" / "game" / "velra.exe", "new game");
  test::WriteFile(dir.path() / "src" / "velra" / "out" / "game" / "data.bin", "new data");
  fs::path zip = MakeZip(dir.path() / "src" / "velra", dir.path() / "velra-v9.0.0-win64.zip");
  std::string bytes = test::ReadFile(zip);
  // Overwrites four bytes in place, lowest first, so the file's length and every other offset stay
  // valid.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  // The unpacked size of data.bin in its local header (+22) and its directory entry (+24).
  for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
    // Visits each header of one kind; the search goes on 4 bytes further, past the signature just
    // found.
    for (size_t at = bytes.find(signature); at != std::string::npos;
         at = bytes.find(signature, at + 4)) {
      // The third signature byte tells the kinds apart: 3 for a local header, 1 for a directory
      // entry. Their fixed parts are 30 and 46 bytes long, and the name follows directly.
      const bool local = signature[2] == 3;
      const size_t nameAt = at + (local ? 30 : 46);
      // Takes only the low byte of the two-byte name length, which is enough for names under 256
      // bytes; the one looked for has 19.
      const size_t nameLength = uint8_t(bytes[at + (local ? 26 : 28)]);
      if (bytes.compare(nameAt, nameLength, "./out/game/data.bin") == 0) {
        // Only the unpacked size changes. The packed size, the CRC-32 and the data keep their
        // values, so the directory still describes the real content by its CRC-32.
        put32(at + (local ? 22 : 24), 0);
      }
    }
  }
  test::WriteFile(zip, bytes);
  posix::BsdtarExtractor tar;
  fs::create_directories(dir.path() / "x");
  ASSERT_EQ(tar.Extract(zip, dir.path() / "x"), 0) << "the unpacker takes the damage silently";
  ASSERT_EQ(fs::file_size(dir.path() / "x" / "out" / "game" / "data.bin"), 0u);
  ZipFault fault = ZipFault::kUnreadable;
  auto entries = tar.List(zip, fault);
  ASSERT_TRUE(entries) << "the directory reads";
  auto data = std::find_if(entries->begin(), entries->end(),
                           [](const ArchiveEntry& e) { return e.name == "./out/game/data.bin"; });
  ASSERT_NE(data, entries->end());
  // A comparison of sizes cannot catch this archive: 0 bytes are declared and 0 bytes come out.
  // The CRC-32 is still that of the 8 bytes of "new data", which an empty file does not match.
  EXPECT_EQ(data->size, 0u);
  EXPECT_EQ(data->crc, Crc32("new data", 8));

  const fs::path staging = dir.path() / "tmp" / "VELRA-Reruve-update";
  const UpdateProgress p = InstallLocalArchive(zip, base, staging);
  EXPECT_EQ(p.stepState[3], kStepFailed);
  // Another message than for the tar above: there the archive's structure is refused beforehand,
  // here the result of the unpacking is what fails.
  EXPECT_EQ(p.message, L"The update could not be unpacked, so nothing was changed.");
  EXPECT_EQ(test::ReadFile(base / "out" / "game" / "data.bin"), "old data");
  EXPECT_EQ(test::ReadFile(base / "out" / "game" / "velra.exe"), "old game");
  EXPECT_FALSE(fs::exists(base / "launcher.exe"));
  EXPECT_EQ(test::ReadFile(base / "config" / "launcher.ini"), "settings");
  EXPECT_FALSE(fs::exists(staging));
}

TEST(EndToEnd, CheckAndInstallFromALocalServer) {
  test::TempDir dir;
  const fs::path base = dir.path() / "install";
  test::WriteFile(base / "launcher.exe", "old launcher");
  test::WriteFile(base / "out" / "game" / "velra.exe", "old game");
  test::WriteFile(base / "config" / "launcher.ini", "settings");
  test::WriteFile(dir.path() / "src" / "velra" / "launcher.exe", "new launcher");
  test::WriteFile(dir.path() / "src" / "velra" / "out" / "game" / "velra.exe", "new game");
  // The release carries a settings file of its own, which must not replace the user's; the last
  // check of this test looks for the old content.
  test::WriteFile(dir.path() / "src" / "velra" / "config" / "launcher.ini", "hostile");
  fs::path zip = MakeZip(dir.path() / "src" / "velra", dir.path() / "velra-v9.0.0-win64.zip");
  posix::OpenSslSha256 sha;
  const std::string digest = HashFileSha256(sha, zip, {});
  // The adjacent literals join into one JSON text. Its addresses need the server's port, which
  // does not exist yet, so {BASE} is left for the server to fill in on each request.
  Route latest{200, R"({"tag_name": "v9.0.0", "assets": [)"
                    R"({"browser_download_url": "{BASE}/dl/velra-v9.0.0-win64.zip"},)"
                    R"({"browser_download_url": "{BASE}/dl/SHA256SUMS.txt"}]})"};
  latest.expandBase = true;
  TestHttpServer server({{"/latest", latest},
                         {"/dl/velra-v9.0.0-win64.zip", {200, test::ReadFile(zip)}},
                         {"/dl/SHA256SUMS.txt", {200, digest + "  velra-v9.0.0-win64.zip\n"}}},
                        8);
  // Does two jobs: it sends the update check to the local "/latest", and it lets the loopback
  // addresses in the answer pass the address check when the install downloads them.
  OverrideGuard guard(server.Url("/latest"));
  posix::CurlTransport curl;
  HttpGetFn get = [&](const std::wstring& a, std::string* b, const fs::path* f,
                      const HttpProgress& p,
                      std::wstring& e) { return HttpGet(curl, a, b, f, p, e); };
  UpdateChannel channel;
  ASSERT_TRUE(channel.TryBeginJob());
  // Leaves the tag and the download addresses in the channel, where InstallUpdate finds them; both
  // calls must therefore share one channel.
  CheckForUpdate(channel, get);
  UpdateProgress p = channel.Snapshot();
  ASSERT_TRUE(p.updateAvailable) << Narrow(p.message);

  posix::BsdtarExtractor tar;
  InstallEnvironment env;
  env.httpGet = get;
  env.hasher = &sha;
  env.extractor = &tar;
  env.files = &StdFileOps();
  env.isGameRunning = [] { return false; };
  env.baseDir = base;
  env.stagingDir = dir.path() / "tmp" / "VELRA-Reruve-update";
  env.launcherExe = base / "launcher.exe";
  // Succeeds only if the check has given up its job, since a channel takes one job at a time.
  ASSERT_TRUE(channel.TryBeginJob());
  InstallUpdate(channel, env);
  p = channel.Snapshot();
  EXPECT_TRUE(p.restartReady) << Narrow(p.message);
  EXPECT_EQ(test::ReadFile(base / "out" / "game" / "velra.exe"), "new game");
  EXPECT_EQ(test::ReadFile(base / "launcher.exe"), "new launcher");
  // The old launcher is kept under a new name beside the new one instead of being overwritten.
  EXPECT_EQ(test::ReadFile(base / "launcher.exe.update-old"), "old launcher");
  EXPECT_EQ(test::ReadFile(base / "config" / "launcher.ini"), "settings");
}

TEST(SdlGamepads, NoGamepadOnAHeadlessMachine) {
  posix::SdlGamepads pads;
  // Both results start at values that differ from the expected ones, so Poll has to write them
  // even when it finds nothing. A gamepad attached to the test machine would fail this test.
  bool anyOpen = true;
  ControllerStyle style = ControllerStyle::Xbox;
  EXPECT_EQ(pads.Poll(anyOpen, style), 0u);
  EXPECT_FALSE(anyOpen);
  EXPECT_EQ(style, ControllerStyle::None);
}

}  // namespace
}  // namespace launcher
