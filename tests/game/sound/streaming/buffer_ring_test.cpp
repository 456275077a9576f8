// The ring of a file-reader buffer object through its interface operations:
// spans near the end, the copies of a commit behind the end and at the start,
// give-backs of the last span's tail and of anything else, unknown kinds, and
// the bound on data committed outside the object's memory.
#include "sound/streaming/buffer_object_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBuffer = 0x40400000;
constexpr int32_t kSize = 64;
constexpr uint32_t kRegion = 0x40500000;

// The interface operations (slots +20 to +36 of the file-reader table).
constexpr uint32_t kReset = 0x829A83B0, kAcquire = 0x829A84A8, kGiveBack = 0x829A8520,
                   kCommit = 0x829A84E8, kSizeOfKind = 0x829A83E8;

class BufferRingTest : public BufferObjectTest {
 protected:
  uint32_t make(int32_t extra) {
    sub_829A8180(ctx, base);
    const uint32_t object = call(0x829A8860, kBuffer, kSize, static_cast<uint32_t>(extra));
    EXPECT_NE(object, 0u);
    call(0x829A8340, object, kNotifyHook, kNotifyUser);
    return object;
  }
  std::pair<uint32_t, int32_t> acquire(uint32_t object, int32_t kind, int32_t most) {
    call(kAcquire, object, static_cast<uint32_t>(kind), static_cast<uint32_t>(most), kRegion);
    return region(kRegion);
  }
  void commit(uint32_t object, int32_t kind, uint32_t address, int32_t length) {
    put_region(kRegion, address, length);
    call(kCommit, object, static_cast<uint32_t>(kind), kRegion);
  }
  void give_back(uint32_t object, int32_t kind, uint32_t address, int32_t length) {
    put_region(kRegion, address, length);
    call(kGiveBack, object, static_cast<uint32_t>(kind), kRegion);
  }
  // Free bytes, write position and the free-space acquire counter.
  void expect_free(uint32_t object, int32_t free, int32_t position, int32_t acquired) {
    EXPECT_EQ(s32(object + 16), free);
    EXPECT_EQ(s32(object + 20), position);
    EXPECT_EQ(s32(object + 40), acquired);
  }
};

// A free span from write position 56 of a 64-byte ring with 64 bytes free:
// at most size + extra - position, and the position wraps modulo the size.
TEST_F(BufferRingTest, AFreeSpanNearTheEndStopsAtSizePlusExtraLessThePosition) {
  struct Case {
    int32_t extra, most, length, next;
  } cases[] = {{8, 100, 16, 8}, {0, 100, 8, 0}, {8, 11, 11, 3}, {8, 0, 0, 56}, {8, -5, 0, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra * 1000 + c.most);
    const uint32_t object = make(c.extra);
    put_u32(object + 20, 56);
    EXPECT_EQ(acquire(object, 0, c.most), std::make_pair(kBuffer + 56, c.length));
    expect_free(object, kSize - c.length, c.next, c.length);
    call(0x829A8238, object);
  }
}

TEST_F(BufferRingTest, DataCommittedBehindTheEndIsCopiedToTheStartAndAtTheStartMirrored) {
  const uint32_t object = make(8);
  std::vector<uint8_t> bytes(20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x11 * (i + 1));
  const std::vector<uint8_t> guard(kSize + 16, 0xEE);

  // {60, 10}: its last 6 bytes lie behind the end and go to the start.
  put_bytes(kBuffer, guard.data(), guard.size());
  put_bytes(kBuffer + 60, bytes.data(), 10);
  commit(object, 1, kBuffer + 60, 10);
  EXPECT_EQ(this->bytes(kBuffer, 7), (std::vector<uint8_t>{bytes[4], bytes[5], bytes[6], bytes[7],
                                                           bytes[8], bytes[9], 0xEE}));
  EXPECT_EQ(s32(object + 12), 10);
  EXPECT_EQ(s32(object + 52), 10);

  // {2, 20}: its first extra - 2 = 6 bytes are mirrored behind the end, the
  // byte past the extra area stays.
  put_bytes(kBuffer, guard.data(), guard.size());
  put_bytes(kBuffer + 2, bytes.data(), 20);
  commit(object, 1, kBuffer + 2, 20);
  EXPECT_EQ(this->bytes(kBuffer + kSize, 9),
            (std::vector<uint8_t>{0xEE, 0xEE, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                                  bytes[5], 0xEE}));
  EXPECT_EQ(s32(object + 12), 30);
  EXPECT_TRUE(notifies.empty());
}

// Data that does not lie within buffer + size + extra is refused: nothing is
// copied and the amounts stay. Free space committed back is only counted.
TEST_F(BufferRingTest, DataCommittedOutsideTheObjectsMemoryIsRefused) {
  const uint32_t object = make(8);
  const std::vector<uint8_t> guard(kSize + 16, 0xEE);
  struct Case {
    uint32_t address;
    int32_t length;
  } cases[] = {{kBuffer + 60, 13}, {kBuffer - 4, 8}, {kBuffer + 2, 3 * kSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    notifies.clear();
    put_bytes(kBuffer, guard.data(), guard.size());
    commit(object, 1, c.address, c.length);
    EXPECT_EQ(bytes(kBuffer, guard.size()), guard);
    EXPECT_EQ(s32(object + 12), 0);
    EXPECT_EQ(notifies, (std::vector<std::pair<uint32_t, int32_t>>{{kNotifyUser, -3}}));
  }
  commit(object, 1, kBuffer + 60, 12);  // exactly up to the end of the extra area
  EXPECT_EQ(s32(object + 12), 12);
  commit(object, 0, 0x40900000, 5);
  EXPECT_EQ(s32(object + 16), kSize + 5);
  EXPECT_EQ(s32(object + 44), 5);
}

// The producer's cycle: acquire 40 bytes, commit a 30-byte head as data, give
// the 10-byte tail back. Any other region only notifies; the acquire counter
// drops either way.
TEST_F(BufferRingTest, GivingBackTheLastSpansTailRestoresItAnythingElseNotifies) {
  struct Case {
    uint32_t offset;
    bool fits;
  } cases[] = {{30, true}, {20, false}, {32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    notifies.clear();
    const uint32_t object = make(0);
    put_u32(object + 20, 24);  // a ring whose free span starts at 24
    ASSERT_EQ(acquire(object, 0, 40), std::make_pair(kBuffer + 24, 40));
    commit(object, 1, kBuffer + 24, 30);
    give_back(object, 0, kBuffer + (24 + c.offset) % kSize, 10);
    if (c.fits) {
      expect_free(object, 34, 54, 30);
      EXPECT_TRUE(notifies.empty());
    } else {
      expect_free(object, 24, (24 + 40) % kSize, 30);
      EXPECT_EQ(notifies, (std::vector<std::pair<uint32_t, int32_t>>{{kNotifyUser, -3}}));
    }
    EXPECT_EQ(s32(object + 12), 30);
    call(0x829A8238, object);
  }
  // The consumer's side: data handed back moves the read position back.
  const uint32_t object = make(0);
  commit(object, 1, kBuffer, 20);
  put_u32(object + 16, kSize - 20);
  ASSERT_EQ(acquire(object, 1, 100), std::make_pair(kBuffer, 20));
  give_back(object, 1, kBuffer + 15, 5);
  EXPECT_EQ(s32(object + 24), 15);
  EXPECT_EQ(s32(object + 12), 5);
  EXPECT_EQ(s32(object + 48), 15);
}

// Kind 2 empties the caller's region and notifies -3 in every operation; with
// the default notify routine each call posts its one notice.
TEST_F(BufferRingTest, AnUnknownKindEmptiesTheRegionAndNotifies) {
  const uint32_t object = make(8);
  acquire(object, 2, 10);
  EXPECT_EQ(region(kRegion), std::make_pair(0u, 0));
  commit(object, 2, kBuffer, 10);
  EXPECT_EQ(region(kRegion), std::make_pair(0u, 0));
  give_back(object, 2, kBuffer, 10);
  EXPECT_EQ(region(kRegion), std::make_pair(0u, 0));
  EXPECT_EQ(call(kSizeOfKind, object, 2), 0u);
  EXPECT_EQ(notifies.size(), 4u);
  EXPECT_EQ(s32(object + 16), kSize);

  call(0x829A8340, object, 0x829A7C08, object);
  EXPECT_EQ(call(kSizeOfKind, object, 2), 0u);
  EXPECT_EQ(notices, std::vector<std::string>{text_name(bo::kFileReaderNotice)});
  // A region of length 0 is no request at all.
  commit(object, 2, kBuffer, 0);
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(BufferRingTest, ResetEmptiesTheRingAndItsCounters) {
  const uint32_t object = make(8);
  acquire(object, 0, 40);
  commit(object, 1, kBuffer, 30);
  call(kReset, object);
  // +12 data to +52 the last counter: empty, all free, the buffer kept.
  const std::vector<uint32_t> words = {0, kSize, 0, 0, kBuffer, kSize, 8, 0, 0, 0, 0};
  for (uint32_t i = 0; i < words.size(); ++i) EXPECT_EQ(u32(object + 12 + 4 * i), words[i]) << i;
}

}  // namespace
}  // namespace velra::test
