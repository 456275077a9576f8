// Construction of the one SoundManager (static storage at kSoundManager): its
// lock, an empty voice list, the command-handler table, its 256-KiB sound
// heap, the update enable and the ready flag. Its address is published in
// kSoundManagerWord only once it is complete; a second call finds it there.
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kLastHandlerOpcode = 33;

// The method table of the handler object of opcode k.
uint32_t handler_table(uint32_t k) {
  if (k == 30 || k == 31 || k == 33) return sm::kSharedHandlerTable;
  if (k == 32) return sm::kHandler32Table;
  return sm::kHandlerTables + sm::kHandlerTableStride * (k - 1);
}

}  // namespace

// Handler table: r3 = the table (manager +520). Word k (1 to 33) receives a
// new 4-byte handler object holding its method table, or 0 when no object
// was allocated; word 0 is left alone.
PPC_FUNC_IMPL(__imp__sub_82663838) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  for (uint32_t k = 1; k <= kLastHandlerOpcode; ++k) {
    ctx.r3 = 4;
    sub_829A5078(ctx, base);
    const uint32_t object = r32(ctx.r3);
    if (object != 0) guest::store_u32(base, object, handler_table(k));
    guest::store_u32(base, table + 4 * k, object);
  }
}

// Manager construction: no arguments. r3 = the manager (the one already
// published when there is one). Without a 16-byte aligned heap block the heap
// stays empty, so every later voice allocation fails.
PPC_FUNC_IMPL(__imp__sub_82666A10) {
  const uint32_t existing = guest::load_u32(base, sm::kSoundManagerWord);
  if (existing != 0) {
    ctx.r3 = existing;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t m = sm::kSoundManager;
  auto& manager = sm::manager_at(base, m);
  ctx.r3 = m;
  RtlInitializeCriticalSection(ctx, base);
  const uint32_t voices = m + offsetof(sm::SoundManager, voices);
  manager.voices.heap = 0;
  sm::make_list_empty(manager.voices, voices);
  ctx.r3 = m + offsetof(sm::SoundManager, handlers);
  sub_82663838(ctx, base);
  manager.heap_block = 0;
  manager.heap_word = 1;
  ctx.r3 = voices;
  sub_82668178(ctx, base);
  manager.update_enable = 1;
  manager.ready = 1;
  manager.handle_counter = 0;

  ctx.r3 = sm::kSoundHeapSize;
  ctx.r4 = 0xFFFFFFFF;
  ctx.r5 = 16;
  ctx.r6 = 4;
  sub_827824C8(ctx, base);
  const uint32_t block = r32(ctx.r3);
  if (manager.heap_block == 0 && block != 0 && (block & 15) == 0) {
    manager.heap_block = block;
    auto& header = guest::at<sm::SoundHeapHeader>(base, block);
    header.size = sm::kHeapFreeHeaderSize;
    header.in_use = 0;
    header.last = 1;
  }
  guest::store_u32(base, sm::kSoundManagerWord, m);
  manager.voices.heap = m + sm::kSoundHeapOffset;
  ctx.r3 = m;
}
