// The walk of the lobby's menu tree: the update from the root down to the
// deepest node and back up, and the draw from the root down. The node
// classes supply the behaviour through their routine tables.
#include "online/lobby_scene/lobby_flow.h"

#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

// Nodes a walk visits at most: a chain that links back on itself ends there
// instead of recursing or looping for ever.
constexpr uint32_t kMaxChainNodes = 64;

void update_chain(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t depth);

void call_node(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t entry) {
  ctx.r3 = node;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, node) + entry));
}

void update_chain(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t depth) {
  const double step = ctx.f1;
  auto& n = guest::at<LobbyFlowState>(base, node);
  if (n.enter_pending != 0) {
    call_node(ctx, base, node, kNodeActivate);
    n.enter_pending = 0;
  }
  if (const int32_t command = n.requested_state; command >= 0) {
    ctx.r4 = guest::sign_extend(command);
    call_node(ctx, base, node, kNodeCommand);
    n.requested_state = -1;
  }
  uint64_t child_result = 0;
  if (const uint32_t child = n.child; child != 0 && depth + 1 < kMaxChainNodes) {
    ctx.f1 = step;
    update_chain(ctx, base, child, depth + 1);
    child_result = ctx.r3;
  }
  ctx.f1 = step;
  ctx.r5 = child_result;
  call_node(ctx, base, node, kNodeUpdate);
}

}  // namespace

// Updates a node and its child chain: r3 = node, f1 = time step. The pending
// activation, then the pending command (0 included) are delivered first, the
// child chain is updated next and the node's own update sees the child's
// result in r5. r3 = the node's update result.
PPC_FUNC_IMPL(__imp__sub_82576878) { update_chain(ctx, base, r32(ctx.r3), 0); }

// Draws a node and its child chain, root first: r3 = node.
PPC_FUNC_IMPL(__imp__sub_82576930) {
  uint32_t node = r32(ctx.r3);
  for (uint32_t drawn = 0; node != 0 && drawn < kMaxChainNodes; ++drawn) {
    call_node(ctx, base, node, kNodeDraw);
    node = guest::at<LobbyFlowState>(base, node).child;
  }
}

// A do-nothing entry of the lobby's routine tables.
PPC_FUNC_IMPL(__imp__sub_8257BCE8) {}

// A second do-nothing entry of the lobby's routine tables.
PPC_FUNC_IMPL(__imp__sub_8257BDBC) {}
