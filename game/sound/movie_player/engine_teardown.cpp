// The player engine's close, the library-wide video memory configuration
// every video node copies when it opens, and the first word of a node's
// working record (the parser or decoder handle the node owns).
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/picture_store_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

constexpr uint32_t kVideoConfigWords = 9;
constexpr uint32_t kVideoFrameBufferSlots = 16;
constexpr uint32_t kVideoBufferAlignment = 128;
// Words 4 and 8 of the configuration are not taken from the caller.
constexpr uint32_t kClearedConfigWords[] = {4, 8};
constexpr uint32_t kFrameBufferCountWord = 7;
static_assert(kVideoConfig + 4 * 4 == kVideoConfigWord90);
static_assert(kVideoConfig + 4 * 8 == kVideoConfigWordA0);
static_assert(kVideoConfig + 4 * kFrameBufferCountWord == kVideoFrameBufferCount);

uint32_t align_buffer(uint32_t address) {
  return (address + kVideoBufferAlignment - 1) & ~(kVideoBufferAlignment - 1);
}

// First word of node n's working record, 0 for no record or a number past
// the nine nodes.
uint32_t node_state_word(const uint8_t* base, uint32_t player, uint32_t n) {
  if (n >= kComponentCount) return 0;
  const uint32_t state = guest::load_u32(base, component_address(player, n) + PlayerNode::kContext);
  return state != 0 ? guest::load_u32(base, state) : 0;
}

}  // namespace

// Closes the engine r3: 0xFF000131 (recorded with no player) when it fails
// the player check; otherwise the engine stops, its header record is
// cleared and the source readers of slots 0 to 2 are released, its state
// words are cleared with node method 4 broadcast to the nine nodes, and
// every entry of the open-engine table that holds it is freed. Answers the
// broadcast's result (0 when every node agreed).
PPC_FUNC_IMPL(__imp__sub_829C3FA0) {
  const uint32_t player = r32(ctx.r3);
  if (const uint32_t code = check_instance_for<0x829C3FA0>(ctx, base, player)) {
    ctx.r3 = code;
    return;
  }
  call_routine(ctx, base, sub_829C3E10, player);
  call_routine(ctx, base, sub_829D3658, player + MoviePlayer::kBlock120);
  call_routine(ctx, base, sub_829D2A30, player);
  const auto result = static_cast<uint32_t>(call_routine(ctx, base, sub_829C2C40, player));
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    const uint32_t entry = kInstanceRegistry + 4 * i;
    if (guest::load_u32(base, entry) == player) guest::store_u32(base, entry, 0);
  }
  ctx.r3 = result;
}

// Video memory configuration from the 9-word block r3, the fixed frame
// buffers r4 and r5 and the table r6 of individual frame buffers: the block
// is kept with its words 4 and 8 cleared, every buffer address is raised to
// a multiple of 128, and of the 16 individual entries those from the count
// (word 7) on are 0. Entries of the caller's table past the count are not
// read.
PPC_FUNC_IMPL(__imp__sub_829C6CA0) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t fixed_a = r32(ctx.r4);
  const uint32_t fixed_b = r32(ctx.r5);
  const uint32_t table = r32(ctx.r6);
  guest::copy_guest(base, kVideoConfig, block, 4 * kVideoConfigWords);
  for (uint32_t w : kClearedConfigWords) guest::store_u32(base, kVideoConfig + 4 * w, 0);
  guest::store_u32(base, kVideoFixedBuffers, align_buffer(fixed_a));
  guest::store_u32(base, kVideoFixedBuffers + 4, align_buffer(fixed_b));
  const auto count = static_cast<int32_t>(guest::load_u32(base, kVideoFrameBufferCount));
  for (uint32_t i = 0; i < kVideoFrameBufferSlots; ++i) {
    const uint32_t address =
        static_cast<int32_t>(i) < count ? align_buffer(guest::load_u32(base, table + 4 * i)) : 0;
    guest::store_u32(base, kVideoFrameBuffers + 4 * i, address);
  }
}

// First word of the working record of node r4 of the engine r3 into the
// word r5 (0 when the node has no record).
PPC_FUNC_IMPL(__imp__sub_829C4FD0) {
  guest::store_u32(base, r32(ctx.r5), node_state_word(base, r32(ctx.r3), r32(ctx.r4)));
}

// The same after the player check: 0, or 0xFF000117 (recorded with no
// player) with the result word untouched.
PPC_FUNC_IMPL(__imp__sub_829C50E8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t n = r32(ctx.r4);
  const uint32_t out = r32(ctx.r5);
  if (const uint32_t code = check_instance_for<0x829C50E8>(ctx, base, player)) {
    ctx.r3 = code;
    return;
  }
  ctx.r3 = player;
  ctx.r4 = n;
  ctx.r5 = out;
  sub_829C4FD0(ctx, base);
  ctx.r3 = 0;
}
