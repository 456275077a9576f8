// The data-driven exit destructors: their member lists against the function
// table, each engine on its globals, and the exit processing running a mix of
// them once each, the last registered first.
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "game_rows.h"
#include "game_test.h"
#include "platform/crt/crt.h"
#include "target_releases.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;

constexpr uint32_t kFirstDestructor = 0x82A71518;
constexpr uint32_t kLastDestructor = 0x82A72C40;

// Logs every call of a routine not translated yet (the owners' teardown
// routines) with the object it was given; restores the previous observer.
class TeardownLog {
 public:
  TeardownLog()
      : previous_(
            velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
              calls.emplace_back(address, static_cast<uint32_t>(c.r3));
            })) {}
  ~TeardownLog() { velra::game::set_unbuilt_observer(previous_); }
  std::vector<std::pair<uint32_t, uint32_t>> calls;

 private:
  velra::game::UnbuiltObserver previous_;
};

class DestructorRowsTest : public GameTest {
 protected:
  bool same_context(const PPCContext& before) const {
    return std::memcmp(&before, &ctx, sizeof(PPCContext)) == 0;
  }
};

TEST_F(DestructorRowsTest, FamiliesHoldTheirMembersOnceInTheFunctionTable) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i) {
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  }
  std::vector<uint32_t> members;
  for (const auto& m : rows::destructor_empty) members.push_back(m.routine);
  for (const auto& m : rows::destructor_resets) members.push_back(m.routine);
  for (const auto& m : rows::destructor_tail_calls) members.push_back(m.routine);
  for (const auto& m : rows::destructor_arrays) members.push_back(m.routine);
  EXPECT_EQ(rows::destructor_empty.size(), 111u);
  EXPECT_EQ(rows::destructor_resets.size(), 83u);
  EXPECT_EQ(rows::destructor_tail_calls.size(), 9u);
  EXPECT_EQ(rows::destructor_arrays.size(), 5u);
  EXPECT_EQ(std::set<uint32_t>(members.begin(), members.end()).size(), members.size());
  for (uint32_t routine : members) {
    EXPECT_EQ(in_table[routine], 1) << std::hex << routine;
    EXPECT_NE(orun::ResolveIndirectFunction(routine), nullptr) << std::hex << routine;
    EXPECT_TRUE(routine >= kFirstDestructor && routine <= kLastDestructor) << std::hex << routine;
  }
  // Eight two-element arrays and one pair of objects take two stores.
  size_t pairs = 0;
  for (const auto& m : rows::destructor_resets) pairs += m.row.second != 0;
  EXPECT_EQ(pairs, 9u);
  // Every destructor an exit registration names is built.
  for (const auto& m : rows::exit_registrations) {
    EXPECT_NE(orun::ResolveIndirectFunction(m.row.destructor), nullptr) << std::hex << m.routine;
  }
}

TEST_F(DestructorRowsTest, ResetsStoreTheBaseTableAtEachObjectAndEmptyOnesChangeNothing) {
  for (const auto& m : rows::destructor_resets) {
    const uint32_t first = m.row.first, second = m.row.second;
    for (uint32_t at : {first, second}) {
      if (at == 0) continue;
      put_u32(at, 0x11111111);
      put_u32(at - 4, 0x22222222);
      put_u32(at + 4, 0x33333333);
    }
    ctx.r3 = 0x1234;
    guest::call_indirect(ctx, base, m.routine);
    for (uint32_t at : {first, second}) {
      if (at == 0) continue;
      EXPECT_EQ(u32(at), m.row.table) << std::hex << m.routine;
      EXPECT_EQ(u32(at + 4), 0x33333333u) << std::hex << m.routine;
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r11), m.row.table);
    // The last store is the array's first element.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r10), second ? second : first) << std::hex << m.routine;
    EXPECT_EQ(ctx.r3, 0x1234u);
  }
  // An array element's other words stay as they were.
  put_u32(0x82E2A060 + 4, 0x44444444);
  put_u32(0x82E2A010 + 76, 0x55555555);
  sub_82A71E38(ctx, base);
  EXPECT_EQ(u32(0x82E2A060), 0x823BECECu);
  EXPECT_EQ(u32(0x82E2A010), 0x823BECECu);
  EXPECT_EQ(u32(0x82E2A064), 0x44444444u);
  EXPECT_EQ(u32(0x82E2A05C), 0x55555555u);

  for (int i = 0; i < 32; ++i) ctx.gpr(i) = 0x5000 + i;
  for (const auto& m : rows::destructor_empty) {
    const PPCContext before = ctx;
    guest::call_indirect(ctx, base, m.routine);
    EXPECT_TRUE(same_context(before)) << std::hex << m.routine;
  }
}

TEST_F(DestructorRowsTest, ArraysAndTailCallsHandEachObjectToItsRoutine) {
  TeardownLog log;
  ctx.r30 = 0x3030, ctx.r31 = 0x3131;
  const uint64_t r1 = ctx.r1;
  // The four achievement trackers each give their enumeration buffer back.
  auto give_trackers_buffers = [&] {
    for (uint32_t i = 0; i < 4; ++i)
      put_u32(0x83C14528 + 120 * i + 40, crt::heap_allocate(base, 64));
  };
  auto trackers_released = [&] {
    for (uint32_t i = 0; i < 4; ++i) {
      if (u32(0x83C14528 + 120 * i + 40) != 0) return false;
    }
    return true;
  };
  give_trackers_buffers();
  sub_82A71B78(ctx, base);
  EXPECT_TRUE(trackers_released());
  EXPECT_EQ(ctx.r30, 0x3030u);
  EXPECT_EQ(ctx.r31, 0x3131u);
  EXPECT_EQ(ctx.r1, r1);
  for (const auto& m : rows::destructor_arrays) {
    log.calls.clear();
    std::vector<uint32_t> expected;
    for (uint32_t i = m.row.count; i-- > 0;) expected.push_back(m.row.first + m.row.size * i);
    const bool targets = m.row.element == &sub_824F8EF8;
    TargetReleases releases(base, targets ? expected : std::vector<uint32_t>{});
    if (m.row.element == &sub_8252B738) {
      give_trackers_buffers();
      guest::call_indirect(ctx, base, m.routine);
      EXPECT_TRUE(trackers_released());
      continue;
    }
    guest::call_indirect(ctx, base, m.routine);
    std::vector<uint32_t> seen = releases.destroyed();
    for (const auto& [routine, object] : log.calls) seen.push_back(object);
    EXPECT_EQ(seen, expected) << std::hex << m.routine;
  }
  // Twelve resource records, the last first.
  std::vector<uint32_t> twelve;
  for (uint32_t i = 0; i < 12; ++i) twelve.push_back(0x83C44A98u + 44 * i);
  TargetReleases releases(base, twelve);
  log.calls.clear();
  sub_82A71FF8(ctx, base);
  const auto destroyed = releases.destroyed();
  ASSERT_EQ(destroyed.size(), 12u);
  EXPECT_EQ(destroyed.front(), 0x83C44A98u + 44 * 11);
  EXPECT_EQ(destroyed.back(), 0x83C44A98u);
  EXPECT_TRUE(log.calls.empty());

  // The listener list's teardown empties it in place (no heap: nothing freed).
  log.calls.clear();
  put_u32(0x82E53A60, 2);
  put_u32(0x82E53A68, 0x83E40000);
  put_u32(0x83E40000, 0x82E53A68);
  sub_82A72760(ctx, base);
  EXPECT_EQ(u32(0x82E53A60), 0u);
  EXPECT_EQ(u32(0x82E53A68), 0x82E53A68u);
  EXPECT_EQ(u32(0x82E53A6C), 0x82E53A68u);
  // The lobby flow root's destructor: without a child it only leaves the
  // root a base-class object.
  log.calls.clear();
  put_u32(0x82E2A4E0, 0x823BF2D0);
  put_u32(0x82E2A4E0 + 16, 0);
  sub_82A71FA8(ctx, base);
  EXPECT_EQ(u32(0x82E2A4E0), 0x823BED38u);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(DestructorRowsTest, ExitProcessingRunsEachDestructorOnceLastRegisteredFirst) {
  // Registration order as the start-up walk leaves it: a reset pair, a single
  // reset, an empty one, an array, two tail calls, and a reset whose object a
  // tail-called teardown would see.
  const uint32_t registered[] = {0x82A71E38, 0x82A71740, 0x82A71628, 0x82A71940,
                                 0x82A72750, 0x82A727D8, 0x82A72948};
  for (uint32_t destructor : registered) {
    ctx.r3 = destructor;
    sub_829ECB08(ctx, base);
    ASSERT_EQ(ctx.r3, 0u);
  }
  put_u32(0x82E2A060, 0x0BADF00D);
  put_u32(0x82E2A010, 0x0BADF00D);
  put_u32(0x82E22780, 0x0BADF00D);
  TargetReleases releases(base, {0x83DA3BDC, 0x83D9FAB0, 0x82E25CE4, 0x82E25CE4 + 44,
                                 0x82E25CE4 + 44 * 2, 0x82E25CE4 + 44 * 3, 0x82E25CE4 + 44 * 4});
  // The sound curve list, emptied by its exit routine (no heap: no block is returned).
  put_u32(0x82E539AC, 3);
  put_u32(0x82E539B4, 0x50000000);
  put_u32(0x82E539B8, 0x50000000);
  TeardownLog log;
  sub_829EFCC0(ctx, base);
  EXPECT_EQ(releases.destroyed(),
            (std::vector<uint32_t>{0x83DA3BDC, 0x83D9FAB0, 0x82E25CE4 + 44 * 4, 0x82E25CE4 + 44 * 3,
                                   0x82E25CE4 + 44 * 2, 0x82E25CE4 + 44, 0x82E25CE4}));
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(u32(0x82E539AC), 0u);
  EXPECT_EQ(u32(0x82E539B4), 0x82E539B4u);
  EXPECT_EQ(u32(0x82E539B8), 0x82E539B4u);
  EXPECT_EQ(u32(0x82E22780), 0x823E9620u);
  EXPECT_EQ(u32(0x82E2A060), 0x823BECECu);
  EXPECT_EQ(u32(0x82E2A010), 0x823BECECu);
  // The reset pair ran last of all: its first element was the final store.
  EXPECT_EQ(static_cast<uint32_t>(ctx.r10), 0x82E2A010u);
}

}  // namespace
}  // namespace velra::test
