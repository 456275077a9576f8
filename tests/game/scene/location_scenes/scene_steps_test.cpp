// The step lists of the scene classes' loaders, starts and frame updates, the
// clocks of their animated objects, their phase switches and the view-mode
// motion step, each on a fixture scene object whose methods, props and
// neighbouring routines record their calls.
#include <bit>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// Addresses of the fixture object, its method tables and the data it points at. The kCode
// constants are made-up routine addresses: SetUp puts them in the tables and fakes them, so calls
// made through a table land in the recorders below.
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kObjectTable = 0x83E00100;
constexpr uint32_t kPropTable = 0x83E00200;
constexpr uint32_t kRigPartTable = 0x83E00300;
constexpr uint32_t kServiceTable = 0x83E00400;
constexpr uint32_t kShared = 0x83E10000;  // the shared array of object records
constexpr uint32_t kPropsOfTest = 0x83E20000;
constexpr uint32_t kCursor = 0x83E40000;
constexpr uint32_t kCodeReserve = 0x82500000, kCodeCommit = 0x82500004;
constexpr uint32_t kCodePropLoad = 0x82500008, kCodePropMatrix = 0x8250000C;
constexpr uint32_t kCodeRigPart = 0x82500010, kCodeGround = 0x82500014;
constexpr uint32_t kPause = 0x82E2DD3C, kStep = 0x82E2DD44;

// The recorders are plain functions without captures, so their log and settings are globals. SetUp
// resets the log and the settings before a test, and run() clears the log and both order counters
// again before a routine.
std::vector<std::string> g_log;
uint32_t g_pool_result = 0;
uint32_t g_event_test = 0;
uint32_t g_shrink_after = 0;          // a prop load that lowers the prop count
uint32_t g_next = 0, g_next_rig = 0;  // the index the next prop, rig part call should have

// Appends an entry, or raises the count of the last one if the text is the same: three equal loads
// become "load", "load x2", "load x3". The text must not itself contain " x", because the last one
// found is taken as the start of the count.
void log(std::string s) {
  // Runs of the same entry (the prop loops) are kept as one, with a count.
  if (!g_log.empty()) {
    std::string& last = g_log.back();
    const auto x = last.rfind(" x");
    const std::string stem = x == std::string::npos ? last : last.substr(0, x);
    if (stem == s) {
      const int n = x == std::string::npos ? 1 : std::stoi(last.substr(x + 2));
      last = fmt::format("{} x{}", s, n + 1);
      return;
    }
  }
  g_log.push_back(std::move(s));
}

// Guest registers are 64 bits wide while addresses and most arguments use the low 32, so the upper
// half is dropped before logging.
uint32_t r32(uint64_t r) { return static_cast<uint32_t>(r); }

// A faked routine is not told at which address it was called, so the address is a template
// argument and each address gets its own instance that prints it.
template <uint32_t A>
void record(PPCContext& c, uint8_t*) {
  log(fmt::format("{:08X} r3={:08X}", A, r32(c.r3)));
}
template <uint32_t A>
void record_r4(PPCContext& c, uint8_t*) {
  log(fmt::format("{:08X} r3={:08X} r4={:08X}", A, r32(c.r3), r32(c.r4)));
}

void draw_state(PPCContext& c, uint8_t*) {
  log(fmt::format("825A7298 r3={:08X} f1={}", r32(c.r3), c.f1));
}
void composite_parts(PPCContext& c, uint8_t*) {
  log(fmt::format("825AFDA8 r3={:08X} r4={:08X} r5={} r6={} r7={:08X}", r32(c.r3), r32(c.r4),
                  r32(c.r5), r32(c.r6), r32(c.r7)));
}
// Returns a result chosen by the test: normally the cursor plus 16, or 0 to act as a pool that got
// no memory.
void record_array(PPCContext& c, uint8_t*) {
  log(fmt::format("825D2C10 r3={:08X} r4={}", r32(c.r3), r32(c.r4)));
  c.r3 = g_pool_result;
}
// The returned 2260992 is 0x228000, which class B's loader is expected to pass on as its last
// commit size.
void list_layout(PPCContext& c, uint8_t*) {
  log(fmt::format("82673768 r3={} r4={:08X}", r32(c.r3), r32(c.r4)));
  c.r3 = 2260992;
}
void event_test(PPCContext& c, uint8_t*) {
  log(fmt::format("825D8730 r3={:08X}", r32(c.r3)));
  c.r3 = g_event_test;
}
void reserve(PPCContext& c, uint8_t*) { log(fmt::format("reserve {:X}", r32(c.r4))); }
void commit(PPCContext& c, uint8_t*) { log(fmt::format("commit {:X}", r32(c.r4))); }
// The index comes from the record's distance to the prop table in object word +4, at 40 bytes a
// prop. A call that skips or repeats a record logs a different text, so it breaks the single
// counted run the tests expect.
void prop_load(PPCContext& c, uint8_t* b) {
  const uint32_t props = guest::load_u32(b, kObject + 4);
  const uint32_t i = (r32(c.r3) - props) / 40;
  log(fmt::format("load{} r4={:08X}", r32(c.r3) == props + 40 * g_next++ ? "" : " out of order",
                  r32(c.r4)));
  // Lowers the count word in the middle of the loop: with 5, the fifth load (i = 4) stores 4, and
  // a loader that rereads the word stops there.
  if (g_shrink_after != 0 && i + 1 == g_shrink_after) guest::store_u32(b, kObject + 8, i);
}
// Logs whether the matrix passed is the identity and whether the prop is the next in order, so a
// correct walk over all props collapses into one counted entry.
void prop_matrix(PPCContext& c, uint8_t* b) {
  const auto m = game::engine::matrix_argument(c, b, 1);
  bool identity = true;
  // In a 4 x 4 matrix numbered row by row the diagonal elements are 0, 5, 10 and 15, the multiples
  // of 5. The comparison is exact, so a nearly identical matrix counts as other.
  for (int i = 0; i < 16; ++i) identity &= m.m[i / 4][i % 4] == (i % 5 == 0 ? 1.0f : 0.0f);
  const bool in_order = r32(c.r3) == guest::load_u32(b, kObject + 4) + 40 * g_next++;
  log(fmt::format("matrix {}{} w={}", identity ? "identity" : "other",
                  in_order ? "" : " out of order", guest::load_u32(b, r32(c.r1) + 100)));
}
// Checks the order against the fixed array of 40-byte rig parts with a counter of its own, because
// one start routine walks both the props and the rig parts.
void rig_part(PPCContext& c, uint8_t*) {
  const bool in_order = r32(c.r3) == 0x82E31DE0 + 40 * g_next_rig++;
  log(fmt::format("rig part{} r4={}", in_order ? "" : " out of order", r32(c.r4)));
}
void ground(PPCContext& c, uint8_t*) {
  log(fmt::format("ground r3={:08X} r4={:08X} r5={} r6={:08X} r7={}", r32(c.r3), r32(c.r4),
                  r32(c.r5), r32(c.r6), r32(c.r7)));
}
// Reads the base matrix the way the model set-up does: doublewords 0 to 4 in
// r6 to r10, 5 to 7 at the caller's +88, +96, +104, then the three words at
// +116, +124, +132.
void model_setup(PPCContext& c, uint8_t* b) {
  log(
      fmt::format("825A5530 r3={:08X} r4={:08X} r5={} r6={:016X} r10={:016X} {:016X} {:016X} {} "
                  "{} {}",
                  r32(c.r3), r32(c.r4), r32(c.r5), c.r6, c.r10, guest::load_u64(b, r32(c.r1) + 88),
                  guest::load_u64(b, r32(c.r1) + 104), guest::load_u32(b, r32(c.r1) + 116),
                  guest::load_u32(b, r32(c.r1) + 124), guest::load_u32(b, r32(c.r1) + 132)));
}

// Gives the routines one scene object with method tables, props and rig parts, and replaces the
// routines they call with recorders. A test changes the words it is about, calls run() and
// compares the log; tests that need a real neighbour or more arguments logged replace a single
// fake after SetUp.
class SceneStepsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_log.clear();
    g_pool_result = kCursor + 16;
    g_event_test = 0;
    g_shrink_after = 0;
    put_u32(kObject, kObjectTable);
    put_u32(kObject + 16, kCursor);
    // The object sits in slot 1, so data kept per slot must be touched at the second record and
    // not at the first.
    put_u32(kObject + 36, 1);
    put_u32(kObject + 40, 0x83E30000);  // the slot resource set
    put_f32(kObject + 76, 2.5f);
    put_u32(kObjectTable + 0, kCodeReserve);
    put_u32(kObjectTable + 4, kCodeCommit);
    put_u32(kPropTable + 12, kCodePropLoad);
    put_u32(kPropTable + 32, kCodePropMatrix);
    put_u32(kRigPartTable + 8, kCodeRigPart);
    put_u32(kServiceTable + 12, kCodeGround);
    put_u32(0x82E2DB50, kServiceTable);
    put_u32(0x839850C8, kShared);
    fake(kCodeReserve, reserve);
    fake(kCodeCommit, commit);
    fake(kCodePropLoad, prop_load);
    fake(kCodePropMatrix, prop_matrix);
    fake(kCodeRigPart, rig_part);
    fake(kCodeGround, ground);
    fake(0x825A7298, draw_state);
    fake(0x825AFDA8, composite_parts);
    fake(0x825D2C10, record_array);
    fake(0x82673768, list_layout);
    fake(0x825D8730, event_test);
    fake(0x825A5530, model_setup);
    fake(0x825D5350, record_r4<0x825D5350>);
    // These share the plain r3 recorder; the routines faked above need more arguments logged or a
    // result returned.
    for (const auto& [address, fn] : kRecorders) fake(address, fn);
    // 127 props is class D's count and the largest of the three; the other two classes walk 113
    // and 43.
    for (const uint32_t table : {0x82E2FB08u, 0x82E30E60u, 0x82E329A0u}) give_props(table, 127);
    give_props(kPropsOfTest, 4);
    for (uint32_t i = 0; i < 18; ++i) put_u32(0x82E31DE0 + 40 * i, kRigPartTable);
  }
  // The first word of each 40-byte prop is its method table, which is enough for the load and
  // matrix calls to reach the fakes.
  void give_props(uint32_t table, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u32(table + 40 * i, kPropTable);
  }
  // Sets only r3, so an argument in another register, such as the phase in r4, can be set by the
  // caller beforehand. Clearing the order counters lets each routine start again from prop 0.
  std::vector<std::string> run(PPCFunc* routine) {
    g_log.clear();
    g_next = g_next_rig = 0;
    ctx.r3 = kObject;
    routine(ctx, base);
    return g_log;
  }

  static constexpr std::pair<uint32_t, PPCFunc*> kRecorders[] = {
      {0x825D1808, record<0x825D1808>}, {0x825D13A8, record<0x825D13A8>},
      {0x825D1900, record<0x825D1900>}, {0x825AFF68, record<0x825AFF68>},
      {0x825D0698, record<0x825D0698>}, {0x825D23E8, record<0x825D23E8>},
      {0x825D1C88, record<0x825D1C88>}, {0x825D0768, record<0x825D0768>},
      {0x825D5C20, record<0x825D5C20>}, {0x825D5E40, record<0x825D5E40>},
      {0x82619400, record<0x82619400>}, {0x825D71B8, record<0x825D71B8>},
      {0x825D7858, record<0x825D7858>}, {0x825D7938, record<0x825D7938>},
      {0x825D7E80, record<0x825D7E80>}, {0x825D80B8, record<0x825D80B8>},
      {0x825D8798, record<0x825D8798>}, {0x825D7F90, record<0x825D7F90>},
      {0x825B0050, record<0x825B0050>}, {0x82672C20, record<0x82672C20>},
      {0x825D25D8, record<0x825D25D8>}, {0x8262AFC8, record<0x8262AFC8>},
      {0x8262AF50, record<0x8262AF50>}, {0x825AD290, record<0x825AD290>},
  };
};

struct StepsCase {
  const char* name;
  PPCFunc* routine;
  std::vector<std::string> calls;
};

// Compares complete call lists, so an added, missing or swapped call fails. The cases share one
// object and run in table order: what a loader leaves in it, such as the prop table address, is
// still there for the routines that follow.
TEST_F(SceneStepsTest, EachStepListMakesItsCallsInOrder) {
  const std::string obj = "r3=83E00000";
  const std::string draw = "825A7298 r3=83C4502C f1=2.5";
  const std::vector<StepsCase> cases = {
      {"B load",
       sub_825CFF08,
       {"reserve 2560010", "commit 1D00", "load r4=83E30000 x113", "825D1808 " + obj,
        "825D13A8 " + obj, "825D2C10 r3=83E00000 r4=512", "82673768 r3=1 r4=83E40000",
        "commit 228000"}},
      {"B start",
       sub_825D0068,
       {"matrix identity w=0 x113", draw, "825D1900 " + obj, "825AFF68 r3=82E30D10",
        "825D0698 " + obj, "825D23E8 " + obj}},
      {"B frame", sub_825D0160, {draw, "825D1C88 " + obj, "825D0768 " + obj}},
      {"B composite", sub_825D13A8, {"825AFDA8 r3=82E30D10 r4=83E00000 r5=1 r6=6 r7=82E30CB0"}},
      {"C load",
       sub_825D2F48,
       {"reserve 19ED810", "commit 62A0", "load r4=83E30000 x43",
        "825D5350 r3=82E316A0 r4=83E00000", "825D5C20 " + obj, "825D5E40 " + obj}},
      {"C composite", sub_825D5C20, {"825AFDA8 r3=82E32140 r4=83E00000 r5=1 r6=6 r7=82E320E0"}},
      {"C start",
       sub_825D3140,
       {"matrix identity w=0 x43", draw, "rig part r4=0 x18", "82619400 r3=82E31DE0",
        "825AFF68 r3=82E32140"}},
      {"D load",
       sub_825D6910,
       {"reserve 201E810", "commit 27B0", "load r4=83E30000 x127",
        "825A5530 r3=82E34070 r4=82E329C8 r5=1 r6=0000000100000002 r10=000000090000000A "
        "0000000B0000000C 0000000F00000010 0 0 1",
        "825D71B8 " + obj, "825D7858 " + obj}},
      {"D links",
       sub_825D71B8,
       {"825AFDA8 r3=82E33E98 r4=83E00000 r5=1 r6=6 r7=82E33D78",
        "825AFDA8 r3=82E33ECC r4=83E00000 r5=1 r6=6 r7=82E33DD8",
        "825AFDA8 r3=82E33F00 r4=83E00000 r5=1 r6=6 r7=82E33E38"}},
      {"D start",
       sub_825D6A28,
       {"matrix identity w=0 x127", draw, "ground r3=82E2DB50 r4=834BD828 r5=4 r6=834BD868 r7=2",
        "825AFF68 r3=82E33E98", "825AFF68 r3=82E33ECC", "825AFF68 r3=82E33F00", "825D7938 " + obj,
        "825D7E80 " + obj, "825D80B8 r3=82B82430", "825D80B8 r3=82B82460", "825D80B8 r3=82B82490",
        "825D80B8 r3=82B824C0", "825D80B8 r3=82B824F0", "825D80B8 r3=82B82520"}},
      {"D frame", sub_825D6BC0, {draw, "825D8730 " + obj, "825D7F90 " + obj}},
  };
  // The model matrix of class D: element i holds the integer i + 1 (as raw
  // words), so its doublewords show where each row travels.
  for (uint32_t i = 0; i < 16; ++i) put_u32(0x83C4FC80 + 4 * i, i + 1);
  // Class D's six parameter records never reach their duration here.
  for (uint32_t i = 0; i < 6; ++i) put_f32(0x82B82430 + 48 * i + 36, 1e9f);
  for (const StepsCase& c : cases) {
    // The three composite set-ups run their own lists when called directly,
    // but stand recorded inside their loaders.
    if (std::string(c.name).find("composite") != std::string::npos ||
        std::string(c.name) == "D links") {
      // Both branches set all three addresses, because loaders and composite cases alternate in
      // the table and a setting left from the previous case would change the next list.
      fake(0x825D13A8, sub_825D13A8);
      fake(0x825D5C20, sub_825D5C20);
      fake(0x825D71B8, sub_825D71B8);
    } else {
      fake(0x825D13A8, record<0x825D13A8>);
      fake(0x825D5C20, record<0x825D5C20>);
      fake(0x825D71B8, record<0x825D71B8>);
    }
    EXPECT_EQ(run(c.routine), c.calls) << c.name;
  }
}

// The loader rereads the object's count word as it goes, while the start uses a fixed number of
// props.
TEST_F(SceneStepsTest, PropLoadsFollowTheCountWordStartsWalkTheFixedCount) {
  g_shrink_after = 5;  // the fifth load lowers word +8 to 4
  const auto calls = run(sub_825CFF08);
  // Entry 2 follows the reserve and the commit. Five loads ran, not four, because the count only
  // dropped during the fifth.
  EXPECT_EQ(calls.at(2), "load r4=83E30000 x5");
  EXPECT_EQ(u32(kObject + 8), 4u);
  EXPECT_EQ(u32(kObject + 4), 0x82E2FB08u);
  // Words +24 and +28 keep the sizes passed to the reserve and commit calls.
  EXPECT_EQ(u32(kObject + 24), 0x02560010u);
  EXPECT_EQ(u32(kObject + 28), 0x1D00u);
  // Lowering the word to 2 would cut the walk short if the start consulted it; all 113 matrix
  // calls must still appear.
  put_u32(kObject + 8, 2);  // the start ignores the count word
  EXPECT_EQ(run(sub_825D0068).at(0), "matrix identity w=0 x113");
}

// Loading class B clears the 184-byte kind record of its own slot, then publishes the pool's
// address, its capacity of 512 and a third word set to 1.
TEST_F(SceneStepsTest, EmitterPoolPublishesTheRecordsAndAnEmptyPoolHasNoCapacity) {
  // Both slots' records get nonzero words, so the test shows that slot 1's is cleared to its end
  // and that slot 0's is not reached.
  for (uint32_t i = 0; i < 184; i += 4) {
    put_u32(0x83986950 + 184 + i, 0xABCD0000 + i);  // slot 1's kind record
    put_u32(0x83986950 + i, 7);                     // slot 0 stays
  }
  run(sub_825CFF08);
  for (uint32_t i = 0; i < 184; i += 4) {
    EXPECT_EQ(u32(0x83986950 + 184 + i), 0u) << i;
    EXPECT_EQ(u32(0x83986950 + i), 7u) << i;
  }
  EXPECT_EQ(u32(0x839866A8), kCursor + 16);
  EXPECT_EQ(u32(0x839866B0), 512u);
  EXPECT_EQ(u32(0x839866CC), 1u);

  // Without an arena the pool address and the capacity both become 0, while the third word is
  // still set to 1.
  g_pool_result = 0;  // no arena: no records were built
  put_u32(kObject + 16, 0);
  fake(0x82673768, sub_82673768);  // the real layout reads the capacity
  const auto calls = run(sub_825CFF08);
  EXPECT_EQ(u32(0x839866A8), 0u);
  EXPECT_EQ(u32(0x839866B0), 0u);
  EXPECT_EQ(u32(0x839866CC), 1u);
  EXPECT_EQ(calls.back(), "commit 0");  // so its emitter lists take no bytes at address 0
}

// The link steps turn the indices and addresses stored in the scene data into pointers to the
// shared array or the prop table. Routines run one after another on the same object, so the prop
// table word has to be set again where a loader replaced it.
TEST_F(SceneStepsTest, LinkStepsStoreTheSharedBaseAndThePropTable) {
  put_u32(kObject + 4, kPropsOfTest);
  // Class B: three named records, twenty placement records, six part records.
  for (uint32_t i = 0; i < 3; ++i) put_u32(0x82B82984 + 4 * i, 0x83E50000 + 0x40 * i);
  // The word at +8 of a part record is an index into the 40-byte shared records, and the link
  // writes the address to +12: for k = 3 the index is 15 and the address kShared + 600.
  for (uint32_t k = 0; k < 6; ++k) put_u32(0x82E30CB8 + 16 * k, 5 * k);
  run(sub_825D13A8);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(0x83E50000 + 0x40 * i + 12), kShared);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(u32(0x83C45DB8 + 96 * i), kPropsOfTest) << i;
  // The record after the twentieth stays zero, so the loop does not run past its end.
  EXPECT_EQ(u32(0x83C45DB8 + 96 * 20), 0u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(u32(0x82E30CBC + 16 * k), kShared + 200 * k) << k;

  // Class C's loader: its animated objects take their tables and the object.
  put_u32(0x82B82764, 0x83E50100);
  // The whole loader runs here, not just its link step, so the records receive class C's own prop
  // table instead of kPropsOfTest.
  run(sub_825D2F48);
  EXPECT_EQ(u32(0x83E50100 + 12), 0x82E30E60u);
  EXPECT_EQ(u32(0x83C4B4E8 + 96 * 5), kShared);
  EXPECT_EQ(u32(0x83C46788 + 96 * 38), 0x82E30E60u);
  EXPECT_EQ(u32(0x83C4A2B8 + 96 * 46), 0x82E30E60u);
  const uint32_t animated[][3] = {{0x82E320C0, 0x82B82678, 0x82B825D4},
                                  {0x82E32174, 0x82B82774, 0x82B82734},
                                  {0x82E32194, 0x82B827C4, 0x82B82780}};
  // An animated object gets its two table addresses at +20 and +24 and the scene object that owns
  // it at +4.
  for (const auto& a : animated) {
    EXPECT_EQ(u32(a[0] + 20), a[1]);
    EXPECT_EQ(u32(a[0] + 24), a[2]);
    EXPECT_EQ(u32(a[0] + 4), kObject);
  }

  // Class D: ten props named by address take the prop table, the 27 records
  // the shared base.
  put_u32(kObject + 4, kPropsOfTest);
  // Word +4 was just set back to kPropsOfTest because class C's loader had stored its own table
  // there. This word is one of the pointers to a prop record, whose +12 the link must fill.
  put_u32(0x82B81E44 + 36, 0x83E50200);
  put_u32(0x82E33E38 + 16 * 5 + 8, 3);
  run(sub_825D71B8);
  EXPECT_EQ(u32(0x83E50200 + 12), kPropsOfTest);
  EXPECT_EQ(u32(0x83C4FD18 + 96 * 26), kShared);
  EXPECT_EQ(u32(0x83C4E388 + 96 * 17), kPropsOfTest);
  EXPECT_EQ(u32(0x83C4F798 + 96 * 9), kPropsOfTest);
  // Index 3 was stored at +8, so the link gives kShared + 3 x 40 = kShared + 120.
  EXPECT_EQ(u32(0x82E33E38 + 16 * 5 + 12), kShared + 120);
  EXPECT_EQ(u32(0x82E33F34 + 20), 0x82B81ED8u);
  EXPECT_EQ(u32(0x82E33F34 + 24), 0x82B81D5Cu);
  EXPECT_EQ(u32(0x82E33F34 + 4), kObject);
}

// A start writes the zero constant from memory into its clocks, so giving that constant the value
// 0.25 shows which fields are reset from it rather than just being zero already.
TEST_F(SceneStepsTest, StartsResetClocksAndParameterTimes) {
  put_f32(0x823E9434, 0.25f);  // the image's zero, told apart here
  // The halfword is widened without its sign: 0xBEEF must arrive as 0x0000BEEF, though its top bit
  // is set.
  put_u16(0x833B8554, 0xBEEF);
  put_u32(0x83C48484, 9);
  for (const uint32_t f : {0x82E320DCu, 0x82E32190u, 0x82E321B0u}) put_f32(f, 7.0f);
  run(sub_825D3140);
  for (const uint32_t f : {0x82E320DCu, 0x82E32190u, 0x82E321B0u}) EXPECT_EQ(f32(f), 0.25f);
  EXPECT_EQ(u32(0x83C48480), 0xBEEFu);
  EXPECT_EQ(u32(0x83C48484), 0u);

  // The parameter time is twice the word at +28, converted to float: record 3 holds 31 and gives
  // 62.
  for (uint32_t i = 0; i < 6; ++i) put_u32(0x82B822F0 + 32 * i + 28, 10 * i + 1);
  // Doubling 0x80000001 gives 0x100000002, of which 32 bits keep 2, so the expected time is 2.0
  // and not a value near four billion.
  put_u32(0x82B822F0 + 32 * 5 + 28, 0x80000001u);  // doubled, the word wraps
  run(sub_825D6A28);
  EXPECT_EQ(f32(0x82E33F50), 0.25f);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(f32(0x82B82430 + 48 * i + 44), 20.0f * i + 2) << i;
  EXPECT_EQ(f32(0x82B82430 + 48 * 5 + 44), 2.0f);
}

// While paused, class B leaves out one of its two steps, and class D keeps its frame word and
// parameter records as they are but still draws, tests the event and animates.
TEST_F(SceneStepsTest, PausedFramesSkipTheirUnpausedSteps) {
  put_u32(kPause, 1);
  EXPECT_EQ(run(sub_825D0160),
            (std::vector<std::string>{"825A7298 r3=83C4502C f1=2.5", "825D0768 r3=83E00000"}));
  // 39 is the last value before the wrap, so a step taken during the pause would show as 0.
  put_u32(0x83985134, 39);
  g_event_test = 1;  // the ground piece still moves while paused
  for (uint32_t i = 0; i < 6; ++i) put_f32(0x82B82430 + 48 * i + 12, 0.5f);
  EXPECT_EQ(run(sub_825D6BC0),
            (std::vector<std::string>{"825A7298 r3=83C4502C f1=2.5", "825D8730 r3=83E00000",
                                      "825D8798 r3=83E00000", "825D7F90 r3=83E00000"}));
  EXPECT_EQ(u32(0x83985134), 39u);
  EXPECT_EQ(f32(0x82B82430 + 12), 0.5f);
  put_u32(kPause, 0);
  run(sub_825D6BC0);
  EXPECT_EQ(u32(0x83985134), 0u);  // 39 + 1 wraps at 40
}

// Each frame adds the rate to the fraction and 1 to the time, then compares them with one and with
// the duration. The six records each carry one case, so a single run covers them all.
TEST_F(SceneStepsTest, ParameterRecordsWrapAtOneAndRestartAtTheirDuration) {
  put_f32(0x82063DE0, 1.0f);
  struct Case {
    float fraction, rate, time, duration;
    float fraction_after;
    bool restarts;
  };
  const Case cases[] = {
      {0.75f, 0.25f, 0.0f, 9.0f, 0.0f, false},    // reaches one exactly: wraps to 0
      {0.5f, 0.25f, 0.0f, 9.0f, 0.75f, false},    // below one: kept
      {0.25f, -0.5f, 0.0f, 9.0f, -0.25f, false},  // falls below 0 without a wrap
      {0.0f, 0.0f, 3.0f, 4.0f, 0.0f, true},       // time reaches the duration
      {0.0f, 0.0f, 3.0f, 5.0f, 0.0f, false},
      {0.0f, 0.0f, 2.0f, std::bit_cast<float>(0x7FC00000u), 0.0f, true},  // unordered
  };
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t r = 0x82B82430 + 48 * i;
    put_f32(r + 12, cases[i].fraction);
    put_f32(r + 20, cases[i].rate);
    put_f32(r + 44, cases[i].time);
    put_f32(r + 36, cases[i].duration);
  }
  const auto calls = run(sub_825D6BC0);
  // The first three entries are the draw, the event test and the texture animation; what follows
  // are the restart calls.
  std::vector<std::string> restarts(calls.begin() + 3, calls.end());
  // Only records 3 and 5 restart: 3 + 1 reaches the duration 4, and a comparison with a NaN
  // duration counts as reached. Their addresses are 48 x 3 = 0x90 and 48 x 5 = 0xF0 past the first
  // record.
  EXPECT_EQ(restarts, (std::vector<std::string>{"825D80B8 r3=82B824C0", "825D80B8 r3=82B82520"}));
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t r = 0x82B82430 + 48 * i;
    EXPECT_EQ(f32(r + 12), cases[i].fraction_after) << i;
    // The restart routine is only recorded here, so the time keeps its advanced value even for the
    // two records that restart.
    EXPECT_EQ(f32(r + 44), cases[i].time + 1.0f) << i;
  }
}

// ---- Clocks ----

TEST_F(SceneStepsTest, ClocksAdvanceTheirObjectsWhileRunningAndGated) {
  // Pairs each time with its gate by position, so times and gates must have the same length; a
  // gate of 0 marks a time that advances whenever the game is not paused.
  struct Clock {
    const char* name;
    PPCFunc* routine;
    std::vector<uint32_t> times;
    std::vector<uint32_t> gates;  // the running word of each time (0 = none)
  };
  const Clock clocks[] = {
      {"B", sub_825D01B8, {0x82E30D2C}, {0x82E30D40}},
      {"C", sub_825D32B0, {0x82E320DC, 0x82E3215C, 0x82E32190, 0x82E321B0}, {0, 0x82E32170, 0, 0}},
      {"D",
       sub_825D6CD8,
       {0x82E33EB4, 0x82E33EE8, 0x82E33F1C, 0x82E33F50},
       {0x82E33EC8, 0x82E33EFC, 0x82E33F30, 0}},
  };
  // The step is 0.5, which floats represent exactly, so the times can be compared for equality.
  put_f32(kStep, 0.5f);
  for (const Clock& c : clocks) {
    for (const uint32_t t : c.times) put_f32(t, 1.0f);
    for (const uint32_t g : c.gates)
      if (g != 0) put_u32(g, 0);
    put_u32(kPause, 0);
    // From 1.0 the ungated times go to 1.5 here and to 2.0 in the second run, while the gated ones
    // reach 1.5 only once their gate is 1.
    run(c.routine);  // gated times stand still, the others advance
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(f32(c.times[i]), c.gates[i] == 0 ? 1.5f : 1.0f) << c.name << i;
    for (const uint32_t g : c.gates)
      if (g != 0) put_u32(g, 1);
    run(c.routine);
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(f32(c.times[i]), c.gates[i] == 0 ? 2.0f : 1.5f) << c.name << i;
    // The pause overrides the gates, which are still 1 at this point: the third run must leave all
    // the times where they were.
    put_u32(kPause, 1);
    run(c.routine);
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(f32(c.times[i]), c.gates[i] == 0 ? 2.0f : 1.5f) << c.name << i;
  }
}

// The pause stops the clock of class B but not the hand-over of the centre, so both effect calls
// must appear with the pause set.
TEST_F(SceneStepsTest, ClassBClockHandsTheEffectCentreOnEvenWhilePaused) {
  put_f32(0x833B5340, 3.0f);
  put_f32(0x833B5348, -4.0f);
  put_u32(kPause, 1);
  // Replaces the r3 recorder for this test, because the two coordinates travel in f1 and f2. They
  // are the first and third floats of the position, so the second must not turn up.
  fake(
      0x8262AFC8, +[](PPCContext& c, uint8_t*) {
        log(fmt::format("8262AFC8 r3={:08X} f1={} f2={}", r32(c.r3), c.f1, c.f2));
      });
  EXPECT_EQ(run(sub_825D01B8),
            (std::vector<std::string>{"8262AFC8 r3=83C466A0 f1=3 f2=-4", "8262AF50 r3=83C466A0"}));
}

// ---- Phase switches ----

TEST_F(SceneStepsTest, PhaseSwitchesCallTheirPhasesRoutines) {
  // One call of a phase switch: the phase goes in through r4, the event byte through memory, and
  // calls is the full list expected, empty where the phase does nothing.
  struct Phase {
    const char* name;
    PPCFunc* routine;
    uint32_t phase;
    uint8_t event;
    std::vector<std::string> calls;
  };
  const std::vector<Phase> phases = {
      {"B 3 event", sub_825D0518, 3, 1, {"825D25D8 r3=83E00000", "82672C20 r3=83E00000"}},
      {"B 3 no event", sub_825D0518, 3, 2, {"82672C20 r3=83E00000"}},
      {"B 4", sub_825D0518, 4, 1, {"825B0050 r3=82E30D10"}},
      {"B other", sub_825D0518, 0xFFFFFFFFu, 1, {}},
      {"C 3", sub_825D36F8, 3, 0, {"825B0050 r3=82E32140"}},
      {"C 4", sub_825D36F8, 4, 0, {}},
      {"D 4",
       sub_825D6F80,
       4,
       0,
       {"825B0050 r3=82E33E98", "825B0050 r3=82E33ECC", "825B0050 r3=82E33F00"}},
      {"D 3", sub_825D6F80, 3, 1, {}},
  };
  for (const Phase& p : phases) {
    // Only class B's phase 3 is tried with two values of this byte: 1 adds the call to 825D25D8,
    // and 2 leaves it out.
    put_u8(0x833B4C68, p.event);
    // Must be set again for each case, since the routine just run may have changed r4.
    ctx.r4 = p.phase;
    EXPECT_EQ(run(p.routine), p.calls) << p.name;
  }
}

// ---- The view-mode motion step ----

TEST_F(SceneStepsTest, MotionStepTakesTheFloatOfTheViewMode) {
  put_f32(0x823EBF34, 1.25f);
  put_f32(0x823EBF30, -2.0f);
  // Logs r4 and r5 at their full 64 bits, so the expected -1 must be sign-extended through the
  // upper half. r3 is the object plus 0x30.
  fake(
      0x825AD290, +[](PPCContext& c, uint8_t*) {
        log(fmt::format("825AD290 r3={:08X} r4={:X} r5={:X} f1={}", r32(c.r3), c.r4, c.r5, c.f1));
      });
  const float expected[] = {1.25f, -2.0f, 1.25f, -2.0f};
  for (uint32_t v = 0; v < 4; ++v) {
    put_u32(0x82E2DDD8, v);
    EXPECT_EQ(
        run(sub_825D6FD0),
        (std::vector<std::string>{fmt::format(
            "825AD290 r3=83E00030 r4=FFFFFFFFFFFFFFFF r5=FFFFFFFFFFFFFFFF f1={}", expected[v])}))
        << v;
  }
}

}  // namespace
}  // namespace velra::test
