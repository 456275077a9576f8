// The install job under injected faults, on real files in a temporary folder.
#include "core/install.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/cut_files.h"
#include "core/housekeeping.h"
#include "core/installation_guard.h"
#include "core/second_launcher.h"
#include "core/test_util.h"
#include "core/text.h"
#include "core/update_journal.h"

namespace launcher {
namespace {

using test::ReadFile;
using test::WriteFile;

// Not SHA-256: a stand-in digest that the test can compute as well.
class FoldHash : public Sha256 {
 public:
  bool available = true;
  bool Begin() override {
    d_.fill(0);
    n_ = 0;
    return available;
  }
  void Update(const void* data, size_t size) override {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i, ++n_)
      d_[n_ % 32] = static_cast<uint8_t>(d_[n_ % 32] * 31 + p[i] + 1);
  }
  bool Finish(std::array<uint8_t, 32>& out) override {
    out = d_;
    return true;
  }
  static std::string Of(const std::string& bytes) {
    FoldHash h;
    h.Begin();
    h.Update(bytes.data(), bytes.size());
    std::array<uint8_t, 32> d;
    h.Finish(d);
    std::string hex;
    for (uint8_t b : d) {
      hex.push_back("0123456789abcdef"[b >> 4]);
      hex.push_back("0123456789abcdef"[b & 15]);
    }
    return hex;
  }

 private:
  std::array<uint8_t, 32> d_{};
  size_t n_ = 0;
};

// Unpacks a "zip" that is a list of path=content lines, as the real tar would.
class LineExtractor : public Extractor {
 public:
  int exitCode = 0;
  int extracts = 0;
  std::vector<std::string> extraNames;       // names listed but not unpacked
  std::map<std::string, uint64_t> declared;  // sizes the directory declares apart from the data
  std::optional<ZipFault> refused;           // the reader refuses the archive for this
  std::optional<std::vector<ArchiveEntry>> List(const fs::path& zip, ZipFault& fault) override {
    if (refused) {
      fault = *refused;
      return std::nullopt;
    }
    std::vector<ArchiveEntry> entries;
    for (const auto& name : extraNames) entries.push_back({name, 0, 0});
    for (auto& [name, content] : Parse(ReadFile(zip))) {
      auto it = declared.find(name);
      entries.push_back({name, it == declared.end() ? content.size() : it->second,
                         Crc32(content.data(), content.size())});
    }
    return entries;
  }
  std::pair<std::string, std::string> unlisted;  // a file unpacked but not listed
  std::string unlistedFolder;                    // a folder unpacked but not listed
  // Names are UTF-8, as the archive's directory spells them; the unpacked
  // names are their UTF-16 text on Windows.
  static fs::path Unpacked(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
  }
  int Extract(const fs::path& zip, const fs::path& dir) override {
    ++extracts;
    if (exitCode != 0) return exitCode;
    for (auto& [name, content] : Parse(ReadFile(zip))) WriteFile(dir / Unpacked(name), content);
    if (!unlisted.first.empty()) WriteFile(dir / Unpacked(unlisted.first), unlisted.second);
    if (!unlistedFolder.empty()) fs::create_directories(dir / Unpacked(unlistedFolder));
    return 0;
  }
  static std::vector<std::pair<std::string, std::string>> Parse(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      std::string line = text.substr(pos, end - pos);
      pos = end == std::string::npos ? text.size() : end + 1;
      size_t eq = line.find('=');
      if (eq != std::string::npos) out.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return out;
  }
};

// Real file operations with one operation made to fail on a chosen path.
class FaultyFiles : public FileOps {
 public:
  std::string failCopyTo;  // generic-string suffix of a copy target
  std::string failMoveFrom;
  fs::path link;  // a real folder taken for a link (a junction on Windows)
  bool IsLink(const fs::path& p) override { return p == link || FileOps::IsLink(p); }
  bool CopyFile(const fs::path& from, const fs::path& to) override {
    if (!failCopyTo.empty() && EndsWithPath(to, failCopyTo)) return false;
    return FileOps::CopyFile(from, to);
  }
  bool MoveReplace(const fs::path& from, const fs::path& to) override {
    if (!failMoveFrom.empty() && EndsWithPath(from, failMoveFrom)) return false;
    return FileOps::MoveReplace(from, to);
  }
  static bool EndsWithPath(const fs::path& p, const std::string& suffix) {
    std::string s = p.generic_string();
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
};

class InstallTest : public ::testing::Test {
 public:
  void SetUp() override {
    base = dir.path() / "install";
    staging = dir.path() / "tmp" / "VELRA-Reruve-update";
    WriteFile(base / "launcher.exe", "old launcher");
    WriteFile(base / "out" / "game" / "velra.exe", "old game");
    WriteFile(base / "out" / "game" / "data.bin", "old data");
    WriteFile(base / "config" / "launcher.ini", "settings");
    WriteFile(base / "userdata" / "save.dat", "save");
    Release({{"velra-reruve/launcher.exe", "new launcher"},
             {"velra-reruve/out/game/velra.exe", "new game"},
             {"velra-reruve/out/game/data.bin", "new data"},
             {"velra-reruve/out/game/extra.bin", "added"},
             {"velra-reruve/CONFIG/launcher.ini", "hostile"},
             {"velra-reruve/userdata/save.dat", "hostile"},
             {"velra-reruve/launcher.lock", "hostile"},
             {"velra-reruve/out/game/config/keep.txt", "nested config is installed"}});
    env.httpGet = [this](const std::wstring& url, std::string* body, const fs::path* file,
                         const HttpProgress& progress, std::wstring& error) {
      ++downloads;
      auto it = served.find(url);
      if (it == served.end() || (interruptZip && file)) {
        error = L"The download was interrupted. Check your internet connection.";
        return false;
      }
      if (body) *body = it->second;
      if (file) {
        WriteFile(*file, it->second);
        if (progress) progress(it->second.size(), it->second.size());
      }
      return true;
    };
    env.hasher = &hasher;
    env.extractor = &extractor;
    env.files = &files;
    env.isGameRunning = [this] { return gameRunning; };
    env.baseDir = base;
    env.stagingDir = staging;
    env.launcherExe = base / "launcher.exe";
    channel.Post([](UpdateProgress& p) {
      p.busy = true;
      p.releaseTag = L"v1.3.0";
      p.zipUrl = L"https://github.com/o/r/releases/download/v1.3.0/velra-v1.3.0-win64.zip";
      p.sumsUrl = L"https://github.com/o/r/releases/download/v1.3.0/SHA256SUMS.txt";
      p.zipName = L"velra-v1.3.0-win64.zip";
      p.updateAvailable = true;
    });
  }
  void Release(const std::vector<std::pair<std::string, std::string>>& entries,
               const std::string& sumsLine = "") {
    zip.clear();
    for (auto& [n, c] : entries) zip += n + "=" + c + "\n";
    served[L"https://github.com/o/r/releases/download/v1.3.0/velra-v1.3.0-win64.zip"] = zip;
    served[L"https://github.com/o/r/releases/download/v1.3.0/SHA256SUMS.txt"] =
        sumsLine.empty() ? "0000 other.zip\n" + FoldHash::Of(zip) + "  velra-v1.3.0-win64.zip\n"
                         : sumsLine;
  }
  UpdateProgress Run() {
    InstallUpdate(channel, env);
    return channel.Snapshot();
  }
  void ExpectInstallationUnchanged() {
    EXPECT_EQ(ReadFile(base / "launcher.exe"), "old launcher");
    EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe"), "old game");
    EXPECT_EQ(ReadFile(base / "out" / "game" / "data.bin"), "old data");
    EXPECT_FALSE(fs::exists(base / "out" / "game" / "extra.bin"));
    EXPECT_EQ(ReadFile(base / "config" / "launcher.ini"), "settings");
  }

  test::TempDir dir;
  fs::path base, staging;
  std::string zip;
  std::map<std::wstring, std::string> served;
  bool interruptZip = false;
  bool gameRunning = false;
  int downloads = 0;
  FoldHash hasher;
  LineExtractor extractor;
  FaultyFiles files;
  InstallEnvironment env;
  UpdateChannel channel;
};

TEST_F(InstallTest, SuccessReplacesFilesKeepsProtectedFoldersAndMovesTheLauncherAside) {
  UpdateProgress p = Run();
  EXPECT_EQ(p.message, L"Updated to v1.3.0. Press RESTART LAUNCHER to finish.");
  EXPECT_TRUE(p.restartReady);
  EXPECT_FALSE(p.updateAvailable);
  EXPECT_FALSE(p.busy);
  EXPECT_FALSE(p.failed);
  EXPECT_EQ(p.stepText[1], L"0.0 MB downloaded");
  EXPECT_EQ(p.stepText[2], L"SHA-256 checksum matches");
  EXPECT_EQ(p.stepText[3], L"5 files unpacked");
  EXPECT_EQ(p.stepText[4], L"5 files updated");
  EXPECT_EQ(ReadFile(base / "launcher.exe"), "new launcher");
  EXPECT_EQ(ReadFile(base / "launcher.exe.update-old"), "old launcher");
  EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe"), "new game");
  EXPECT_EQ(ReadFile(base / "out" / "game" / "extra.bin"), "added");
  EXPECT_EQ(ReadFile(base / "out" / "game" / "config" / "keep.txt"), "nested config is installed");
  EXPECT_EQ(ReadFile(base / "config" / "launcher.ini"), "settings");
  EXPECT_EQ(ReadFile(base / "userdata" / "save.dat"), "save");
  // The guard's file is the one the install held, never a release's.
  EXPECT_TRUE(fs::exists(base / "launcher.lock"));
  EXPECT_EQ(ReadFile(base / "launcher.lock"), "");
  EXPECT_FALSE(fs::exists(staging));
  // The next start removes the leftover.
  CleanupUpdateLeftovers(StdFileOps(), base, staging, [](auto) {});
  EXPECT_FALSE(fs::exists(base / "launcher.exe.update-old"));
}

// An install that the window starts while its start's part on the start's
// thread (the save backup, the removal of leftovers) runs refuses plainly.
TEST_F(InstallTest, AnInstallWhileThisWindowsStartRunsRefuses) {
  StartupHousekeeping start(files, base);
  ASSERT_TRUE(start.BeforeWindow().status.empty());
  const UpdateProgress p = Run();
  EXPECT_EQ(p.stepText[1], L"The saves are being backed up");
  EXPECT_EQ(p.message,
            L"This window is still backing up the saves and removing what earlier updates left, "
            L"so nothing was changed. Press INSTALL UPDATE again in a moment.");
  EXPECT_EQ(downloads, 0);
  ExpectInstallationUnchanged();
  start.AfterWindow(staging, [](auto) {}, {});
  EXPECT_TRUE(Run().restartReady);
}

TEST_F(InstallTest, ChecksumMismatchExtractsNothing) {
  struct Case {
    const char* name;
    std::string sums;
  } cases[] = {
      {"other digest", std::string(64, 'a') + "  velra-v1.3.0-win64.zip\n"},
      {"binary mark", FoldHash::Of(zip) + " *velra-v1.3.0-win64.zip\n"},
      {"short hash", FoldHash::Of(zip).substr(0, 63) + "  velra-v1.3.0-win64.zip\n"},
      {"empty", "\n"},
      {"later line counts", FoldHash::Of(zip) + "  velra-v1.3.0-win64.zip\n" +
                                std::string(64, 'b') + "  velra-v1.3.0-win64.zip\n"},
  };
  for (const auto& c : cases) {
    served[L"https://github.com/o/r/releases/download/v1.3.0/SHA256SUMS.txt"] = c.sums;
    UpdateProgress p = Run();
    EXPECT_EQ(p.stepState[2], kStepFailed) << c.name;
    EXPECT_EQ(p.stepText[2], L"Checksum does not match");
    EXPECT_EQ(p.message,
              L"The download is damaged or incomplete, so nothing was changed. Try again.");
    EXPECT_EQ(extractor.extracts, 0) << c.name;
    EXPECT_FALSE(fs::exists(staging));
  }
  ExpectInstallationUnchanged();
}

TEST_F(InstallTest, UpperCaseDigestsAndCrLfLinesPass) {
  std::string upper = FoldHash::Of(zip);
  for (char& ch : upper) ch = static_cast<char>(toupper(ch));
  served[L"https://github.com/o/r/releases/download/v1.3.0/SHA256SUMS.txt"] =
      upper + "  velra-v1.3.0-win64.zip\r\n";
  EXPECT_TRUE(Run().restartReady);
}

TEST_F(InstallTest, InterruptedDownloadChangesNothing) {
  interruptZip = true;
  UpdateProgress p = Run();
  EXPECT_EQ(p.stepState[1], kStepFailed);
  EXPECT_EQ(p.stepText[1], L"Download failed");
  EXPECT_EQ(p.message, L"The download was interrupted. Check your internet connection.");
  EXPECT_FALSE(p.busy);
  EXPECT_FALSE(fs::exists(staging));
  ExpectInstallationUnchanged();
}

TEST_F(InstallTest, UnpackFailuresChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(InstallTest&)> setup;
  } cases[] = {
      {"tar fails", [](InstallTest& t) { t.extractor.exitCode = 2; }},
      {"no game in the release",
       [](InstallTest& t) {
         t.Release({{"out/launcher.exe", "x"}});
       }},
      {"only top entry is out",
       [](InstallTest& t) {
         t.Release({{"out/game/velra.exe", "x"}});
       }},
      {"parent step", [](InstallTest& t) { t.extractor.extraNames = {"../evil.txt"}; }},
      {"absolute", [](InstallTest& t) { t.extractor.extraNames = {"/etc/evil"}; }},
      {"drive letter", [](InstallTest& t) { t.extractor.extraNames = {"C:/evil"}; }},
      {"stream", [](InstallTest& t) { t.extractor.extraNames = {"a/launcher.exe:hidden"}; }},
      {"folds onto config",
       [](InstallTest& t) { t.extractor.extraNames = {"velra-reruve/config./launcher.ini"}; }},
      {"folds onto userdata",
       [](InstallTest& t) { t.extractor.extraNames = {"userdata /save.dat"}; }},
      {"short name", [](InstallTest& t) { t.extractor.extraNames = {"USERDA~1/save.dat"}; }},
      {"device name", [](InstallTest& t) { t.extractor.extraNames = {"velra-reruve/out/NUL"}; }},
      {"same name twice",
       [](InstallTest& t) {
         t.Release({{"velra-reruve/out/game/velra.exe", "new game"},
                    {"velra-reruve/out/game/data.bin", "new data"},
                    {"velra-reruve/out/game/data.bin", "other data"}});
       }},
      {"same name in other letter case",
       [](InstallTest& t) {
         t.Release({{"velra-reruve/out/game/velra.exe", "new game"},
                    {"velra-reruve/out/game/data.bin", "new data"},
                    {"velra-reruve/OUT/Game/DATA.bin", "other data"}});
       }},
      {"declared size 0 with data",
       [](InstallTest& t) { t.extractor.declared["velra-reruve/out/game/data.bin"] = 0; }},
      {"declared size larger than the data",
       [](InstallTest& t) { t.extractor.declared["velra-reruve/out/game/velra.exe"] = 9; }},
      {"unpacked file the directory does not declare",
       [](InstallTest& t) {
         t.extractor.unlisted = {"velra-reruve/out/game/hidden.dll", "x"};
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    extractor = LineExtractor{};
    c.setup(*this);
    UpdateProgress p = Run();
    EXPECT_EQ(p.stepState[3], kStepFailed) << c.name;
    EXPECT_EQ(p.stepText[3], L"Unpacking failed") << c.name;
    EXPECT_EQ(p.message, L"The update could not be unpacked, so nothing was changed.") << c.name;
    EXPECT_FALSE(fs::exists(staging)) << c.name;
    ExpectInstallationUnchanged();
  }
}

// An unpacked name outside ASCII is checked as what it is: as its bytes on
// POSIX, as its UTF-16 text on Windows. U+012E ends in the byte of '.' (a
// trailing dot is refused), and U+00B9 makes "LPT\u00B9" a device name, which
// its low bytes "LPT\xB9" are not.
TEST_F(InstallTest, UnpackedNamesOutsideAsciiAreCheckedAsWhatTheyAre) {
  const struct {
    const char* file;    // listed and unpacked, UTF-8
    const char* folder;  // unpacked only, UTF-8
    bool installs;
  } cases[] = {
      {"velra-reruve/Spielst\xC3\xA4nde/\xC3\xA9.txt", "", true},
      {"velra-reruve/out/game/save\xC4\xAE", "", true},
      {"", "velra-reruve/out/LPT\xC2\xB9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + std::string(c.folder));
    SetUp();
    extractor = LineExtractor{};
    std::vector<std::pair<std::string, std::string>> release = {
        {"velra-reruve/out/game/velra.exe", "new game"}};
    if (*c.file) release.push_back({c.file, "named outside ASCII"});
    Release(release);
    extractor.unlistedFolder = c.folder;
    const UpdateProgress p = Run();
    if (c.installs) {
      EXPECT_TRUE(p.restartReady) << Narrow(p.message);
      const std::string rel = std::string(c.file).substr(std::string("velra-reruve/").size());
      EXPECT_EQ(ReadFile(base / LineExtractor::Unpacked(rel)), "named outside ASCII");
    } else {
      EXPECT_EQ(p.stepText[3], L"Unpacking failed");
      ExpectInstallationUnchanged();
    }
  }
}

// The zip reader's refusal is shown as its own reason, and nothing is unpacked.
TEST_F(InstallTest, AnArchiveTheReaderRefusesIsNotUnpacked) {
  extractor.refused = ZipFault::kLocalHeaders;
  UpdateProgress p = Run();
  EXPECT_EQ(p.stepState[3], kStepFailed);
  EXPECT_EQ(p.stepText[3], L"Unpacking failed");
  EXPECT_EQ(p.message,
            L"The download is not a well-formed zip archive (its entries do not match its "
            L"directory), so nothing was changed.");
  EXPECT_EQ(extractor.extracts, 0);
  EXPECT_FALSE(fs::exists(staging));
  ExpectInstallationUnchanged();
}

// Each of these names means something else on Windows than its text says, so
// an archive that holds it is refused before anything is unpacked.
TEST(ArchiveEntryNames, WindowsDeviceAndFoldedNamesAreRefused) {
  const char* refused[] = {"NUL",         "CON.txt",     "COM1",      "LPT1.dll",     "AUX",
                           "CONIN$",      "conout$.log", "prn",       "a/nul.tar.gz", "COM9.x",
                           "LPT\xC2\xB9", "NUL .txt",    "file.",     "dir./a.txt",   "name ",
                           "dir /a.txt",  "a*b.txt",     "say\"hi\"", "a?b",          "a|b",
                           "a<b",         "a>b",         "..",        "a/../../b"};
  for (const char* name : refused) EXPECT_FALSE(IsSafeArchiveEntry(name)) << name;
  const char* accepted[] = {"console.txt", "COM10",   "nullable/x", "LPT",       "CONFIGURE",
                            "auxiliary",   "./top/a", "out/game/",  "a.b.c.txt", "..name"};
  for (const char* name : accepted) EXPECT_TRUE(IsSafeArchiveEntry(name)) << name;
}

TEST(ArchiveEntryNames, DuplicatesAreFoundAcrossCaseSeparatorsAndDotElements) {
  auto dup = [](std::vector<std::string> names) {
    std::vector<ArchiveEntry> entries;
    for (auto& n : names) entries.push_back({n, 0, 0});
    return HasDuplicateEntries(entries);
  };
  EXPECT_TRUE(dup({"a/b.txt", "a/b.txt"}));
  EXPECT_TRUE(dup({"a/b.txt", "A/B.TXT"}));
  EXPECT_TRUE(dup({"a/b.txt", "a\\b.txt"}));
  EXPECT_TRUE(dup({"./a/b.txt", "a/b.txt"}));
  EXPECT_TRUE(dup({"a/", "a"}));
  EXPECT_FALSE(dup({"a/", "a/b.txt", "a/c.txt", "ab.txt"}));
}

TEST(ZipChecks, Crc32OfTheCheckString) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
}

#ifndef _WIN32
TEST_F(InstallTest, UnpackedLinksFailTheUnpackStep) {
  class LinkingExtractor : public LineExtractor {
   public:
    int Extract(const fs::path& zip, const fs::path& dir) override {
      LineExtractor::Extract(zip, dir);
      fs::create_directory_symlink("/tmp", dir / "velra-reruve" / "out" / "link");
      return 0;
    }
  } linking;
  env.extractor = &linking;
  UpdateProgress p = Run();
  EXPECT_EQ(p.stepText[3], L"Unpacking failed");
  ExpectInstallationUnchanged();
}
#endif

TEST_F(InstallTest, GameStartedDuringTheDownloadStopsStepFour) {
  gameRunning = true;
  UpdateProgress p = Run();
  EXPECT_EQ(p.stepText[4], L"VELRA is running");
  EXPECT_EQ(p.message, L"Close VELRA, then press INSTALL UPDATE again.");
  ExpectInstallationUnchanged();
}

TEST_F(InstallTest, FailureInTheMiddleRestoresEverything) {
  // launcher.exe and velra.exe are handled, extra.bin is added, then data.bin
  // can be neither overwritten nor moved aside.
  Release({{"launcher.exe", "new launcher"},
           {"out/game/velra.exe", "new game"},
           {"out/game/extra.bin", "added"},
           {"out/game/data.bin", "new data"},
           {"out/game/zzz.bin", "never reached"}});
  files.failCopyTo = "install/out/game/data.bin";
  files.failMoveFrom = "install/out/game/data.bin";
  UpdateProgress p = Run();
  ASSERT_EQ(p.stepState[4], kStepFailed);
  std::wstring rel = (fs::path("out") / "game" / "data.bin").wstring();
#ifdef _WIN32
  EXPECT_EQ(rel, L"out\\game\\data.bin");
#endif
  EXPECT_EQ(p.stepText[4], L"Could not replace out\\game\\data.bin");
  EXPECT_EQ(
      p.message,
      L"The update could not replace out\\game\\data.bin. Your previous version was restored.");
  EXPECT_FALSE(p.busy);
  EXPECT_TRUE(p.failed);
  files.failCopyTo.clear();
  files.failMoveFrom.clear();
  ExpectInstallationUnchanged();
  EXPECT_FALSE(fs::exists(base / "out" / "game" / "zzz.bin"));
  EXPECT_FALSE(fs::exists(staging));
}

// A folder of the installation that is a link (a junction, a folder moved to
// another drive) is not written through: the journal, which names the files
// below it, would not be read back, and its undo would not reach them.
TEST_F(InstallTest, NothingIsWrittenThroughAFolderThatIsALink) {
  WriteFile(base / "out" / "game" / "movies" / "intro.bik", "old movie");
  Release({{"velra-reruve/out/game/velra.exe", "new game"},
           {"velra-reruve/out/game/movies/intro.bik", "new movie"}});
  files.link = base / "out" / "game" / "movies";
  const UpdateProgress p = Run();
  EXPECT_EQ(p.stepText[4], L"Could not replace out\\game\\movies\\intro.bik");
  EXPECT_EQ(p.message,
            L"The update could not replace out\\game\\movies\\intro.bik: a folder on its way is "
            L"a link, so nothing was changed.");
  ExpectInstallationUnchanged();
  EXPECT_EQ(ReadFile(base / "out" / "game" / "movies" / "intro.bik"), "old movie");
  EXPECT_FALSE(fs::exists(UpdateJournalPath(base)));
}

TEST_F(InstallTest, ProgressReportsAreThinned) {
  DownloadProgressThinner d;
  EXPECT_EQ(d.Next(0, 0)->first, L"0.0 MB");
  EXPECT_FALSE(d.Next(100, 0));
  auto mb = d.Next(1048576 * 3 / 2, 0);
  EXPECT_EQ(mb->first, L"1.5 MB");
  EXPECT_EQ(mb->second, -1.0f);
  auto pc = d.Next(1048576, 2097152);
  EXPECT_EQ(pc->first, L"1.0 MB of 2.0 MB");
  EXPECT_FLOAT_EQ(pc->second, 0.5f);
  EXPECT_FALSE(d.Next(1048577, 2097152));
  HashProgressThinner h;
  EXPECT_EQ(*h.Next(5, 0), -1.0f);
  EXPECT_FALSE(h.Next(9, 0));
}

TEST_F(InstallTest, ZipNameWithFoldersLandsInTheStagingFolder) {
  channel.Post([](UpdateProgress& p) { p.zipName = L"sub/velra-v1.3.0-win64.zip"; });
  served[L"https://github.com/o/r/releases/download/v1.3.0/SHA256SUMS.txt"] =
      FoldHash::Of(zip) + "  sub/velra-v1.3.0-win64.zip\n";
  fs::path seen;
  auto inner = env.httpGet;
  env.httpGet = [&](const std::wstring& u, std::string* b, const fs::path* f,
                    const HttpProgress& pr, std::wstring& e) {
    if (f) seen = *f;
    return inner(u, b, f, pr, e);
  };
  EXPECT_TRUE(Run().restartReady);
  EXPECT_EQ(seen, staging / "velra-v1.3.0-win64.zip");
}

// The replace step stopped before each change it makes on the disk (with the
// changes as made, and with what was not flushed lost), or failing at any
// file, then the next start: the installation is the old one or the new one,
// byte for byte, and nothing of the update is left in it.
class InstallCutTest : public InstallTest {
 public:
  void SetUp() override {
    InstallTest::SetUp();
    // A folder below out/game, which the clean-up of leftovers does not look in.
    WriteFile(base / "out" / "game" / "movies" / "intro.bik", "old movie");
    Release({{"velra-reruve/launcher.exe", "new launcher"},
             {"velra-reruve/out/game/velra.exe", "new game"},
             {"velra-reruve/out/game/movies/intro.bik", "new movie, longer than the old"},
             {"velra-reruve/out/game/plugins/new.dll", "added in a new folder"},
             {"velra-reruve/out/game/extra.bin", "added"},
             {"velra-reruve/launcher-update.journal", "not installed"},
             {"velra-reruve/out/game/velra.exe.update-old", "not installed either"},
             {"velra-reruve/userdata/save.dat", "hostile"}});
    cut = std::make_unique<test::CutFiles>();
    env.files = cut.get();
    oldTree = test::Tree(base);
    newTree = oldTree;
    newTree["launcher.exe"] = "new launcher";
    newTree["out/game/velra.exe"] = "new game";
    newTree["out/game/movies/intro.bik"] = "new movie, longer than the old";
    newTree["out/game/plugins"] = "<folder>";
    newTree["out/game/plugins/new.dll"] = "added in a new folder";
    newTree["out/game/extra.bin"] = "added";
  }
  // A fresh installation and file layer for the next case of a table.
  void Fresh() {
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::remove_all(staging.parent_path(), ec);
    SetUp();
  }
  // The job, stopped where the file layer throws.
  bool RunUntilStopped() {
    try {
      Run();
    } catch (const test::Cut&) {
      return true;
    }
    return false;
  }
  // The launcher's start: its housekeeping, then the clean-up of leftovers.
  StartupReport Start(FileOps& files) {
    StartupReport report = RunStartupHousekeeping(files, base);
    CleanupUpdateLeftovers(files, base, staging, [](auto) {});
    return report;
  }
  // A start that nothing stops.
  StartupReport Start() {
    test::UnflushedFiles files;
    return Start(files);
  }
  // The installation apart from what the launcher itself keeps (the save
  // backups, the guard's file).
  std::map<std::string, std::string> Installed() {
    return test::Tree(base, {"save-backup", "save-backup.previous", "launcher.lock"});
  }
  // The index of the change that records the end of the replace step: the
  // second time the journal is written.
  int CommitChange() {
    const std::string journal = UpdateJournalPath(base).generic_string() + ".new (first half)";
    int seen = 0;
    for (size_t i = 0; i < cut->log.size(); ++i) {
      if (cut->log[i] == "write " + journal && ++seen == 2) return static_cast<int>(i);
    }
    return -1;
  }

  // The index of the first change after the journal is put in place.
  int FirstStepChange() {
    const std::string journal = UpdateJournalPath(base).generic_string();
    const auto placed =
        std::find(cut->log.begin(), cut->log.end(), "move " + journal + ".new -> " + journal);
    return placed == cut->log.end() ? -1 : static_cast<int>(placed - cut->log.begin()) + 1;
  }
  // The moved-aside copies in the installation, with their bytes.
  std::map<std::string, std::string> OldCopies() {
    std::map<std::string, std::string> copies;
    for (const auto& [name, bytes] : Installed()) {
      if (name.ends_with(".update-old")) copies[name] = bytes;
    }
    return copies;
  }
  // Every file of the new installation holds its new bytes.
  bool NewInstallationWhole() {
    const auto installed = Installed();
    for (const auto& [name, bytes] : newTree) {
      auto it = installed.find(name);
      if (it == installed.end() || it->second != bytes) return false;
    }
    return true;
  }

  std::unique_ptr<test::CutFiles> cut;
  std::map<std::string, std::string> oldTree, newTree;
};

const std::wstring kUnreadableJournalStatus =
    L"An update was interrupted, and its journal launcher-update.journal cannot be read: nothing "
    L"was changed, and the files it moved aside (*.update-old) are kept. Open UPDATE and press "
    L"INSTALL UPDATE: installing the update again repairs the installation.";

TEST_F(InstallCutTest, StoppedBeforeAnyChangeTheNextStartHasTheOldOrTheNewInstallation) {
  ASSERT_TRUE(Run().restartReady);
  const int total = cut->changes;
  ASSERT_GT(total, 20);
  for (bool lost : {false, true}) {
    for (int n = 0; n <= total; ++n) {
      Fresh();
      cut->stopBefore = n;
      EXPECT_EQ(RunUntilStopped(), n < total);
      const std::string where =
          "stopped before " + cut->StopLine() + (lost ? ", unflushed lost" : "");
      if (lost) cut->LoseUnflushed();
      const bool journal = fs::exists(UpdateJournalPath(base));
      const StartupReport report = Start();
      const auto installed = Installed();
      EXPECT_TRUE(installed == oldTree || installed == newTree) << where << "\n"
                                                                << test::Show(installed);
      // The start says what it did with an interrupted step.
      EXPECT_EQ(report.status.empty(), !journal) << where << ": " << Narrow(report.status);
      EXPECT_FALSE(report.statusIsError) << where;
      EXPECT_FALSE(fs::exists(staging)) << where;
      Start();
      EXPECT_EQ(Installed(), installed) << where;
    }
  }
}

TEST_F(InstallCutTest, EachFileWhoseCopyFailsIsUndoneByTheJobItself) {
  for (const char* rel : {"launcher.exe", "out/game/velra.exe", "out/game/movies/intro.bik",
                          "out/game/plugins/new.dll", "out/game/extra.bin"}) {
    SCOPED_TRACE(rel);
    Fresh();
    cut->failCopy = [rel](const fs::path& from, const fs::path&) {
      return from.generic_string().ends_with(std::string("/velra-reruve/") + rel);
    };
    const UpdateProgress p = Run();
    std::wstring shown = Widen(rel);
    std::replace(shown.begin(), shown.end(), L'/', L'\\');
    EXPECT_EQ(p.message,
              L"The update could not replace " + shown + L". Your previous version was restored.");
    // A new file whose copy failed half-way is gone with the rest.
    EXPECT_EQ(Installed(), oldTree) << test::Show(Installed());
    EXPECT_TRUE(Start().status.empty());
    EXPECT_EQ(Installed(), oldTree);
  }
}

TEST_F(InstallCutTest, AnUndoThatCannotFinishIsFinishedByTheNextStart) {
  // The end of the step cannot be recorded, and the undo cannot move
  // velra.exe back: the journal stays for the next start.
  int journalMoves = 0;
  cut->failMove = [&](const fs::path& from, const fs::path&) {
    const std::string name = from.filename().string();
    return (name == "launcher-update.journal.new" && ++journalMoves == 2) ||
           name == "velra.exe.update-old";
  };
  const UpdateProgress p = Run();
  EXPECT_EQ(p.message,
            L"The update could not replace launcher-update.journal, and out\\game\\velra.exe could "
            L"not be restored yet: the launcher restores your previous version at its next start.");
  EXPECT_TRUE(fs::exists(UpdateJournalPath(base)));
  const StartupReport report = Start();
  EXPECT_EQ(report.status,
            L"The update to v1.3.0 was interrupted. Your previous version was restored.");
  EXPECT_EQ(report.logLines, std::vector<std::wstring>{report.status});
  EXPECT_EQ(Installed(), oldTree) << test::Show(Installed());
}

TEST_F(InstallCutTest, AStartStoppedWhileItUndoesTheStepIsFinishedByTheNextOne) {
  ASSERT_TRUE(Run().restartReady);
  const int commit = CommitChange();
  ASSERT_GT(commit, 0);
  Fresh();
  cut->stopBefore = commit;
  ASSERT_TRUE(RunUntilStopped());
  ASSERT_EQ(Installed().at("out/game/velra.exe"), "new game");
  // Its own changes, before the save backup (which has a table of its own).
  test::CutFiles counter;
  FinishInterruptedUpdate(counter, base);
  const int total = counter.changes;
  ASSERT_GT(total, 5) << ::testing::PrintToString(counter.log);
  for (bool lost : {false, true}) {
    for (int m = 0; m < total; ++m) {
      Fresh();
      cut->stopBefore = commit;
      ASSERT_TRUE(RunUntilStopped());
      test::CutFiles start;
      start.stopBefore = m;
      try {
        Start(start);
      } catch (const test::Cut&) {
      }
      if (lost) start.LoseUnflushed();
      Start();
      EXPECT_EQ(Installed(), oldTree)
          << "start stopped before " << start.StopLine() << (lost ? ", unflushed lost\n" : "\n")
          << test::Show(Installed());
    }
  }
}

// The start after a cut runs from the new launcher.exe, whose file Windows
// does not let anything replace while it runs: the start moves it aside and
// puts the old one back.
TEST_F(InstallCutTest, AStartRunFromTheNewLauncherPutsTheOldOneBack) {
  ASSERT_TRUE(Run().restartReady);
  const int commit = CommitChange();
  ASSERT_GT(commit, 0);
  Fresh();
  cut->stopBefore = commit;
  ASSERT_TRUE(RunUntilStopped());
  const fs::path self = base / "launcher.exe";
  ASSERT_EQ(ReadFile(self), "new launcher");
  test::CutFiles running;
  running.failMove = [&](const fs::path&, const fs::path& to) {
    return to == self && fs::exists(self);
  };
  const StartupReport report = Start(running);
  EXPECT_EQ(report.status,
            L"The update to v1.3.0 was interrupted. Your previous version was restored.");
  EXPECT_EQ(Installed(), oldTree) << test::Show(Installed());
}

#ifndef _WIN32
// Another launcher started while this window installs, as a process of its
// own, at each change of the install: whole (both parts of its start at
// once), split (the part before its window at change n, the part on its
// thread at a later change m), and split with this window's install stopped
// before m (its guard then goes, as a killed launcher's does). The other
// launcher changes nothing and says why; this window's install ends as it
// would alone; a third start finds the old or the new installation, byte for
// byte, and what it says is so.
TEST_F(InstallCutTest, ASecondLauncherChangesNothingWhileAnUpdateInstalls) {
  ASSERT_TRUE(Run().restartReady);
  const std::vector<std::string> lines = cut->log;
  const int total = cut->changes;
  const std::wstring busy = kUpdateInOtherWindowMessage;
  const std::wstring restored =
      L"The update to v1.3.0 was interrupted. Your previous version was restored.";
  const std::wstring finished = L"The interrupted update to v1.3.0 was finished.";
  for (const bool stopped : {false, true}) {
    for (int n = 0; n < total; ++n) {
      // The split start's part on its thread: at change m, or (m == total)
      // after the install. The install stopped before m when it is not the end.
      const int m = n + 1 + (n * 7) % (total - n);
      if (stopped && m == total) continue;
      const std::string where = "second start at " + lines[n] + ", its thread's part at " +
                                (m < total ? lines[m] : "the end") +
                                (stopped ? ", where the install stopped" : "");
      // Started ahead: their own start-up does not hold this one up.
      test::SecondLauncher whole, split;
      ASSERT_TRUE(split.Spawn({"start", base.string(), staging.string()})) << where;
      if (!stopped) {
        ASSERT_TRUE(whole.Spawn({"start", base.string(), staging.string()})) << where;
      }
      Fresh();
      // The other launcher's starts change nothing at all, and say why.
      auto expectBusy = [&](test::SecondLauncher& other) {
        StartupReport report;
        ASSERT_TRUE(other.ReadReport(report)) << where;
        EXPECT_EQ(report.status, busy) << where;
        EXPECT_FALSE(report.statusIsError) << where;
        EXPECT_EQ(report.logLines, std::vector{busy}) << where;
      };
      auto expectThreadPart = [&](test::SecondLauncher& other) {
        other.Go();
        StartupReport report;
        ASSERT_TRUE(other.ReadReport(report)) << where;
        EXPECT_TRUE(report.status.empty() && report.logLines.empty()) << where;
        EXPECT_EQ(other.Wait(), 0) << where;
      };
      auto atN = [&] {
        const auto before = test::Fingerprint(dir.path());
        split.Go();
        if (!stopped) {
          whole.Go();
          expectBusy(whole);
          expectThreadPart(whole);
        }
        expectBusy(split);
        EXPECT_EQ(test::Fingerprint(dir.path()), before) << where;
      };
      auto atM = [&] {
        const auto before = test::Fingerprint(dir.path());
        expectThreadPart(split);
        EXPECT_EQ(test::Fingerprint(dir.path()), before) << where;
      };
      cut->beforeChange = [&](int change) {
        if (change == n) atN();
        if (change == m && !stopped) atM();
      };
      if (stopped) cut->stopBefore = m;
      EXPECT_EQ(RunUntilStopped(), stopped) << where;
      cut->beforeChange = nullptr;
      if (stopped || m == total) atM();
      if (!stopped) {
        EXPECT_EQ(channel.Snapshot().message,
                  L"Updated to v1.3.0. Press RESTART LAUNCHER to finish.")
            << where;
      }
      const bool journal = fs::exists(UpdateJournalPath(base));
      const StartupReport third = Start();
      const auto installed = Installed();
      EXPECT_TRUE(installed == newTree || (stopped && installed == oldTree))
          << where << "\n"
          << test::Show(installed);
      if (third.status == restored) {
        EXPECT_EQ(installed, oldTree) << where;
      } else if (third.status == finished) {
        EXPECT_EQ(installed, newTree) << where;
      } else {
        EXPECT_TRUE(third.status.empty() && !journal) << where << ": " << Narrow(third.status);
      }
      EXPECT_FALSE(fs::exists(staging)) << where;
    }
  }
}

// An install refuses plainly while another launcher holds the guard: nothing
// is downloaded, the staging folder (the other one's) stays, and nothing of
// the installation changes. Once that launcher has ended, it runs.
TEST_F(InstallTest, AnInstallWhileAnotherLauncherHoldsTheGuardRefuses) {
  const struct {
    const char* holder;
    const wchar_t* title;
    const wchar_t* message;
  } cases[] = {
      {"install", L"Another launcher window is installing",
       L"An update is being installed in another launcher window, so nothing was changed. Wait "
       L"until it has finished."},
      {"start", L"Another launcher is busy",
       L"Another launcher is changing the installation or backing up the saves, so nothing was "
       L"changed. Press INSTALL UPDATE again in a moment."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    WriteFile(staging / "extracted" / "theirs.bin", "the other launcher's");
    test::SecondLauncher other;
    ASSERT_TRUE(other.Spawn({"hold", base.string(), c.holder}));
    ASSERT_EQ(other.ReadLine(), "state " + std::to_string(static_cast<int>(GuardState::kHeld)));
    downloads = 0;
    const UpdateProgress p = Run();
    EXPECT_EQ(p.stepState[1], kStepFailed);
    EXPECT_EQ(p.stepText[1], c.title);
    EXPECT_EQ(p.message, c.message);
    EXPECT_FALSE(p.busy);
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(ReadFile(staging / "extracted" / "theirs.bin"), "the other launcher's");
    ExpectInstallationUnchanged();
    other.Go();
    EXPECT_EQ(other.Wait(), 0);
  }
  EXPECT_TRUE(Run().restartReady);
}
#endif

// Names like the step's own copies, left by anything earlier, are removed
// before the journal is written: an undo never takes them for the installed file.
TEST_F(InstallCutTest, CopiesLeftByAnEarlierUpdateAreNotTakenForTheInstalledFile) {
  auto leaveStaleCopies = [&] {
    WriteFile(base / "out" / "game" / "velra.exe.update-old", "stale old");
    WriteFile(base / "out" / "game" / "velra.exe.update-new", "stale new");
  };
  leaveStaleCopies();
  ASSERT_TRUE(Run().restartReady);
  const std::string journal = UpdateJournalPath(base).generic_string();
  const auto placed =
      std::find(cut->log.begin(), cut->log.end(), "move " + journal + ".new -> " + journal);
  ASSERT_NE(placed, cut->log.end());
  const int firstChangeOfTheStep = static_cast<int>(placed - cut->log.begin()) + 1;
  Fresh();
  leaveStaleCopies();
  cut->stopBefore = firstChangeOfTheStep;
  ASSERT_TRUE(RunUntilStopped());
  Start();
  EXPECT_EQ(Installed(), oldTree) << test::Show(Installed());
}

// A journal that cannot be read keeps every moved-aside file, and the start
// says how to repair the installation: installing the update again writes
// every file of the release. A repair that fails keeps its journal and the old
// copies, says so, and the next install finishes it.
TEST_F(InstallCutTest, AJournalThatCannotBeReadKeepsEveryMovedAsideFileUntilARepair) {
  WriteFile(UpdateJournalPath(base), "VELRA launcher update journal 2\nrelease v1.3.0\n");
  WriteFile(base / "out" / "game" / "velra.exe", "new game");
  WriteFile(base / "out" / "game" / "velra.exe.update-old", "old game");
  StartupReport report = Start();
  EXPECT_TRUE(report.statusIsError);
  EXPECT_TRUE(report.repairNeeded);
  EXPECT_EQ(report.status, kUnreadableJournalStatus);
  EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe.update-old"), "old game");

  cut->failCopy = [](const fs::path& from, const fs::path&) {
    return from.filename() == "intro.bik";
  };
  UpdateProgress p = Run();
  EXPECT_EQ(p.stepText[4], L"Could not replace out\\game\\movies\\intro.bik");
  EXPECT_EQ(p.message,
            L"The update could not replace out\\game\\movies\\intro.bik, so the repair is not "
            L"finished. Press INSTALL UPDATE to try again.");
  EXPECT_TRUE(p.repairNeeded);
  EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe.update-old"), "old game");
  report = Start();
  EXPECT_TRUE(report.repairNeeded);
  EXPECT_EQ(report.status,
            L"The update to v1.3.0 that repairs the installation is not finished; the old copies "
            L"of its files (*.update-old) are kept. Open UPDATE and press INSTALL UPDATE: "
            L"installing the update again repairs the installation.");
  EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe.update-old"), "old game");

  cut->failCopy = nullptr;
  p = Run();
  EXPECT_EQ(p.message, L"Updated to v1.3.0. Press RESTART LAUNCHER to finish.");
  EXPECT_FALSE(p.repairNeeded);
  EXPECT_EQ(Installed(), newTree) << test::Show(Installed());
  EXPECT_TRUE(Start().status.empty());
}

// A repair whose journal cannot be written leaves the unreadable one in place,
// and one whose end cannot be recorded keeps its own: either keeps the old
// copies from the start's clean-up, and installing again finishes the repair.
TEST_F(InstallCutTest, ARepairWhoseJournalCannotBeWrittenKeepsTheOldCopies) {
  WriteFile(UpdateJournalPath(base), "damaged");
  WriteFile(base / "out" / "game" / "velra.exe", "new game");
  WriteFile(base / "out" / "game" / "velra.exe.update-old", "old game");
  int moves = 0;
  int failAt = 1;
  cut->failMove = [&](const fs::path& from, const fs::path&) {
    return from.filename() == "launcher-update.journal.new" && ++moves == failAt;
  };
  UpdateProgress p = Run();
  EXPECT_EQ(p.message,
            L"The update could not write its journal launcher-update.journal, so nothing was "
            L"changed.");
  EXPECT_EQ(Start().status, kUnreadableJournalStatus);
  EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe.update-old"), "old game");

  moves = 0;
  failAt = 2;
  p = Run();
  EXPECT_EQ(p.message,
            L"Every file of v1.3.0 is in place, but the update could not write its journal "
            L"launcher-update.journal. Press INSTALL UPDATE again to finish the repair.");
  EXPECT_TRUE(p.repairNeeded);
  EXPECT_TRUE(Start().repairNeeded);
  EXPECT_EQ(ReadFile(base / "out" / "game" / "velra.exe.update-old"), "old game");

  cut->failMove = nullptr;
  EXPECT_TRUE(Run().restartReady);
  EXPECT_EQ(Installed(), newTree) << test::Show(Installed());
}

// The journal of a step stopped at any change, then cut short, with a bit
// flipped, or as an older launcher wrote it (no check): the start keeps every
// moved-aside copy and says to install the update again, which ends with the
// new installation byte for byte and nothing of the update left.
TEST_F(InstallCutTest, AfterAnUnreadableJournalInstallingAgainGivesTheNewInstallation) {
  ASSERT_TRUE(Run().restartReady);
  const int first = FirstStepChange();
  const int commit = CommitChange();
  const int total = cut->changes;
  ASSERT_GT(first, 0);
  ASSERT_GT(commit, first);
  const char* damages[] = {"cut short", "a bit flipped", "unchecked"};
  test::UnflushedFiles plain;
  int cases = 0;
  for (bool lost : {false, true}) {
    for (int n = first; n < total; ++n) {
      Fresh();
      cut->stopBefore = n;
      ASSERT_TRUE(RunUntilStopped());
      if (lost) cut->LoseUnflushed();
      const fs::path path = UpdateJournalPath(base);
      if (!fs::exists(path)) continue;
      const int damage = n % 3;
      std::string text = ReadFile(path);
      if (damage == 0) text.resize(text.size() / 2);
      if (damage == 1) text[text.size() / 3] ^= 0x04;
      if (damage == 2) {
        text.replace(text.find(" 2\n"), 3, " 1\n");
        text.resize(text.rfind("check "));
      }
      WriteFile(path, text);
      const std::string where = "stopped before " + cut->StopLine() + ", journal " +
                                damages[damage] + (lost ? ", unflushed lost" : "") +
                                (n > commit ? ", after it said installed" : "");
      ++cases;
      const auto oldCopies = OldCopies();
      const StartupReport report = Start();
      EXPECT_EQ(report.status, kUnreadableJournalStatus) << where;
      EXPECT_TRUE(report.repairNeeded) << where;
      EXPECT_EQ(OldCopies(), oldCopies) << where;
      env.files = &plain;
      const UpdateProgress p = Run();
      EXPECT_TRUE(p.restartReady) << where << ": " << Narrow(p.message);
      EXPECT_EQ(Installed(), newTree) << where << "\n" << test::Show(Installed());
    }
  }
  EXPECT_GT(cases, 2 * (total - first) - 10);
}

// The repair itself stopped before each of its changes (as made, and with what
// was not flushed lost): no old copy goes while the new installation is not
// whole, nothing says the old version was restored, and the next start (and,
// when it says so, installing again) ends with the new installation.
TEST_F(InstallCutTest, ARepairStoppedAnywhereIsFinishedByTheNextStartOrInstall) {
  ASSERT_TRUE(Run().restartReady);
  const int mid = (FirstStepChange() + CommitChange()) / 2;
  Fresh();
  cut->stopBefore = mid;
  ASSERT_TRUE(RunUntilStopped());
  std::string text = ReadFile(UpdateJournalPath(base));
  text[text.size() / 2] ^= 0x01;
  WriteFile(UpdateJournalPath(base), text);
  ASSERT_TRUE(Start().repairNeeded);
  const auto oldCopies = OldCopies();
  ASSERT_FALSE(oldCopies.empty());
  // The installation as the cut and the start left it, for each case.
  test::TempDir saved;
  const auto options = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  fs::copy(base, saved.path() / "install", options);
  auto damaged = [&] {
    fs::remove_all(base);
    fs::copy(saved.path() / "install", base, options);
    cut = std::make_unique<test::CutFiles>();
    env.files = cut.get();
  };
  damaged();
  ASSERT_TRUE(Run().restartReady);
  const int total = cut->changes;
  test::UnflushedFiles plain;
  for (bool lost : {false, true}) {
    for (int m = 0; m <= total; ++m) {
      damaged();
      cut->stopBefore = m;
      EXPECT_EQ(RunUntilStopped(), m < total);
      if (lost) cut->LoseUnflushed();
      const std::string where =
          "repair stopped before " + cut->StopLine() + (lost ? ", unflushed lost" : "");
      if (!NewInstallationWhole()) {
        for (const auto& [name, bytes] : oldCopies) {
          EXPECT_EQ(Installed()[name], bytes) << where << ": " << name;
        }
      }
      const StartupReport report = Start();
      EXPECT_EQ(report.status.find(L"restored"), std::wstring::npos) << where;
      if (report.repairNeeded) {
        env.files = &plain;
        EXPECT_TRUE(Run().restartReady) << where;
      }
      EXPECT_EQ(Installed(), newTree) << where << "\n" << test::Show(Installed());
    }
  }
}

// A bit flipped anywhere in a journal of a step stopped half-way makes it
// unreadable: the start changes nothing and never says the old version was
// restored.
TEST_F(InstallCutTest, AJournalWithAnyBitFlippedIsUnreadableAndTheStartChangesNothing) {
  ASSERT_TRUE(Run().restartReady);
  const int mid = (FirstStepChange() + CommitChange()) / 2;
  auto cutMidStep = [&] {
    Fresh();
    cut->stopBefore = mid;
    ASSERT_TRUE(RunUntilStopped());
  };
  cutMidStep();
  const fs::path path = UpdateJournalPath(base);
  const std::string text = ReadFile(path);
  ASSERT_TRUE(ParseUpdateJournal(text));
  auto withoutJournal = [&] {
    auto tree = test::Tree(base);
    tree.erase("launcher-update.journal");
    return tree;
  };
  const auto stopped = withoutJournal();
  int parsed = 0;
  for (size_t bit = 0; bit < text.size() * 8; ++bit) {
    std::string flipped = text;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    if (ParseUpdateJournal(flipped) && parsed++ == 0) ADD_FAILURE() << "parses: " << flipped;
    if (bit % 9 != 0) continue;  // each byte once, with each of its bits in turn
    WriteFile(path, flipped);
    test::UnflushedFiles files;
    const UpdateRecovery recovery = FinishInterruptedUpdate(files, base);
    EXPECT_EQ(recovery.outcome, UpdateRecovery::Outcome::kRepairNeeded) << "bit " << bit;
    if (withoutJournal() != stopped) {
      ADD_FAILURE() << "bit " << bit << ": " << Narrow(recovery.message);
      cutMidStep();
    }
  }
  EXPECT_EQ(parsed, 0) << "of " << text.size() * 8 << " flips";
}

// Journals that name a protected file (in any letter case) or a file below a
// folder that is a link to outside the installation: the start refuses them
// as unreadable and changes nothing, inside or outside.
TEST_F(InstallCutTest, JournalsNamingProtectedFilesOrPathsThroughALinkChangeNothing) {
  test::TempDir outside;
  WriteFile(outside.path() / "keep.txt", "outside");
  WriteFile(base / "photos" / "p1.png", "photo");
  WriteFile(base / "photos" / "p1.png.update-old", "the photo before");
  WriteFile(base / "config" / "launcher.ini.update-old", "the settings before");
  const fs::path shared = base / "out" / "game" / "shared";
  class LinkedShared : public test::UnflushedFiles {
   public:
    fs::path link;
    bool IsLink(const fs::path& p) override { return p == link || FileOps::IsLink(p); }
  } files;
#ifdef _WIN32
  // Taken for a junction by the file layer.
  WriteFile(shared / "keep.txt", "outside");
  files.link = shared;
#else
  fs::create_directory_symlink(outside.path(), shared);
#endif
  const auto installed = Installed();
  const auto outsideTree = test::Tree(outside.path());
  using Kind = UpdateJournal::Kind;
  const struct {
    Kind kind;
    fs::path rel;
  } cases[] = {
      {Kind::Added, fs::path("userdata") / "save.dat"},
      {Kind::Added, fs::path("USERDATA") / "save.dat"},
      {Kind::Replaced, fs::path("config") / "launcher.ini"},
      {Kind::Replaced, fs::path("Config") / "launcher.ini"},
      {Kind::Replaced, fs::path("photos") / "p1.png"},
      {Kind::Folder, fs::path("photos")},
      {Kind::Added, fs::path("out") / "game" / "shared" / "keep.txt"},
      {Kind::Replaced, fs::path("out") / "game" / "shared" / "keep.txt"},
  };
  for (bool stepInstalled : {false, true}) {
    for (const auto& c : cases) {
      const std::string where = c.rel.generic_string() + (stepInstalled ? ", installed" : "");
      UpdateJournal journal;
      journal.release = L"v1.3.0";
      journal.installed = stepInstalled;
      journal.entries = {{c.kind, c.rel}};
      ASSERT_TRUE(WriteUpdateJournal(files, base, journal));
      const StartupReport report = Start(files);
      EXPECT_EQ(report.status, kUnreadableJournalStatus) << where;
      ASSERT_TRUE(RemoveUpdateJournal(files, base));
      EXPECT_EQ(Installed(), installed) << where << "\n" << test::Show(Installed());
      EXPECT_EQ(test::Tree(outside.path()), outsideTree) << where;
    }
  }
}

TEST(UpdateJournal, ReadsBackWhatItWrites) {
  UpdateJournal journal;
  journal.release = L"v2.0.0";
  journal.entries = {
      {UpdateJournal::Kind::Folder, fs::path("out") / "game" / "new folder"},
      {UpdateJournal::Kind::Added, fs::path("out") / "game" / "new folder" / "a b.dll"},
      {UpdateJournal::Kind::Replaced, fs::path(u8"Spielst\u00E4nde.txt")}};
  for (bool installed : {false, true}) {
    journal.installed = installed;
    const std::string text = FormatUpdateJournal(journal);
    EXPECT_EQ(ParseUpdateJournal(text), journal) << text;
    EXPECT_FALSE(ParseUpdateJournal(text.substr(0, text.size() - 4))) << "cut short";
  }
}

}  // namespace
}  // namespace launcher
