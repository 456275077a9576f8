// The draw of one active slot of the lobby effect pool: the slot's effect
// object places itself and picks its part at the slot's age, and the part is
// queued twice from this frame's scratch memory, once in render-queue list 1
// under a fixed key and once in list 2 under a key that grows with the
// distance from the camera point.
#include <cmath>

#include "online/lobby_scene/lobby_effects.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kWorldMatrix = 80;  // slot: the effect's world matrix, 64 bytes
constexpr uint32_t kPartSlot = 6;      // effect object: part at an age
constexpr uint32_t kMatrixSlot = 5;    // effect object: world matrix at an age
constexpr uint32_t kRenderStates = 0x83DC7510;
constexpr uint32_t kModelDrawTable = 0x822A78C4;
constexpr uint32_t kNearListTable = 0x823BEC80;
constexpr uint32_t kFarListTable = 0x823BECA4;
constexpr uint32_t kKeyScale = 0x823EB998;
constexpr uint32_t kKeyBase = 0x823EB8B0;
constexpr int32_t kNearKey = -32;

// The frame: the home of the outgoing parameter doublewords (register slot i,
// r3 = 0, at +24 + 8 i), the effect's matrix and the chain block.
constexpr uint32_t kFrameBytes = 0x100;
constexpr uint32_t kHome = 24;
constexpr uint32_t kResult = 128;
constexpr uint32_t kChain = 192;
// Where the caller's parent matrix lies after the seven doublewords in r4 to r10.
constexpr uint32_t kParentTail = 88;

// The part entry of a part index: model data D from the effect's handle,
// B1 = D + word(D + 36), entry `part` of B1's table when below its count.
uint32_t part_entry(const uint8_t* base, uint32_t object, uint32_t part) {
  const uint32_t handle = guest::load_u32(base, object + 4);
  if (handle == 0) return 0;
  const uint32_t model = guest::load_u32(base, handle);
  if (model == 0) return 0;
  const uint32_t data = guest::load_u32(base, model);
  if (data == 0) return 0;
  const uint32_t block = data + guest::load_u32(base, data + 36);
  if (part >= guest::load_u32(base, block + 32)) return 0;
  return guest::load_u32(base, guest::load_u32(base, block + 44) + 4 * part);
}

uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t bytes) {
  ctx.r3 = bytes;
  sub_8275A6E0(ctx, base);
  return r32(ctx.r3);
}

// Queues the chain {prefix, command} in a list; a chain without any command
// is not queued.
void queue_chain(PPCContext& ctx, uint8_t* base, uint32_t chain, uint32_t table, uint32_t command,
                 uint32_t list, int32_t key) {
  const uint32_t prefix = allocate(ctx, base, 8);
  if (prefix != 0) {
    guest::store_u32(base, prefix, table);
    guest::store_u32(base, prefix + 4, command);
  }
  const uint32_t first = prefix != 0 ? prefix : command;
  if (first == 0) return;
  guest::store_u32(base, chain, first);
  guest::store_u32(base, chain + 4, command);
  ctx.r3 = chain;
  ctx.r4 = list;
  ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(key));
  ctx.r6 = ~uint64_t{0};
  ctx.r7 = 0;
  sub_8275BC68(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Draw of one active effect slot: r3 = the LobbyEffectNode, the parent matrix
// by value in r4 to r10 and the caller's doubleword at r1 + 88, v1 = the
// camera point. The effect object (slot +64) answers its part (method 6) and
// world matrix (method 5) at the slot's age (+68); the matrix is kept in the
// slot at +80 and the part's ModelDrawCommand queued behind a list-1 prefix
// with key -32 and a list-2 prefix keyed by dist x a + b (the distance from
// the camera point over x, y and z). r3 = 1 always.
PPC_FUNC_IMPL(__imp__sub_82567BE8) {
  const uint32_t slot = r32(ctx.r3);
  uint64_t parent[8];
  for (uint32_t k = 0; k < 7; ++k) parent[k] = (&ctx.r4)[k];
  parent[7] = guest::load_u64(base, r32(ctx.r1) + kParentTail);
  const guest::v128 camera = ctx.v[1];

  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t object = guest::load_u32(base, slot + 64);
  const uint32_t age = guest::load_u32(base, slot + 68);

  ctx.r3 = object;
  ctx.r4 = age;
  guest::call_virtual(ctx, base, object, kPartSlot);
  const uint32_t part = r32(ctx.r3);

  // Parent doublewords 0 to 4 in r6 to r10, 5 to 7 at their homes.
  const uint32_t result = frame.local(kResult);
  for (uint32_t k = 0; k < 8; ++k)
    guest::store_u64(base, frame.local(kHome + 8 * (3 + k)), parent[k]);
  for (uint32_t k = 0; k < 5; ++k) (&ctx.r6)[k] = parent[k];
  ctx.r3 = result;
  ctx.r4 = object;
  ctx.r5 = age;
  guest::call_table_slot(ctx, base, guest::load_u32(base, object), kMatrixSlot);
  guest::copy_guest(base, slot + kWorldMatrix, result, 64);

  // The key of list 2: a fused dist x a + b, to single, then truncated and
  // saturated to 32 bits.
  float sum = 0.0f;
  for (uint32_t lane = 0; lane < 3; ++lane) {
    const float d = guest::v128_element(camera, static_cast<int>(lane)) -
                    guest::load_f32(base, slot + kWorldMatrix + 48 + 4 * lane);
    sum = sum + d * d;
  }
  const float dist = sum == 0.0f ? 0.0f : std::sqrt(sum);
  const float key = static_cast<float>(
      guest::fma(static_cast<double>(dist), static_cast<double>(guest::load_f32(base, kKeyScale)),
                 static_cast<double>(guest::load_f32(base, kKeyBase))));
  const int32_t far_key = guest::to_s32(static_cast<double>(key));

  const uint32_t command = allocate(ctx, base, 20);
  if (command != 0) {
    ctx.r3 = kRenderStates;
    sub_82745E08(ctx, base);
    const uint32_t snapshot = r32(ctx.r3);
    guest::store_u32(base, command, kModelDrawTable);
    guest::store_u32(base, command + 4, 0);
    guest::store_u32(base, command + 8, part_entry(base, object, part));
    guest::store_u32(base, command + 12, slot + kWorldMatrix);
    guest::store_u32(base, command + 16, snapshot);
  }
  const uint32_t chain = frame.local(kChain);
  queue_chain(ctx, base, chain, kNearListTable, command, 1, kNearKey);
  queue_chain(ctx, base, chain, kFarListTable, command, 2, far_key);
  ctx.r3 = 1;
}
