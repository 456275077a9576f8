#include "core/zip_directory.h"

#include <array>
#include <fstream>

namespace launcher {

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kEnd64Locator = 0x07064B50;
constexpr uint32_t kEnd64Signature = 0x06064B50;
constexpr uint32_t kEntrySignature = 0x02014B50;
constexpr size_t kEndSize = 22, kEntrySize = 46;

uint64_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

bool ReadAt(std::ifstream& in, uint64_t offset, size_t size, std::vector<uint8_t>& out) {
  out.assign(size, 0);
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  return in && static_cast<size_t>(in.gcount()) == size;
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  const auto* p = static_cast<const uint8_t*>(data);
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::optional<std::vector<ArchiveEntry>> ReadZipDirectory(const std::filesystem::path& zip) {
  std::ifstream in(zip, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  if (end < static_cast<std::streamoff>(kEndSize)) return std::nullopt;
  const uint64_t fileSize = static_cast<uint64_t>(end);
  // The end record sits in the last 22 bytes plus at most a 65,535-byte comment.
  const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndSize + 65535);
  std::vector<uint8_t> tail;
  if (!ReadAt(in, fileSize - tailSize, static_cast<size_t>(tailSize), tail)) return std::nullopt;
  std::optional<size_t> endAt;
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
    if (Le(tail, i, 4) == kEndSignature && i + kEndSize + Le(tail, i + 20, 2) == tail.size()) {
      endAt = i;
      break;
    }
  }
  if (!endAt) return std::nullopt;
  uint64_t count = Le(tail, *endAt + 10, 2);
  uint64_t dirSize = Le(tail, *endAt + 12, 4);
  uint64_t dirOffset = Le(tail, *endAt + 16, 4);
  const uint64_t endOffset = fileSize - tailSize + *endAt;
  if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
    std::vector<uint8_t> locator, end64;
    if (endOffset < 20 || !ReadAt(in, endOffset - 20, 20, locator) ||
        Le(locator, 0, 4) != kEnd64Locator) {
      return std::nullopt;
    }
    const uint64_t end64Offset = Le(locator, 8, 8);
    if (end64Offset > fileSize || !ReadAt(in, end64Offset, 56, end64) ||
        Le(end64, 0, 4) != kEnd64Signature) {
      return std::nullopt;
    }
    count = Le(end64, 32, 8);
    dirSize = Le(end64, 40, 8);
    dirOffset = Le(end64, 48, 8);
  }
  if (dirOffset > fileSize || dirSize > fileSize - dirOffset || count > dirSize / kEntrySize) {
    return std::nullopt;
  }
  std::vector<uint8_t> dir;
  if (!ReadAt(in, dirOffset, static_cast<size_t>(dirSize), dir)) return std::nullopt;
  std::vector<ArchiveEntry> entries;
  size_t at = 0;
  for (uint64_t n = 0; n < count; ++n) {
    if (dir.size() - at < kEntrySize || Le(dir, at, 4) != kEntrySignature) return std::nullopt;
    uint64_t size = Le(dir, at + 24, 4);
    const size_t nameLength = static_cast<size_t>(Le(dir, at + 28, 2));
    const size_t extraLength = static_cast<size_t>(Le(dir, at + 30, 2));
    const size_t commentLength = static_cast<size_t>(Le(dir, at + 32, 2));
    const size_t nameAt = at + kEntrySize, extraAt = nameAt + nameLength;
    const size_t next = extraAt + extraLength + commentLength;
    if (next > dir.size()) return std::nullopt;
    if (size == 0xFFFFFFFF) {
      // The zip64 field holds the unpacked size first when the entry needs it.
      bool found = false;
      for (size_t e = extraAt; e + 4 <= extraAt + extraLength;) {
        const size_t fieldSize = static_cast<size_t>(Le(dir, e + 2, 2));
        if (e + 4 + fieldSize > extraAt + extraLength) break;
        if (Le(dir, e, 2) == 0x0001 && fieldSize >= 8) {
          size = Le(dir, e + 4, 8);
          found = true;
          break;
        }
        e += 4 + fieldSize;
      }
      if (!found) return std::nullopt;
    }
    entries.push_back({std::string(reinterpret_cast<const char*>(dir.data() + nameAt), nameLength),
                       size, static_cast<uint32_t>(Le(dir, at + 16, 4))});
    at = next;
  }
  return entries;
}

}  // namespace launcher
