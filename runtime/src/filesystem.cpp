// UTF-8 text of paths, the same on every host (Windows paths are wide inside).
#include "orun/filesystem.h"

#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orun::filesystem {

std::filesystem::path PathFromUtf8(std::string_view text) {
  const std::u8string utf8(reinterpret_cast<const char8_t*>(text.data()), text.size());
  return std::filesystem::path(utf8);
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

bool NameExists(const std::filesystem::path& path, std::error_code& error) {
  const auto status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) error.clear();
  return std::filesystem::exists(status);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& content) {
  // Only a regular file: opening a FIFO blocks until a writer comes, and a
  // folder opens and reads as empty.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  if (file.bad()) return false;
  content = std::move(buffer).str();
  return true;
}

bool SyncStream(std::FILE* stream) {
  if (std::fflush(stream) != 0) return false;
#if defined(_WIN32)
  return _commit(_fileno(stream)) == 0;
#else
  return fdatasync(fileno(stream)) == 0;
#endif
}

bool SyncFolder(const std::filesystem::path& folder) {
#if defined(_WIN32)
  (void)folder;
  return true;
#else
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
#endif
}

}  // namespace orun::filesystem
