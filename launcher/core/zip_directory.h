// The central directory of a zip archive: the names and unpacked sizes that
// the archive declares for its entries, read without unpacking anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

struct ArchiveEntry {
  std::string name;   // as stored, "/" separated; folders end in "/"
  uint64_t size = 0;  // unpacked size the directory declares
  uint32_t crc = 0;   // CRC-32 of the unpacked data the directory declares
};

// The zip CRC-32 (reflected polynomial 0xEDB88320) of data, continuing from crc.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// The entries of the zip file's central directory (zip64 sizes included);
// nullopt when the file cannot be read or holds no well-formed directory.
std::optional<std::vector<ArchiveEntry>> ReadZipDirectory(const std::filesystem::path& zip);

}  // namespace launcher
