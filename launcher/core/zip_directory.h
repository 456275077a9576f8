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

// Why ReadZipDirectory took no entries from a file.
enum class ZipFault {
  kNone,
  kUnreadable,   // the file cannot be opened or read
  kNoDirectory,  // no well-formed end record and central directory
  // The file does not start with the zip entries that its directory lists:
  // the first entry's local header is not at offset 0, or an entry's local
  // header is not where its directory record says or holds another name (a
  // tar with a zip directory appended, which an unpacker takes as the tar).
  // An archive without entries is refused the same way.
  kLocalHeaders,
};

// The entries of the zip file's central directory (zip64 sizes and offsets
// included), each checked against its local header; nullopt, and *fault set
// when fault is given, when the file cannot be read, holds no well-formed
// directory or does not start with the entries its directory lists.
std::optional<std::vector<ArchiveEntry>> ReadZipDirectory(const std::filesystem::path& zip,
                                                          ZipFault* fault = nullptr);

// What the install shows when an archive is refused for fault.
std::wstring ZipFaultMessage(ZipFault fault);

}  // namespace launcher
