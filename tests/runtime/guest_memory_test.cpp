// Big-endian guest memory, record views and the high-region shift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "guest_test.h"
#include "orun/memory.h"

namespace {

using velra::test::GuestTest;

class GuestMemoryTest : public GuestTest {};

TEST_F(GuestMemoryTest, LoadsAndStoresAreBigEndian) {
  put_u32(0x82000100, 0x11223344);
  EXPECT_EQ(bytes(0x82000100, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  put_u16(0x82000104, 0xA1B2);
  EXPECT_EQ(u8(0x82000104), 0xA1);
  put_u64(0x82000108, 0x0102030405060708ull);
  EXPECT_EQ(u8(0x82000108), 0x01);
  EXPECT_EQ(u8(0x8200010F), 0x08);
  EXPECT_EQ(u32(0x8200010C), 0x05060708u);
  // Unaligned access works like any other.
  put_u32(0x82000201, 0xCAFEBABE);
  EXPECT_EQ(u32(0x82000201), 0xCAFEBABEu);
}

TEST_F(GuestMemoryTest, FloatsMoveByBitPattern) {
  put_f32(0x82000300, 1.0f);
  EXPECT_EQ(u32(0x82000300), 0x3F800000u);
  // A signalling NaN keeps its payload through a load and a store.
  put_u32(0x82000304, 0x7F800001);
  const float snan = f32(0x82000304);
  put_f32(0x82000308, snan);
  EXPECT_EQ(u32(0x82000308), 0x7F800001u);
  put_f64(0x82000310, -2.5);
  EXPECT_EQ(u64(0x82000310), 0xC004000000000000ull);
}

TEST_F(GuestMemoryTest, HighRegionIsShiftedByOnePage) {
  EXPECT_EQ(guest::host_ptr(base, 0xDFFFFFFF), base + 0xDFFFFFFFull);
  EXPECT_EQ(guest::host_ptr(base, 0xE0000000), base + 0xE0000000ull + 0x1000);
  EXPECT_EQ(guest::host_ptr(base, 0xFFFFFFFF), base + 0xFFFFFFFFull + 0x1000);
  // The last guest byte is inside the reservation.
  put_u8(0xFFFFFFFF, 0x5A);
  EXPECT_EQ(base[0xFFFFFFFFull + 0x1000], 0x5A);
  // The page just below 0xE0000000 and the first shifted page do not alias.
  put_u32(0xDFFFFFFC, 0x01020304);
  put_u32(0xE0000000, 0xA0B0C0D0);
  EXPECT_EQ(u32(0xDFFFFFFC), 0x01020304u);
  EXPECT_EQ(u32(0xE0000000), 0xA0B0C0D0u);
  EXPECT_EQ(std::memcmp(base + 0xE0000000ull, "\0\0\0\0", 4), 0);
}

TEST_F(GuestMemoryTest, UntouchedMemoryReadsZeroAndResetClearsWrites) {
  EXPECT_EQ(u64(0x40001000), 0u);
  EXPECT_EQ(u32(0xA0000000), 0u);
  put_u32(0x83000000, 0xFFFFFFFF);
  memory.Reset();
  EXPECT_EQ(u32(0x83000000), 0u);
}

TEST_F(GuestMemoryTest, CommitRefusesRangesLeavingTheImage) {
  EXPECT_TRUE(memory.Commit(0xFFFFF000, 0x1000));
  EXPECT_FALSE(memory.Commit(0xFFFFF000, 0x1001));
}

struct SampleRecord {
  guest::be<uint32_t> flags;
  guest::be<int16_t> count;
  uint8_t pad[2];
  guest::be<float> weight;
  guest::be<uint64_t> ticks;
};
static_assert(sizeof(SampleRecord) == 20);
static_assert(offsetof(SampleRecord, weight) == 8);
static_assert(offsetof(SampleRecord, ticks) == 12);

TEST_F(GuestMemoryTest, RecordViewsReadAndWriteInPlace) {
  put_u32(0x83000010, 7);
  put_u16(0x83000014, 0xFFFE);
  auto& rec = guest::at<SampleRecord>(base, 0x83000010);
  EXPECT_EQ(rec.flags, 7u);
  EXPECT_EQ(rec.count, -2);
  rec.weight = 0.5f;
  rec.ticks = 0x1122334455667788ull;
  rec.flags |= 0x100;
  EXPECT_EQ(u32(0x83000018), 0x3F000000u);
  EXPECT_EQ(u64(0x8300001C), 0x1122334455667788ull);
  EXPECT_EQ(u32(0x83000010), 0x107u);

  constexpr guest::Global<guest::be<int32_t>> kCounter{0x83000040};
  kCounter(base) = -5;
  EXPECT_EQ(u32(0x83000040), 0xFFFFFFFBu);
}

}  // namespace

namespace {

TEST_F(GuestMemoryTest, ZeroClearsExactlyTheRangeAcrossPartialPages) {
  for (uint32_t a = 0x40000FF0; a < 0x40003010; a += 4) put_u32(a, 0xFFFFFFFF);
  ASSERT_TRUE(memory.Zero(0x40000FF8, 0x2010));  // partial, two whole pages, partial
  EXPECT_EQ(u32(0x40000FF4), 0xFFFFFFFFu);
  EXPECT_EQ(u64(0x40000FF8), 0u);
  EXPECT_EQ(u32(0x40002000), 0u);
  EXPECT_EQ(u32(0x40003004), 0u);
  EXPECT_EQ(u32(0x40003008), 0xFFFFFFFFu);
  // The page is usable again after it was handed back.
  put_u32(0x40001800, 7);
  EXPECT_EQ(u32(0x40001800), 7u);
  EXPECT_FALSE(memory.Zero(0xFFFFF000, 0x2000));
}

// A record or value that starts just below 4 GiB (a pointer read from damaged
// data) ends in the guard region after the image, inside the reservation, and
// never reaches guest address 0.
TEST_F(GuestMemoryTest, RecordAtTheTopOfGuestMemoryEndsInsideTheReservation) {
  const uint8_t* end_of_reservation = base + orun::Memory::kReservedBytes;
  auto& rec = guest::at<SampleRecord>(base, 0xFFFFFFF0);
  const auto* record_end = reinterpret_cast<const uint8_t*>(&rec) + sizeof(rec);
  EXPECT_LE(record_end, end_of_reservation);
  EXPECT_LE(guest::host_ptr(base, 0xFFFFFFFF) + 1 + orun::Memory::kGuardBytes, end_of_reservation);

  rec.flags = 0x01020304;
  rec.ticks = 0x1122334455667788ull;  // bytes 0xFFFFFFFC..0x100000003
  EXPECT_EQ(rec.ticks, 0x1122334455667788ull);
  EXPECT_EQ(u32(0xFFFFFFFC), 0x11223344u);
  guest::store_u64(base, 0xFFFFFFFE, 0xA1A2A3A4A5A6A7A8ull);
  EXPECT_EQ(guest::load_u64(base, 0xFFFFFFFE), 0xA1A2A3A4A5A6A7A8ull);
  EXPECT_EQ(u64(0), 0u) << "the guard is not guest address 0";
  // The guard is committed like the image and cleared by a reset.
  memory.Reset();
  EXPECT_EQ(guest::load_u64(base, 0xFFFFFFFE), 0u);
}

}  // namespace

namespace {

// Reads guest memory from the static destruction at the end of a process,
// as a guest thread that still runs then does. It is made before main, so it
// goes after anything the image made later would; it reads only once armed.
struct ReadAtExit {
  uint8_t* base = nullptr;
  uint32_t address = 0;
  ~ReadAtExit() {
    if (base && guest::load_u32(base, address) != 0x600DF00D) std::_Exit(3);
  }
};
ReadAtExit g_read_at_exit;

TEST_F(GuestMemoryTest, TheImageStaysMappedWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        put_u32(0x83000080, 0x600DF00D);
        g_read_at_exit.base = base;
        g_read_at_exit.address = 0x83000080;
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
