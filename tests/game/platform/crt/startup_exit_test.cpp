// Start-up walk, the platform start-up, atexit and exit processing.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "crt_test.h"

namespace {

using velra::test::CrtTest;
using velra::test::TitleEnded;

class CrtStartupTest : public CrtTest {
 protected:
  static constexpr uint32_t kTable = 0x82A80010;
  static constexpr uint32_t kTableEnd = 0x82A81C9C;
  static constexpr uint32_t kCInit = 0x82A81CA0;
  static constexpr uint32_t kHookWord = 0x8204DF20;

  // A fake routine that records its name and, like a guest routine, may
  // clobber volatile registers.
  void record(uint32_t address, std::string name, uint64_t r3 = 0) {
    fake(address, [this, name, r3](PPCContext& c, uint8_t*) {
      calls.push_back(name);
      c.r3 = r3;
      c.r0 = c.r4 = c.r11 = c.r12 = 0xDEAD;
    });
  }
  std::vector<std::string> calls;
};

TEST_F(CrtStartupTest, WalkRunsHookCInitialisersAndTableInOrder) {
  record(0x82A00000, "hook");
  record(0x82A00010, "c1");
  record(0x82A00020, "c2");
  record(0x82A07900, "first");
  record(0x82A07910, "second");
  record(0x82A07920, "last");
  put_u32(kHookWord, 0x82A00000);
  put_u32(kCInit, 0x82A00010);
  put_u32(kCInit + 4, 0);
  put_u32(kCInit + 8, 0x82A00020);
  put_u32(kTable, 0x82A07910);  // table order, not address order
  put_u32(kTable + 4, 0);
  put_u32(kTable + 8, 0xFFFFFFFF);
  put_u32(kTable + 12, 0x82A07900);
  put_u32(kTableEnd - 4, 0x82A07920);  // the last word read
  put_u32(kTableEnd, 0x82A07920);      // past the end: not an entry
  ctx.r30 = 0x3030, ctx.r31 = 0x3131;
  const uint64_t sp = ctx.r1;
  sub_827866B8(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "c1", "c2", "second", "first", "last"}));
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(ctx.r30, 0x3030u);
  EXPECT_EQ(ctx.r31, 0x3131u);
}

TEST_F(CrtStartupTest, FailingCInitialiserStopsTheWalk) {
  record(0x82A00010, "c1", 7);
  record(0x82A00020, "c2");
  record(0x82A07900, "table");
  put_u32(kCInit, 0x82A00010);
  put_u32(kCInit + 4, 0x82A00020);
  put_u32(kTable, 0x82A07900);
  sub_827866B8(ctx, base);
  EXPECT_EQ(ctx.r3, 7u);
  EXPECT_EQ(calls, std::vector<std::string>{"c1"});
}

TEST_F(CrtStartupTest, InitialiserDestructorsRunLastRegisteredFirstAndOnce) {
  // Initialisers register destructors (one in a branch to atexit, whose -1 or
  // 0 is ignored); the start-up then reaches a faked main routine that returns,
  // and the clean-up runs the destructors in reverse before the title ends.
  // 40 registrations (more than the list's first storage) of 10 destructors.
  for (uint32_t d = 0; d < 10; ++d) record(0x82A71008 + 16 * d, "d" + std::to_string(d));
  uint32_t registered = 0;
  fake(0x82A07900, [&registered](PPCContext& c, uint8_t* b) {
    c.r3 = 0x82A71008 + 16 * (registered++ % 10);
    sub_829ECB08(c, b);
  });
  for (uint32_t i = 0; i < 40; ++i) put_u32(kTable + 4 * i, 0x82A07900);
  fake(0x8258DD38, [this](PPCContext& c, uint8_t*) {
    calls.push_back("main");
    c.r3 = 0;
  });
  int code = -1;
  try {
    sub_82784C18(ctx, base);
  } catch (const TitleEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 0);
  ASSERT_EQ(calls.size(), 41u);
  EXPECT_EQ(calls[0], "main");
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(calls[1 + i], "d" + std::to_string((39 - i) % 10));
  EXPECT_EQ(u32(0x82E956AC), 1u);

  // A second entry of exit processing stops the title (code 0) and runs nothing.
  calls.clear();
  ctx.r3 = 1;
  EXPECT_THROW(sub_829EFCA0(ctx, base), TitleEnded);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(logged("crt", "second time"));
}

TEST_F(CrtStartupTest, ExitEntriesAndRegistrationDuringTheWalk) {
  // A routine registered while the walk runs is not called by it; zero
  // entries are skipped.
  record(0x82A71100, "late");
  record(0x82A71000, "a");
  fake(0x82A71010, [this](PPCContext& c, uint8_t* b) {
    calls.push_back("b");
    c.r3 = 0x82A71100;
    sub_829ECB08(c, b);
    EXPECT_EQ(c.r3, 0u);
  });
  for (uint32_t routine : {0x82A71000u, 0u, 0x82A71010u}) {
    ctx.r3 = routine;
    sub_829ECB08(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  ctx.r3 = 1;
  try {
    sub_829EFCA0(ctx, base);  // exit(1)
    ADD_FAILURE() << "exit returned";
  } catch (const TitleEnded& ended) {
    EXPECT_EQ(ended.code, 1);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(CrtStartupTest, QuickExitSkipsTheList) {
  record(0x82A71000, "a");
  ctx.r3 = 0x82A71000;
  sub_829ECB08(ctx, base);
  ctx.r3 = 2;
  EXPECT_THROW(sub_829EFCB0(ctx, base), TitleEnded);
  EXPECT_TRUE(calls.empty());
}

TEST_F(CrtStartupTest, CleanUpReturnsToItsCaller) {
  record(0x82A71000, "a");
  ctx.r3 = 0x82A71000;
  sub_829ECB08(ctx, base);
  sub_829EFCC0(ctx, base);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

// The end of the process without a handler: a line printed into a stream
// and still in its buffer reaches the stream's file before the process goes.
using CrtEndDeathTest = CrtTest;
TEST_F(CrtEndDeathTest, TheProcessEndWritesOutWhatWasPrinted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = testing::TempDir() + "velra_end_title_output.txt";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        velra::crt::set_end_title_handler({});
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) std::_Exit(100);
        std::setvbuf(out, nullptr, _IOFBF, 4096);
        std::fputs("printed before the end", out);
        velra::crt::end_title(7, "the test ends the process");
      },
      testing::ExitedWithCode(7), "");
  std::ifstream file(path);
  const std::string printed{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(printed, "printed before the end");
  file.close();
  std::remove(path.c_str());
}

}  // namespace
