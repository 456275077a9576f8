// The library's critical-section wrappers and the shared file-system lock.
#include "sound/stream_layer/module_records.h"
#include "sound/streaming/library_test.h"

namespace velra::test {
namespace {

using namespace game::stream_layer;

// Exercises creating, entering, leaving and disposing of a critical section in guest memory, then
// the shared file-system lock that sits on top of those calls. Arguments and results pass through
// the guest registers, and refusals are read back from the texts collected in hook_texts. The lock
// is use-counted: its first use makes the section, and only the matching last release takes it
// down.
constexpr uint32_t kMemory = 0x83100000;

class CriticalSectionsTest : public LibraryTest {
 protected:
  // r3 carries the memory address in and the section address out; 0 means the memory was refused.
  uint32_t create(uint32_t memory, uint32_t size) {
    ctx.r3 = memory, ctx.r4 = size;
    sub_829B5ED8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(CriticalSectionsTest, ASectionStartsAtTheNextFourByteBoundaryOfItsMemory) {
  guest::fill_guest(base, kMemory, 0xEE, 40);
  // Rounding kMemory + 1 up skips 3 bytes, so with the 28-byte section 31 of the 32 bytes are
  // used.
  ASSERT_EQ(create(kMemory + 1, 32), kMemory + 4);
  EXPECT_EQ(u32(kSectionCreator), kTextSectionCreator);
  EXPECT_EQ(bytes(kMemory + 1, 3), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(u8(kMemory + 4 + 28), 0xEE);  // 28 bytes, not one more
  ctx.r3 = kMemory + 4;                   // a usable section
  sub_829B6048(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = kMemory + 4;
  sub_829B60E0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(hook_texts.empty());
}

TEST_F(CriticalSectionsTest, ShortOrNullMemoryMakesNoSection) {
  text(kTextSectionShortMemory, "short");
  text(kTextSectionNullMemory, "null");
  guest::fill_guest(base, kMemory, 0xEE, 32);
  // 31 bytes are refused even at an aligned address, where 28 would fit.
  EXPECT_EQ(create(kMemory, 31), 0u);
  EXPECT_EQ(create(0, 32), 0u);
  EXPECT_EQ(bytes(kMemory, 32), std::vector<uint8_t>(32, 0xEE));
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"short", "null"}));
}

TEST_F(CriticalSectionsTest, ANullSectionIsRefusedWithOneTextEach) {
  text(kTextSectionEnterNull, "enter");
  text(kTextSectionLeaveNull, "leave");
  text(kTextSectionDisposeNull, "dispose");
  // The answer is -1 across the whole 64-bit register, so a zero-extended 0xFFFFFFFF would not
  // match.
  const std::pair<PPCFunc*, uint64_t> calls[] = {{sub_829B6048, 0xFFFFFFFFFFFFFFFFull},
                                                 {sub_829B60E0, 0xFFFFFFFFFFFFFFFFull}};
  for (const auto& [call, answer] : calls) {
    ctx.r3 = 0;
    call(ctx, base);
    EXPECT_EQ(ctx.r3, answer);
  }
  ctx.r3 = 0;
  sub_829B5FB8(ctx, base);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"enter", "leave", "dispose"}));
}

TEST_F(CriticalSectionsTest, TheFileSystemLockLivesUntilItsLastUseIsGivenBack) {
  // A nonzero start value shows that the first use itself clears the word.
  put_u32(kFileSystemLockWord, 5);
  sub_829B5250(ctx, base);
  const uint32_t section = u32(kFileSystemLock);
  EXPECT_EQ(section, kFileSystemLockMemory);
  EXPECT_EQ(u32(kFileSystemLockWord), 0u);
  // With two uses taken, one release must leave the section in place and still usable.
  sub_829B5250(ctx, base);
  sub_829B52C0(ctx, base);
  EXPECT_EQ(u32(kFileSystemLock), section);
  sub_829B5338(ctx, base);
  sub_829B5378(ctx, base);
  EXPECT_TRUE(hook_texts.empty());

  put_u32(kFileSystemLockWord, 5);
  sub_829B52C0(ctx, base);
  EXPECT_EQ(u32(kFileSystemLock), 0u);
  EXPECT_EQ(u32(kFileSystemLockWord), 0u);
  // The lock's pointer is already 0 here, so the address saved earlier is used to check that the
  // section's bytes were cleared.
  EXPECT_EQ(bytes(section, 28), std::vector<uint8_t>(28, 0));
}

TEST_F(CriticalSectionsTest, TheFileSystemLockWithoutItsSectionReportsBothTexts) {
  text(kTextSectionEnterNull, "enter");
  text(kTextSectionLeaveNull, "leave");
  text(kTextFileSystemEnter, "fs enter");
  text(kTextFileSystemLeave, "fs leave");
  // No use was taken first, so the section's own text comes before the lock's.
  sub_829B5338(ctx, base);
  sub_829B5378(ctx, base);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"enter", "fs enter", "leave", "fs leave"}));
}

}  // namespace
}  // namespace velra::test
