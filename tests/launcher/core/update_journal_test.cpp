// The update journal's text and its checks, and the undo and finish of a step
// whose entries pass a link.
#include "core/update_journal.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/cut_files.h"
#include "core/test_util.h"
#include "core/zip_directory.h"

namespace launcher {
namespace {

using test::ReadFile;
using test::WriteFile;

// A journal's text followed by the check line a launcher writes after it.
std::string Checked(const std::string& body) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Crc32(body.data(), body.size())));
  return body + "check " + hex + "\n";
}

const std::string kHead = "VELRA launcher update journal 2\nrelease v2\nstate installing\n";

TEST(UpdateJournalText, EndsInTheCrc32OfEverythingBeforeItsLastLine) {
  UpdateJournal journal;
  journal.release = L"v2.0.0";
  journal.repair = true;
  journal.entries = {{UpdateJournal::Kind::Folder, fs::path("out") / "game" / "new"},
                     {UpdateJournal::Kind::Added, fs::path("out") / "game" / "new" / "a.dll"},
                     {UpdateJournal::Kind::Replaced, "launcher.exe"}};
  const std::string body =
      "VELRA launcher update journal 2\nrelease v2.0.0\nstate repairing\nfolder out/game/new\n"
      "add out/game/new/a.dll\nreplace launcher.exe\nend\n";
  EXPECT_EQ(FormatUpdateJournal(journal), body + "check 831e034a\n");
  EXPECT_EQ(ParseUpdateJournal(body + "check 831e034a\n"), journal);
  for (const std::string& unchecked : {
           body,                          // no check line
           body + "check 831e034b\n",     // another check
           body + "check 831E034A\n",     // not as written
           body + "check 831e034a",       // the last newline cut off
           body + "check 831e034a\nx\n",  // more after it
           // What an older launcher wrote: no check, version 1.
           std::string("VELRA launcher update journal 1\nrelease v2\nstate installing\n"
                       "replace launcher.exe\nend\n"),
       }) {
    EXPECT_FALSE(ParseUpdateJournal(unchecked)) << unchecked;
  }
}

// Every name below is refused even with a check that matches: the step never
// writes it, so an undo or a finish must not touch it.
TEST(UpdateJournalText, NamesTheStepNeverWritesAreRefused) {
  for (const char* entry :
       {"replace ../outside.dll", "add /etc/passwd", "add out//game", "add C:/x", "add ./x",
        "add out/./x", "add out\\game\\x", "replace ", "remove out/x",
        // Protected folders, in any letter case or a spelling Windows folds onto them.
        "add userdata/save.dat", "replace USERDATA/save.dat", "add config/launcher.ini",
        "add Config/launcher.ini", "replace photos/p1.png", "folder userdata",
        "add save-backup/slot1.sav", "add extracted game files here/disc.bin",
        "add config./launcher.ini", "add userdata /save.dat", "add USERDA~1/save.dat",
        "add out/NUL",
        // The save backup's other generations and the guard's file.
        "add save-backup.previous/slot1.sav", "replace Save-Backup.tmp/slot1.sav",
        "folder save-backup.old", "replace launcher.lock",
        // The journal's own names and the step's copies.
        "add launcher-update.journal", "add LAUNCHER-UPDATE.JOURNAL.new",
        "replace out/game/velra.exe.update-old", "add out/game/data.bin.UPDATE-NEW",
        "folder out/x.update-new",
        // One file twice (Windows does not tell letter case apart).
        "replace out/game/a.bin\nadd OUT/game/A.bin", "add x\nadd x"}) {
    EXPECT_FALSE(ParseUpdateJournal(Checked(kHead + entry + "\nend\n"))) << entry;
  }
  // Below the top folder those names are plain names of the game's files.
  for (const char* entry : {"add out/game/config/keep.txt", "add out/game/userdata/a",
                            "add out/game/launcher-update.journal", "replace a.update-older"}) {
    EXPECT_TRUE(ParseUpdateJournal(Checked(kHead + entry + "\nend\n"))) << entry;
  }
  EXPECT_FALSE(ParseUpdateJournal(std::string(200, '\0')));
}

// A file layer that takes one real folder for a link (a junction on
// Windows), as the installation can hold one.
class OneLink : public FileOps {
 public:
  fs::path link;
  bool IsLink(const fs::path& p) override { return p == link || FileOps::IsLink(p); }
};

TEST(UpdateJournalUndo, NothingIsRemovedOrMovedThroughALink) {
  test::TempDir dir;
  const fs::path b = dir.path();
  const fs::path shared = b / "out" / "game" / "shared";
  WriteFile(shared / "keep.txt", "kept");
  WriteFile(shared / "data.bin", "theirs");
  WriteFile(shared / "data.bin.update-old", "theirs too");
  WriteFile(shared / "data.bin.update-new", "theirs as well");
  WriteFile(b / "out" / "game" / "velra.exe", "new game");
  WriteFile(b / "out" / "game" / "velra.exe.update-old", "old game");
  UpdateJournal journal;
  journal.release = L"v2";
  journal.entries = {
      {UpdateJournal::Kind::Replaced, fs::path("out") / "game" / "velra.exe"},
      {UpdateJournal::Kind::Added, fs::path("out") / "game" / "shared" / "keep.txt"},
      {UpdateJournal::Kind::Replaced, fs::path("out") / "game" / "shared" / "data.bin"}};
  OneLink files;
  files.link = shared;
  const auto linked = test::Tree(shared);

  ASSERT_TRUE(WriteUpdateJournal(files, b, journal));
  UpdateJournal read;
  EXPECT_EQ(ReadUpdateJournal(files, b, read), JournalRead::kUnreadable);

  fs::path stuck;
  EXPECT_FALSE(UndoReplaceStep(files, b, journal, &stuck));
  EXPECT_EQ(stuck, fs::path("out") / "game" / "shared" / "data.bin");
  EXPECT_EQ(test::Tree(shared), linked);
  // The entry that passes no link is undone.
  EXPECT_EQ(ReadFile(b / "out" / "game" / "velra.exe"), "old game");
  EXPECT_FALSE(fs::exists(b / "out" / "game" / "velra.exe.update-old"));

  EXPECT_FALSE(FinishReplaceStep(files, b, journal, std::nullopt, &stuck));
  EXPECT_EQ(stuck, fs::path("out") / "game" / "shared" / "keep.txt");
  EXPECT_EQ(test::Tree(shared), linked);
}

}  // namespace
}  // namespace launcher
