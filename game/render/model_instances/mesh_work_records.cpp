// Mesh work records of a model instance: for one part of a model, a 40-byte
// record per vertex buffer bound to each of the part's meshes (mesh by mesh,
// binding by binding), with the address at which the CPU may write that
// buffer's data. The build makes every buffer writable through the buffer
// lock tracker at 0x83C9B828; the release gives the access back. The caller's
// array must hold as many records as the part has bindings.
//
// A double-buffered mesh takes its buffers from the model's section table:
// with a parity word, the set the parity selects (or the other set) is used
// and written back into the mesh's binding entries for the next draw.
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kBufferLocks = 0x83C9B828;
constexpr uint32_t kPackedNormalFormat = 0x002A2190;
constexpr uint8_t kNormalUsage = 3;

// MeshWorkRecord words.
constexpr uint32_t kBuffer = 0, kData = 4, kSize = 8, kBinding = 12, kMesh = 16, kMeshes = 20;
constexpr uint32_t kBindingIndex = 24, kBindings = 28, kHasNormal = 32, kPackedNormal = 36;
constexpr uint32_t kRecordBytes = 40;

struct NormalFlags {
  uint32_t normal = 0, packed = 0;
};

// The vertex elements of a mesh: whether one of them is a normal, and
// whether a normal has the packed format (which ends the scan).
NormalFlags scan_elements(const uint8_t* base, uint32_t mesh) {
  NormalFlags flags;
  const uint32_t count = guest::load_u32(base, mesh + 0x10);
  for (uint32_t e = 0; e < count; ++e) {
    const uint32_t element = mesh + 0x30 + 12 * e;
    if (guest::load_u8(base, element + 9) != kNormalUsage) continue;
    flags.normal = 1;
    if (guest::load_u32(base, element + 4) == kPackedNormalFormat) {
      flags.packed = 1;
      break;
    }
  }
  return flags;
}

}  // namespace

// Build: r3 = the record array, r4 = the model object, r5 = the part index,
// r6 = the address of a parity word or 0, r7 = 0 for the set the parity does
// not select (read only with a parity word). r3 = the records written, the
// sum of the binding counts of the part's meshes (0 for a part index beyond
// the model's parts).
PPC_FUNC_IMPL(__imp__sub_824B5608) {
  const uint32_t records = r32(ctx.r3), model = r32(ctx.r4), part_index = r32(ctx.r5);
  const uint32_t parity = r32(ctx.r6), current_set = r32(ctx.r7);
  const uint32_t h = guest::load_u32(base, guest::load_u32(base, model));
  const uint32_t directory = h + guest::load_u32(base, h + 0x24);
  if (part_index >= guest::load_u32(base, directory + 0x20)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t part =
      guest::load_u32(base, guest::load_u32(base, directory + 0x2C) + 4 * part_index);
  const uint32_t list = guest::load_u32(base, part + 0x28);
  const uint32_t meshes = guest::load_u32(base, list + 0x14);
  const uint32_t mesh_array = guest::load_u32(base, list + 0x20);
  const uint32_t flip = current_set == 0 ? 1 : 0;
  uint32_t total = 0;
  for (uint32_t i = 0; i < meshes; ++i) {
    const uint32_t mesh = guest::load_u32(base, mesh_array + 4 * i);
    const NormalFlags flags = scan_elements(base, mesh);
    const uint32_t bindings = guest::load_u32(base, mesh + 4);
    const bool double_buffered = guest::load_u32(base, mesh + 0x20) != 0;
    for (uint32_t j = 0; j < bindings; ++j) {
      const uint32_t b = guest::load_u32(base, mesh) + 16 * j;
      const uint32_t r = records + kRecordBytes * (total + j);
      guest::store_u32(base, r + kMesh, i);
      guest::store_u32(base, r + kMeshes, meshes);
      guest::store_u32(base, r + kBindingIndex, j);
      guest::store_u32(base, r + kBindings, bindings);
      guest::store_u32(base, r + kHasNormal, flags.normal);
      guest::store_u32(base, r + kPackedNormal, flags.packed);
      uint32_t buffer;
      if (parity == 0) {
        buffer = guest::load_u32(base, b + 8);
      } else if (double_buffered) {
        const uint32_t first = guest::load_u32(base, h + guest::load_u32(base, h + 0x14) + 0x20);
        const uint32_t index =
            guest::load_u32(base, b) + first + (guest::load_u32(base, parity) ^ flip);
        buffer = h + guest::load_u32(base, h + 0x24 + 16 * index) + 12;
        guest::store_u32(base, b + 8, buffer);
      } else {
        for (const uint32_t word : {kBuffer, kData, kSize, kBinding})
          guest::store_u32(base, r + word, 0);
        continue;
      }
      guest::store_u32(base, r + kBuffer, buffer);
      guest::store_u32(base, r + kBinding, guest::load_u32(base, b + 4));
      guest::store_u32(base, r + kSize, guest::load_u32(base, buffer + 0x1C) & 0x03FFFFFCu);
      ctx.r3 = kBufferLocks;
      ctx.r4 = buffer;
      ctx.r5 = 0;
      sub_8262CE20(ctx, base);
      guest::store_u32(base, r + kData, r32(ctx.r3));
    }
    total += bindings;
  }
  ctx.r3 = total;
}

// Release: r3 = the record array, r4 = the count (0 or less: nothing). Every
// record with a buffer gives its write access back; placeholders are passed
// over and no record is cleared.
PPC_FUNC_IMPL(__imp__sub_824B5A40) {
  const uint32_t records = r32(ctx.r3);
  const int32_t count = static_cast<int32_t>(r32(ctx.r4));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t buffer = guest::load_u32(base, records + kRecordBytes * i + kBuffer);
    if (buffer == 0) continue;
    ctx.r3 = kBufferLocks;
    ctx.r4 = buffer;
    sub_8262CF50(ctx, base);
  }
}
