// The data-driven exit destructors: their member lists against the function
// table, each engine on its globals, and the exit processing running a mix of
// them once each, the last registered first.
#include <array>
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

// Both bounds are inclusive; each family member's address must fall between them.
constexpr uint32_t kFirstDestructor = 0x82A71518;
constexpr uint32_t kLastDestructor = 0x82A72C40;

// Logs every call of a routine not translated yet (the owners' teardown
// routines) with the object it was given; restores the previous observer.
class TeardownLog {
 public:
  // The observer captures this object, so a log must stay where it was built. The call list is
  // declared before the saved observer and therefore exists by the time the new one is installed.
  TeardownLog()
      : previous_(
            velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
              calls.emplace_back(address, static_cast<uint32_t>(c.r3));
            })) {}
  // Logs must end in the reverse order of their creation, or an older observer would be put back
  // over one still in use.
  ~TeardownLog() { velra::game::set_unbuilt_observer(previous_); }
  // Pairs of routine address and the low 32 bits of r3, in call order, so a test can check the
  // sequence as well as the objects.
  std::vector<std::pair<uint32_t, uint32_t>> calls;

 private:
  velra::game::UnbuiltObserver previous_;
};

// What each table-reset destructor puts back: routine -> {class table, the
// object it is stored at first, the object it is stored at last (the first
// element of a two-element array) or 0}.
const std::map<uint32_t, std::array<uint32_t, 3>> kTableResets = {
    {0x82A71740, {0x823E9620, 0x82E22780, 0}},
    {0x82A71758, {0x823E9620, 0x82E227C0, 0}},
    {0x82A71770, {0x823E9620, 0x82E22800, 0}},
    {0x82A71788, {0x823E9620, 0x82E22840, 0}},
    {0x82A717A0, {0x823E9620, 0x82E22880, 0}},
    {0x82A717C8, {0x823E9620, 0x82E228C8, 0}},
    {0x82A717E0, {0x823E9620, 0x82E22910, 0}},
    {0x82A717F8, {0x823E9620, 0x82E22958, 0}},
    {0x82A71810, {0x823E9620, 0x82E229A0, 0}},
    {0x82A71828, {0x823E9620, 0x82E229E8, 0}},
    {0x82A71848, {0x823E9620, 0x82E22A28, 0}},
    {0x82A71860, {0x823E9620, 0x82E22A68, 0}},
    {0x82A71878, {0x823E9620, 0x82E22AA8, 0}},
    {0x82A71890, {0x823E9620, 0x82E22AE8, 0}},
    {0x82A718A8, {0x823E9620, 0x82E22B28, 0}},
    {0x82A718C8, {0x823BD07C, 0x82E257A0, 0x82E25408}},
    {0x82A71998, {0x823BD104, 0x82E25DD8, 0}},
    {0x82A71BD8, {0x823BD494, 0x82E27FB0, 0}},
    {0x82A71BF8, {0x823BD494, 0x82E28180, 0}},
    {0x82A71C10, {0x823BD4D8, 0x82E28200, 0}},
    {0x82A71E20, {0x823BED0C, 0x82E29FC0, 0}},
    {0x82A71E38, {0x823BECEC, 0x82E2A060, 0x82E2A010}},
    {0x82A71E68, {0x823BECEC, 0x82E2A100, 0x82E2A0B0}},
    {0x82A71E98, {0x823BECEC, 0x82E2A1A0, 0x82E2A150}},
    {0x82A71EC8, {0x823BECEC, 0x82E2A240, 0x82E2A1F0}},
    {0x82A71EF8, {0x823BECEC, 0x82E2A2E0, 0x82E2A290}},
    {0x82A71F28, {0x823BECEC, 0x82E2A380, 0x82E2A330}},
    {0x82A71FC0, {0x823E9620, 0x82E2AEB0, 0}},
    {0x82A71FE0, {0x823BF714, 0x82E2AEC0, 0}},
    {0x82A72058, {0x823BFA78, 0x82E2D9F0, 0}},
    {0x82A72070, {0x823BFAD8, 0x82E2DA60, 0}},
    {0x82A72218, {0x823BFBC8, 0x82E30D10, 0}},
    {0x82A72240, {0x823BFBC8, 0x82E320C0, 0}},
    {0x82A72258, {0x823BFBC8, 0x82E32140, 0}},
    {0x82A72270, {0x823BFBC8, 0x82E32174, 0}},
    {0x82A72288, {0x823BFBC8, 0x82E32194, 0}},
    {0x82A722A0, {0x823BFBC8, 0x82E33E98, 0}},
    {0x82A722B8, {0x823BFBC8, 0x82E33ECC, 0}},
    {0x82A722D0, {0x823BFBC8, 0x82E33F00, 0}},
    {0x82A722E8, {0x823BFBC8, 0x82E33F34, 0}},
    {0x82A72300, {0x823C0524, 0x82E34BF8, 0x82E34B98}},
    {0x82A72338, {0x823C0524, 0x82E36050, 0}},
    {0x82A72380, {0x823BFAF4, 0x82E3A7B0, 0}},
    {0x82A723A8, {0x823BFC20, 0x82E3AA70, 0}},
    {0x82A723C0, {0x823BFBC8, 0x82E3ABE8, 0}},
    {0x82A723D8, {0x823BFBC8, 0x82E3AC68, 0}},
    {0x82A723F0, {0x823BFBC8, 0x82E3AC9C, 0}},
    {0x82A72420, {0x823BFBC8, 0x82E3C2E0, 0}},
    {0x82A72438, {0x823BFBC8, 0x82E3C314, 0}},
    {0x82A72450, {0x823BFBC8, 0x82E40B08, 0}},
    {0x82A72468, {0x823BFBC8, 0x82E41C9C, 0}},
    {0x82A72480, {0x823BFBC8, 0x82E45F4C, 0}},
    {0x82A72498, {0x823BFBC8, 0x82E47E88, 0}},
    {0x82A724C0, {0x823BFAF4, 0x82E49730, 0}},
    {0x82A724D8, {0x823BFBC8, 0x82E49890, 0}},
    {0x82A72500, {0x823BFAF4, 0x82E4B8F0, 0}},
    {0x82A72518, {0x823BFBC8, 0x82E4B9D0, 0}},
    {0x82A72530, {0x823BFC20, 0x82E4BB00, 0}},
    {0x82A72568, {0x823BFAF4, 0x82E4DC00, 0}},
    {0x82A72580, {0x823BFBC8, 0x82E4E0C0, 0}},
    {0x82A72598, {0x823BFBC8, 0x82E4E140, 0}},
    {0x82A725D8, {0x823BFAF4, 0x82E52B30, 0}},
    {0x82A725F0, {0x823BFBC8, 0x82E52C3C, 0}},
    {0x82A72608, {0x823BFBC8, 0x82E52D20, 0}},
    {0x82A72620, {0x823BFBC8, 0x82E52D54, 0}},
    {0x82A72638, {0x823BFBC8, 0x82E52D88, 0}},
    {0x82A72650, {0x823BFBC8, 0x82E52DA8, 0}},
    {0x82A72668, {0x823BFC20, 0x82E530A0, 0x82E53030}},
    {0x82A726B8, {0x823E9620, 0x82E53840, 0}},
    {0x82A726E0, {0x823E9620, 0x82E53888, 0}},
    {0x82A726F8, {0x823E9620, 0x82E538C8, 0}},
    {0x82A72710, {0x823E9620, 0x82E53908, 0}},
    {0x82A72728, {0x823E9620, 0x82E53948, 0}},
    {0x82A72880, {0x823E7274, 0x82E53ED4, 0}},
    {0x82A728D8, {0x823E7274, 0x82E53F04, 0}},
    {0x82A72978, {0x823E8D88, 0x82E54AE8, 0}},
    {0x82A72990, {0x823E8D88, 0x82E54B08, 0}},
    {0x82A72B70, {0x823E986C, 0x82E55050, 0}},
    {0x82A72B88, {0x823E97FC, 0x82E55054, 0}},
    {0x82A72BA0, {0x823E9954, 0x82E55058, 0}},
    {0x82A72BB8, {0x823E9A78, 0x82E5505C, 0}},
    {0x82A72BD8, {0x823E9C38, 0x82E55070, 0}},
    {0x82A72BF0, {0x82040840, 0x82A9B338, 0}}};

// Destructors are called by guest address through the function table where a whole family is
// checked, and directly where one routine is examined.
class DestructorRowsTest : public GameTest {
 protected:
  // Compares the whole context as bytes, so a change to a register that the test never names is
  // also caught.
  bool same_context(const PPCContext& before) const {
    return std::memcmp(&before, &ctx, sizeof(PPCContext)) == 0;
  }
};

TEST_F(DestructorRowsTest, FamiliesHoldTheirMembersOnceInTheFunctionTable) {
  // Counts entries per address instead of collecting a set, so a routine listed twice shows up as
  // 2.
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
  // The set drops duplicates, so equal sizes mean that no routine occurs twice within a family or
  // in two families.
  EXPECT_EQ(std::set<uint32_t>(members.begin(), members.end()).size(), members.size());
  for (uint32_t routine : members) {
    // Indexing the map adds a missing routine with count 0, so an absent entry fails this check
    // without throwing.
    EXPECT_EQ(in_table[routine], 1) << std::hex << routine;
    EXPECT_NE(orun::ResolveIndirectFunction(routine), nullptr) << std::hex << routine;
    EXPECT_TRUE(routine >= kFirstDestructor && routine <= kLastDestructor) << std::hex << routine;
  }
  // Eight two-element arrays and one pair of objects take two stores.
  size_t pairs = 0;
  // Adds 1 for each row with a second object; 0 in that field means that there is none.
  for (const auto& m : rows::destructor_resets) pairs += m.row.second != 0;
  EXPECT_EQ(pairs, 9u);
  // Every destructor an exit registration names is built.
  for (const auto& m : rows::exit_registrations) {
    EXPECT_NE(orun::ResolveIndirectFunction(m.row.destructor), nullptr) << std::hex << m.routine;
  }
}

TEST_F(DestructorRowsTest, ResetsStoreTheBaseTableAtEachObjectAndEmptyOnesChangeNothing) {
  std::set<uint32_t> reset_routines;
  for (const auto& m : rows::destructor_resets) reset_routines.insert(m.routine);
  std::set<uint32_t> expected_routines;
  for (const auto& [routine, row] : kTableResets) expected_routines.insert(routine);
  // Comparing the sets fails in both directions: for a row without an expectation above and for an
  // expectation without a row.
  EXPECT_EQ(reset_routines, expected_routines);
  // This pass takes its expectations from the hand-written map, so a wrong address or table in the
  // rows is caught here. The later pass follows the rows themselves and would agree with their
  // mistake.
  for (const auto& [routine, row] : kTableResets) {
    const auto [table, first, second] = row;
    for (uint32_t at : {first, second}) {
      // 0 marks a missing second object and must not be used as an address.
      if (at == 0) continue;
      // Neither fill equals a class table, so the first word proves the store and the second that
      // it was only one word wide.
      put_u32(at, 0x11111111);
      put_u32(at + 4, 0x33333333);
    }
    ctx.r3 = 0x1234;
    guest::call_indirect(ctx, base, routine);
    for (uint32_t at : {first, second}) {
      if (at == 0) continue;
      EXPECT_EQ(u32(at), table) << std::hex << routine;
      EXPECT_EQ(u32(at + 4), 0x33333333u) << std::hex << routine;
    }
    // The registers are part of the result too: r11 keeps the table and r10 the object stored
    // last. For 0x82A71E38 the stores go to 0x82E2A060 and then 0x82E2A010, so r10 ends as
    // 0x82E2A010.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r11), table) << std::hex << routine;
    // The last store is the array's first element.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r10), second ? second : first) << std::hex << routine;
  }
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
    // A reset takes its object from its row and not from r3, which must come through unchanged.
    EXPECT_EQ(ctx.r3, 0x1234u);
  }
  // An array element's other words stay as they were.
  put_u32(0x82E2A060 + 4, 0x44444444);
  // The elements are 80 bytes apart, so +76 is the last word of the first element, directly before
  // the second one's table at 0x82E2A060.
  put_u32(0x82E2A010 + 76, 0x55555555);
  sub_82A71E38(ctx, base);
  EXPECT_EQ(u32(0x82E2A060), 0x823BECECu);
  EXPECT_EQ(u32(0x82E2A010), 0x823BECECu);
  EXPECT_EQ(u32(0x82E2A064), 0x44444444u);
  EXPECT_EQ(u32(0x82E2A05C), 0x55555555u);

  // Distinct values make a swapped or overwritten register visible. This also replaces the stack
  // pointer in r1, so the part stays at the end, where the routines called need no stack.
  for (int i = 0; i < 32; ++i) ctx.gpr(i) = 0x5000 + i;
  for (const auto& m : rows::destructor_empty) {
    // The snapshot is taken anew for each routine, so a failure names the one that changed
    // something.
    const PPCContext before = ctx;
    guest::call_indirect(ctx, base, m.routine);
    EXPECT_TRUE(same_context(before)) << std::hex << m.routine;
  }
}

TEST_F(DestructorRowsTest, ArraysAndTailCallsHandEachObjectToItsRoutine) {
  TeardownLog log;
  // Marker values for two registers that a callee must preserve; they are checked after the first
  // array destructor, which has to restore them along with r1.
  ctx.r30 = 0x3030, ctx.r31 = 0x3131;
  const uint64_t r1 = ctx.r1;
  // The four achievement trackers each give their enumeration buffer back.
  auto give_trackers_buffers = [&] {
    // Trackers are 120 bytes apart with the buffer pointer at +40, so the last one is at
    // 0x83C14528 + 360 + 40.
    for (uint32_t i = 0; i < 4; ++i)
      put_u32(0x83C14528 + 120 * i + 40, crt::heap_allocate(base, 64));
  };
  auto trackers_released = [&] {
    for (uint32_t i = 0; i < 4; ++i) {
      // A released buffer is recognised by its pointer being zero again; one pointer still set is
      // enough to fail.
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
    // Calls logged for the previous family member must not count towards this one.
    log.calls.clear();
    std::vector<uint32_t> expected;
    // The test and decrement in one step lets the unsigned index run down to 0 without wrapping: a
    // count of 4 gives 3, 2, 1, 0, which is the order of destruction, last element first.
    for (uint32_t i = m.row.count; i-- > 0;) expected.push_back(m.row.first + m.row.size * i);
    // Elements destroyed by this routine are observed through the release recorder; for other
    // element routines the recorder gets no objects and the teardown log supplies the sequence.
    const bool targets = m.row.element == &sub_824F8EF8;
    TargetReleases releases(base, targets ? expected : std::vector<uint32_t>{});
    // The trackers' element routine shows its work only in the buffer pointers. The direct call
    // above has already cleared them, so fresh buffers are needed before this one.
    if (m.row.element == &sub_8252B738) {
      give_trackers_buffers();
      guest::call_indirect(ctx, base, m.routine);
      EXPECT_TRUE(trackers_released());
      continue;
    }
    guest::call_indirect(ctx, base, m.routine);
    std::vector<uint32_t> seen = releases.destroyed();
    // Both sources go into one list, so an element reported by the two of them, or by neither,
    // makes the comparison fail.
    for (const auto& [routine, object] : log.calls) seen.push_back(object);
    EXPECT_EQ(seen, expected) << std::hex << m.routine;
  }
  // Twelve resource records, the last first.
  std::vector<uint32_t> twelve;
  // Records of 44 bytes: the last one starts at 0x83C44A98 + 484.
  for (uint32_t i = 0; i < 12; ++i) twelve.push_back(0x83C44A98u + 44 * i);
  TargetReleases releases(base, twelve);
  log.calls.clear();
  sub_82A71FF8(ctx, base);
  const auto destroyed = releases.destroyed();
  // ASSERT, because front and back below must not be called on an empty vector.
  ASSERT_EQ(destroyed.size(), 12u);
  EXPECT_EQ(destroyed.front(), 0x83C44A98u + 44 * 11);
  EXPECT_EQ(destroyed.back(), 0x83C44A98u);
  // No call may have gone to a routine that is still untranslated.
  EXPECT_TRUE(log.calls.empty());

  // The listener list's teardown empties it in place (no heap: nothing freed).
  log.calls.clear();
  // The count is 2 although a single node is linked, so the expected 0 shows that it is reset and
  // not lowered once per node.
  put_u32(0x82E53A60, 2);
  put_u32(0x82E53A68, 0x83E40000);
  put_u32(0x83E40000, 0x82E53A68);
  sub_82A72760(ctx, base);
  EXPECT_EQ(u32(0x82E53A60), 0u);
  // An empty list is a sentinel whose two links lead to itself; the second link was not set up
  // beforehand, so it must be stored here.
  EXPECT_EQ(u32(0x82E53A68), 0x82E53A68u);
  EXPECT_EQ(u32(0x82E53A6C), 0x82E53A68u);
  // The lobby flow root's destructor: without a child it only leaves the
  // root a base-class object.
  log.calls.clear();
  put_u32(0x82E2A4E0, 0x823BF2D0);
  // A zero child pointer selects the path on which no child is destroyed; the only visible effect
  // is the class table at +0 changing to that of the base.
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
    // Takes the destructor in r3 and returns 0 on success. A failed registration ends the test,
    // since the order checked below would no longer mean anything.
    sub_829ECB08(ctx, base);
    ASSERT_EQ(ctx.r3, 0u);
  }
  // Marker values for the three objects that the two resets restore, so a destructor that was
  // skipped leaves its marker behind.
  put_u32(0x82E2A060, 0x0BADF00D);
  put_u32(0x82E2A010, 0x0BADF00D);
  put_u32(0x82E22780, 0x0BADF00D);
  TargetReleases releases(base, {0x83DA3BDC, 0x83D9FAB0, 0x82E25CE4, 0x82E25CE4 + 44,
                                 0x82E25CE4 + 44 * 2, 0x82E25CE4 + 44 * 3, 0x82E25CE4 + 44 * 4});
  // The sound curve list, emptied by its exit routine (no heap: no block is returned).
  put_u32(0x82E539AC, 3);
  // Both links start at an address other than the sentinel, so the self-links expected afterwards
  // must be written by the exit routine.
  put_u32(0x82E539B4, 0x50000000);
  put_u32(0x82E539B8, 0x50000000);
  // The log is installed after registration and before the exit run, so it covers only calls made
  // by the destructors.
  TeardownLog log;
  sub_829EFCC0(ctx, base);
  // The order follows the registrations backwards: the two single objects come first, then the
  // array of five from its last element at + 176 down to its first. An exact list also rules out a
  // second release of the same object.
  EXPECT_EQ(releases.destroyed(),
            (std::vector<uint32_t>{0x83DA3BDC, 0x83D9FAB0, 0x82E25CE4 + 44 * 4, 0x82E25CE4 + 44 * 3,
                                   0x82E25CE4 + 44 * 2, 0x82E25CE4 + 44, 0x82E25CE4}));
  EXPECT_TRUE(log.calls.empty());
  // The list ends with count 0 and both links on its sentinel at 0x82E539B4, eight bytes after the
  // count.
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
