// File-reader buffer objects: the pool of 384 and its module start and stop,
// creation, release, the counter getter's bound, the contiguous-span query
// and the direct getters.
#include "sound/streaming/buffer_object_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBuffer = 0x40400000;
constexpr uint32_t kCreate = 0x829A8860, kRelease = 0x829A8238;

class FileReaderObjectsTest : public BufferObjectTest {
 protected:
  void SetUp() override {
    BufferObjectTest::SetUp();
    sub_829A8180(ctx, base);
  }
};

TEST_F(FileReaderObjectsTest, CreationFillsTheFirstFreeRecordAndThe385thIsZero) {
  const uint32_t first = call(kCreate, kBuffer, 0x10000, 0x2000);
  ASSERT_EQ(first, bo::kFileReaderPool);
  const std::vector<uint32_t> words = {bo::kFileReaderTable,
                                       1,
                                       bo::kFileReaderTag,
                                       0,
                                       0x10000,
                                       0,
                                       0,
                                       kBuffer,
                                       0x10000,
                                       0x2000,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0x829A7C08,
                                       first};
  for (uint32_t i = 0; i < words.size(); ++i) EXPECT_EQ(u32(first + 4 * i), words[i]) << i;
  EXPECT_EQ(call(0x829A82C0, first), bo::kFileReaderTag);

  for (uint32_t i = 1; i < bo::kFileReaderCount; ++i) {
    ASSERT_EQ(call(kCreate, kBuffer, 64, 0), bo::kFileReaderPool + 64 * i);
  }
  EXPECT_EQ(call(kCreate, kBuffer, 64, 0), 0u);
  EXPECT_TRUE(notices.empty());
  // A released record is the next one taken.
  call(kRelease, bo::kFileReaderPool + 64 * 200);
  EXPECT_EQ(bytes(bo::kFileReaderPool + 64 * 200, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(call(kCreate, kBuffer, 64, 0), bo::kFileReaderPool + 64 * 200);
}

// The first start and the last stop clear the pool; a second start, a stop
// that leaves a count and a stop without a start do not.
TEST_F(FileReaderObjectsTest, OnlyTheFirstStartAndTheLastStopClearThePool) {
  const uint32_t object = call(kCreate, kBuffer, 64, 0);
  sub_829A8180(ctx, base);
  EXPECT_EQ(u32(object + 4), 1u);
  sub_829A81E8(ctx, base);
  EXPECT_EQ(u32(object + 4), 1u);
  EXPECT_EQ(s32(bo::kFileReaderModuleCount), 1);
  sub_829A81E8(ctx, base);
  EXPECT_EQ(u32(object + 4), 0u);
  EXPECT_EQ(u32(object), 0u);
  put_u32(object + 4, 1);
  sub_829A81E8(ctx, base);
  EXPECT_EQ(s32(bo::kFileReaderModuleCount), -1);
  EXPECT_EQ(u32(object + 4), 1u);
  sub_829A8180(ctx, base);  // -1 to 0: nothing is cleared
  EXPECT_EQ(u32(object + 4), 1u);
}

// Counter (kind, index) is word +40 + 8 kind + 4 index; outside 0 and 1 the
// answer is 0, never a neighbouring field.
TEST_F(FileReaderObjectsTest, TheCounterGetterAnswersOnlyKindsAndIndexesZeroAndOne) {
  const uint32_t object = call(kCreate, kBuffer, 64, 8);
  for (uint32_t i = 0; i < 4; ++i) put_u32(object + 40 + 4 * i, 0x100 + i);
  struct Case {
    uint32_t kind, index, answer;
  } cases[] = {{0, 0, 0x100}, {0, 1, 0x101}, {1, 0, 0x102},      {1, 1, 0x103},     {2, 0, 0},
               {0, 2, 0},     {1, 2, 0},     {0xFFFFFFFF, 0, 0}, {0, 0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(call(0x829A87D8, object, c.kind, c.index), c.answer) << c.kind << "," << c.index;
  }
  EXPECT_EQ(call(0x829A8658, object), kBuffer);
  EXPECT_EQ(call(0x829A86D8, object), 64u);
  EXPECT_EQ(call(0x829A8758, object), 8u);
}

// Span of a kind from its position: the room up to size + extra, what the
// kind holds, and the bytes wanted, whichever is least.
TEST_F(FileReaderObjectsTest, TheContiguousSpanIsLimitedByTheRoomBehindThePosition) {
  constexpr uint32_t kResult = 0x40100000;
  const uint32_t object = call(kCreate, kBuffer, 64, 8);
  put_u32(object + 12, 40);  // 40 bytes of data from read position 50
  put_u32(object + 24, 50);
  put_u32(object + 16, 24);  // 24 free from write position 26
  put_u32(object + 20, 26);
  struct Case {
    uint32_t kind;
    int32_t wanted, span;
    uint32_t whole;
  } cases[] = {{1, 30, 22, 0}, {1, 22, 22, 1}, {1, 10, 10, 1}, {0, 30, 24, 0},
               {0, 24, 24, 1}, {2, 5, 0, 0},   {2, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.wanted);
    put_u32(kResult, 0x77777777);
    EXPECT_EQ(call(0x829A8558, object, c.kind, static_cast<uint32_t>(c.wanted), kResult), c.whole);
    EXPECT_EQ(s32(kResult), c.span);
  }
  EXPECT_EQ(notices.size(), 2u) << "kind 2 runs the default notify routine";
}

TEST_F(FileReaderObjectsTest, SizeOfKindIsDataOrFreeBytes) {
  const uint32_t object = call(kCreate, kBuffer, 64, 8);
  put_u32(object + 12, 40);
  put_u32(object + 16, 24);
  EXPECT_EQ(call(0x829A83E8, object, 1), 40u);
  EXPECT_EQ(call(0x829A83E8, object, 0), 24u);
}

}  // namespace
}  // namespace velra::test
