// The write-attribution wrappers: the generated rows, what a wrapper leaves
// of its body's effect, the exclusive attribution of nested calls, the depth
// limit and the flag, fibers that leave calls open, and the writer report.
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_step.h"
#include "hook_rows.h"
#include "native60_test.h"
#include "orun/kernel/host_fiber.h"
#include "write_attribution.h"
#include "write_attribution_wrappers.h"

namespace velra::test {
namespace {

using native60::Native60AttributeWrites;
using native60::Native60WriterCounts;

constexpr uint32_t kSlots = 0x40100000;
constexpr uint32_t kSlot = kSlots + 2 * 4144;  // the current slot: index 2
constexpr uint32_t kMode = 3;
constexpr uint32_t kRecord0X = 0x833B852C;  // CharacterState 0, +12
constexpr uint32_t kRecord1X = 0x833B85C4;  // CharacterState 1, +12
constexpr uint32_t kRecord2Y = 0x833B8660;  // CharacterState 2, +16
constexpr uint32_t kGroup3 = 0x838FB650;

uint32_t timer(int k) { return native60::Native60WatchedTimerAddresses[k]; }

// The name text of a wrapper row, by its routine.
const char* row_name(uint32_t routine) {
  for (const auto& m : game::rows::write_attribution_wrappers) {
    if (m.routine == routine) return m.row.name;
  }
  ADD_FAILURE() << std::hex << routine << " is no wrapper row";
  return "";
}

// A nested fixture call: what its body changes before and after the wrapped
// calls it makes.
struct Call {
  const char* name;
  std::vector<std::function<void()>> before;
  std::vector<Call> inner;
  std::vector<std::function<void()>> after;
};

const Call* g_call = nullptr;

void run_call(PPCContext& ctx, uint8_t* base) {
  const Call* call = g_call;
  for (const auto& action : call->before) action();
  for (const Call& inner : call->inner) {
    g_call = &inner;
    Native60AttributeWrites(ctx, base, inner.name, &run_call);
  }
  for (const auto& action : call->after) action();
  g_call = call;
}

// What one name is credited with: position writes, camera groups (under the
// fixture's camera mode) and timer words.
struct Credit {
  const char* name;
  uint64_t writes;
  std::set<uint32_t> groups;
  std::set<uint32_t> timers;
};

class WriteAttributionWrappersTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_counter_scan", "true");
    put_slot();
  }
  void put_slot() {
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 2);
    put_u32(kSlot + 3580, kMode);
  }
  std::function<void()> change(uint32_t address) {
    return [this, address] { put_u32(address, u32(address) + 1); };
  }
  std::function<void()> store(uint32_t address, uint32_t value) {
    return [this, address, value] { put_u32(address, value); };
  }
  void call(const Call& c) {
    g_call = &c;
    Native60AttributeWrites(ctx, base, c.name, &run_call);
  }
  void expect_credit(const Credit& e) {
    SCOPED_TRACE(e.name);
    const auto pos = native60::PosWriterCounts(e.name);
    ASSERT_TRUE(pos.has_value());
    EXPECT_EQ(pos->calls, 1u);
    EXPECT_EQ(pos->writes, e.writes);
    for (uint32_t g = 0; g < 4; ++g) {
      EXPECT_EQ(native60::CameraWriterCounts(e.name, g, kMode).has_value(), e.groups.count(g) == 1)
          << "group " << g;
    }
    for (uint32_t k = 0; k < 16; ++k) {
      EXPECT_EQ(native60::TimerWriterCounts(e.name, k).has_value(), e.timers.count(k) == 1)
          << "timer " << k;
    }
  }
};

// Names are told apart by the identity of their text.
const char* const kTop = "sub_82500000";
const char* const kOuter = "sub_82500010";
const char* const kInner = "sub_82500020";
const char* const kSecond = "sub_82500030";

TEST_F(WriteAttributionWrappersTest, RowsAreTheWrappedRoutinesInAddressOrderEachWithItsOwnName) {
  const auto& rows = game::rows::write_attribution_wrappers;
  ASSERT_EQ(rows.size(), 782u);
  std::set<const char*> texts;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(rows[i - 1].routine, rows[i].routine);
    }
    EXPECT_EQ(std::string(rows[i].row.name), fmt::format("sub_{:08X}", rows[i].routine));
    texts.insert(rows[i].row.name);
  }
  EXPECT_EQ(texts.size(), rows.size());
  // The ends of both sections of the list.
  EXPECT_EQ(rows.front().routine, 0x82410000u);
  EXPECT_EQ(rows.back().routine, 0x826F0540u);
}

TEST_F(WriteAttributionWrappersTest, AWrapperReportsUnderTheTextOfItsRow) {
  put_u32(0x82E95C64, 0);  // no save record: the body only returns 0
  ctx.r3 = 3;
  sub_82410698(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  const auto counts = native60::PosWriterCounts(row_name(0x82410698));
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->calls, 1u);
}

// The sort routine reaches the comparison only through the function table:
// every comparison is a call of its wrapper, and the two name formats inside
// it are calls of theirs, one level deeper.
TEST_F(WriteAttributionWrappersTest, AComparisonCalledThroughTheTableIsAttributedPerCall) {
  constexpr uint32_t kList = 0x40000000, kContent = 0x40001000;
  put_string(0x822A3528, "%s");
  const char* dates[] = {"202403010000", "202401010000", "202402010000"};
  for (uint32_t i = 0; i < 3; ++i) {
    put_string(kContent + 308 * i + 264, dates[i]);
    put_u32(kList + 4 * i, kContent + 308 * i);
  }
  put_u32(0x83983C60, 1);  // oldest first
  ctx.r3 = kList;
  ctx.r4 = 3;
  ctx.r5 = 4;
  ctx.r6 = 0x82412BA8;
  sub_829EC180(ctx, base);
  EXPECT_EQ(u32(kList + 0), kContent + 308);
  EXPECT_EQ(u32(kList + 4), kContent + 616);
  EXPECT_EQ(u32(kList + 8), kContent);
  const auto compares = native60::PosWriterCounts(row_name(0x82412BA8));
  const auto formats = native60::PosWriterCounts(row_name(0x824133C0));
  ASSERT_TRUE(compares.has_value());
  ASSERT_TRUE(formats.has_value());
  EXPECT_GE(compares->calls, 2u);
  EXPECT_EQ(formats->calls, 2 * compares->calls);
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
}

// The wrapper writes nothing: its caller sees exactly what the body leaves,
// flag on and off, in the context and in guest memory.
TEST_F(WriteAttributionWrappersTest, WrapperAndBareBodyLeaveTheSameContextAndMemory) {
  constexpr uint32_t kWindow = 0x40000000, kWindowSize = 0x3000;
  constexpr uint32_t kElements = 0x40000100, kElementCode = 0x82A60000;
  fake(
      kElementCode, +[](PPCContext& c, uint8_t* b) {
        const uint32_t element = guest::r32(c.r3);
        guest::store_u32(b, element, guest::load_u32(b, element) * 3 + element);
        c.r11 = element;
      });
  struct Case {
    const char* what;
    PPCFunc* wrapper;
    PPCFunc* body;
    std::function<void()> put;
  };
  const Case cases[] = {
      {"array construction", &sub_82410000, &__imp__sub_82410000,
       [&] {
         for (uint32_t i = 0; i < 5; ++i) put_u32(kElements + 12 * i, 7 + i);
         ctx.r3 = kElements;
         ctx.r4 = 12;
         ctx.r5 = 5;
         ctx.r6 = kElementCode;
       }},
      {"date comparison", &sub_82412BA8, &__imp__sub_82412BA8,
       [&] {
         put_string(0x822A3528, "%s");
         put_string(0x40001000 + 264, "202401020304");
         put_string(0x40002000 + 264, "202401020305");
         put_u32(0x40000010, 0x40001000);
         put_u32(0x40000014, 0x40002000);
         ctx.r3 = 0x40000010;
         ctx.r4 = 0x40000014;
       }},
      {"sign-in job", &sub_82413548, &__imp__sub_82413548,
       [&] {
         put_u32(0x40000020, 0);
         put_u32(0x40000024, 0x40001000);  // the content context
         put_u32(0x40000028, 0x40000030);  // the result word
         put_u32(0x40001000, 0x00000100);  // enumeration state 1, nobody signed in
         put_u32(0x4000100C, 2);           // pane index 2: four panes
         ctx.r3 = 0x40000020;
       }},
  };
  for (const bool flag : {false, true}) {
    set_flag("velra_native60_counter_scan", flag ? "true" : "false");
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{}, flag {}", c.what, flag));
      const PPCContext start = ctx;
      std::vector<uint8_t> results[2];
      PPCContext after[2];
      std::vector<uint8_t> stacks[2];
      for (int run = 0; run < 2; ++run) {
        std::memset(base + kWindow, 0, kWindowSize);
        std::memcpy(&ctx, &start, sizeof ctx);
        c.put();
        (run == 0 ? c.wrapper : c.body)(ctx, base);
        results[run] = bytes(kWindow, kWindowSize);
        stacks[run] = bytes(kStackTop - 0x10000, 0x10000);
        std::memcpy(&after[run], &ctx, sizeof ctx);
      }
      EXPECT_EQ(results[0], results[1]);
      EXPECT_EQ(stacks[0], stacks[1]);
      EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof(PPCContext)), 0);
      std::memcpy(&ctx, &start, sizeof ctx);
    }
  }
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
}

TEST_F(WriteAttributionWrappersTest, EachChangeIsCreditedToTheInnermostCallThatSawIt) {
  struct Case {
    const char* what;
    Call top;
    std::vector<Credit> credits;
  };
  const std::vector<Case> cases = {
      {"inner moves record 0, outer record 2",
       Call{kOuter, {}, {Call{kInner, {change(kRecord0X)}, {}, {}}}, {change(kRecord2Y)}},
       {{kInner, 1, {}, {}}, {kOuter, 0, {}, {}}}},
      // Inner: group 1 (its first half); outer: group 1 (its second half) and
      // group 3; the top then changes groups 1, 2 and 3: it passes up 1 and 3.
      {"camera groups",
       Call{kTop,
            {},
            {Call{kOuter,
                  {},
                  {Call{kInner, {change(kSlot + 40)}, {}, {}}},
                  {change(kSlot + 100), change(kGroup3 + 8)}}},
            {change(kSlot + 36), change(kSlot + 200), change(kGroup3 + 12)}},
       {{kInner, 0, {1}, {}}, {kOuter, 0, {3}, {}}, {kTop, 0, {2}, {}}}},
      {"sibling inner calls",
       Call{kTop,
            {},
            {Call{kOuter,
                  {},
                  {Call{kInner, {change(timer(0))}, {}, {}},
                   Call{kSecond, {change(timer(5))}, {}, {}}},
                  {change(timer(0)), change(timer(9))}}},
            {change(timer(0)), change(timer(5)), change(timer(9)), change(timer(7))}},
       {{kInner, 0, {}, {0}}, {kSecond, 0, {}, {5}}, {kOuter, 0, {}, {9}}, {kTop, 0, {}, {7}}}},
      {"changed and restored",
       Call{kOuter,
            {change(kRecord1X), change(timer(3)), change(kSlot + 512)},
            {},
            {store(kRecord1X, 0), store(timer(3), 0), store(kSlot + 512, 0)}},
       {{kOuter, 0, {}, {}}}},
      {"+0.0 to -0.0",
       Call{kOuter, {store(kRecord1X, 0x80000000u), store(kSlot + 192, 0x80000000u)}, {}, {}},
       {{kOuter, 1, {2}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    native60::seam::ResetForTest();
    std::memset(base + kSlot, 0, 4144);
    put_slot();
    put_u32(kRecord1X, 0);
    put_u32(timer(3), 0);
    call(c.top);
    for (const Credit& e : c.credits) expect_credit(e);
    EXPECT_EQ(native60::WriterScopeDepth(), 0);
  }
}

TEST_F(WriteAttributionWrappersTest, ThreeDeepCreditsAndWhatReachesLevelZero) {
  // A around B around C: C moves player 1 and changes timer word 3, B
  // snapshot word 5 (group 0), A timer word 5.
  call(Call{kTop,
            {},
            {Call{kOuter,
                  {},
                  {Call{kInner, {change(kRecord1X), change(timer(3))}, {}, {}}},
                  {change(kSlot + 512 + 20)}}},
            {change(timer(5))}});
  expect_credit({kInner, 1, {}, {3}});
  expect_credit({kOuter, 0, {0}, {}});
  expect_credit({kTop, 0, {}, {5}});
  const native60::WriterLevel level0 = native60::WriterStackLevel(0);
  EXPECT_TRUE(level0.positions);
  EXPECT_EQ(level0.groups, 1u);
  EXPECT_EQ(level0.timers, (1u << 3) | (1u << 5));
}

TEST_F(WriteAttributionWrappersTest, The65thNestedCallRunsPlainAndItsChangesAreThe64ths) {
  std::vector<std::string> texts(65);
  std::vector<Call> chain(65);
  for (int i = 0; i < 65; ++i) {
    texts[i] = fmt::format("sub_8251{:04X}", i);
    chain[i].name = texts[i].c_str();
  }
  int depth_in_65th = -1;
  chain[64].before = {[&] { depth_in_65th = native60::WriterScopeDepth(); }, change(kRecord0X),
                      change(timer(13))};
  for (int i = 63; i >= 0; --i) chain[i].inner = {chain[i + 1]};
  call(chain[0]);
  EXPECT_EQ(depth_in_65th, 64);
  EXPECT_FALSE(native60::PosWriterCounts(texts[64].c_str()).has_value());
  expect_credit({texts[63].c_str(), 1, {}, {13}});
  expect_credit({texts[62].c_str(), 0, {}, {}});
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
}

TEST_F(WriteAttributionWrappersTest, QuietCallsCountAndTheFlagIsReadOncePerCall) {
  call(Call{kOuter, {}, {}, {}});
  expect_credit({kOuter, 0, {}, {}});

  // Turned off during the call: the call finishes its attribution.
  call(Call{kInner,
            {[&] { set_flag("velra_native60_counter_scan", "false"); }, change(kRecord0X)},
            {},
            {}});
  expect_credit({kInner, 1, {}, {}});
  EXPECT_EQ(native60::WriterScopeDepth(), 0);

  // Turned on during a plain call inside an attributed one: the plain call
  // notes nothing, and the call inside it is attributed from the current
  // depth, 1.
  set_flag("velra_native60_counter_scan", "true");
  const char* const fourth = "sub_82500040";
  int depth = -1;
  call(Call{
      kTop,
      {[&] { set_flag("velra_native60_counter_scan", "false"); }},
      {Call{
          kSecond,
          {[&] { set_flag("velra_native60_counter_scan", "true"); }},
          {Call{fourth, {[&] { depth = native60::WriterScopeDepth(); }, change(timer(2))}, {}, {}}},
          {}}},
      {}});
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
  EXPECT_FALSE(native60::PosWriterCounts(kSecond).has_value());
  expect_credit({fourth, 0, {}, {2}});
  expect_credit({kTop, 0, {}, {}});
}

TEST_F(WriteAttributionWrappersTest, WatchedDataBoundaries) {
  // Slot index 8 during the body: groups 0 to 2 (non-zero before) report
  // under mode 0, group 3 not.
  put_u32(kSlot + 512, 1);
  put_u32(kSlot + 32, 1);
  put_u32(kSlot + 192, 1);
  call(Call{kOuter, {store(0x839BC4B8, 8)}, {}, {}});
  for (uint32_t g = 0; g < 3; ++g) EXPECT_TRUE(native60::CameraWriterCounts(kOuter, g, 0)) << g;
  EXPECT_FALSE(native60::CameraWriterCounts(kOuter, 3, 0));
  put_slot();

  // The load queue at 0x838FB66C is in group 3; the listener at 0x838FB630
  // is watched by nothing; CharacterState 4 and the facing (+24) are no
  // position.
  call(Call{kInner, {change(0x838FB66C)}, {}, {}});
  EXPECT_TRUE(native60::CameraWriterCounts(kInner, 3, kMode));
  call(Call{kSecond,
            {change(0x838FB630), change(0x833B8520 + 4 * 152 + 12), change(0x833B8520 + 24)},
            {},
            {}});
  expect_credit({kSecond, 0, {}, {}});
}

TEST_F(WriteAttributionWrappersTest, ABodyLeavingByAnExceptionLowersTheDepth) {
  for (int i = 0; i < 65; ++i) {
    EXPECT_THROW(Native60AttributeWrites(
                     ctx, base, kOuter,
                     [](PPCContext&, uint8_t*) { throw std::runtime_error("guest unwinds"); }),
                 std::runtime_error);
  }
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
  call(Call{kInner, {change(kRecord0X)}, {}, {}});
  expect_credit({kInner, 1, {}, {}});
}

// Fibers on one host thread share its stack: a call left open by a fiber
// switch keeps its level, and every call lowers the depth by one.
struct FiberPlan {
  orun::host_fiber::Fiber* main = nullptr;
  orun::host_fiber::Fiber* other = nullptr;
  PPCContext* ctx = nullptr;
  uint8_t* base = nullptr;
  const char* name = nullptr;
  bool returns = true;
};
FiberPlan g_fibers;

void other_fiber(void*) {
  Native60AttributeWrites(*g_fibers.ctx, g_fibers.base, g_fibers.name, [](PPCContext&, uint8_t*) {
    orun::host_fiber::Switch(g_fibers.other, g_fibers.main);
    // a task loop is never resumed
  });
  for (;;) orun::host_fiber::Switch(g_fibers.other, g_fibers.main);
}

class WriterFiberTest : public WriteAttributionWrappersTest {
 protected:
  void SetUp() override {
    WriteAttributionWrappersTest::SetUp();
    g_fibers = FiberPlan{};
    g_fibers.main = orun::host_fiber::ConvertThread();
    ASSERT_NE(g_fibers.main, nullptr);
    g_fibers.other = orun::host_fiber::Create(256 * 1024, &other_fiber, nullptr);
    ASSERT_NE(g_fibers.other, nullptr);
    g_fibers.ctx = &ctx;
    g_fibers.base = base;
  }
  void TearDown() override {
    orun::host_fiber::Destroy(g_fibers.other);
    orun::host_fiber::RevertThread(g_fibers.main);
    WriteAttributionWrappersTest::TearDown();
  }
};

TEST_F(WriterFiberTest, ACallOpenOnAnotherFiberKeepsItsLevel) {
  g_fibers.name = kInner;  // Q, on fiber G
  int depth_in_next = -1;
  // P opens on F and switches to G, where Q opens and switches back.
  call(Call{kOuter,
            {[&] { orun::host_fiber::Switch(g_fibers.main, g_fibers.other); }, change(kRecord0X)},
            {},
            {}});
  EXPECT_EQ(native60::WriterScopeDepth(), 1);  // Q is still open
  expect_credit({kOuter, 1, {}, {}});
  call(Call{kSecond, {[&] { depth_in_next = native60::WriterScopeDepth(); }}, {}, {}});
  EXPECT_EQ(depth_in_next, 2);                              // the next call on F runs at level 1
  orun::host_fiber::Switch(g_fibers.main, g_fibers.other);  // G resumes; Q returns
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
  EXPECT_TRUE(native60::PosWriterCounts(kInner).has_value());
}

TEST_F(WriterFiberTest, TaskLoopsKeepTheirLevelOpenAndAreNeverNoted) {
  const uint32_t loops[] = {0x826999F0, 0x82699CC0, 0x8269FB38, 0x826A13E8};
  for (const uint32_t loop : loops) EXPECT_STRNE(row_name(loop), "");
  g_fibers.name = row_name(0x826999F0);
  orun::host_fiber::Switch(g_fibers.main, g_fibers.other);  // the task starts and yields
  EXPECT_EQ(native60::WriterScopeDepth(), 1);
  set_flag("velra_native60_counter_scan", "false");
  set_flag("velra_native60_counter_scan", "true");
  int depth = -1;
  call(Call{kOuter, {[&] { depth = native60::WriterScopeDepth(); }}, {}, {}});
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(native60::WriterScopeDepth(), 1);
  EXPECT_FALSE(native60::PosWriterCounts(g_fibers.name).has_value());
}

TEST_F(WriteAttributionWrappersTest, TheReportListsTheInnermostPositionWriter) {
  // The player state handler and the position routine it calls; two moves
  // in one engine frame, a third in the next.
  const Call handler{
      row_name(0x826914B8), {}, {Call{row_name(0x82691428), {change(kRecord1X)}, {}, {}}}, {}};
  call(handler);
  call(handler);
  const auto two = native60::PosWriterCounts(row_name(0x82691428));
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(two->writes, 2u);
  EXPECT_EQ(two->frames, 1u);
  sub_8258C910(ctx, base);  // the engine frame
  call(handler);
  for (int i = 0; i < 600; ++i) native60::ReportNative60GameStep(base);
  const auto lines = core_lines("VELRA native60 player position writers (600 updates):");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[sub_82691428 calls=3 writes=3 frames=2]"), std::string::npos);
  EXPECT_EQ(lines[0].find("sub_826914B8"), std::string::npos);
  const auto after = native60::PosWriterCounts(row_name(0x826914B8));
  ASSERT_TRUE(after.has_value());  // the entry stays, its counts are zero
  EXPECT_EQ(after->calls, 0u);
}

}  // namespace
}  // namespace velra::test
