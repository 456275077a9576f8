// Chain-driven mesh vertex write: a part drawn as a bent mesh (draw selector
// 0xFFFF or 0xFFFE) lays a frame at every node of its chain, places each
// vertex hanging on a node at its fixed offset in that frame, and writes it
// into every place of the mesh's working vertex data that shares it; then
// the mesh's normals are rebuilt. Positions are in the base bone's space.
#include <array>

#include "render/model_slots/mesh_walk.h"
#include "render/model_slots/part_frame.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

// ModelPart fields.
constexpr uint32_t kPartNodes = 0, kPartBone = 1, kPartAnchor = 20, kPartChain = 72;
constexpr uint32_t kPartSelector = 80, kPartOffsets = 84, kPartPatches = 88;
constexpr uint32_t kPartNormals = 96, kPartOwner = 104, kPartModelIndex = 108;
constexpr uint32_t kPartFlags = 240;
// ModelSlot fields.
constexpr uint32_t kSlotInverseDerived = 54032, kSlotInverseTable = 55284;
constexpr uint32_t kSlotModelData = 55288;

constexpr uint16_t kStartAtAnchor = 0xFFFE;
constexpr uint32_t kNoPlace = 0xFFFFFFFF;
constexpr uint32_t kRunEnd = 0x823EBBBC;  // x of the entry that closes a node's run
constexpr uint32_t kMaxNodes = 48;        // the segment array

constexpr uint32_t kFrameBytes = 0x5A0, kLocalRecords = 0x80;

Vec4 direction(const engine::Mat4& m, const Vec4& v) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 splat(0.0f), v[0], v[1], v[2]);
}

}  // namespace

// Vertex write: r3 = the ModelPart, r4 = run flag (0 does nothing), r5 = the
// scratch area handed to the normal rebuild. A part whose mesh has more work
// records than the local array holds, or whose chain is longer than the
// segment array, is left as it is. A patch entry naming a record the builder
// did not write (its word in the local array is old stack, or lies past the
// array) is consumed and writes nothing.
PPC_FUNC_IMPL(__imp__sub_8247AFC0) {
  const uint32_t part = r32(ctx.r3), area = r32(ctx.r5);
  if (r32(ctx.r4) == 0) return;
  const uint32_t n = guest::load_u8(base, part + kPartNodes);
  if (n > kMaxNodes) return;
  const uint32_t slot = guest::load_u32(base, part + kPartOwner);
  const uint32_t word = guest::load_u32(base, part + kPartModelIndex);
  const uint32_t model_data = guest::load_u32(base, slot + kSlotModelData + 4 * word);
  const uint32_t selector = guest::load_u32(base, part + kPartSelector);
  const uint32_t mesh = guest::load_u16(base, selector + 2) & 0x7FF;
  if (!mesh_fits_work_records(base, model_data, mesh)) return;

  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t records = frame.local(kLocalRecords);
  const uint32_t count = build_mesh_work_records(ctx, base, records, model_data, mesh, slot);
  const uint32_t built = built_work_records(count);

  const uint32_t bone = guest::load_u8(base, part + kPartBone);
  const engine::Mat4 inverse = engine::load_mat4(
      base, bone < 128 ? guest::load_u32(base, slot + kSlotInverseTable) + 64 * bone
                       : slot + kSlotInverseDerived + 64 * (bone - 128));
  std::array<Vec4, kMaxNodes> segment;
  const uint32_t chain = guest::load_u32(base, part + kPartChain);
  for (uint32_t i = 0; i < n; ++i)
    segment[i] = direction(inverse, load_vec4(base, chain + 64 * i + 16));

  const float k0 = image_float(base, kK0), k1 = image_float(base, kK1);
  Vec4 p = splat(0.0f);
  if (guest::load_u16(base, selector) == kStartAtAnchor) {
    p = {guest::load_f32(base, part + kPartAnchor), guest::load_f32(base, part + kPartAnchor + 4),
         guest::load_f32(base, part + kPartAnchor + 8), k0};
  }
  if (uses_tilt_only_frame(guest::load_u32(base, part + kPartFlags), bone)) {
    // The anchor, given in the tilt-only base space, carried through world
    // space into the bone's own space.
    const engine::Mat4 m = engine::multiply(
        tilt_only_frame(ctx, base, guest::load_u32(base, slot + kSlotBoneTable), bone), inverse);
    p = through_matrix(m, p[0], p[1], p[2]);
  }

  const float end = image_float(base, kRunEnd);
  const Vec4 up{k1, k0, k0, k0};
  uint32_t offsets = guest::load_u32(base, part + kPartOffsets);
  uint32_t patches = guest::load_u32(base, part + kPartPatches);
  for (uint32_t i = 0; i < n; ++i) {
    p = add(p, segment[i]);
    const Vec4 t = normalize3(i + 1 < n ? add(segment[i], segment[i + 1]) : segment[i]);
    engine::Mat4 f;
    const Vec4 r2 = normalize3(cross3(t, up));
    const Vec4 r0 = cross3(r2, t);
    const Vec4 r1 = negate(t);
    for (int l = 0; l < 3; ++l) {
      f.m[0][l] = r0[l];
      f.m[1][l] = r1[l];
      f.m[2][l] = r2[l];
      f.m[3][l] = p[l];
    }
    f.m[0][3] = f.m[1][3] = f.m[2][3] = k0;
    f.m[3][3] = k1;
    for (; guest::load_f32(base, offsets) != end; offsets += 16) {
      uint32_t e = guest::load_u32(base, patches);
      patches += 4;
      if (e == kNoPlace) continue;
      const Vec4 v =
          through_matrix(f, guest::load_f32(base, offsets), guest::load_f32(base, offsets + 4),
                         guest::load_f32(base, offsets + 8));
      patches = write_patch_run(base, records, built, e, patches, v);
    }
    offsets += 16;  // the closing entry
  }

  if (const uint32_t normals = guest::load_u32(base, part + kPartNormals); normals != 0) {
    ctx.r3 = mesh;
    ctx.r4 = normals;
    ctx.r5 = slot;
    ctx.r6 = area;
    ctx.r7 = word;
    sub_82479820(ctx, base);
  }
  release_mesh_work_records(ctx, base, records, count);
}
