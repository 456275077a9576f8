// Preparation of the tagged data blocks of the packed resources: a block
// whose marker, tag and version match has its self-relative offsets turned
// into guest addresses in place, so that the model code, the mesh
// deformation front-end and the asset streaming follow them directly.
#include "render/render_helpers/tagged_block.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::render_helpers;

// ---- Prepare a TaggedBlock: r3 = block B, r4 = guest address of the expected
// tag or 0 for any tag. r3 = 0 when the marker is not 0xFF, the tag differs in
// its first 8 characters (strncmp, stopping at a 0 byte) or the version is not
// 1; the block is then untouched. Otherwise +32 and the non-zero +36 and +40
// become B + offset, every non-zero entry of the table (+20 entries at +32)
// becomes B + entry, +9 is set to 1 and r3 = 1. A block already marked
// prepared (+9 = 1) returns 1 unchanged: adding B a second time would make
// every address of a block loaded once point past it.
PPC_FUNC_IMPL(__imp__sub_827462D8) {
  const uint32_t b = r32(ctx.r3), tag = r32(ctx.r4);
  auto& block = guest::at<TaggedBlock>(base, b);
  if (block.marker != kTaggedBlockMarker) {
    ctx.r3 = 0;
    return;
  }
  if (tag != 0) {
    ctx.r3 = b;
    ctx.r4 = tag;
    ctx.r5 = kTaggedBlockTagLength;
    sub_829EC950(ctx, base);
    if (r32(ctx.r3) != 0) {
      ctx.r3 = 0;
      return;
    }
  }
  if (block.version != kTaggedBlockVersion) {
    ctx.r3 = 0;
    return;
  }
  if (block.prepared == 1) {
    ctx.r3 = 1;
    return;
  }
  block.entry_table = b + block.entry_table;
  if (block.optional_a != 0) block.optional_a = b + block.optional_a;
  if (block.optional_b != 0) block.optional_b = b + block.optional_b;
  const uint32_t table = block.entry_table;
  // The walk runs while the entry's address is below table + 4 x count
  // (unsigned), counted so that it ends at the top of the address space.
  const uint32_t end = table + 4 * block.entry_count;
  const uint32_t entries = end > table ? (end - table + 3) / 4 : 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t entry = table + 4 * i;
    const uint32_t offset = guest::load_u32(base, entry);
    if (offset != 0) guest::store_u32(base, entry, b + offset);
  }
  block.prepared = 1;
  ctx.r3 = 1;
}
