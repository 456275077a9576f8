// The container library's matrix-array resize and its two error reports.
#include <bit>
#include <string>
#include <vector>

#include "platform/crt/crt_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kErrorClassTable = 0x823BD5F0;
constexpr uint32_t kRaiseHook = 0x82E73844;
constexpr uint32_t kHook = 0x82500000, kMessage = 0x82500020;

class ContainerRoutinesTest : public CrtTest {
 protected:
  static constexpr uint32_t kArray = kScratch;

  // Resizes kArray to `count` with the fill matrix whose element i is fill + i.
  void resize(uint32_t count, float fill) {
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = fill + static_cast<float>(i);
    // Each 64-bit value carries two matrix elements, the lower index in the high half, as a
    // big-endian load of both would give.
    auto pair = [&](int i) {
      return (uint64_t{std::bit_cast<uint32_t>(m[i])} << 32) | std::bit_cast<uint32_t>(m[i + 1]);
    };
    ctx.r3 = kArray;
    ctx.r4 = count;
    // The matrix goes by value: r5 to r10 take elements 0 to 11, and the last four go on the stack
    // at sp + 80 and sp + 88. The indexing needs r5 to r10 to lie next to each other in the
    // context.
    for (int k = 0; k < 6; ++k) (&ctx.r5)[k] = pair(2 * k);
    const uint32_t sp = guest::r32(ctx.r1);
    put_u64(sp + 80, pair(12));
    put_u64(sp + 88, pair(14));
    sub_825CC170(ctx, base);
  }
  uint32_t first() const { return u32(kArray + 4); }
  // The words at +4, +8 and +12 are the start, the end of the elements and the end of the storage;
  // a matrix of 16 floats takes 64 bytes.
  uint32_t size() const { return (u32(kArray + 8) - first()) / 64; }
  uint32_t capacity() const { return (u32(kArray + 12) - first()) / 64; }
  float element(uint32_t i, uint32_t j) const { return f32(first() + 64 * i + 4 * j); }
};

TEST_F(ContainerRoutinesTest, ResizeAppendsCopiesOfTheFillMatrixOrErasesTheTail) {
  resize(3, 10);
  ASSERT_EQ(size(), 3u);
  EXPECT_EQ(capacity(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = 0; j < 16; ++j) EXPECT_EQ(element(i, j), 10.0f + j) << i << " " << j;
  }
  const uint32_t storage = first();
  resize(1, 50);  // keeps element 0 and the storage
  EXPECT_EQ(size(), 1u);
  EXPECT_EQ(capacity(), 3u);
  EXPECT_EQ(first(), storage);
  // 10 + 15 from the first resize; had the shrink written its own fill matrix, this would be 65.
  EXPECT_EQ(element(0, 15), 25.0f);
  resize(3, 50);  // fits the capacity
  EXPECT_EQ(first(), storage);
  EXPECT_EQ(element(0, 0), 10.0f);
  EXPECT_EQ(element(2, 15), 65.0f);
  resize(5, 70);  // grows by half: 3 + 1 is too little, so 5
  EXPECT_EQ(size(), 5u);
  EXPECT_EQ(capacity(), 5u);
  // The move to larger storage keeps the old elements: element 1 still has the fill of 50, while
  // the new element 4 starts at 70, so its item 3 is 73.
  EXPECT_EQ(element(1, 0), 50.0f);
  EXPECT_EQ(element(4, 3), 73.0f);
  resize(6, 0);  // 5 + 2
  EXPECT_EQ(capacity(), 7u);
  EXPECT_EQ(element(4, 3), 73.0f);
}

TEST_F(ContainerRoutinesTest, AnInvertedArrayIsTrappedAndLeftAlone) {
  // The end lies 0x100 bytes below the start. The trap is logged and the call still returns, so
  // the checks after it can run.
  put_u32(kArray + 4, kScratch + 0x200);
  put_u32(kArray + 8, kScratch + 0x100);
  resize(4, 0);
  EXPECT_TRUE(logged("cpu", "trap hit (type 22)"));
  EXPECT_EQ(u32(kArray + 8), kScratch + 0x100);
}

// The raise hook sees the error object: its class table and its text string
// (heap text for a long message, inline for a short one).
TEST_F(ContainerRoutinesTest, ErrorReportsRaiseTheLibraryErrorWithTheirMessage) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t text;
    std::string message;
  };
  const Case cases[] = {{sub_825CC370, 0x823BFF60, "invalid vector<T> subscript"},
                        {sub_825CCCD8, 0x823BD3B0, "too long"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    put_string(c.text, c.message);
    put_u32(kRaiseHook, kHook);
    put_u32(kErrorClassTable + 4, kMessage);
    std::string seen;
    uint32_t table = 0, capacity = 0;
    fake(kHook, [&](PPCContext& x, uint8_t* b) {
      const uint32_t error = guest::r32(x.r3);
      table = guest::load_u32(b, error);
      capacity = guest::load_u32(b, error + 36);
      // With a capacity of 16 or more, +16 holds a pointer to the text; below that, the characters
      // themselves start at +16.
      const uint32_t text = capacity >= 16 ? guest::load_u32(b, error + 16) : error + 16;
      seen = guest::read_cstring(b, text);
      EXPECT_EQ(guest::load_u32(b, error + 32), c.message.size());
    });
    fake(
        kMessage, +[](PPCContext& x, uint8_t* b) {
          const uint32_t error = guest::r32(x.r3);
          x.r3 = guest::load_u32(b, error + 36) >= 16 ? guest::load_u32(b, error + 16) : error + 16;
        });
    EXPECT_THROW(c.routine(ctx, base), TitleEnded);
    EXPECT_EQ(table, kErrorClassTable);
    EXPECT_EQ(seen, c.message);
    // The 27 characters of the first message exceed the 15 that fit inline, so the capacity
    // becomes 31; the 8 of the second leave it at 15.
    EXPECT_EQ(capacity, c.message.size() > 15 ? 31u : 15u);
    EXPECT_TRUE(logged("crt", c.message));
  }
}

}  // namespace
}  // namespace velra::test
