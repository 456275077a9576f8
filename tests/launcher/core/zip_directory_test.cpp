// The zip reader on zip bytes built here: what it takes from the central
// directory, zip64 fields, and the check that the file starts with the
// entries its directory lists.
#include "core/zip_directory.h"

#include <gtest/gtest.h>

#include <tuple>

#include "core/test_util.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void PutAt(std::string& out, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// One entry as the builder writes it. The reader unpacks nothing, so data is
// any bytes and the declared size and CRC need not belong to it.
struct Entry {
  std::string name;
  std::string data;  // the packed bytes after the local header
  uint32_t size = 0;
  uint32_t crc = 0;
  std::string extra;         // extra field of the directory record
  std::string comment;       // comment of the directory record
  bool zip64Offset = false;  // the record's offset is 0xFFFFFFFF and sits in extra
  bool zip64Sizes = false;   // the record's sizes are 0xFFFFFFFF and sit in extra
};

struct Zip {
  std::string bytes;
  std::vector<size_t> local;    // where each local header starts
  std::vector<size_t> records;  // where each directory record starts
  size_t directory = 0;
};

// A zip field of the given id.
std::string ExtraField(uint16_t id, const std::string& body) {
  std::string out;
  Put(out, id, 2);
  Put(out, body.size(), 2);
  return out + body;
}

std::string Le64s(std::initializer_list<uint64_t> values) {
  std::string out;
  for (uint64_t v : values) Put(out, v, 8);
  return out;
}

// Local headers in order after prefix, the directory, optionally the zip64
// end record and locator, and the end record with its comment.
Zip Build(const std::vector<Entry>& entries, const std::string& prefix = "",
          const std::string& comment = "", bool zip64End = false) {
  Zip zip;
  zip.bytes = prefix;
  for (const auto& e : entries) {
    zip.local.push_back(zip.bytes.size());
    Put(zip.bytes, 0x04034B50, 4);
    Put(zip.bytes, 20, 2);  // version needed
    Put(zip.bytes, 0, 2);   // flags
    Put(zip.bytes, 8, 2);   // deflate
    Put(zip.bytes, 0, 4);   // time and date
    Put(zip.bytes, e.crc, 4);
    Put(zip.bytes, e.data.size(), 4);
    Put(zip.bytes, e.size, 4);
    Put(zip.bytes, e.name.size(), 2);
    Put(zip.bytes, 0, 2);
    zip.bytes += e.name + e.data;
  }
  zip.directory = zip.bytes.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    zip.records.push_back(zip.bytes.size());
    Put(zip.bytes, 0x02014B50, 4);
    Put(zip.bytes, 20, 2);  // made by
    Put(zip.bytes, 20, 2);  // version needed
    Put(zip.bytes, 0, 2);   // flags
    Put(zip.bytes, 8, 2);   // deflate
    Put(zip.bytes, 0, 4);   // time and date
    Put(zip.bytes, e.crc, 4);
    Put(zip.bytes, e.zip64Sizes ? 0xFFFFFFFF : e.data.size(), 4);
    Put(zip.bytes, e.zip64Sizes ? 0xFFFFFFFF : e.size, 4);
    Put(zip.bytes, e.name.size(), 2);
    Put(zip.bytes, e.extra.size(), 2);
    Put(zip.bytes, e.comment.size(), 2);
    Put(zip.bytes, 0, 2);  // disk
    Put(zip.bytes, 0, 2);  // internal attributes
    Put(zip.bytes, 0, 4);  // external attributes
    Put(zip.bytes, e.zip64Offset ? 0xFFFFFFFF : zip.local[i], 4);
    zip.bytes += e.name + e.extra + e.comment;
  }
  const size_t directorySize = zip.bytes.size() - zip.directory;
  if (zip64End) {
    const size_t end64 = zip.bytes.size();
    Put(zip.bytes, 0x06064B50, 4);
    Put(zip.bytes, 44, 8);  // size of the rest of the record
    Put(zip.bytes, 45, 2);
    Put(zip.bytes, 45, 2);
    Put(zip.bytes, 0, 4);
    Put(zip.bytes, 0, 4);
    Put(zip.bytes, entries.size(), 8);
    Put(zip.bytes, entries.size(), 8);
    Put(zip.bytes, directorySize, 8);
    Put(zip.bytes, zip.directory, 8);
    Put(zip.bytes, 0x07064B50, 4);
    Put(zip.bytes, 0, 4);
    Put(zip.bytes, end64, 8);
    Put(zip.bytes, 1, 4);
  }
  Put(zip.bytes, 0x06054B50, 4);
  Put(zip.bytes, 0, 4);  // disks
  Put(zip.bytes, zip64End ? 0xFFFF : entries.size(), 2);
  Put(zip.bytes, zip64End ? 0xFFFF : entries.size(), 2);
  Put(zip.bytes, zip64End ? 0xFFFFFFFF : directorySize, 4);
  Put(zip.bytes, zip64End ? 0xFFFFFFFF : zip.directory, 4);
  Put(zip.bytes, comment.size(), 2);
  zip.bytes += comment;
  return zip;
}

using Listed = std::vector<std::tuple<std::string, uint64_t, uint32_t>>;

std::optional<Listed> Read(const std::string& bytes, ZipFault* fault = nullptr) {
  TempDir dir;
  WriteFile(dir.path() / "r.zip", bytes);
  auto entries = ReadZipDirectory(dir.path() / "r.zip", fault);
  if (!entries) return std::nullopt;
  Listed out;
  for (const auto& e : *entries) out.emplace_back(e.name, e.size, e.crc);
  return out;
}

std::vector<Entry> Release() {
  return {{"top/", "", 0, 0},
          {"top/out/game/velra.exe", "packed", 70000, 0x1234ABCD},
          {"top/readme.txt", "xy", 2, Crc32("xy", 2)}};
}

TEST(ZipDirectory, NamesSizesAndCrcsComeFromTheDirectoryRecords) {
  std::vector<Entry> entries = Release();
  // Fields around the name: an extra field and a comment of other lengths.
  entries[1].extra = ExtraField(0x5455, "\x01\x02\x03\x04\x05");
  entries[1].comment = "the game";
  // The archive comment holds an end record signature of its own.
  const Zip zip = Build(entries, "", std::string("PK\x05\x06 not the end"));
  ZipFault fault = ZipFault::kUnreadable;
  EXPECT_EQ(Read(zip.bytes, &fault), (Listed{{"top/", 0, 0},
                                             {"top/out/game/velra.exe", 70000, 0x1234ABCD},
                                             {"top/readme.txt", 2, Crc32("xy", 2)}}));
  EXPECT_EQ(fault, ZipFault::kNone);
}

TEST(ZipDirectory, Zip64SizesOffsetsAndEndRecordAreRead) {
  std::vector<Entry> entries = Release();
  // Sizes in the zip64 field after another field: unpacked size first, then
  // the packed size.
  entries[1].zip64Sizes = true;
  entries[1].extra = ExtraField(0x000A, "abcd") + ExtraField(0x0001, Le64s({0x123456789, 6}));
  // Only the offset in the zip64 field: it is its first value. The local
  // headers' places do not depend on the directory.
  entries[2].zip64Offset = true;
  entries[2].extra = ExtraField(0x0001, Le64s({Build(entries).local[2]}));
  const std::string bytes = Build(entries, "", "", /*zip64End=*/true).bytes;
  EXPECT_EQ(Read(bytes), (Listed{{"top/", 0, 0},
                                 {"top/out/game/velra.exe", 0x123456789, 0x1234ABCD},
                                 {"top/readme.txt", 2, Crc32("xy", 2)}}));
}

// The unpacker takes what the file starts with, not what the directory says:
// only a file whose entries are where the directory says is taken.
TEST(ZipDirectory, AFileThatDoesNotStartWithItsEntriesIsRefused) {
  const Zip zip = Build(Release());
  // A tar of the same file with the zip's directory appended.
  std::string tar(1024, '\0');
  tar.replace(0, 22, "top/out/game/velra.exe");
  tar.replace(512, 6, "packed");
  std::string appended = tar + zip.bytes.substr(zip.directory);
  PutAt(appended, appended.size() - 6, tar.size(), 4);  // the directory's offset
  // Bytes before the first entry, the directory's offsets moved with them.
  const Zip prefixed = Build(Release(), "MZ stub of 16 b.");
  auto patched = [&](size_t at, uint64_t value, int size) {
    std::string bytes = zip.bytes;
    PutAt(bytes, at, value, size);
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a tar with the zip directory appended", appended},
      {"bytes before the first entry", prefixed.bytes},
      {"a record one byte past its local header",
       patched(zip.records[2] + 42, zip.local[2] + 1, 4)},
      {"a record pointing at the directory", patched(zip.records[2] + 42, zip.directory, 4)},
      {"a record pointing past the end", patched(zip.records[2] + 42, 0x7FFFFFFF, 4)},
      {"a local header with another name", patched(zip.local[2] + 30 + 4, 'X', 1)},
      {"a local header with a longer name", patched(zip.local[2] + 26, 15, 2)},
      {"no entries", Build({}).bytes},
  };
  for (const auto& c : cases) {
    ZipFault fault = ZipFault::kNone;
    EXPECT_FALSE(Read(c.bytes, &fault)) << c.name;
    EXPECT_EQ(fault, ZipFault::kLocalHeaders) << c.name;
  }
}

TEST(ZipDirectory, FilesWithoutAWellFormedDirectoryAreRefused) {
  const Zip zip = Build(Release());
  std::string tooMany = zip.bytes;
  PutAt(tooMany, tooMany.size() - 12, 4, 2);  // four entries in a directory of three
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text", "not a zip at all, not even close to one"},
      {"cut short by one byte", zip.bytes.substr(0, zip.bytes.size() - 1)},
      {"more entries than records", tooMany},
  };
  for (const auto& c : cases) {
    ZipFault fault = ZipFault::kNone;
    EXPECT_FALSE(Read(c.bytes, &fault)) << c.name;
    EXPECT_EQ(fault, ZipFault::kNoDirectory) << c.name;
  }
  TempDir dir;
  ZipFault fault = ZipFault::kNone;
  EXPECT_FALSE(ReadZipDirectory(dir.path() / "missing.zip", &fault));
  EXPECT_EQ(fault, ZipFault::kUnreadable);
}

}  // namespace
}  // namespace launcher
