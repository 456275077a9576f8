// The lobby flow's composite states: the root, the composite steps 42 to 44
// and the twelve phases. Their class tables hold the translated routines at
// the table words of the classes; the leaf steps, the draws and the image's
// shared Enter and Update entries are fakes that log what reaches them.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "function_table.h"
#include "game_rows.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_effects.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kBase = 0x823BED38;
constexpr uint32_t kRoot = 0x82E2A4E0;
constexpr uint32_t kRootTable = 0x823BF2D0;
constexpr uint32_t phase_table(uint32_t n) { return 0x823BED50 + 24 * (n - 1); }
constexpr uint32_t step_table(uint32_t n) { return 0x823BEE98 + 24 * (n - 1); }

// The translated routines of a class, by slot: Update, Draw (never ours),
// SetState, deleting destructor, Destroy, Enter; 0 = a fake of the image.
struct ClassRoutines {
  uint32_t table, update, set_state, remove, destroy, enter;
};
constexpr ClassRoutines kClasses[] = {
    {phase_table(1), 0x825858C0, 0x82585700, 0x82585658, 0x825855F8, 0},
    {phase_table(2), 0, 0x82585AB0, 0x82585A08, 0x82585600, 0},
    {phase_table(3), 0, 0x82585CD8, 0x82585C30, 0x82585608, 0},
    {phase_table(4), 0, 0x82585F38, 0x82585E58, 0x82585610, 0x82585F00},
    {phase_table(5), 0, 0x82586160, 0x825860B8, 0x82585618, 0},
    {phase_table(6), 0x82586448, 0x82586328, 0x82586280, 0x82585620, 0},
    {phase_table(7), 0x82586748, 0x82586588, 0x825864E0, 0x82585628, 0},
    {phase_table(8), 0x82586A58, 0x825868D8, 0x82586830, 0x82585630, 0},
    {phase_table(9), 0x82586DD0, 0x82586BC8, 0x82586B20, 0x82585638, 0},
    {phase_table(10), 0, 0x82586F98, 0x82586EF0, 0x82585640, 0},
    {phase_table(11), 0, 0x825871C0, 0x82587118, 0x82585648, 0},
    {phase_table(12), 0x82587508, 0x82587388, 0x825872E0, 0x82585650, 0},
    {kRootTable, 0x8258A9C8, 0x8258A770, 0x8258A630, 0, 0x8258A6D8},
    {step_table(42), 0x8258AF90, 0x8258ABF0, 0x8258AB48, 0x8258A618, 0},
    {step_table(43), 0x8258B430, 0x8258B270, 0x8258B1C8, 0x8258A620, 0},
    {step_table(44), 0, 0x8258B5E0, 0x8258B538, 0x8258A628, 0},
};

// Fakes (addresses of our own).
constexpr uint32_t kStepEnter = 0x82A79000, kStepUpdate = 0x82A79008, kStepDestroy = 0x82A79010;
constexpr uint32_t kDraw = 0x82A79018, kNodeEnter = 0x82A79020, kNodeUpdate = 0x82A79028;
constexpr uint32_t kBaseDestroy = 0x82A79030;

class LobbyFlowTreeTest : public GameTest {
 protected:
  struct Call {
    char what;  // E/U/X step Enter, Update, Destroy; B base Destroy; D Draw; e node Enter
    uint32_t object, table;
    bool operator==(const Call&) const = default;
  };

  void SetUp() override {
    GameTest::SetUp();
    auto logger = [this](char what) {
      return [this, what](PPCContext& c, uint8_t* b) {
        const uint32_t object = guest::r32(c.r3);
        calls.push_back({what, object, guest::load_u32(b, object)});
      };
    };
    fake(kStepEnter, logger('E'));
    fake(kDraw, logger('D'));
    fake(kNodeEnter, logger('e'));
    fake(kStepUpdate, [this](PPCContext& c, uint8_t* b) {
      const uint32_t object = guest::r32(c.r3);
      calls.push_back({'U', object, guest::load_u32(b, object)});
      c.r3 = step_results[guest::load_u32(b, object)];
    });
    fake(
        kNodeUpdate, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
    // A step's destruction and the base class's: both end in the base
    // destructor, so a destroyed object holds the base table word.
    for (const auto& [fake_at, what] :
         {std::pair{kStepDestroy, 'X'}, std::pair{kBaseDestroy, 'B'}}) {
      fake(fake_at, [this, what](PPCContext& c, uint8_t* b) {
        const uint32_t object = guest::r32(c.r3);
        calls.push_back({what, object, guest::load_u32(b, object)});
        sub_82587CD8(c, b);
      });
    }
    // The base table: only its Destroy is reached; its other slots are 0.
    put_u32(kBase + on::kFlowDestroy, kBaseDestroy);
    for (uint32_t n = 1; n <= 53; ++n) {
      if (n == 42 || n == 43 || n == 44 || n == 46) continue;
      put_table(step_table(n), {kStepUpdate, kDraw, 0x82585598, 0, kStepDestroy, kStepEnter});
    }
    for (const ClassRoutines& k : kClasses) {
      put_table(k.table, {k.update != 0 ? k.update : kNodeUpdate, kDraw, k.set_state, k.remove,
                          k.destroy, k.enter != 0 ? k.enter : kNodeEnter});
    }
    put_f32(on::kFlowRest, 0.0f);
    put_f32(on::kFlowFull, 0.25f);
    put_f32(kIntroEnd, 1.0f);
    put_f32(kIntroFill, 0.75f);
  }
  void put_table(uint32_t table, std::initializer_list<uint32_t> slots) {
    uint32_t at = table;
    for (uint32_t s : slots) put_u32(at, s), at += 4;
  }
  // A state head as a parent's SetState builds it.
  void put_state(uint32_t at, uint32_t table, int32_t state, int32_t request, uint32_t child) {
    put_u32(at, table);
    put_u8(at + 4, 0);
    put_u32(at + 8, static_cast<uint32_t>(state));
    put_u32(at + 12, static_cast<uint32_t>(request));
    put_u32(at + 16, child);
  }
  void call(uint32_t routine, uint32_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    guest::call_indirect(ctx, base, routine);
  }
  void walk() {
    ctx.r3 = kRoot;
    ctx.f1 = 0.25;
    sub_82576878(ctx, base);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

  static constexpr uint32_t kIntroEnd = 0x821CE7D4, kIntroFill = 0x821CE610;
  std::vector<Call> calls;
  std::map<uint32_t, uint32_t> step_results;  // by step table word
};

TEST_F(LobbyFlowTreeTest, TheSeventyRowsStandOnceInTheFunctionTable) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  std::set<uint32_t> members;
  for (const auto& m : game::rows::flow_state_routines) {
    members.insert(m.routine);
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
  }
  EXPECT_EQ(members.size(), 70u);
  // Every routine this test puts in a class table is in the function table.
  for (const ClassRoutines& k : kClasses)
    for (uint32_t r : {k.update, k.set_state, k.remove, k.destroy, k.enter})
      if (r != 0) {
        EXPECT_EQ(in_table[r], 1) << std::hex << r;
      }
}

// The walk from the root: a child built by a state change is visited in the
// same walk, its Enter and its Update included; results climb one level per
// walk through the transition tables; the draw walk goes down the chain.
TEST_F(LobbyFlowTreeTest, ANewPhaseBuildsItsStepZeroAndRunsItInTheSameWalk) {
  constexpr uint32_t kStep42 = kRoot + 24, kPhase = kStep42 + 20, kStep = kPhase + 20;
  put_state(kRoot, kRootTable, -1, 3, 0);
  put_f32(kRoot + 20, 1.0f);  // the intro is over
  put_u32(0x83C29A60, 1);     // the highlighted menu item: the hub event 9
  step_results = {{step_table(1), 1}, {step_table(2), 2}, {step_table(4), 2}};

  walk();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kRoot + 16), kStep42);
  EXPECT_EQ(u32(kStep42), step_table(42));
  EXPECT_EQ(u32(kStep42 + 16), kPhase);
  EXPECT_EQ(u32(kPhase), phase_table(1));
  EXPECT_EQ(u32(kPhase + 16), kStep);
  EXPECT_EQ(calls, (std::vector<Call>{{'e', kStep42, step_table(42)},
                                      {'e', kPhase, phase_table(1)},
                                      {'E', kStep, step_table(1)},
                                      {'U', kStep, step_table(1)}}));
  EXPECT_EQ(s32(kPhase + 12), 1) << "step 1's result 1 requests state 1";

  // State 1 (step 2) answers 2: state 3 (step 4) answers 2, which phase 1
  // turns into the hub event of the menu item, and the hub opens phase 8.
  calls.clear();
  walk();
  EXPECT_EQ(calls, (std::vector<Call>{{'X', kStep, step_table(1)},
                                      {'E', kStep, step_table(2)},
                                      {'U', kStep, step_table(2)}}));
  EXPECT_EQ(s32(kPhase + 12), 3);
  walk();
  EXPECT_EQ(u32(kStep), step_table(4));
  EXPECT_EQ(s32(kPhase + 12), -1);
  EXPECT_EQ(s32(kStep42 + 12), 7);

  calls.clear();
  walk();
  EXPECT_EQ(u32(kPhase), phase_table(8));
  EXPECT_EQ(s32(kPhase + 8), 0);
  EXPECT_EQ(s32(kStep42 + 8), 7);
  EXPECT_EQ(calls, (std::vector<Call>{{'X', kStep, step_table(4)},
                                      {'B', kStep, kBase},
                                      {'e', kPhase, phase_table(8)},
                                      {'E', kStep, step_table(24)},
                                      {'U', kStep, step_table(24)}}));

  calls.clear();
  ctx.r3 = kRoot;
  sub_82576930(ctx, base);
  EXPECT_EQ(calls, (std::vector<Call>{{'D', kRoot, kRootTable},
                                      {'D', kStep42, step_table(42)},
                                      {'D', kPhase, phase_table(8)},
                                      {'D', kStep, step_table(24)}}));
}

// SetState of every kind of composite: the old child destroyed and unlinked,
// the id's class built in place (a step requesting nothing, a phase or
// composite its state 0), the id stored also when it builds nothing.
TEST_F(LobbyFlowTreeTest, SetStateBuildsTheClassOfTheIdOrNone) {
  constexpr uint32_t kObject = 0x83E10000, kOld = 0x83E11000;
  struct Case {
    uint32_t set_state, offset;
    int32_t id;
    uint32_t table;  // 0: no child
    int32_t request;
  };
  const Case cases[] = {
      {0x8258A770, 24, 0, step_table(40), -1},
      {0x8258A770, 24, 1, step_table(41), -1},
      {0x8258A770, 24, 2, phase_table(12), 0},
      {0x8258A770, 24, 3, step_table(42), 0},
      {0x8258A770, 24, 4, step_table(43), 0},
      {0x8258A770, 24, 5, 0, 0},
      {0x8258A770, 24, 6, 0, 0},
      {0x8258A770, 24, 7, 0, 0},
      {0x8258A770, 24, 8, step_table(44), 0},
      {0x8258A770, 24, 9, step_table(45), -1},
      {0x8258A770, 24, 10, 0, 0},
      {0x8258A770, 24, -1, 0, 0},
      {0x8258ABF0, 20, 0, phase_table(1), 0},
      {0x8258ABF0, 20, 11, phase_table(12), 0},
      {0x8258ABF0, 20, 12, 0, 0},
      {0x8258B270, 20, 1, step_table(47), -1},
      {0x8258B270, 20, 4, step_table(50), -1},
      {0x8258B270, 20, 5, 0, 0},
      {0x8258B5E0, 20, 2, step_table(53), -1},
      {0x8258B5E0, 20, 3, 0, 0},
      {0x82585AB0, 20, 2, step_table(8), -1},
      {0x82585AB0, 20, 3, step_table(8), -1},
      {0x82585F38, 20, 3, step_table(48), -1},
      {0x82586588, 20, 0, step_table(27), -1},
      {0x82586588, 20, 4, step_table(23), -1},
      {0x82586BC8, 20, 5, step_table(30), -1},
      {0x82586BC8, 20, 6, 0, 0},
      {0x82585700, 20, 5, 0, 0},
      {0x82587388, 20, 3, step_table(39), -1},
      {0x825871C0, 20, 2, step_table(36), -1},
      {0x82586F98, 20, 3, step_table(33), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.set_state << std::dec << " id " << c.id);
    calls.clear();
    put_state(kOld, step_table(5), -1, -1, 0);
    put_state(kObject, 0x5555, 2, 6, kOld);
    const uint32_t child = kObject + c.offset;
    put_u32(child + 20, 0x77777777);  // a step's own fields stay for its Enter
    call(c.set_state, kObject, guest::sign_extend(c.id));
    EXPECT_EQ(calls, (std::vector<Call>{{'X', kOld, step_table(5)}}));
    EXPECT_EQ(s32(kObject + 8), c.id);
    EXPECT_EQ(s32(kObject + 12), 6) << "the request is the walker's to clear";
    EXPECT_EQ(u32(kObject + 16), c.table != 0 ? child : 0u);
    if (c.table == 0) continue;
    EXPECT_EQ(u32(child), c.table);
    EXPECT_EQ(u8(child + 4), 1);
    EXPECT_EQ(s32(child + 8), -1);
    EXPECT_EQ(s32(child + 12), c.request);
    EXPECT_EQ(u32(child + 16), 0u);
    EXPECT_EQ(u32(child + 20), 0x77777777u);
  }
}

// The transition tables: (state, event) gives the result handed upward and
// replaces the pending request; states and events off the table are event 0.
TEST_F(LobbyFlowTreeTest, TransitionTablesAnswerAndRequest) {
  constexpr uint32_t kObject = 0x83E10000;
  constexpr uint32_t kStep42 = 0x8258AF90, kStep43 = 0x8258B430, kPhase1 = 0x825858C0;
  constexpr uint32_t kPhase6 = 0x82586448, kPhase7 = 0x82586748, kPhase8 = 0x82586A58;
  constexpr uint32_t kPhase9 = 0x82586DD0, kPhase12 = 0x82587508;
  struct Case {
    uint32_t update;
    int32_t state;
    uint64_t event;
    uint32_t menu_item;
    int32_t result, request;
  };
  const Case cases[] = {
      {kStep42, 0, 3, 0, 0, 1},
      {kStep42, 0, 13, 0, 0, 11},
      {kStep42, 0, 1, 0, 1, -1},
      {kStep42, 0, 2, 0, 2, -1},
      {kStep42, 3, 2, 0, 4, 0},
      {kStep42, 11, 2, 0, 3, -1},
      {kStep42, 6, 1, 0, 0, 0},
      {kStep42, 0, 0, 0, 0, -1},
      {kStep42, 0, 14, 0, 0, -1},
      {kStep42, 12, 1, 0, 0, -1},
      {kStep42, -1, 1, 0, 0, -1},
      {kStep42, 5, 3, 0, 0, -1},
      {kPhase1, 3, 2, 0, 5, -1},
      {kPhase1, 3, 2, 1, 9, -1},
      {kPhase1, 3, 2, 2, 10, -1},
      {kPhase1, 3, 2, 3, 13, -1},
      {kPhase1, 3, 2, 7, 2, -1},
      {kPhase1, 3, 2, 0xFFFFFFFF, 2, -1},
      {kPhase1, 2, 2, 0, 1, -1},
      {kPhase1, 1, 3, 0, 0, 4},
      {kPhase1, 4, 3, 0, 0, -1},
      {kPhase1, 5, 1, 0, 0, -1},
      {kPhase7, 3, 2, 0, 2, -1},
      {kPhase7, 1, 3, 0, 0, 4},
      {kPhase9, 1, 5, 0, 0, 5},
      {kPhase9, 5, 2, 0, 0, 1},
      {kPhase9, 1, 6, 0, 0, -1},
      {kPhase9, 6, 1, 0, 0, -1},
      {kPhase6, 1, 2, 0, 0, 2},
      {kPhase6, 2, 2, 0, 2, -1},
      {kPhase6, 1, 3, 0, 0, -1},
      {kPhase8, 1, 3, 0, 0, 3},
      {kPhase8, 2, 2, 0, 2, -1},
      {kPhase12, 1, 2, 0, 0, 3},
      {kPhase12, 2, 2, 0, 1, -1},
      {kPhase12, 3, 2, 0, 2, -1},
      {kStep43, 1, 3, 0, 0, 4},
      {kStep43, 2, 2, 0, 1, -1},
      {kStep43, 3, 3, 0, 3, -1},
      {kStep43, 3, 4, 0, 4, -1},
      {kStep43, 4, 3, 0, 0, -1},
      {kStep43, 0, 2, 0, 0, 1},
      // Only the low word of r5 is the event.
      {kStep42, 0, 0xFFFFFFFF00000003ull, 0, 0, 1},
      {kStep42, 0, 0x00000000FFFFFFFFull, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.update << std::dec << " state " << c.state
                                    << " event " << c.event << " item " << c.menu_item);
    put_state(kObject, 0x5555, c.state, 7, 0);
    put_u32(0x83C29A60, c.menu_item);
    call(c.update, kObject, 0x33, c.event);
    EXPECT_EQ(ctx.r3, guest::sign_extend(c.result));
    EXPECT_EQ(s32(kObject + 12), c.request);
    EXPECT_EQ(s32(kObject + 8), c.state);
  }
}

// The exit teardown of the whole chain (root, step 42, a phase, its step):
// each destructor destroys its still linked child twice, the second time as
// a base object; every object ends with the base table word, the links stay,
// and no call goes through a zero word.
TEST_F(LobbyFlowTreeTest, ExitTeardownLeavesEveryObjectABaseObject) {
  constexpr uint32_t kStep42 = kRoot + 24, kPhase = kStep42 + 20, kStep = kPhase + 20;
  put_state(kRoot, kRootTable, 3, -1, kStep42);
  put_state(kStep42, step_table(42), 3, -1, kPhase);
  put_state(kPhase, phase_table(4), 1, -1, kStep);
  put_state(kStep, step_table(14), -1, -1, 0);
  sub_82A71FA8(ctx, base);
  for (uint32_t object : {kRoot, kStep42, kPhase, kStep}) EXPECT_EQ(u32(object), kBase);
  EXPECT_EQ(u32(kRoot + 16), kStep42);
  EXPECT_EQ(u32(kStep42 + 16), kPhase);
  EXPECT_EQ(u32(kPhase + 16), kStep);
  // The step's own destruction runs once, from the phase's own part; the
  // root's second call reaches step 42 as a base object.
  std::vector<Call> own, as_base;
  for (const Call& c : calls) (c.what == 'X' ? own : as_base).push_back(c);
  EXPECT_EQ(own, (std::vector<Call>{{'X', kStep, step_table(14)}}));
  EXPECT_EQ(std::count(as_base.begin(), as_base.end(), Call{'B', kStep42, kBase}), 1);
  EXPECT_EQ(std::count(as_base.begin(), as_base.end(), Call{'B', kPhase, kBase}), 2);
  EXPECT_EQ(std::count(as_base.begin(), as_base.end(), Call{'B', kStep, kBase}), 3);
  EXPECT_FALSE(logged("cpu", "resolves to no function"));

  // Without a child nothing is called; the deleting destructors answer the
  // object.
  for (const uint32_t remove : {0x8258A630u, 0x8258B538u, 0x82585658u}) {
    calls.clear();
    put_state(kStep42, 0x5555, 0, -1, 0);
    call(remove, kStep42);
    EXPECT_EQ(ctx.r3, kStep42);
    EXPECT_EQ(u32(kStep42), kBase);
    EXPECT_TRUE(calls.empty());
  }
}

// Phase 4's Enter restarts its step 0 after the reset.
TEST_F(LobbyFlowTreeTest, PhaseFourEnterRequestsItsStepZeroAgain) {
  constexpr uint32_t kPhase = 0x83E10000, kStep = kPhase + 20;
  put_state(kPhase, phase_table(4), 2, -1, kStep);
  put_state(kStep, step_table(48), -1, -1, 0);
  call(0x82585F00, kPhase);
  EXPECT_EQ(calls, (std::vector<Call>{{'X', kStep, step_table(48)}}));
  EXPECT_EQ(u32(kPhase + 16), 0u);
  EXPECT_EQ(s32(kPhase + 8), -1);
  EXPECT_EQ(s32(kPhase + 12), 0);
}

// The root's Enter: the reset, the intro timer, the chat window's fades and
// scroll input, the name tags.
TEST_F(LobbyFlowTreeTest, RootEnterResetsTheTimerThePanelAndTheTags) {
  constexpr uint32_t kChat = 0x82E2AE78, kTags = 0x82E2A63C;
  put_f32(on::kFlowRest, 0.375f);
  put_state(kRoot, kRootTable, 4, 2, 0x83E11000);
  put_state(0x83E11000, step_table(41), -1, -1, 0);
  put_f32(kRoot + 20, 9.0f);
  for (uint32_t offset = 0; offset < 56; offset += 4) put_u32(kChat + offset, 0x5A5A5A5A);
  for (uint32_t offset = 0; offset < 12; offset += 4) put_u32(kTags + offset, 0x5A5A5A5A);
  ctx.r3 = kRoot;
  sub_8258A6D8(ctx, base);
  EXPECT_EQ(calls, (std::vector<Call>{{'X', 0x83E11000, step_table(41)}}));
  EXPECT_EQ(u32(kRoot + 16), 0u);
  EXPECT_EQ(s32(kRoot + 8), -1);
  EXPECT_EQ(s32(kRoot + 12), -1);
  EXPECT_EQ(f32(kRoot + 20), 0.375f);
  for (uint32_t offset : {0u, 4u, 8u, 12u}) EXPECT_EQ(f32(kChat + offset), 0.375f) << offset;
  EXPECT_EQ(u32(kChat + 16), 0x5A5A5A5Au) << "the window mode is not the root's";
  for (uint32_t offset = 20; offset <= 40; offset += 4) EXPECT_EQ(u32(kChat + offset), 0u);
  EXPECT_EQ(u32(kChat + 44), 15u);
  EXPECT_EQ(u32(kChat + 48), 3u);
  EXPECT_EQ(u32(kChat + 52), 0x5A5A5A5Au);
  EXPECT_EQ(f32(kTags), 0.375f);
  EXPECT_EQ(f32(kTags + 4), 0.375f);
  EXPECT_EQ(u32(kTags + 8), 3u);
}

// The root's intro: character 0's effect starts on the one frame whose timer
// equals the image's frame step value, the tags go to state 1 at the intro's end,
// the appearance table is filled at its mark; after the end nothing runs.
TEST_F(LobbyFlowTreeTest, RootIntroMeetsEachMarkOnItsExactFrame) {
  constexpr uint32_t kTable = 0x8349E1D4, kTags = 0x82E2A63C;
  constexpr uint32_t kPool = on::kLobbyEffectPool;
  put_f32(on::kEffectUnit, 1.25f);
  put_f32(on::kFlowFull, 0.5f);  // the effect's mark: not the step this test walks by
  put_f32(0x820BD90C, 0.5f);
  // Slots: 0 occupied with the shown bit only, 1 shown and hidden bits, 2
  // free (its visible byte stays), 16 occupied (value 3) without bits.
  on::lobby_actor(base, 0).slot_in_use = 1;
  on::actor_state(base, 0).status = on::kStatusShown;
  on::lobby_actor(base, 1).slot_in_use = 1;
  on::actor_state(base, 1).status = on::kStatusShown | on::kStatusHidden;
  put_u8(kTable + 2 + 2 * 2, 7);
  on::lobby_actor(base, 16).slot_in_use = 3;
  on::actor_state(base, 16).status = 0x80;

  struct Case {
    float start;
    bool effect;
  };
  for (const Case& c : {Case{0.0f, true}, Case{0.125f, false}}) {
    SCOPED_TRACE(c.start);
    put_u32(kPool + 7680, 0);
    put_u32(kPool + 7684, kPool);  // one free node
    put_u32(kPool + 144, 0);
    put_u32(kPool + 148, 0);
    put_u8(kTable, 0);
    put_u32(kTags + 8, 3);
    put_state(kRoot, kRootTable, 8, 5, 0);
    put_f32(kRoot + 20, c.start);
    std::vector<float> timers;
    for (int frame = 0; frame < 6; ++frame) {
      ctx.r3 = kRoot;
      ctx.f1 = 0.25;
      sub_8258A9C8(ctx, base);
      EXPECT_EQ(ctx.r3, 0u);
      timers.push_back(f32(kRoot + 20));
      if (c.start == 0.0f && frame == 0) {
        EXPECT_EQ(u32(kPool + 7680), 0u);
      }
      if (c.start == 0.0f && frame == 1) {
        EXPECT_EQ(u32(kPool + 7680), kPool) << "the effect on the timer 0.5";
        EXPECT_EQ(u8(kTable), 0) << "no fill before its mark";
      }
    }
    EXPECT_EQ(s32(kRoot + 12), 5) << "the intro requests nothing";
    if (c.effect) {
      EXPECT_EQ(timers, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
      EXPECT_EQ(u32(kPool + 7680), kPool) << "one effect, on the second frame only";
      EXPECT_EQ(u32(kPool + 32), on::lobby_actor_address(0));
      EXPECT_EQ(f32(kPool + 40), 1.25f);
      EXPECT_EQ(u32(kTags + 8), 1u);
      EXPECT_EQ(u8(kTable), 1);
      EXPECT_EQ(bytes(kTable + 1, 6), (std::vector<uint8_t>{1, 0, 1, 1, 0, 7}));
      EXPECT_EQ(u8(kTable + 1 + 32), 3);
      EXPECT_EQ(u8(kTable + 2 + 32), 1);
    } else {
      // 0.375, 0.625, 0.875, 1.125: no mark is met, and the timer stops
      // past the end.
      EXPECT_EQ(timers, (std::vector<float>{0.375f, 0.625f, 0.875f, 1.125f, 1.125f, 1.125f}));
      EXPECT_EQ(u32(kPool + 7680), 0u);
      EXPECT_EQ(u32(kTags + 8), 3u);
      EXPECT_EQ(u8(kTable), 0);
    }
  }
}

}  // namespace
}  // namespace velra::test
