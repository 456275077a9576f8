// The memory-file device: blocks of guest memory named by address and size,
// opened and read through the registry's file requests like disc files.
#include "file_device_fixture.h"

namespace velra::test {
namespace {

using streaming::MemoryFileRecord;

constexpr uint32_t kBlock = 0x83E00000;
constexpr uint32_t kDest = 0x83E80000;

constexpr uint32_t record(uint32_t i) { return streaming::kMemoryFiles + 56 * i; }

class MemoryFileTest : public FileDeviceTest {
 protected:
  void SetUp() override {
    FileDeviceTest::SetUp();
    register_memory_device("ram");
    select_device("ram");
    ASSERT_TRUE(reports.empty());
  }
  // Opens a memory file through the file requests: the request, or 0.
  uint32_t open(std::string_view name, uint32_t mode = 0) {
    put_string(kName, name);
    ctx.r3 = kName;
    ctx.r4 = 0;
    ctx.r5 = mode;
    sub_829ABD90(ctx, base);
    return r32(ctx.r3);
  }
  uint32_t file_of(uint32_t request) { return u32(request + 4); }
  MemoryFileRecord& rec(uint32_t file) { return guest::at<MemoryFileRecord>(base, file); }
  int32_t call(void (*routine)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4 = 0,
               uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    routine(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

TEST_F(MemoryFileTest, AFiveThousandByteBlockReadsAsThreeUnitsPaddedWithZeros) {
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  put_bytes(kBlock, data.data(), data.size());
  put_bytes(kBlock + 5000, std::vector<uint8_t>(2000, 0xEE).data(), 2000);  // not the file's
  put_bytes(kDest, std::vector<uint8_t>(6200, 0x5A).data(), 6200);

  const uint32_t request = open("RAM:83e00000/1388");
  ASSERT_NE(request, 0u);
  const uint32_t file = file_of(request);
  EXPECT_EQ(file, record(0));
  EXPECT_EQ(text(file + 28), "83e00000/1388");
  EXPECT_EQ(rec(file).size, 5000);
  EXPECT_EQ(rec(file).units, 3);
  EXPECT_EQ(call(sub_829AB760, request), 1);  // ready at once
  EXPECT_EQ(call(sub_829AB908, request), 0);  // no 64-bit size

  EXPECT_EQ(call(sub_829AB500, request, 5, kDest), 3);
  EXPECT_EQ(bytes(kDest, 5000), data);
  EXPECT_EQ(bytes(kDest + 5000, 1144), std::vector<uint8_t>(1144, 0));
  EXPECT_EQ(u8(kDest + 6144), 0x5A);
  EXPECT_EQ(call(sub_829AB6A0, request), 1);
  EXPECT_EQ(call(sub_829AB380, request), 3);
  EXPECT_EQ(rec(file).last_bytes, 6144);
  EXPECT_EQ(call(sub_829AC948, file, 201), 6144);
  EXPECT_EQ(call(sub_829AB500, request, 1, kDest), 0);  // at the end
  EXPECT_EQ(rec(file).state, 1);

  // A second read asked while one is in progress answers 0 and moves nothing.
  call(sub_829AB440, request, 1, 0);
  rec(file).state = 2;
  EXPECT_EQ(call(sub_829AB500, request, 1, kDest), 0);
  EXPECT_EQ(call(sub_829AB380, request), 1);

  call(sub_829AB2D0, request);
  EXPECT_EQ(bytes(record(0), 56), std::vector<uint8_t>(56, 0));
  EXPECT_EQ(u64(request), 0u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(MemoryFileTest, NamesCarryAddressAndSizeWithAnySeparator) {
  struct Case {
    const char* name;
    uint32_t address, size;
  };
  const Case cases[] = {
      {"1A2b/10", 0x1A2B, 0x10},
      {"1000 10", 0x1000, 0x10},
      {"1000x0x20", 0x1000, 0x20},
      {"1000//10", 0x1000, 0},         // only one separator is skipped
      {"1000", 0x1000, 0},             // no size part
      {"FFFFFFFFF/1", 0xFFFFFFFF, 1},  // the address wraps in 32 bits
  };
  const uint32_t size_word = kDest;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_string(kName, c.name);
    put_u32(size_word, kGuard);
    EXPECT_EQ(static_cast<uint32_t>(call(sub_829AC190, kName, size_word)), c.address);
    EXPECT_EQ(u32(size_word), c.size);
    EXPECT_EQ(static_cast<uint32_t>(call(sub_829AC288, kName)), c.size);
  }
  // The digit reader stops at the first other character and says where.
  put_string(kName, "c0g");
  EXPECT_EQ(call(sub_829AC120, kName, size_word, 16), 0xC0);
  EXPECT_EQ(u32(size_word), kName + 2);
}

TEST_F(MemoryFileTest, SeeksStayWithinTheBlock) {
  const uint32_t file = file_of(open("ram:83e00000/1388"));  // 3 units
  struct Case {
    int32_t from, offset;
    uint32_t origin;
    int32_t position;
  };
  const Case cases[] = {
      {0, 2, 0, 2},  {0, 1, 2, 3},                                // past the end: clamped
      {1, -4, 0, 0}, {2, -1, 1, 1}, {1, -2, 2, 1}, {2, 1, 7, 2},  // unknown origin: unchanged
  };
  for (const Case& c : cases) {
    rec(file).position = c.from;
    EXPECT_EQ(call(sub_829AC450, file, static_cast<uint32_t>(c.offset), c.origin), c.position)
        << c.from << " " << c.offset << " " << c.origin;
    EXPECT_EQ(rec(file).position, c.position);
  }
}

TEST_F(MemoryFileTest, OpenRefusesWhatItCannotHold) {
  // A name of 19 characters fills the 20-byte field (and, being 18 or more, is
  // reported without a text); one of 20 is refused and claims no record.
  const std::string fits = "83e00000/" + std::string(10, '0');
  EXPECT_EQ(file_of(open(fits)), record(0));
  EXPECT_EQ(text(record(0) + 28), fits);
  EXPECT_EQ(reports, std::vector<uint32_t>{0});
  reports.clear();
  put_u32(record(1) + 48, kGuard);
  EXPECT_EQ(open(fits + "0"), 0u);
  EXPECT_EQ(u8(record(1)), 0);
  EXPECT_EQ(u8(record(1) + 28), 0);
  EXPECT_EQ(u32(record(1) + 48), kGuard);
  EXPECT_EQ(reports, (std::vector<uint32_t>{0, 0x82048614}));
  EXPECT_TRUE(logged("sound", "refused"));

  reports.clear();
  EXPECT_EQ(open("1000/10", 1), 0u);
  EXPECT_EQ(call(sub_829AC370, 0), 0);
  EXPECT_EQ(reports, (std::vector<uint32_t>{0x820487D8, 0x82048614, 0x820487FC}));

  // 80 records: the 81st open is refused until one is closed.
  put_string(kName, "1000/10");
  for (uint32_t i = 1; i < 80; ++i)
    EXPECT_EQ(static_cast<uint32_t>(call(sub_829AC370, kName)), record(i));
  reports.clear();
  EXPECT_EQ(call(sub_829AC370, kName), 0);
  EXPECT_EQ(reports, std::vector<uint32_t>{0x820487A8});
  call(sub_829AC9E0, record(5));
  EXPECT_EQ(u8(record(5)), 0);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_829AC370, kName)), record(5));
}

TEST_F(MemoryFileTest, ReadRefusalsAndTheCountOfZero) {
  const uint32_t file = file_of(open("83e00000/1388"));
  std::vector<uint32_t> seen_records;
  fake(kReportRoutine, [&](PPCContext& c, uint8_t*) {
    reports.push_back(r32(c.r4));
    seen_records.push_back(r32(c.r5));
  });
  EXPECT_EQ(call(sub_829AC580, 0, 1, kDest), 0);
  EXPECT_EQ(call(sub_829AC580, file, 0xFFFFFFFF, kDest), 0);
  EXPECT_EQ(call(sub_829AC580, file, 1, 0), 0);
  EXPECT_EQ(reports, (std::vector<uint32_t>{0x8204889C, 0x8204887C, 0x82048858}));
  EXPECT_EQ(seen_records, (std::vector<uint32_t>{0, file, file}));
  EXPECT_EQ(rec(file).state, 0);
  EXPECT_EQ(call(sub_829AC580, file, 0, kDest), 0);
  EXPECT_EQ(rec(file).state, 1);
  EXPECT_EQ(rec(file).position, 0);
}

TEST_F(MemoryFileTest, BlocksWhoseUnitsWrapNegativeReadNothing) {
  // 0x7FFFFFFF bytes: the rounding up overflows 32 bits and gives a negative
  // count of units; a read must neither copy nor clear anything.
  const uint32_t file = file_of(open("83e00000/7FFFFFFF"));
  EXPECT_LT(rec(file).units, 0);
  put_u32(kDest, kGuard);
  EXPECT_EQ(call(sub_829AC580, file, 5, kDest), 0);
  EXPECT_EQ(u32(kDest), kGuard);
  EXPECT_EQ(rec(file).state, 1);
  EXPECT_EQ(rec(file).last_units, 0);
  // Units whose bytes pass 31 bits, or a destination that runs past the end of
  // guest memory, are refused the same way.
  const uint32_t other = file_of(open("83e00000/1388"));
  rec(other).unit = 0x40000000;
  EXPECT_EQ(call(sub_829AC580, other, 3, kDest), 0);
  EXPECT_EQ(u32(kDest), kGuard);
  rec(other).unit = 2048;
  EXPECT_EQ(call(sub_829AC580, other, 1, 0xFFFFFC00), 0);
  EXPECT_EQ(rec(other).state, 1);
  EXPECT_EQ(rec(other).position, 0);
}

TEST_F(MemoryFileTest, UnitSizeChangesRescaleTheRecord) {
  const uint32_t file = file_of(open("83e00000/1388"));
  EXPECT_EQ(call(sub_829AC580, file, 1, kDest), 1);
  call(sub_829AC870, file, 512);
  EXPECT_EQ(call(sub_829AC810, file), 512);
  EXPECT_EQ(rec(file).units, 10);    // (5000 + 511) / 512
  EXPECT_EQ(rec(file).position, 4);  // 2048 bytes in
  EXPECT_EQ(rec(file).last_bytes, 512);
  EXPECT_EQ(call(sub_829AC580, file, 100, kDest), 6);
  EXPECT_EQ(call(sub_829AC8E8, file), 3072);
  call(sub_829AC870, file, 0);
  EXPECT_EQ(rec(file).units, 0);
  EXPECT_EQ(rec(file).position, 0);
}

TEST_F(MemoryFileTest, ControlCodes) {
  const uint32_t file = file_of(open("83e00000/1388"));
  call(sub_829AC580, file, 1, kDest);
  struct Case {
    uint32_t code;
    int32_t answer;
  };
  for (const Case& c : {Case{201, 2048}, Case{203, 5000}, Case{205, 5000}, Case{600, 1},
                        Case{100, 0}, Case{301, 0}, Case{302, 0}, Case{501, 0}}) {
    EXPECT_EQ(call(sub_829AC948, file, c.code), c.answer) << c.code;
    EXPECT_EQ(call(sub_829AC948, 0, c.code), 0) << c.code;
  }
  // Cancel returns the file to idle.
  call(sub_829AC730, file);
  EXPECT_EQ(call(sub_829AC7A8, file), 0);
  // Null records are reported; those with a result answer 0.
  for (auto routine : {sub_829AC7A8, sub_829AC8E8, sub_829AC810, sub_829AC520, sub_829AC450}) {
    EXPECT_EQ(call(routine, 0), 0);
  }
  call(sub_829AC730, 0);
  call(sub_829AC870, 0, 512);
  EXPECT_EQ(reports, (std::vector<uint32_t>{0x820488B8, 0x820488B8, 0x820488D0, 0x8204883C,
                                            0x82048820, 0x820488B8, 0x820488E8}));
}

}  // namespace
}  // namespace velra::test
