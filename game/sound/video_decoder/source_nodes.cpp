// The source node (node 0), through which the movie player pushes file data
// into the graph: it lends out free space of its output slot, takes back the
// bytes written and marks the end of the data. And the third-stream node
// (node 8), which consumes the third elementary stream of slot 7: three
// buffer descriptors that the movie player fills, mirrored into the slot's
// records, and the end and stop flags taken from the slot.
#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using T = ThirdStreamRecord;

uint32_t source_slot(const uint8_t* base, uint32_t player) {
  return output_slot(base, player, kSourceNode);
}

uint32_t descriptor(uint32_t record, uint32_t i) {
  return record + T::kDescriptors + T::kDescriptorSize * i;
}

// Descriptor i of the record := {address, size, 0, 0}, copied into record i
// of the input slot (a node without one has nowhere to copy it).
void set_descriptor(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t record, uint32_t slot,
                    uint32_t i, uint32_t address, uint32_t size) {
  call(ctx, base, sub_829CE9C0, {descriptor(record, i), address, size, 0, 0});
  if (slot < kNoSlot) call(ctx, base, sub_829D2498, {player, slot, i, descriptor(record, i)});
}

}  // namespace

// ---- Source (node 0) --------------------------------------------------------------

// Free space of the source's output slot of the player r3 into the 7-word
// output r4 (method 9); r3 = the slot's answer.
PPC_FUNC_IMPL(__imp__sub_829D0948) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t out = ctx.r4;
  call(ctx, base, sub_829D2F38, {player, source_slot(base, player), out});
}

// Commits r4 bytes written into the source's output slot of the player r3
// (method 10, with r5); r3 = the slot's answer.
PPC_FUNC_IMPL(__imp__sub_829D0958) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t count = ctx.r4;
  const uint64_t b = ctx.r5;
  call(ctx, base, sub_829D3248, {player, source_slot(base, player), count, b});
}

// End of the data of the player r3: marks the source's output slot only; the
// nodes downstream take the flag in their own service steps. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D0918) {
  const uint32_t player = r32(ctx.r3);
  call(ctx, base, sub_829D2860, {player, source_slot(base, player), 1});
  ctx.r3 = 0;
}

// ---- Third stream (node 8) --------------------------------------------------------

// Stores the four words r4..r7 at the descriptor r3.
PPC_FUNC_IMPL(__imp__sub_829CE9C0) {
  const uint32_t at = r32(ctx.r3);
  store_u32(base, at, r32(ctx.r4));
  store_u32(base, at + 4, r32(ctx.r5));
  store_u32(base, at + 8, r32(ctx.r6));
  store_u32(base, at + 12, r32(ctx.r7));
}

// Empties the descriptor r3.
PPC_FUNC_IMPL(__imp__sub_829CEB70) { call(ctx, base, sub_829CE9C0, {r32(ctx.r3), 0, 0, 0, 0}); }

// Record set-up of the player r3: the record r4 cleared and its three
// descriptors emptied into the records of the input slot r5.
PPC_FUNC_IMPL(__imp__sub_829CEBD8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  const uint32_t slot = r32(ctx.r5);
  store_u32(base, record + T::kWord0, 0);
  for (uint32_t i = 0; i < kThirdStreamBuffers; ++i) {
    call(ctx, base, sub_829CEB70, {descriptor(record, i)});
    if (slot < kNoSlot) call(ctx, base, sub_829D2498, {player, slot, i, descriptor(record, i)});
  }
}

// Set-up (method 3) of the third-stream node of the player r3: node 8 takes
// the record, which is set up over its input slot. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CEC30) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t record = player + PlayerAudioFields::kThirdStream;
  store_u32(base, node_address(player, kThirdStreamNode) + kNodeContext, record);
  call(ctx, base, sub_829CEBD8, {player, record, input_slot(base, player, kThirdStreamNode)});
  ctx.r3 = 0;
}

// Service step (method 2) of the third-stream node of the player r3: stop,
// then end propagation. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CEB88) {
  const uint32_t player = r32(ctx.r3);
  call(ctx, base, sub_829CEA90, {player});
  sub_829CBDE0(ctx, base);
  call(ctx, base, sub_829CEB00, {player});
  ctx.r3 = 0;
}

// Buffer r4 of the third stream of the player r3 := {address r5, size r6},
// mirrored into record r4 of node 8's input slot. A player that fails the
// validity check records 0xFF000191 in the default record; a graph without
// the third stream records 0xFF000602 on the player. Only buffers 0 to 2
// exist: any other index is refused with -1 and nothing is written. r3 = 0
// or the code.
PPC_FUNC_IMPL(__imp__sub_829CE9E8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const uint32_t address = r32(ctx.r5);
  const uint32_t size = r32(ctx.r6);
  if (call_s32(ctx, base, sub_829D09F8, {player}) != 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrThirdStreamCheck);
    return;
  }
  if (index >= kThirdStreamBuffers) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const uint32_t slot = input_slot(base, player, kThirdStreamNode);
  if (slot == kNoSlot) {
    ctx.r3 = record_error(ctx, base, player, kErrNoThirdStream);
    return;
  }
  set_descriptor(ctx, base, player, player + PlayerAudioFields::kThirdStream, slot, index, address,
                 size);
  ctx.r3 = 0;
}
