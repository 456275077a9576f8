// The file layer's promise: each change is on the disk when it answers. The
// layer under test is the real one; CutFiles only watches the flushes it asks
// for, then makes the disk hold what a power cut would leave.
#include "core/file_ops.h"

#include <gtest/gtest.h>

#include "core/cut_files.h"

namespace launcher {
namespace {

using test::WriteFile;

TEST(FileOps, EveryChangeIsOnTheDiskWhenItAnswers) {
  using Tree = std::map<std::string, std::string>;
  const Tree before = {{"a.txt", "a bytes"}, {"sub", "<folder>"}, {"sub/b.txt", "b bytes"}};
  auto with = [&](Tree changes, std::initializer_list<const char*> gone = {}) {
    Tree tree = before;
    for (const char* name : gone) tree.erase(name);
    for (auto& [name, bytes] : changes) tree[name] = bytes;
    return tree;
  };
  const struct {
    const char* name;
    std::function<bool(test::CutFiles&, const fs::path&)> change;
    Tree after;
  } cases[] = {
      {"new folders", [](auto& f, auto& d) { return f.CreateDirectories(d / "x" / "y"); },
       with({{"x", "<folder>"}, {"x/y", "<folder>"}})},
      {"copy", [](auto& f, auto& d) { return f.CopyFile(d / "a.txt", d / "sub" / "c.txt"); },
       with({{"sub/c.txt", "a bytes"}})},
      {"new file", [](auto& f, auto& d) { return f.WriteNewFile(d / "n.txt", "new bytes"); },
       with({{"n.txt", "new bytes"}})},
      {"new file in place of one",
       [](auto& f, auto& d) { return f.WriteNewFile(d / "a.txt", "replaced"); },
       with({{"a.txt", "replaced"}})},
      {"whole file in place of one",
       [](auto& f, auto& d) { return WriteFileWhole(f, d / "a.txt", "whole"); },
       with({{"a.txt", "whole"}})},
      // The file renamed was written by a stream that did not flush it.
      {"rename over a file",
       [](auto& f, auto& d) {
         f.Unflushed(d / "sub" / "b.txt");
         return f.MoveReplace(d / "sub" / "b.txt", d / "a.txt");
       },
       with({{"a.txt", "b bytes"}}, {"sub/b.txt"})},
      {"rename of a folder", [](auto& f, auto& d) { return f.MoveReplace(d / "sub", d / "moved"); },
       with({{"moved", "<folder>"}, {"moved/b.txt", "b bytes"}}, {"sub", "sub/b.txt"})},
      {"delete", [](auto& f, auto& d) { return f.DeleteFile(d / "a.txt"); }, with({}, {"a.txt"})},
      {"remove a tree", [](auto& f, auto& d) { return f.RemoveAll(d / "sub"); },
       with({}, {"sub", "sub/b.txt"})},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const fs::path d = dir.path() / "d";
    WriteFile(d / "a.txt", "a bytes");
    WriteFile(d / "sub" / "b.txt", "b bytes");
    test::CutFiles files;
    ASSERT_TRUE(c.change(files, d)) << c.name;
    files.LoseUnflushed();
    EXPECT_EQ(test::Tree(d), c.after) << c.name << "\n" << test::Show(test::Tree(d));
  }
}

// A name left where a new file is written is replaced, never written through.
TEST(FileOps, ANewFileReplacesWhatHasItsName) {
  test::TempDir dir;
  WriteFile(dir.path() / "outside.txt", "outside");
  WriteFile(dir.path() / "stale.new", "stale and longer than the new bytes");
  EXPECT_TRUE(StdFileOps().WriteNewFile(dir.path() / "stale.new", "fresh"));
  EXPECT_EQ(test::ReadFile(dir.path() / "stale.new"), "fresh");
#ifndef _WIN32
  fs::create_symlink(dir.path() / "outside.txt", dir.path() / "link.new");
  EXPECT_TRUE(StdFileOps().WriteNewFile(dir.path() / "link.new", "fresh"));
  EXPECT_FALSE(fs::is_symlink(dir.path() / "link.new"));
  EXPECT_EQ(test::ReadFile(dir.path() / "outside.txt"), "outside");
#endif
  // A folder of that name that holds something stays, and the write fails.
  WriteFile(dir.path() / "busy.new" / "x", "x");
  EXPECT_FALSE(StdFileOps().WriteNewFile(dir.path() / "busy.new", "fresh"));
  EXPECT_FALSE(WriteFileWhole(StdFileOps(), dir.path() / "busy", "fresh"));
  EXPECT_EQ(test::ReadFile(dir.path() / "busy.new" / "x"), "x");
  EXPECT_FALSE(fs::exists(dir.path() / "busy"));
}

}  // namespace
}  // namespace launcher
