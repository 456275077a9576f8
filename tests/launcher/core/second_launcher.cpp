/*
 * Runs a second launcher as a child process and talks to it over two pipes, one into its input and
 * one out of its output. Spawn sets up both, reports and lines are then read in turn with the go
 * words sent, and Wait collects the exit code. The process id and both descriptors use -1 for
 * nothing to end or close. A separate function turns a folder tree into one string, so two moments
 * can be compared.
 */
#include "core/second_launcher.h"

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace launcher::test {

namespace {

std::wstring FromUtf8(const std::string& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of bytes that follow, and 0x3F >> extra keeps its payload
    // bits. C3 A9 gives extra 1 and code 3, then 3 << 6 | 0x29 = 0xE9.
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(static_cast<wchar_t>(code));
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

SecondLauncher::~SecondLauncher() {
  // The kill comes first, so Wait cannot block on a child that still waits for a Go.
  if (pid_ > 0) {
    Kill();
    Wait();
  }
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
}

bool SecondLauncher::Spawn(const std::vector<std::string>& args) {
  int in[2], out[2];
  // Both pipes close on exec, while the dup2 copies on 0 and 1 stay open in the child.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> all = {LAUNCHER_SECOND_START};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While the parent held this write end, ReadLine would not see the end of the output when the
  // child exits.
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (error != 0) pid_ = -1;
  return error == 0;
}

std::string SecondLauncher::ReadLine() {
  // A launcher that hangs ends the line after a bound (far above what any
  // part takes), not the test run.
  size_t end;
  // Buffered lines are served first, even after the pipe has closed.
  while ((end = pending_.find('\n')) == std::string::npos && fromChild_ >= 0) {
    pollfd ready{fromChild_, POLLIN, 0};
    char buffer[4096];
    const ssize_t n = poll(&ready, 1, 20000) == 1 ? read(fromChild_, buffer, sizeof buffer) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fromChild_);
      fromChild_ = -1;
    } else {
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }
  if (end == std::string::npos) end = pending_.size();
  std::string line = pending_.substr(0, end);
  pending_.erase(0, std::min(pending_.size(), end + 1));
  return line;
}

bool SecondLauncher::ReadReport(StartupReport& report) {
  report = {};
  for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) {
    if (line == "end") return true;
    const std::string word = line.substr(0, line.find(' '));
    // The min covers a word without text: for "log" it gives 3, as substr throws on a start past
    // the end.
    const std::wstring text = FromUtf8(line.substr(std::min(line.size(), word.size() + 1)));
    if (word == "status") report.status = text;
    if (word == "error") report.statusIsError = text == L"1";
    if (word == "log") report.logLines.push_back(text);
  }
  return false;
}

void SecondLauncher::Go() {
  if (toChild_ >= 0 && write(toChild_, "go\n", 3) != 3) {
    close(toChild_);
    toChild_ = -1;
  }
}

void SecondLauncher::Kill() {
  // An id of -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, SIGKILL);
}

std::string Fingerprint(const fs::path& root) {
  std::string out;
  auto add = [&](const fs::path& p) {
    // lstat describes a link itself, not its target.
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) return;
    out += p.native() + ' ' + std::to_string(st.st_mode) + ' ' + std::to_string(st.st_size) + ' ' +
           std::to_string(st.st_ino) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ' ' + std::to_string(st.st_ctim.tv_sec) + '.' +
           std::to_string(st.st_ctim.tv_nsec) + '\n';
  };
  add(root);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    add(it->path());
  }
  return out;
}

int SecondLauncher::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Forgetting the reaped id keeps the destructor from killing a process that reuses it.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace launcher::test

#endif
