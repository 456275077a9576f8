// The geometry job: the worker-road half of one model slot's frame work, run
// by an admitted drain pass with its worker number w (1 or 2). It steps and
// patches the slot's element lists in a fixed order, then runs up to four
// extra patched passes and up to sixteen vertex copies between meshes. A job
// queued in an earlier frame (its slot's stamp no longer the frame number)
// does nothing.
#include "render/model_slots/mesh_walk.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kFrameNumber = 0x834A391C;

// Job word F: the slot's flag halfword.
constexpr uint32_t kJobSkipsParts = 0x0001;
constexpr uint32_t kJobSkipsChains = 0x0002;
constexpr uint32_t kJobSkipsAnchoredSets = 0x0020;
constexpr uint32_t kJobRopeReset = 0x0040;

constexpr uint32_t kExtraPasses = 0xBD60, kExtraPassCount = 4;
constexpr uint32_t kVertexCopies = 0xBD80, kVertexCopyCount = 16;
constexpr uint32_t kMatrixBlock = 0xC090;
constexpr uint32_t kBlockModelData = 0x1768, kBlockBufferWord = 0x1770;

constexpr uint32_t kListEnd = 0xFFFFFFFFu;
constexpr uint32_t kPlaceOffsetMask = 0x00FFFFFE;

uint32_t build_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t model_data,
                       uint32_t mesh, uint32_t buffer_word) {
  ctx.r3 = records;
  ctx.r4 = model_data;
  ctx.r5 = mesh;
  ctx.r6 = buffer_word;
  ctx.r7 = 1;
  sub_824B5608(ctx, base);
  return r32(ctx.r3);
}

// The vertex data place a copy-list word names, or 0 when its record lies
// beyond the records built or has no data.
uint32_t copy_place(const uint8_t* base, uint32_t records, uint32_t count, uint32_t word) {
  const uint32_t index = (word >> 24) & 0x7F;
  if (index >= count || guest::load_u32(base, records + kMeshWorkRecordBytes * index + 4) == 0)
    return 0;
  return work_record_place(base, records, word, kPlaceOffsetMask);
}

}  // namespace

// Geometry job: r3 = owner value, r4 = slot index, r5 = the three job words
// (flag halfword F, freeze word, pass word), r6 = worker number w.
PPC_FUNC_IMPL(__imp__sub_82489538) {
  const uint32_t owner = r32(ctx.r3), words = r32(ctx.r5), w = r32(ctx.r6);
  const uint32_t m = slot_address(r32(ctx.r4));
  const ModelSlot& slot = slot_at(base, m);
  if (slot.frame_stamp != guest::load_u32(base, kFrameNumber)) return;
  const uint32_t f = guest::load_u32(base, words);
  const uint32_t freeze = guest::load_u32(base, words + 4);
  const uint32_t pass = guest::load_u32(base, words + 8);

  // A whole element list: r3 = its first record, r4 = its count.
  auto run_list = [&](PPCFunc* routine, uint32_t first, uint32_t count) {
    ctx.r3 = first;
    ctx.r4 = count;
    ctx.r5 = owner;
    ctx.r6 = freeze;
    ctx.r7 = pass;
    ctx.r8 = w;
    routine(ctx, base);
  };
  if ((f & kJobSkipsParts) == 0)
    run_list(sub_824784B8, m + offsetof(ModelSlot, parts), slot.part_count);
  for (uint32_t i = 0; i < slot.rope_chain_count; ++i) {
    ctx.r3 = m + offsetof(ModelSlot, rope_chains) + sizeof(RopeChain) * i;
    ctx.r4 = owner;
    ctx.r5 = freeze;
    ctx.r6 = pass;
    ctx.r7 = f & kJobRopeReset;
    ctx.r8 = w;
    sub_82484140(ctx, base);
  }
  if ((f & kJobSkipsChains) == 0)
    run_list(sub_8247DD50, m + offsetof(ModelSlot, dynamic_chains), slot.dynamic_chain_count);
  if ((f & kJobSkipsAnchoredSets) == 0) {
    for (uint32_t i = 0; i < slot.anchored_set_count; ++i) {
      ctx.r3 = m + offsetof(ModelSlot, anchored_sets) + sizeof(AnchoredPointSet) * i;
      ctx.r4 = owner;
      ctx.r5 = freeze;
      ctx.r6 = pass;
      ctx.r7 = w;
      sub_82482B68(ctx, base);
    }
  }
  if (pass == 0) return;
  for (uint32_t i = 0; i < kExtraPassCount; ++i) {
    const uint32_t e = guest::load_u32(base, m + kExtraPasses + 8 * i);
    if (e == 0) break;
    ctx.r3 = guest::load_u16(base, e);
    ctx.r4 = guest::load_u32(base, e + 4);
    ctx.r5 = m;
    ctx.r6 = w;
    ctx.r7 = guest::load_u32(base, m + kExtraPasses + 8 * i + 4);
    sub_82479820(ctx, base);
  }
  for (uint32_t i = 0; i < kVertexCopyCount; ++i) {
    const uint32_t d = guest::load_u32(base, m + kVertexCopies + 8 * i);
    if (d == 0) break;
    ctx.r3 = d;
    ctx.r4 = m + kMatrixBlock;
    ctx.r5 = guest::load_u32(base, m + kVertexCopies + 8 * i + 4);
    sub_824839F8(ctx, base);
  }
}

// Vertex copy between two meshes of model j: r3 = the VertexCopyDesc (u16
// +0 non-zero, source and target mesh words +2 and +4, copy list +8), r4 =
// the slot's matrix block (slot + 0xC090), r5 = j. The copy list holds
// groups of one source place and one or more target places (bit 0 set: one
// more follows); each target receives the source's x, y and z. A source word
// of -1 ends the list. Nothing is built when either mesh needs more records
// than the local arrays hold; a place whose record was not built is skipped.
PPC_FUNC_IMPL(__imp__sub_824839F8) {
  const uint32_t d = r32(ctx.r3), block = r32(ctx.r4), j = r32(ctx.r5);
  if (d == 0 || guest::load_u16(base, d) == 0) return;
  const uint32_t model_data = guest::load_u32(base, block + kBlockModelData + 4 * j);
  const uint32_t source_mesh = guest::load_u16(base, d + 2) & 0x7FF;
  const uint32_t target_mesh = guest::load_u16(base, d + 4) & 0x7FF;
  if (!mesh_fits_work_records(base, model_data, source_mesh) ||
      !mesh_fits_work_records(base, model_data, target_mesh)) {
    return;
  }
  constexpr uint32_t kArrayBytes = kMeshWorkRecords * kMeshWorkRecordBytes;
  guest::Frame frame(ctx, base, 0x60 + 2 * kArrayBytes);
  const uint32_t sources = frame.local(0x50), targets = sources + kArrayBytes;
  const uint32_t buffer_word = guest::load_u32(base, block + kBlockBufferWord);
  const uint32_t na = build_records(ctx, base, sources, model_data, source_mesh, buffer_word);
  const uint32_t nb = build_records(ctx, base, targets, model_data, target_mesh, buffer_word);

  uint32_t list = guest::load_u32(base, d + 8);
  for (uint32_t s = guest::load_u32(base, list); s != kListEnd; s = guest::load_u32(base, list)) {
    const uint32_t from = copy_place(base, sources, na, s);
    list += 4;
    uint32_t t = guest::load_u32(base, list);
    if (t == kListEnd) break;
    for (;;) {
      list += 4;
      const uint32_t to = copy_place(base, targets, nb, t);
      if (from != 0 && to != 0) {
        for (uint32_t k = 0; k < 12; k += 4)
          guest::store_u32(base, to + k, guest::load_u32(base, from + k));
      }
      if ((t & 1) == 0) break;
      t = guest::load_u32(base, list);
    }
  }
  release_mesh_work_records(ctx, base, targets, nb);
  release_mesh_work_records(ctx, base, sources, na);
}
