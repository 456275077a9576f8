// A file-operations layer for the tests that stops a job before its Nth change
// on the disk, as the launcher ended or the machine switched off there would,
// and that can make the disk hold only what had been flushed by then. A copy
// or a new file is two changes: after the first its name holds half of its
// bytes, as a write cut short leaves it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_ops.h"
#include "core/test_util.h"

namespace launcher::test {

// Thrown at the stop. Not a standard exception: nothing in a job catches it.
struct Cut {};

class CutFiles : public FileOps {
 public:
  int stopBefore = -1;           // the change (counted from 0) before which Cut is thrown
  int changes = 0;               // the changes made so far
  std::vector<std::string> log;  // one line per change, for the messages of the tests
  // A copy or a rename for which these answer true fails; a failing copy
  // leaves half of the bytes behind, as a device that is full does.
  std::function<bool(const fs::path&from, const fs::path&to)> failCopy, failMove;
  // Called before each change (with its index), before the stop: what
  // another launcher does meanwhile runs there.
  std::function<void(int change)> beforeChange;

  bool CreateDirectories(const fs::path& p) override;
  bool RemoveAll(const fs::path& p) override;
  bool CopyFile(const fs::path& from, const fs::path& to) override;
  bool MoveReplace(const fs::path& from, const fs::path& to) override;
  bool DeleteFile(const fs::path& p) override;
  bool WriteNewFile(const fs::path& p, std::string_view bytes) override;
  // Only recorded: the model of the disk stands for the device.
  bool FlushFile(const fs::path& p) override;
  bool FlushFolder(const fs::path& dir) override;

  // Data that a program put into p without flushing it (a plain stream).
  void Unflushed(const fs::path& p);
  // Makes the disk hold what a power cut now would leave: data written since
  // its file was last flushed reads as zeros, then the names created, renamed
  // or removed since their folder was last flushed are undone, newest first.
  void LoseUnflushed();
  // The line of the change before which the job was stopped.
  std::string StopLine() const;

 private:
  struct Pending {
    std::set<std::string> folders;  // each must be flushed for the change to be on the disk
    std::function<void()> undo;
  };
  void Change(const std::string& what);
  // A change of names in the folders of the paths, undone by undo.
  void AddPending(std::initializer_list<fs::path> paths, std::function<void()> undo);
  // A copy of p as the disk holds it (unflushed data as zeros), for an undo.
  fs::path Stash(const fs::path& p);
  void DropUnder(const fs::path& p);
  void MoveUnder(const fs::path& from, const fs::path& to);
  // Writes bytes to p, the first change of a copy or a new file: half of them,
  // then (the second change) all.
  bool WriteInTwo(const fs::path& p, const std::string& bytes, const std::string& what,
                  const std::function<bool()>& finish);

  std::set<std::string> unflushed_;  // files whose data is not on the disk
  std::vector<Pending> pending_;
  std::string stopLine_;
  TempDir stash_;
  int stashed_ = 0;
};

// The real file operations, with the flushes that a test does not need to
// reach the device (nothing is cut while they run).
class UnflushedFiles : public FileOps {
 public:
  bool FlushFile(const fs::path&) override { return true; }
  bool FlushFolder(const fs::path&) override { return true; }
};

// Every entry below root as "relative/name" -> its bytes ("<folder>" for a
// folder, "<link>" for a link), leaving out the top-level names in skip.
std::map<std::string, std::string> Tree(const fs::path& root,
                                        const std::set<std::string>& skip = {});
std::string Show(const std::map<std::string, std::string>& tree);

}  // namespace launcher::test
