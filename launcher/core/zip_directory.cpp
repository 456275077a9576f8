#include "core/zip_directory.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace launcher {

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kEnd64Locator = 0x07064B50;
constexpr uint32_t kEnd64Signature = 0x06064B50;
constexpr uint32_t kEntrySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr size_t kEndSize = 22, kEntrySize = 46, kLocalSize = 30;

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

namespace {

// The directory entries of a zip, read from its end record; local header
// offsets beside them. Sets fault on failure.
struct DirectoryEntry {
  ArchiveEntry entry;
  uint64_t localHeader = 0;  // offset of the entry's local header
};

std::optional<std::vector<DirectoryEntry>> ReadDirectory(std::ifstream& in, uint64_t fileSize,
                                                         uint64_t& dirOffset, ZipFault& fault) {
  fault = ZipFault::kNoDirectory;
  if (fileSize < kEndSize) return std::nullopt;
  // The end record sits in the last 22 bytes plus at most a 65,535-byte comment.
  const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndSize + 65535);
  std::vector<uint8_t> tail;
  if (!ReadAt(in, fileSize - tailSize, static_cast<size_t>(tailSize), tail)) {
    fault = ZipFault::kUnreadable;
    return std::nullopt;
  }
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
  dirOffset = Le(tail, *endAt + 16, 4);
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
  std::vector<DirectoryEntry> entries;
  size_t at = 0;
  for (uint64_t n = 0; n < count; ++n) {
    if (dir.size() - at < kEntrySize || Le(dir, at, 4) != kEntrySignature) return std::nullopt;
    uint64_t packed = Le(dir, at + 20, 4);
    uint64_t size = Le(dir, at + 24, 4);
    uint64_t localHeader = Le(dir, at + 42, 4);
    const size_t nameLength = static_cast<size_t>(Le(dir, at + 28, 2));
    const size_t extraLength = static_cast<size_t>(Le(dir, at + 30, 2));
    const size_t commentLength = static_cast<size_t>(Le(dir, at + 32, 2));
    const size_t nameAt = at + kEntrySize, extraAt = nameAt + nameLength;
    const size_t next = extraAt + extraLength + commentLength;
    if (next > dir.size()) return std::nullopt;
    if (size == 0xFFFFFFFF || packed == 0xFFFFFFFF || localHeader == 0xFFFFFFFF) {
      // The zip64 field holds, in this order, the unpacked size, the packed
      // size and the local header offset, each only when the record needs it.
      std::optional<size_t> field;
      size_t fieldSize = 0;
      for (size_t e = extraAt; e + 4 <= extraAt + extraLength;) {
        const size_t length = static_cast<size_t>(Le(dir, e + 2, 2));
        if (e + 4 + length > extraAt + extraLength) break;
        if (Le(dir, e, 2) == 0x0001) {
          field = e + 4;
          fieldSize = length;
          break;
        }
        e += 4 + length;
      }
      if (!field) return std::nullopt;
      size_t taken = 0;
      for (uint64_t* value : {&size, &packed, &localHeader}) {
        if (*value != 0xFFFFFFFF) continue;
        if (fieldSize - taken < 8) return std::nullopt;
        *value = Le(dir, *field + taken, 8);
        taken += 8;
      }
    }
    entries.push_back({{std::string(reinterpret_cast<const char*>(dir.data() + nameAt), nameLength),
                        size, static_cast<uint32_t>(Le(dir, at + 16, 4))},
                       localHeader});
    at = next;
  }
  fault = ZipFault::kNone;
  return entries;
}

// True when every entry's local header lies before the directory where its
// record says, with the record's name, and the first one starts the file.
bool LocalHeadersMatch(std::ifstream& in, const std::vector<DirectoryEntry>& entries,
                       uint64_t dirOffset) {
  if (entries.empty() || entries.front().localHeader != 0) return false;
  std::vector<uint8_t> header, name;
  for (const auto& e : entries) {
    if (e.localHeader > dirOffset || dirOffset - e.localHeader < kLocalSize) return false;
    if (!ReadAt(in, e.localHeader, kLocalSize, header) || Le(header, 0, 4) != kLocalSignature) {
      return false;
    }
    const size_t nameLength = static_cast<size_t>(Le(header, 26, 2));
    if (nameLength != e.entry.name.size() || nameLength > dirOffset - e.localHeader - kLocalSize ||
        !ReadAt(in, e.localHeader + kLocalSize, nameLength, name) ||
        !std::equal(name.begin(), name.end(), e.entry.name.begin(), e.entry.name.end(),
                    [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<ArchiveEntry>> ReadZipDirectory(const std::filesystem::path& zip,
                                                          ZipFault* fault) {
  ZipFault found = ZipFault::kUnreadable;
  auto refuse = [&]() -> std::optional<std::vector<ArchiveEntry>> {
    if (fault) *fault = found;
    return std::nullopt;
  };
  std::ifstream in(zip, std::ios::binary);
  if (!in) return refuse();
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  if (end < 0) return refuse();
  uint64_t dirOffset = 0;
  auto entries = ReadDirectory(in, static_cast<uint64_t>(end), dirOffset, found);
  if (!entries) return refuse();
  // The unpacker does not read the directory: it takes what the file starts
  // with. Only a file whose entries are where the directory says is the
  // archive that was checked.
  if (!LocalHeadersMatch(in, *entries, dirOffset)) {
    found = ZipFault::kLocalHeaders;
    return refuse();
  }
  if (fault) *fault = ZipFault::kNone;
  std::vector<ArchiveEntry> out;
  out.reserve(entries->size());
  for (auto& e : *entries) out.push_back(std::move(e.entry));
  return out;
}

std::wstring ZipFaultMessage(ZipFault fault) {
  switch (fault) {
    case ZipFault::kUnreadable: return L"The download could not be read, so nothing was changed.";
    case ZipFault::kNoDirectory:
      return L"The download is not a zip archive, so nothing was changed.";
    case ZipFault::kLocalHeaders:
      return L"The download is not a well-formed zip archive (its entries do not match its "
             L"directory), so nothing was changed.";
    case ZipFault::kNone: break;
  }
  return L"The update could not be unpacked, so nothing was changed.";
}

}  // namespace launcher
