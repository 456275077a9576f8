/*
 * Runs child programs without a shell and unpacks archives with one of them. RunProcess spawns the
 * child, then loops until it has ended and its piped output is drained, or until the deadline
 * passes. Extract builds on it, while List calls ReadZipDirectory instead.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "core/text.h"
#include "posix/posix_services.h"

extern char** environ;

namespace launcher::posix {

int RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
               std::string* out) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipefd[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    // Close-on-exec shuts both pipe ends in the child; the copy that dup2 makes as its stdout
    // stays open.
    if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or read would never report the end of the output.
  if (out) close(pipefd[1]);
  if (rc != 0) {
    if (out) close(pipefd[0]);
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  bool exited = false;
  bool pipeOpen = out != nullptr;
  while (std::chrono::steady_clock::now() < deadline) {
    if (pipeOpen) {
      pollfd p{pipefd[0], POLLIN, 0};
      // Waiting at most 20 ms keeps the exit and deadline checks running while the child is
      // silent.
      if (poll(&p, 1, 20) > 0) {
        char buf[4096];
        ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n > 0) {
          out->append(buf, static_cast<size_t>(n));
        } else {
          pipeOpen = false;
        }
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
    // Done once the program has ended and its output has been read to the end.
    if (exited && !pipeOpen) break;
  }
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (out) close(pipefd[0]);
    return -1;
  }
  if (out) close(pipefd[0]);
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::vector<ArchiveEntry>> BsdtarExtractor::List(const fs::path& zip,
                                                               ZipFault& fault) {
  return ReadZipDirectory(zip, &fault);
}

int BsdtarExtractor::Extract(const fs::path& zip, const fs::path& targetDir) {
  int rc = RunProcess({program_, "-xf", zip.string(), "-C", targetDir.string()}, timeout_);
  // Turns -1 into 1, so a failed run is reported as a positive code.
  return rc < 0 ? 1 : rc;
}

}  // namespace launcher::posix
