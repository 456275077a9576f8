// The library's global lock: its counted module and the take and release
// with and without the section.
#include "library_test.h"
#include "sound/stream_layer/module_records.h"

namespace velra::test {
namespace {

using namespace game::streaming;
namespace layer = game::stream_layer;

class LibraryLockTest : public LibraryTest {};

TEST_F(LibraryLockTest, TheLockLivesFromTheFirstStartToTheStopThatBringsTheCountToZero) {
  sub_829B0430(ctx, base);
  const uint32_t section = u32(kGlobalLock);
  EXPECT_EQ(section, (kGlobalLockMemory + 3) & ~3u);
  sub_829B0430(ctx, base);
  sub_829B04A0(ctx, base);
  EXPECT_EQ(u32(kGlobalLock), section);
  sub_829B0518(ctx, base);  // taken twice and released twice on one thread
  sub_829B0518(ctx, base);
  sub_829B0558(ctx, base);
  sub_829B0558(ctx, base);
  EXPECT_TRUE(hook_texts.empty());

  put_u8(section, 0xAA);
  sub_829B04A0(ctx, base);
  EXPECT_EQ(u32(kGlobalLock), 0u);
  EXPECT_EQ(u8(section), 0);
  EXPECT_EQ(u32(kGlobalLockCount), 0u);
}

TEST_F(LibraryLockTest, TakeAndReleaseWhileDownReportTheSectionTextThenTheirOwn) {
  text(layer::kTextSectionEnterNull, "enter null");
  text(layer::kTextSectionLeaveNull, "leave null");
  text(kTextLockFailed, "lock down");
  text(kTextUnlockFailed, "unlock down");
  // The lock routines themselves and the stream layer's calls of them.
  const std::pair<PPCFunc*, PPCFunc*> pairs[] = {{sub_829B0518, sub_829B0558},
                                                 {sub_82A062E0, sub_82A062E8}};
  for (const auto& [take, release] : pairs) {
    hook_texts.clear();
    take(ctx, base);
    release(ctx, base);
    EXPECT_EQ(hook_texts,
              (std::vector<std::string>{"enter null", "lock down", "leave null", "unlock down"}));
  }
}

TEST_F(LibraryLockTest, MoreStopsThanStartsLeaveTheNextStartWithoutALock) {
  sub_829B04A0(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(u32(kGlobalLockCount)), -1);
  sub_829B0430(ctx, base);
  EXPECT_EQ(u32(kGlobalLockCount), 0u);
  EXPECT_EQ(u32(kGlobalLock), 0u);
}

}  // namespace
}  // namespace velra::test
