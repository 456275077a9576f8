// Fixture of the deformed-part draw: a model object with part and mesh
// tables, bone matrices, a skeleton and a job in fixture memory, a scratch
// allocator with a budget, and fakes of the draw services that record what
// the parts leave as.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "ppc/title_image.h"
#include "render/frame_services/scratch_allocator.h"
#include "scene/mesh_deformation/deform_draw.h"

namespace velra::test {

namespace md = velra::game::mesh_deformation;
using md::Mat4;

constexpr uint32_t kDdModel = 0x83E00000;      // X
constexpr uint32_t kDdModelWord = 0x83E00010;  // word[X]
constexpr uint32_t kDdResource = 0x83E00100;   // P = word[word[X]]
constexpr uint32_t kDdPartArray = 0x83E00200, kDdMeshArray = 0x83E00400;
constexpr uint32_t kDdParts = 0x83E01000;   // part record i at +16i
constexpr uint32_t kDdMeshes = 0x83E02000;  // mesh record i at +128i
constexpr uint32_t kDdNodes = 0x83E08000;   // node record of part i at +256i
constexpr uint32_t kDdOuter = 0x83E07000;
constexpr uint32_t kDdScratch = 0x83E40000, kDdScratchEnd = 0x83E80000;
constexpr uint32_t kDdBones = 0x83E20000;  // 32 matrices
constexpr uint32_t kDdSkeleton = 0x83E21000;
constexpr uint32_t kDdJob = 0x83E21800;
constexpr uint32_t kDdPartCount = 64;

inline Mat4 dd_identity() { return md::identity_matrix(); }
inline Mat4 dd_translation(float x, float y, float z) {
  Mat4 m = dd_identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}
inline Mat4 dd_scale(float s) {
  Mat4 m = dd_identity();
  for (int i = 0; i < 3; ++i) m.m[i][i] = s;
  return m;
}
// Plain host product (row-vector convention: A acts first).
inline Mat4 dd_mul(const Mat4& a, const Mat4& b) {
  Mat4 out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      out.m[i][j] = s;
    }
  return out;
}
inline bool dd_same(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

// One command of a recorded list: its class table and address.
struct DdCommand {
  uint32_t table;
  uint32_t address;
};

class DeformDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kDdModel, kDdModelWord);
    put_u32(kDdModelWord, kDdResource);
    put_u32(kDdResource + 0x24, 0x40);
    put_u32(kDdResource + 0x34, 0x80);
    set_part_count(kDdPartCount);
    put_u32(kDdResource + 0x40 + 0x2C, kDdPartArray);
    put_u32(kDdResource + 0x80 + 0x2C, kDdMeshArray);
    for (uint32_t i = 0; i < kDdPartCount; ++i) {
      put_u32(kDdPartArray + 4 * i, kDdParts + 16 * i);
      put_u32(kDdMeshArray + 4 * i, kDdMeshes + 128 * i);
      put_u32(kDdMeshes + 128 * i + 60, 0);
      put_u32(kDdMeshes + 128 * i + 80, 0);
    }
    for (uint32_t b = 0; b < 32; ++b)
      velra::game::engine::store_mat4(base, kDdBones + 64 * b, dd_translation(float(b), 0, 0));
    for (uint32_t j = 0; j < 64; ++j) {
      put_f32(kDdSkeleton + 16 * j, float(j));
      put_f32(kDdSkeleton + 16 * j + 4, 100.0f);
      put_f32(kDdSkeleton + 16 * j + 8, 0);
    }
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t k = 0; k < 36; k += 4) put_u32(kDdJob + k, 0);
    put_u16(kDdJob + 0x10, 0xFFFF);
    put_u32(kDdJob + 0x20, 1);
    put_u32(0x83456248, 0);  // special item count

    // The model object's node container: one 144-byte node for each part.
    put_u32(kDdModelWord + 80 + 4, kDdOuter);
    put_u32(kDdModelWord + 80 + 8, kDdOuter + 16 * kDdPartCount);
    for (uint32_t j = 0; j < kDdPartCount; ++j) {
      put_u32(kDdOuter + 16 * j + 4, kDdNodes + 256 * j);
      put_u32(kDdOuter + 16 * j + 8, kDdNodes + 256 * j + 144);
    }
    auto& ring = velra::game::kScratchRing(base);
    ring.begin = kDdScratch;
    ring.capacity = (kDdScratchEnd - kDdScratch) / 16;
    ring.next = kDdScratch;
    ring.last = 0;
    ring.requested = 0;
    // The draw builder asks the head command's opacity first: recorded, and
    // answered as invisible so that nothing further is built.
    put_f32(0x823E9434, 0.0f);
    const uint32_t opacity = title::kCodeBase + 0x3A00;
    fake(opacity, [this](PPCContext& c, uint8_t*) {
      built.push_back(walk_from(guest::r32(c.r3)));
      c.f1 = 0.0;
    });
    for (uint32_t table : {0x822A7930u, 0x822A79ECu, 0x822A7978u, 0x822A799Cu, 0x822A79C8u,
                           0x822A7A10u, 0x822A7A34u, 0x822A7A58u})
      put_u32(table + 4, opacity);
  }

  void set_part_count(uint32_t n) {
    put_u32(kDdResource + 0x40 + 0x20, n);
    put_u32(kDdResource + 0x80 + 0x20, n);
  }

  std::vector<DdCommand> walk_from(uint32_t head) const {
    std::vector<DdCommand> out;
    for (uint32_t c = head; c != 0 && out.size() < 32; c = u32(c + 4)) out.push_back({u32(c), c});
    return out;
  }
  static std::vector<uint32_t> tables(const std::vector<DdCommand>& list) {
    std::vector<uint32_t> out;
    for (const DdCommand& c : list) out.push_back(c.table);
    return out;
  }

  void put_entry(uint32_t n, int32_t part, int32_t bone, uint32_t attach,
                 const Mat4& m = dd_identity()) {
    velra::game::engine::store_mat4(base, md::deform_draw_entry(n), m);
    put_u32(md::deform_draw_entry(n) + 64, static_cast<uint32_t>(part));
    put_u32(md::deform_draw_entry(n) + 68, static_cast<uint32_t>(bone));
    put_u32(md::deform_draw_entry(n) + 72, attach);
  }

  // Loads the arguments of the part submission (and of the expanders) into
  // the context and the caller's argument area: slot, state index, model,
  // list or entries, M from r7, the three stack words and the posture code.
  void load_args(uint32_t list, const Mat4& m, uint32_t posture = 0, uint32_t slot = 0,
                 uint32_t state = 7) {
    const uint32_t sp = guest::r32(ctx.r1);
    ctx.r3 = slot;
    ctx.r4 = state;
    ctx.r5 = kDdModel;
    ctx.r6 = list;
    md::matrix_to_slots(ctx, base, sp, 4, m);
    guest::set_stack_arg(base, sp, 12, kDdBones);
    guest::set_stack_arg(base, sp, 13, kDdSkeleton);
    guest::set_stack_arg(base, sp, 14, kDdJob);
    guest::set_stack_arg(base, sp, 15, posture);
  }

  std::vector<std::vector<DdCommand>> built;  // the lists handed to the draw builder
};

}  // namespace velra::test
