// The guest C runtime's block memory routines on big-endian guest memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crt_test.h"
#include "orun/memory.h"

namespace {

using velra::test::CrtTest;

class PlatformMemoryTest : public CrtTest {};

TEST_F(PlatformMemoryTest, FillAndCopyReturnTheDestination) {
  ctx.r3 = 0x83000000;
  ctx.r4 = 0xAB;
  ctx.r5 = 5;
  sub_829F0480(ctx, base);
  EXPECT_EQ(ctx.r3, 0x83000000u);
  EXPECT_EQ(bytes(0x83000000, 6), (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0}));

  ctx.r3 = 0x83000100;
  ctx.r4 = 0x83000000;
  ctx.r5 = 3;
  sub_829EFE60(ctx, base);
  EXPECT_EQ(ctx.r3, 0x83000100u);
  EXPECT_EQ(bytes(0x83000100, 4), (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0}));
}

TEST_F(PlatformMemoryTest, RangesAcrossTheHighRegionLineAreSplit) {
  // 8 bytes that straddle 0xE0000000 land on both sides of the shifted page.
  ctx.r3 = 0xDFFFFFFC;
  ctx.r4 = 0x5A;
  ctx.r5 = 8;
  sub_82782250(ctx, base);
  EXPECT_EQ(u32(0xDFFFFFFC), 0x5A5A5A5Au);
  EXPECT_EQ(u32(0xE0000000), 0x5A5A5A5Au);
  EXPECT_EQ(base[0xE0000000ull], 0);  // the gap page stays untouched

  put_u32(0x83000000, 0x01020304);
  put_u32(0x83000004, 0x05060708);
  ctx.r3 = 0xDFFFFFFE;
  ctx.r4 = 0x83000000;
  ctx.r5 = 8;
  sub_829EFE60(ctx, base);
  EXPECT_EQ(bytes(0xDFFFFFFE, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(bytes(0xE0000000, 6), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8}));
}

// Ranges that run past 0xFFFFFFFF stop there: the guard after the image (only
// as long as the largest record) is never written, and nothing beyond it is
// read. A range that ends exactly at the top is done whole.
TEST_F(PlatformMemoryTest, RangesPastTheTopOfGuestMemoryStopThere) {
  constexpr uint32_t kTop = 0xFFFF0000, kRoom = 0x10000, kCount = 17u << 20;
  constexpr uint32_t kLow = 0x50000000;
  uint8_t* const guard = base + orun::Memory::kReservedBytes - orun::Memory::kGuardBytes;
  ASSERT_EQ(guard, guest::host_ptr(base, 0xFFFFFFFFu) + 1);
  std::memset(guard, 0xC3, 16);
  const auto guard_intact = [&] {
    return std::vector<uint8_t>(guard, guard + 16) == std::vector<uint8_t>(16, 0xC3);
  };
  const auto cut_logged = [&](const char* address) {
    for (const std::string& t : log_texts("cpu")) {
      if (t.find(address) != std::string::npos && t.find("cut to 0x10000 bytes") != t.npos)
        return true;
    }
    return false;
  };

  // Ends exactly at the top: done whole, nothing reported.
  ctx.r3 = 0xFFFFFF00;
  ctx.r4 = 0x77;
  ctx.r5 = 0x100;
  sub_829F0480(ctx, base);
  EXPECT_EQ(bytes(0xFFFFFF00, 0x100), std::vector<uint8_t>(0x100, 0x77));
  EXPECT_TRUE(guard_intact());
  EXPECT_TRUE(log_texts("cpu").empty());

  // memset of 17 MiB at 0xFFFF0000: the 64 KiB up to the top.
  ctx.r3 = kTop;
  ctx.r4 = 0x5A;
  ctx.r5 = kCount;
  sub_829F0480(ctx, base);
  EXPECT_EQ(ctx.r3, kTop);
  EXPECT_EQ(bytes(kTop, kRoom), std::vector<uint8_t>(kRoom, 0x5A));
  EXPECT_EQ(u8(kTop - 1), 0);
  EXPECT_TRUE(guard_intact());
  EXPECT_TRUE(cut_logged("FFFF0000"));
  EXPECT_EQ(log_texts("cpu").size(), 1u);

  // memcpy from near the top: the 64 KiB below it arrive, the destination
  // after them keeps its zeros (no guard byte is copied).
  put_u8(kTop, 0x11);
  put_u8(0xFFFFFFFF, 0x22);
  ctx.r3 = kLow;
  ctx.r4 = kTop;
  ctx.r5 = kCount;
  sub_829EFE60(ctx, base);
  EXPECT_EQ(ctx.r3, kLow);
  EXPECT_EQ(u8(kLow), 0x11);
  EXPECT_EQ(u8(kLow + 1), 0x5A);
  EXPECT_EQ(u8(kLow + kRoom - 1), 0x22);
  EXPECT_EQ(bytes(kLow + kRoom, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(log_texts("cpu").size(), 2u) << "the copy's cut is reported at its own site";

  // memcpy to near the top: the first 64 KiB of the source fill it.
  put_u8(kLow, 0x33);
  put_u8(kLow + kRoom - 1, 0x44);
  put_u8(kLow + kRoom, 0x55);
  ctx.r3 = kTop;
  ctx.r4 = kLow;
  ctx.r5 = kCount;
  sub_829EFE60(ctx, base);
  EXPECT_EQ(u8(kTop), 0x33);
  EXPECT_EQ(u8(kTop + 1), 0x5A);
  EXPECT_EQ(u8(0xFFFFFFFF), 0x44);
  EXPECT_TRUE(guard_intact());
}

TEST_F(PlatformMemoryTest, TheTableReachesTheRoutinesIndirectly) {
  put_u32(0x83000000, 0);
  ctx.r3 = 0x83000000;
  ctx.r4 = 0x11;
  ctx.r5 = 2;
  guest::call_indirect(ctx, base, 0x829F0480);
  EXPECT_EQ(u16(0x83000000), 0x1111u);
}

TEST_F(PlatformMemoryTest, OverlappingCopiesKeepTheSource) {
  put_bytes(kScratch, {1, 2, 3, 4, 5, 6});
  ctx.r3 = kScratch + 2;
  ctx.r4 = kScratch;
  ctx.r5 = 4;
  sub_82781618(ctx, base);
  EXPECT_EQ(bytes(kScratch, 6), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4}));
  ctx.r3 = kScratch;
  ctx.r4 = kScratch + 1;
  ctx.r5 = 5;
  sub_829F0280(ctx, base);
  EXPECT_EQ(bytes(kScratch, 6), (std::vector<uint8_t>{2, 1, 2, 3, 4, 4}));
}

TEST_F(PlatformMemoryTest, CheckedCopiesAnswerErrorNumbers) {
  struct Case {
    const char* what;
    uint32_t routine;  // memcpy_s or memmove_s
    uint32_t dest, capacity, src, count;
    uint32_t result;
    bool cleared;  // destination zeroed
  };
  const uint32_t d = kScratch + 0x100, s = kScratch;
  const Case cases[] = {
      {"memcpy_s fits", 0x829EE7B8, d, 8, s, 4, 0, false},
      {"memcpy_s too long", 0x829EE7B8, d, 3, s, 4, 34, true},
      {"memcpy_s no source", 0x829EE7B8, d, 8, 0, 4, 22, true},
      {"memcpy_s no destination", 0x829EE7B8, 0, 8, s, 4, 22, false},
      {"memcpy_s count 0", 0x829EE7B8, 0, 0, 0, 0, 0, false},
      {"memmove_s fits", 0x829EBC30, d, 4, s, 4, 0, false},
      {"memmove_s too long", 0x829EBC30, d, 3, s, 4, 34, false},
      {"memmove_s no source", 0x829EBC30, d, 8, 0, 4, 22, false},
  };
  put_bytes(s, {9, 8, 7, 6});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u64(d, 0x1111111111111111ull);
    put_u64(d + 8, 0x1111111111111111ull);
    ctx.r3 = c.dest;
    ctx.r4 = c.capacity;
    ctx.r5 = c.src;
    ctx.r6 = c.count;
    guest::call_indirect(ctx, base, c.routine);
    EXPECT_EQ(ctx.r3, c.result);
    if (c.result == 0 && c.count) {
      EXPECT_EQ(u32(d), 0x09080706u);
    } else if (c.cleared) {
      EXPECT_EQ(bytes(d, c.capacity), std::vector<uint8_t>(c.capacity, 0));
      EXPECT_EQ(u8(d + c.capacity), 0x11);
    } else if (c.dest) {
      EXPECT_EQ(u64(d), 0x1111111111111111ull);
    }
  }
}

}  // namespace
