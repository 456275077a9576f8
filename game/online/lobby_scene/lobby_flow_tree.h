// The composite states of the lobby flow: the root, the three composite
// steps below it and the twelve phases. They differ only in data (their
// table word, where and which child each state id builds, and the transition
// table that turns a child's result into the result handed upward and a
// requested state), so one engine runs all of them from a row per class.
// Big-endian guest memory; main guest thread only.
#pragma once

#include <cstdint>

#include "online/lobby_scene/lobby_flow.h"

namespace velra::game::online {

enum class FlowClass : uint8_t {
  Phase1,
  Phase2,
  Phase3,
  Phase4,
  Phase5,
  Phase6,
  Phase7,
  Phase8,
  Phase9,
  Phase10,
  Phase11,
  Phase12,
  Root,
  Step42,
  Step43,
  Step44,
};
constexpr uint32_t kFlowClassCount = 16;

// The root's own field and the name tag words its Enter and Update set.
constexpr uint32_t kRootTimer = 20;                                       // f32 intro time
constexpr uint32_t kNameTagTime = 0x82E2A63C, kNameTagFade = 0x82E2A640;  // f32
constexpr uint32_t kNameTagMode = 0x82E2A644;

// What a routine of a composite class does.
enum class FlowOp : uint8_t {
  Delete,    // deleting destructor: the destructor, then r3 = the object (nothing is freed)
  Destruct,  // destructor
  Destroy,   // slot 4: continues in the destructor with the same r3
  SetState,  // r4 = the new id
  Update,    // r5 = the child's result; r3 = the result for the parent
};

struct FlowRoutineRow {
  FlowClass klass = FlowClass::Root;
  FlowOp op = FlowOp::Destruct;
};

// One routine of a composite class: r3 = the object, the other registers as
// the op reads them.
void flow_tree_routine(PPCContext& ctx, uint8_t* base, const FlowRoutineRow& row);

}  // namespace velra::game::online
