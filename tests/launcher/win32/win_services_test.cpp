// The Windows services under Wine: WinHTTP against a local test server, CNG
// against known SHA-256 vectors, the file calls, tar.exe and XInput.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/test_util.h"
#include "core/text.h"
#include "support/http_contract.h"
#include "support/test_http_server.h"
#include "win32/win_services.h"

namespace launcher {
namespace {

using test::Route;
using test::TestHttpServer;

// Sets the override for one scope. On Windows, _putenv_s with an empty value removes the variable,
// so the destructor does not leave an empty one behind.
struct OverrideGuard {
  explicit OverrideGuard(const char* v) { _putenv_s(kUpdateUrlVariable, v); }
  ~OverrideGuard() { _putenv_s(kUpdateUrlVariable, ""); }
};

TEST(WinHttp, StatusTextsBodiesAndFiles) {
  TestHttpServer server(test::StatusRoutes());
  // Needed for the loopback address to be accepted at all; the value itself is not an address
  // here.
  OverrideGuard guard("set");
  win32::WinHttpTransport http;
  test::ExpectStatusTexts(http, server);
  test::TempDir dir;
  fs::path file = dir.path() / "download.bin";
  std::vector<uint64_t> totals;
  std::wstring error;
  // Here the body goes to a file instead of a string, by way of the file argument with a null body
  // pointer.
  ASSERT_TRUE(HttpGet(
      http, Widen(server.Url("/nolength")), nullptr, &file,
      [&](uint64_t, uint64_t total) { totals.push_back(total); }, error))
      << Narrow(error);
  EXPECT_EQ(test::ReadFile(file), "0123456789");
  ASSERT_FALSE(totals.empty());
  // Without a Content-Length the total stays 0, the mark for an unknown length.
  EXPECT_EQ(totals.back(), 0u);
  auto heads = server.RequestHeads();
  ASSERT_FALSE(heads.empty());
  EXPECT_NE(heads[0].find("VELRA-Reruve-Launcher/1.2.0"), std::string::npos);
}

TEST(WinHttp, LoopbackOnlyWithTheOverride) {
  TestHttpServer server({{"/ok", {200, "hello"}}}, 4);
  win32::WinHttpTransport http;
  std::string body;
  std::wstring error;
  EXPECT_FALSE(HttpGet(http, Widen(server.Url("/ok")), &body, nullptr, {}, error));
  EXPECT_EQ(error, L"Unexpected download address.");
  // No request reached the server, so the address was refused before anything was sent.
  EXPECT_TRUE(server.RequestHeads().empty());
}

TEST(Cng, KnownSha256Vectors) {
  test::TempDir dir;
  win32::CngSha256 sha;
  // The same vectors as in the Linux test, so both hashers are held to the same digests, including
  // the empty file and the text whose padding spills into a second block.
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
}

TEST(WinFiles, ExistenceIdentityAndMoves) {
  test::TempDir dir;
  auto& files = win32::Files();
  test::WriteFile(dir.path() / "a.txt", "a");
  EXPECT_EQ(files.Exists(dir.path() / "a.txt"), Existence::Present);
  // The folder is missing as well as the file, and the answer must still be a plain Missing.
  EXPECT_EQ(files.Exists(dir.path() / "missing" / "b.txt"), Existence::Missing);
  // Two spellings of one path count as the same file.
  EXPECT_TRUE(files.SameFile(dir.path() / "a.txt", dir.path() / "." / "a.txt"));
  ASSERT_TRUE(files.CopyFile(dir.path() / "a.txt", dir.path() / "b.txt"));
  // The copy has the same content but is another file: identity is not judged by comparing bytes.
  EXPECT_FALSE(files.SameFile(dir.path() / "a.txt", dir.path() / "b.txt"));
  test::WriteFile(dir.path() / "c.txt", "c");
  // The target exists already and is replaced; b.txt then holds "c", no longer the copied "a".
  ASSERT_TRUE(files.MoveReplace(dir.path() / "c.txt", dir.path() / "b.txt"));
  EXPECT_EQ(test::ReadFile(dir.path() / "b.txt"), "c");
  EXPECT_TRUE(files.DeleteFile(dir.path() / "b.txt"));
  // Deleting a file that is gone reports failure, so a caller that only wants it gone has to allow
  // for that.
  EXPECT_FALSE(files.DeleteFile(dir.path() / "b.txt"));
}

// The moves the backup and the update make: a folder to a new name, a file
// over another, and a file that a program holds without letting anyone write
// to it (the running launcher.exe) moved aside: such a file has nothing of
// the launcher's own waiting to be flushed.
TEST(WinFiles, FoldersFilesAndHeldFilesMoveAndNewFilesAreWrittenWhole) {
  test::TempDir dir;
  auto& files = win32::Files();
  test::WriteFile(dir.path() / "tree" / "a.sav", "a");
  ASSERT_TRUE(files.MoveReplace(dir.path() / "tree", dir.path() / "moved"));
  EXPECT_EQ(test::ReadFile(dir.path() / "moved" / "a.sav"), "a");
  EXPECT_TRUE(WriteFileWhole(files, dir.path() / "moved" / "a.sav", "whole"));
  EXPECT_EQ(test::ReadFile(dir.path() / "moved" / "a.sav"), "whole");
  // The content passes through a ".new" file beside the target, and none may remain after success.
  EXPECT_FALSE(fs::exists(dir.path() / "moved" / "a.sav.new"));

  test::WriteFile(dir.path() / "running.exe", "image");
  // The sharing flags copy the hold on a running program: others may read, rename or delete the
  // file, but opening it for writing fails. Without FILE_SHARE_DELETE the move below would be
  // refused.
  HANDLE held =
      CreateFileW((dir.path() / "running.exe").c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The move happens while the handle is still open, which is what the test is about; the handle
  // follows the file to its new name.
  EXPECT_TRUE(files.MoveReplace(dir.path() / "running.exe", dir.path() / "running.exe.update-old"));
  CloseHandle(held);
  EXPECT_EQ(test::ReadFile(dir.path() / "running.exe.update-old"), "image");
  // The old name is free after the move, so a new file can take its place.
  ASSERT_TRUE(files.CopyFile(dir.path() / "running.exe.update-old", dir.path() / "running.exe"));
  EXPECT_EQ(test::ReadFile(dir.path() / "running.exe"), "image");
}

TEST(TarExe, AMissingTarFailsTheUnpack) {
  test::TempDir dir;
  win32::TarExeExtractor tar;
  // The test needs a system without tar.exe, as it checks the failure to start one; elsewhere it
  // is skipped.
  if (win32::Files().Exists(win32::TarExeExtractor::TarPath()) == Existence::Present) {
    GTEST_SKIP() << "this system has tar.exe";
  }
  // Starts at kNone so that the expected kUnreadable must come from List.
  ZipFault fault = ZipFault::kNone;
  EXPECT_FALSE(tar.List(dir.path() / "x.zip", fault).has_value());
  EXPECT_EQ(fault, ZipFault::kUnreadable);
  EXPECT_EQ(tar.Extract(dir.path() / "x.zip", dir.path()), 1);
}

TEST(XInput, NoPadMeansNothingOpen) {
  win32::XInputPads pads;
  // Both results start at values Poll has to overwrite, so a Poll that returns early without
  // setting them would fail here.
  bool anyOpen = true;
  ControllerStyle style = ControllerStyle::Other;
  EXPECT_EQ(pads.Poll(anyOpen, style), 0u);
  EXPECT_FALSE(anyOpen);
  EXPECT_EQ(style, ControllerStyle::None);
}

}  // namespace
}  // namespace launcher
