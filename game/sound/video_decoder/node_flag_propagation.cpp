// End and stop propagation of the output and third-stream nodes: a node
// takes its input slot's end flag or input-complete ("stop") flag into its
// own record once the slot carries it, unless it has it already or its
// permission test refuses. One engine, one row per node and flag.
#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;

enum class NodeFlag { kEnd, kStop };

struct PropagationRow {
  uint32_t node;
  NodeFlag flag;
  PPCFunc* permission;  // player r3 -> non-zero to allow; null = always
};

void propagate_node_flag(PPCContext& ctx, uint8_t* base, const PropagationRow& row) {
  const uint32_t player = r32(ctx.r3);
  const bool end = row.flag == NodeFlag::kEnd;
  if (call_s32(ctx, base, end ? sub_829D17B0 : sub_829D17D0, {player, row.node}) != 0) return;
  const uint32_t slot = input_slot(base, player, row.node);
  if (!(end ? slot_ended(ctx, base, player, slot) : slot_stopped(ctx, base, player, slot))) return;
  if (row.permission != nullptr && call_s32(ctx, base, row.permission, {player}) == 0) return;
  call(ctx, base, end ? sub_829D17A0 : sub_829D17C0, {player, row.node, 1});
}

constexpr PropagationRow kVideoOutputStop{kVideoOutputNode, NodeFlag::kStop, sub_829CF050};
constexpr PropagationRow kVideoOutputEnd{kVideoOutputNode, NodeFlag::kEnd, sub_829CB670};
constexpr PropagationRow kAudioOutputEnd{kAudioOutputNode, NodeFlag::kEnd, nullptr};
constexpr PropagationRow kAudioOutputStop{kAudioOutputNode, NodeFlag::kStop, nullptr};
constexpr PropagationRow kThirdStreamStop{kThirdStreamNode, NodeFlag::kStop, nullptr};
constexpr PropagationRow kThirdStreamEnd{kThirdStreamNode, NodeFlag::kEnd, nullptr};

}  // namespace

// Stop propagation of the video output (node 6) of the player r3, as far as
// the stop permission allows.
PPC_FUNC_IMPL(__imp__sub_829CF118) { propagate_node_flag(ctx, base, kVideoOutputStop); }
// End propagation of the video output (node 6) of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CF188) { propagate_node_flag(ctx, base, kVideoOutputEnd); }
// End propagation of the audio output (node 7) of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CED48) { propagate_node_flag(ctx, base, kAudioOutputEnd); }
// Stop propagation of the audio output (node 7) of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CEDA8) { propagate_node_flag(ctx, base, kAudioOutputStop); }
// Stop propagation of the third-stream node (node 8) of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CEA90) { propagate_node_flag(ctx, base, kThirdStreamStop); }
// End propagation of the third-stream node (node 8) of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CEB00) { propagate_node_flag(ctx, base, kThirdStreamEnd); }
