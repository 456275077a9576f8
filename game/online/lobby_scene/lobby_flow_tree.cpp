// The engine of the lobby flow's composite states (the root, the composite
// steps 42 to 44 and the twelve phases) and their rows: per class its table
// word, the offset of its child storage, the child class built for each
// state id and the transition table of its Update. Also the Enter of phase 4,
// the one phase that restarts its own step 0.
#include "online/lobby_scene/lobby_flow_tree.h"

#include <array>
#include <span>

#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

// One entry of a transition table: the result handed to the parent and the
// state requested (-1 none).
struct Transition {
  int32_t result, request;
};
using TransitionRow = std::span<const Transition>;

// Event 0, and every event or state that has no entry: stay, report nothing.
constexpr Transition kStay{0, -1};
constexpr Transition to(int32_t state) { return {0, state}; }
constexpr Transition up(int32_t result) { return {result, -1}; }
constexpr Transition up_to(int32_t result, int32_t state) { return {result, state}; }

// The class a state id builds: its table word and the request it starts
// with (a step -1; a phase or composite 0, so that it starts its own state 0
// at once). A zero table word builds no child.
struct ChildClass {
  uint32_t table;
  int32_t first_request;
};
constexpr ChildClass kNoChild{0, -1};
constexpr uint32_t step_table(uint32_t n) { return 0x823BEE98 + 24 * (n - 1); }
constexpr uint32_t phase_table(uint32_t n) { return 0x823BED50 + 24 * (n - 1); }
constexpr ChildClass step(uint32_t n) { return {step_table(n), -1}; }
constexpr ChildClass composite(uint32_t n) { return {step_table(n), 0}; }
constexpr ChildClass phase(uint32_t n) { return {phase_table(n), 0}; }

constexpr uint32_t kRootTable = 0x823BF2D0;

struct ClassRow {
  uint32_t table;
  uint32_t child_offset;
  std::span<const ChildClass> children;
  std::span<const TransitionRow> transitions;
  bool menu_item_result;  // a result 2 is replaced by the phase of the highlighted menu item
};

// ---- transition rows (event 0 first) ----
constexpr Transition kTo1To1[] = {kStay, to(1), to(1)};
constexpr Transition kTo1Up1[] = {kStay, to(1), up(1)};
constexpr Transition kTo1Up2[] = {kStay, to(1), up(2)};
constexpr Transition kTo2To2[] = {kStay, to(2), to(2)};
constexpr Transition kTo2To3[] = {kStay, to(2), to(3)};
constexpr Transition kTo2To3To4[] = {kStay, to(2), to(3), to(4)};
constexpr Transition kTo2To2To3[] = {kStay, to(2), to(2), to(3)};
constexpr Transition kTo2To2To3To4To5[] = {kStay, to(2), to(2), to(3), to(4), to(5)};
constexpr Transition kTo0To0[] = {kStay, to(0), to(0)};
constexpr Transition kTo0Up4To0[] = {kStay, to(0), up_to(4, 0)};
constexpr Transition kTo0Up3[] = {kStay, to(0), up(3)};
// The hub: events 1 and 2 go upward, event k from 3 on opens phase k - 1.
constexpr Transition kHub[] = {kStay, up(1), up(2), to(1), to(2), to(3),  to(4),
                               to(5), to(6), to(7), to(8), to(9), to(10), to(11)};
constexpr Transition kTo1Up2Up3Up4[] = {kStay, to(1), up(2), up(3), up(4)};

constexpr TransitionRow kPhase1Rows[] = {kTo1To1, kTo2To3To4, kTo1Up1, kTo1Up2, kTo1To1};
constexpr TransitionRow kPhase6Rows[] = {kTo1To1, kTo2To2, kTo1Up2};
constexpr TransitionRow kPhase7Rows[] = {kTo1To1, kTo2To3To4, kTo1Up1, kTo1Up2, kTo1To1};
constexpr TransitionRow kPhase8Rows[] = {kTo1To1, kTo2To2To3, kTo1Up2, kTo1To1};
constexpr TransitionRow kPhase9Rows[] = {kTo1To1, kTo2To2To3To4To5, kTo1Up2,
                                         kTo1To1, kTo1To1,          kTo1To1};
constexpr TransitionRow kPhase12Rows[] = {kTo1To1, kTo2To3, kTo1Up1, kTo1Up2};
constexpr TransitionRow kStep42Rows[] = {kHub,    kTo0To0, kTo0To0, kTo0Up4To0, kTo0To0, kTo0To0,
                                         kTo0To0, kTo0To0, kTo0To0, kTo0To0,    kTo0To0, kTo0Up3};
constexpr TransitionRow kStep43Rows[] = {kTo1To1, kTo2To3To4, kTo1Up1, kTo1Up2Up3Up4, kTo1To1};

// ---- children by state id ----
constexpr ChildClass kPhase1Children[] = {step(1), step(2), step(3), step(4), step(5)};
constexpr ChildClass kPhase2Children[] = {step(6), step(7), step(8), step(8)};
constexpr ChildClass kPhase3Children[] = {step(9), step(10), step(11), step(12)};
constexpr ChildClass kPhase4Children[] = {step(13), step(14), step(48), step(48)};
constexpr ChildClass kPhase5Children[] = {step(15), step(16), step(17)};
constexpr ChildClass kPhase6Children[] = {step(18), step(19), step(20)};
constexpr ChildClass kPhase7Children[] = {step(27), step(21), step(29), step(22), step(23)};
constexpr ChildClass kPhase8Children[] = {step(24), step(25), step(26), step(23)};
constexpr ChildClass kPhase9Children[] = {step(27), step(28), step(29),
                                          step(23), step(23), step(30)};
constexpr ChildClass kPhase10Children[] = {step(31), step(32), step(33), step(33)};
constexpr ChildClass kPhase11Children[] = {step(34), step(35), step(36)};
constexpr ChildClass kPhase12Children[] = {step(37), step(38), step(39), step(39)};
constexpr ChildClass kRootChildren[] = {step(40), step(41), phase(12), composite(42), composite(43),
                                        kNoChild, kNoChild, kNoChild,  composite(44), step(45)};
constexpr ChildClass kStep42Children[] = {phase(1), phase(2),  phase(3),  phase(4),
                                          phase(5), phase(6),  phase(7),  phase(8),
                                          phase(9), phase(10), phase(11), phase(12)};
constexpr ChildClass kStep43Children[] = {step(13), step(47), step(48), step(49), step(50)};
constexpr ChildClass kStep44Children[] = {step(51), step(52), step(53)};

// Indexed by FlowClass.
constexpr std::array<ClassRow, kFlowClassCount> kClasses{{
    {phase_table(1), 20, kPhase1Children, kPhase1Rows, true},
    {phase_table(2), 20, kPhase2Children, {}, false},
    {phase_table(3), 20, kPhase3Children, {}, false},
    {phase_table(4), 20, kPhase4Children, {}, false},
    {phase_table(5), 20, kPhase5Children, {}, false},
    {phase_table(6), 20, kPhase6Children, kPhase6Rows, false},
    {phase_table(7), 20, kPhase7Children, kPhase7Rows, false},
    {phase_table(8), 20, kPhase8Children, kPhase8Rows, false},
    {phase_table(9), 20, kPhase9Children, kPhase9Rows, false},
    {phase_table(10), 20, kPhase10Children, {}, false},
    {phase_table(11), 20, kPhase11Children, {}, false},
    {phase_table(12), 20, kPhase12Children, kPhase12Rows, false},
    {kRootTable, 24, kRootChildren, {}, false},
    {step_table(42), 20, kStep42Children, kStep42Rows, false},
    {step_table(43), 20, kStep43Children, kStep43Rows, false},
    {step_table(44), 20, kStep44Children, {}, false},
}};
static_assert(static_cast<size_t>(FlowClass::Step44) + 1 == kFlowClassCount);

// The destructor: the class's own part, then its base part. Both destroy a
// linked child through its slot 4 and neither unlinks it, so an active child
// is destroyed twice, the second time through whatever table its own
// destruction left in it (the base table). Nothing is freed.
void destruct(PPCContext& ctx, uint8_t* base, uint32_t object, const ClassRow& k) {
  auto& s = guest::at<LobbyFlowState>(base, object);
  s.table = k.table;
  if (const uint32_t child = s.child; child != 0) call_flow_slot(ctx, base, child, kFlowDestroy);
  s.table = kBaseFlowTable;
  if (const uint32_t child = s.child; child != 0) call_flow_slot(ctx, base, child, kFlowDestroy);
}

// The state change: the active child is destroyed and unlinked, the child of
// the new id (compared unsigned: negative ids build none) is constructed in
// place and linked, and the id is stored whether or not it built a child.
void set_state(PPCContext& ctx, uint8_t* base, uint32_t object, const ClassRow& k, uint32_t id) {
  auto& s = guest::at<LobbyFlowState>(base, object);
  if (const uint32_t child = s.child; child != 0) {
    call_flow_slot(ctx, base, child, kFlowDestroy);
    s.child = 0;
  }
  if (id < k.children.size() && k.children[id].table != 0) {
    const uint32_t at = object + k.child_offset;
    auto& c = guest::at<LobbyFlowState>(base, at);
    c.child = 0;
    c.enter_pending = 1;
    c.table = k.children[id].table;
    c.state = -1;
    c.requested_state = k.children[id].first_request;
    s.child = at;
  }
  s.state = static_cast<int32_t>(id);
}

// The phase that the highlighted menu item (LobbyScene +8) opens from the
// hub: items 0 to 3 give the hub events 5, 9, 10 and 13; any other item
// keeps the result 2.
int32_t menu_item_event(uint8_t* base) {
  constexpr int32_t kEvents[] = {5, 9, 10, 13};
  const uint32_t item = lobby_scene(base).menu_item;
  return item < 4 ? kEvents[item] : 2;
}

// The transition: the entry of (state, event) replaces the request (-1
// included) and gives the result. A state without a row and an event past
// the end of its row are event 0.
int32_t update(uint8_t* base, uint32_t object, const ClassRow& k, uint32_t event) {
  auto& s = guest::at<LobbyFlowState>(base, object);
  const auto state = static_cast<uint32_t>(static_cast<int32_t>(s.state));
  Transition t = kStay;
  if (state < k.transitions.size() && event < k.transitions[state].size())
    t = k.transitions[state][event];
  s.requested_state = t.request;
  if (k.menu_item_result && t.result == 2) return menu_item_event(base);
  return t.result;
}

}  // namespace

void flow_tree_routine(PPCContext& ctx, uint8_t* base, const FlowRoutineRow& row) {
  const ClassRow& k = kClasses[static_cast<size_t>(row.klass)];
  const uint32_t object = r32(ctx.r3);
  switch (row.op) {
    case FlowOp::Delete:
      destruct(ctx, base, object, k);
      ctx.r3 = object;
      return;
    case FlowOp::Destruct:
    case FlowOp::Destroy: destruct(ctx, base, object, k); return;
    case FlowOp::SetState: set_state(ctx, base, object, k, r32(ctx.r4)); return;
    case FlowOp::Update: ctx.r3 = guest::sign_extend(update(base, object, k, r32(ctx.r5))); return;
  }
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Enter of the fourth phase: r3 = the phase. The reset, then its state 0 is
// requested again, so that each entry starts from its first step.
PPC_FUNC_IMPL(__imp__sub_82585F00) {
  const uint32_t phase = guest::r32(ctx.r3);
  sub_825855A0(ctx, base);
  guest::at<LobbyFlowState>(base, phase).requested_state = 0;
}
