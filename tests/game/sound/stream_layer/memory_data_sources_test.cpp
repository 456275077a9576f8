// Memory data sources: creation and the pool of 48, acquire and give back of
// kind-1 data, misplaced give-backs and unknown kinds reaching the error
// callback, availability, rewind and the default error callback's notice.
#include "sound/streaming/buffer_object_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x40600000;
constexpr uint32_t kRegion = 0x40500000, kResult = 0x40500010;
constexpr uint32_t kCreate = 0x829B4080, kAcquire = 0x829B3D50, kGiveBack = 0x829B3F00,
                   kAvailable = 0x829B3F38, kSizeOfKind = 0x829B3C98;

class MemoryDataSourcesTest : public BufferObjectTest {
 protected:
  uint32_t make(int32_t size) {
    const uint32_t source = call(kCreate, kBlock, static_cast<uint32_t>(size));
    EXPECT_NE(source, 0u);
    call(0x829B3BA8, source, kNotifyHook, kNotifyUser);
    return source;
  }
  std::pair<uint32_t, int32_t> acquire(uint32_t source, int32_t kind, int32_t most) {
    call(kAcquire, source, static_cast<uint32_t>(kind), static_cast<uint32_t>(most), kRegion);
    return region(kRegion);
  }
  void give_back(uint32_t source, int32_t kind, uint32_t address, int32_t length) {
    put_region(kRegion, address, length);
    call(kGiveBack, source, static_cast<uint32_t>(kind), kRegion);
  }
  using Notifies = std::vector<std::pair<uint32_t, int32_t>>;
};

TEST_F(MemoryDataSourcesTest, CreationFillsTheFirstFreeRecordOfTheFortyEight) {
  const uint32_t first = call(kCreate, kBlock, 40);
  ASSERT_EQ(first, sl::kMemorySourcePool);
  const std::vector<uint32_t> words = {
      sl::kMemorySourceTable, 1, sl::kMemorySourceName, 40, 0, kBlock, 40, 0x829B38C8, first};
  for (uint32_t i = 0; i < words.size(); ++i) EXPECT_EQ(u32(first + 4 * i), words[i]) << i;
  EXPECT_EQ(call(0x829B3B28, first), sl::kMemorySourceName);
  EXPECT_EQ(call(0x829B4000, first), 40u);
  for (uint32_t i = 1; i < sl::kMemorySourceCount; ++i) {
    ASSERT_EQ(call(kCreate, kBlock, 8), sl::kMemorySourcePool + 36 * i);
  }
  EXPECT_EQ(call(kCreate, kBlock, 8), 0u);
  call(0x829B3AA0, sl::kMemorySourcePool + 36 * 7);
  EXPECT_EQ(bytes(sl::kMemorySourcePool + 36 * 7, 36), std::vector<uint8_t>(36, 0));
  EXPECT_EQ(call(kCreate, kBlock, 8), sl::kMemorySourcePool + 36 * 7);
  EXPECT_TRUE(notices.empty());
}

// Acquire 100 from a 40-byte source and give it back: whole again, quietly. A
// region that is not the last one handed out still moves the amounts, and
// the error callback hears -3.
TEST_F(MemoryDataSourcesTest, GivingBackTheLastRegionMakesTheSourceWholeAgain) {
  const uint32_t source = make(40);
  EXPECT_EQ(acquire(source, 1, 100), std::make_pair(kBlock, 40));
  EXPECT_EQ(acquire(source, 1, 100), std::make_pair(kBlock + 40, 0));
  give_back(source, 1, kBlock, 40);
  EXPECT_EQ(s32(source + 12), 40);
  EXPECT_EQ(s32(source + 16), 0);
  EXPECT_TRUE(notifies.empty());

  EXPECT_EQ(acquire(source, 1, 15), std::make_pair(kBlock, 15));
  EXPECT_EQ(acquire(source, 1, 10), std::make_pair(kBlock + 15, 10));
  give_back(source, 1, kBlock, 15);  // not the last region
  EXPECT_EQ(s32(source + 16), 10);
  EXPECT_EQ(s32(source + 12), 30);
  EXPECT_EQ(notifies, (Notifies{{kNotifyUser, -3}}));
  // Back past the start: the offset stops at 0, the unconsumed count at the size.
  give_back(source, 1, kBlock, 25);
  EXPECT_EQ(s32(source + 16), 0);
  EXPECT_EQ(s32(source + 12), 40);
  EXPECT_EQ(notifies.size(), 1u);
  // A negative limit hands out nothing.
  EXPECT_EQ(acquire(source, 1, -8), std::make_pair(kBlock, 0));
  EXPECT_EQ(s32(source + 12), 40);
}

TEST_F(MemoryDataSourcesTest, FreeSpaceIsNeverThereAndUnknownKindsReachTheErrorCallback) {
  const uint32_t source = make(40);
  put_region(kRegion, 0x1234, 5);
  EXPECT_EQ(acquire(source, 0, 10), std::make_pair(0u, 0));
  EXPECT_EQ(call(kSizeOfKind, source, 0), 0u);
  EXPECT_EQ(call(kSizeOfKind, source, 1), 40u);
  EXPECT_TRUE(notifies.empty());

  EXPECT_EQ(acquire(source, 3, 10), std::make_pair(0u, 0));
  EXPECT_EQ(call(kSizeOfKind, source, 3), 0u);
  put_region(kRegion, kBlock, 4);
  call(0x829B3E48, source, 3, kRegion);
  EXPECT_EQ(region(kRegion), std::make_pair(0u, 0));
  give_back(source, 3, kBlock, 4);
  EXPECT_EQ(region(kRegion), std::make_pair(0u, 0));
  give_back(source, 0, kBlock, 4);
  EXPECT_EQ(notifies.size(), 5u);
  // Commits of kinds 0 and 1 change nothing; empty regions are ignored.
  put_region(kRegion, kBlock, 4);
  call(0x829B3E48, source, 1, kRegion);
  give_back(source, 3, kBlock, 0);
  EXPECT_EQ(notifies.size(), 5u);
  EXPECT_EQ(s32(source + 12), 40);

  call(0x829B3BA8, source, 0x829B38C8, source);
  EXPECT_EQ(call(kSizeOfKind, source, 2), 0u);
  EXPECT_EQ(notices, std::vector<std::string>{text_name(sl::kMemorySourceNotice)});
}

TEST_F(MemoryDataSourcesTest, AvailabilityAnswersWhetherAllWantedBytesAreThere) {
  const uint32_t source = make(40);
  acquire(source, 1, 12);
  struct Case {
    int32_t kind, wanted, count;
    uint32_t whole;
  } cases[] = {{1, 20, 20, 1}, {1, 28, 28, 1}, {1, 29, 28, 0},
               {0, 0, 0, 1},   {0, 1, 0, 0},   {2, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.wanted);
    put_u32(kResult, 0x77777777);
    EXPECT_EQ(call(kAvailable, source, static_cast<uint32_t>(c.kind),
                   static_cast<uint32_t>(c.wanted), kResult),
              c.whole);
    EXPECT_EQ(s32(kResult), c.count);
  }
  EXPECT_EQ(notifies.size(), 1u);
  call(0x829B3C18, source);  // rewind
  EXPECT_EQ(s32(source + 12), 40);
  EXPECT_EQ(s32(source + 16), 0);
}

}  // namespace
}  // namespace velra::test
