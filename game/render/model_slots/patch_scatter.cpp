// Vertex patch scatter and node frame of the chain vertex write-back: one
// computed vertex copied to every place of the mesh's working vertex data
// that shares it, as a stream of patch entries lists them (the run writer
// the chain vertex write and the rope draws share); and the frame of a chain
// node built from its direction and applied to a matrix.
#include <cstring>

#include "render/model_slots/mesh_walk.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {
constexpr uint32_t kStreamEnd = 0xFFFFFFFF;
}  // namespace

// r3 = the stream cursor word (advanced in place), r4 = three words x, y, z,
// r5 = the MeshWorkRecord array, r6 = the number of records built into it.
// A patch entry is the record index in bits 24-30 and the even byte offset
// in bits 1-23; bit 0 set says another entry of the same vertex follows. A
// stream at its end word 0xFFFFFFFF is left. Only the records the builder
// wrote hold a vertex data address (the rest of the caller's 32-record array
// is old stack): an entry naming a record at or past r6 writes nothing, but
// it is consumed like any other.
PPC_FUNC_IMPL(__imp__sub_82471E48) {
  const uint32_t cursor = r32(ctx.r3), vertex = r32(ctx.r4), records = r32(ctx.r5);
  const uint32_t built = built_work_records(r32(ctx.r6));
  uint32_t p = guest::load_u32(base, cursor);
  uint32_t e = guest::load_u32(base, p);
  if (e == kStreamEnd) return;
  bool more = true;
  while (more) {
    if (names_built_record(e, built)) {
      const uint32_t place = work_record_place(base, records, e, 0x00FFFFFE);
      if (!guest::crosses_high_region(place, 12) && !guest::crosses_high_region(vertex, 12)) {
        // The 12 bytes read whole before any is written, as a move of
        // overlapping places must; two loads the compiler keeps in registers.
        const uint8_t* from = guest::host_ptr(base, vertex);
        uint64_t head;
        uint32_t tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + 8, sizeof tail);
        uint8_t* to = guest::host_ptr(base, place);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + 8, &tail, sizeof tail);
      } else {
        guest::copy_guest(base, place, vertex, 12);
      }
    }
    p += 4;
    more = (e & 1) != 0;
    e = guest::load_u32(base, p);
  }
  guest::store_u32(base, cursor, p);
}

namespace velra::game::model_slots {

uint32_t write_patch_run(uint8_t* base, uint32_t records, uint32_t built, uint32_t e,
                         uint32_t patches, const std::array<float, 4>& v) {
  for (;;) {
    if (names_built_record(e, built)) {
      const uint32_t place = work_record_place(base, records, e, 0x00FFFFFE);
      for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, place + 4 * l, v[l]);
    }
    if ((e & 1) == 0) return patches;
    e = guest::load_u32(base, patches);
    patches += 4;
  }
}

}  // namespace velra::game::model_slots

// Node frame: r3 = a 4x4 matrix (rows 0 to 2 rewritten), v1 = direction d.
// The frame's row 1 is -d normalised, row 2 the unit vector of
// (K0, d.z, -d.y), row 0 their cross product; the matrix's rotation block
// becomes the frame's times its own.
PPC_FUNC_IMPL(__imp__sub_82471CD8) {
  const uint32_t matrix = r32(ctx.r3);
  const Vec4 d = engine::vreg(ctx, 1);
  const float k0 = image_float(base, kK0);
  const Vec4 u = negate(normalize3(d));
  const Vec4 m = normalize3({k0, d[2], -d[1], k0});
  const Vec4 a{u[1], u[2], u[0], u[3]}, b{m[2], m[0], m[1], m[3]};
  const Vec4 c{u[2], u[0], u[1], u[3]}, e{m[1], m[2], m[0], m[3]};
  const Vec4 ab = mul(a, b);
  engine::Mat4 frame_matrix{
      {{0, 0, 0, 0}, {u[0], u[1], u[2], u[3]}, {m[0], m[1], m[2], m[3]}, {0, 0, 0, 1}}};
  for (int l = 0; l < 4; ++l) frame_matrix.m[0][l] = flush(guest::fma(-c[l], e[l], ab[l]));
  guest::Frame frame(ctx, base, 160);
  const uint32_t f = frame.local(80);
  engine::store_mat4(base, f, frame_matrix);
  ctx.r3 = matrix;
  ctx.r4 = matrix;
  ctx.r5 = f;
  sub_8262C358(ctx, base);
  ctx.r3 = matrix;
}
