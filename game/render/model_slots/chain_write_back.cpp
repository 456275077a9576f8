// Chain vertex write-back: after the chain updates moved a chain set's nodes,
// their positions become vertex positions of the part mesh that the set
// drives. The node positions are carried into the bone's space and kept in a
// scratch area; the node driver writes each as one vertex, the offset driver
// writes a run of offsets around each node (turned by a per-node frame or a
// per-level heading). Every vertex goes through the patch scatter into the
// mesh work records built for the write-back and released after it.
#include <array>
#include <vector>

#include "core/engine/matrix_lanes.h"
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

// DynamicChain fields.
constexpr uint32_t kSetBone = 2, kSetPart = 4, kSetChains = 6, kSetLevels = 7, kSetHeading = 9;
constexpr uint32_t kSetFlags = 12, kSetNodeBlock = 72, kSetKeys = 80, kSetPatches = 84;
constexpr uint32_t kSetOffsets = 104, kSetOwner = 124, kSetModelIndex = 128;
constexpr uint32_t kFlagNodeMatrix = 0x100, kFlagNodeFrame = 0x10000;
// ModelSlot fields.
constexpr uint32_t kSlotInverseDerived = 54032, kSlotInverseBones = 55284;
constexpr uint32_t kSlotModelData = 55288, kSlotBufferWord = 55296;

// Scratch areas: three of 0x18000 bytes, one cursor word each.
constexpr uint32_t kScratch = 0x83358C60, kScratchBytes = 0x18000, kScratchCursors = 0x833A0C60;
constexpr uint32_t kAreaBytes = 0x2D00;  // 720 vectors
constexpr uint32_t kRecordBytes = 40;
constexpr uint32_t kOffsetEnd = 0x823EBBBC;  // x of the entry that closes a node's run
constexpr uint32_t kRadiansToUnits = 0x823EBD88;

constexpr uint32_t kFrameBytes = 0x620;
constexpr uint32_t kLocalRecords = 0x80, kLocalMatrix = 0x580, kLocalVertex = 0x5C0;
constexpr uint32_t kLocalCursor = 0x5D0;

struct WriteBack {
  PPCContext& ctx;
  uint8_t* base;
  guest::Frame& frame;
  uint32_t set, index, chains, levels, positions, records, count;

  uint32_t position(uint32_t i) const { return positions + 16 * i; }
  uint32_t cursor_word() const { return kScratchCursors + 4 * index; }

  void scatter(uint32_t vertex) {
    ctx.r3 = frame.local(kLocalCursor);
    ctx.r4 = vertex;
    ctx.r5 = records;
    ctx.r6 = count;
    sub_82471E48(ctx, base);
  }
  void release() {
    ctx.r3 = records;
    ctx.r4 = count;
    sub_824B5A40(ctx, base);
  }
};

// The common start of both drivers: builds the work records and the node
// positions in bone space. False when there is nothing to write.
bool begin(WriteBack& w) {
  uint8_t* base = w.base;
  guest::store_u32(base, w.cursor_word(), w.positions + kAreaBytes);
  if (guest::load_u32(base, w.set + kSetPatches) == 0) return false;
  const uint32_t slot = guest::load_u32(base, w.set + kSetOwner);
  const uint32_t model_data = guest::load_u32(
      base, slot + kSlotModelData + 4 * guest::load_u32(base, w.set + kSetModelIndex));
  const uint32_t part = guest::load_u16(base, w.set + kSetPart) & 0x7FF;
  // The work-record array holds 32 records; a part without a record in the
  // model data has nothing to write.
  const int64_t needed = mesh_record_count(base, model_data, part);
  if (needed < 0 || needed > kMeshRecordBudget) return false;
  w.ctx.r3 = w.records;
  w.ctx.r4 = model_data;
  w.ctx.r5 = part;
  w.ctx.r6 = guest::load_u32(base, slot + kSlotBufferWord);
  w.ctx.r7 = 1;
  sub_824B5608(w.ctx, base);
  w.count = r32(w.ctx.r3);

  const uint32_t bone = guest::load_u8(base, w.set + kSetBone);
  const uint32_t inverse = bone < 128 ? guest::load_u32(base, slot + kSlotInverseBones) + 64 * bone
                                      : slot + kSlotInverseDerived + 64 * (bone - 128);
  guest::copy_guest(base, w.frame.local(kLocalMatrix), inverse, 64);
  const engine::Mat4 m = engine::load_mat4(base, inverse);
  const uint32_t nodes = guest::load_u32(base, guest::load_u32(base, w.set + kSetNodeBlock) + 20);
  for (uint32_t a = 0; a < w.chains; ++a) {
    for (uint32_t j = 0; j < w.levels; ++j) {
      const Vec4 x = load_vec4(base, nodes + 64 * (a * (w.levels + 1) + j + 1));
      store_vec4(base, w.position(a * w.levels + j), through_matrix(m, x[0], x[1], x[2]));
    }
  }
  guest::store_u32(base, w.frame.local(kLocalCursor), guest::load_u32(base, w.set + kSetPatches));
  return true;
}

WriteBack open(PPCContext& ctx, uint8_t* base, guest::Frame& frame) {
  const uint32_t set = r32(ctx.r3), index = r32(ctx.r4);
  return {ctx,
          base,
          frame,
          set,
          index,
          guest::load_u8(base, set + kSetChains),
          guest::load_u8(base, set + kSetLevels),
          kScratch + kScratchBytes * index,
          frame.local(kLocalRecords),
          0};
}

// Per chain, the direction of node k is pos[k + 1] - pos[0]; the last node
// keeps the direction of the one before it.
void node_directions(WriteBack& w, uint32_t dirs) {
  for (uint32_t a = 0; a < w.chains; ++a) {
    const uint32_t pos = w.position(a * w.levels), dir = dirs + 16 * a * w.levels;
    for (uint32_t k = 0; k + 1 < w.levels; ++k) {
      store_vec4(w.base, dir + 16 * k,
                 sub(load_vec4(w.base, pos + 16 * (k + 1)), load_vec4(w.base, pos + 16 * k)));
    }
    for (uint32_t k = 1; k + 1 < w.levels; ++k) {
      store_vec4(w.base, dir + 16 * k,
                 add(load_vec4(w.base, dir + 16 * k), load_vec4(w.base, dir + 16 * (k - 1))));
    }
    const uint32_t last = dir + 16 * (w.levels - 1);
    guest::copy_guest(w.base, last, w.levels >= 2 ? last - 16 : last + 16, 16);
  }
}

// The heading of every level: the angle of the line from the chain with the
// smallest key to the one with the largest, turned a quarter, as sine and
// cosine.
void level_headings(WriteBack& w, std::vector<std::array<float, 2>>& table) {
  uint8_t* base = w.base;
  const uint32_t keys = guest::load_u32(base, w.set + kSetKeys);
  uint32_t imax = 0, imin = 0;
  float kmax = guest::load_f32(base, keys), kmin = kmax;
  for (uint32_t i = 1; i < w.chains; ++i) {
    const float key = guest::load_f32(base, keys + 16 * i);
    if (key > kmax) {
      imax = i;
      kmax = key;
    } else if (key < kmin) {
      imin = i;
      kmin = key;
    }
  }
  for (uint32_t j = 0; j < w.levels; ++j) {
    const Vec4 p = load_vec4(base, w.position(imax * w.levels + j));
    const Vec4 q = load_vec4(base, w.position(imin * w.levels + j));
    w.ctx.f1 = flush(p[0] - q[0]);
    w.ctx.f2 = flush(p[2] - q[2]);
    sub_829ECD18(w.ctx, base);
    const int32_t v =
        guest::to_s32(static_cast<float>(w.ctx.f1 * image_float(base, kRadiansToUnits)));
    const int32_t u =
        static_cast<int32_t>(static_cast<uint32_t>(-16384) - static_cast<uint32_t>(v));
    const float t = units_to_radians(base, u);
    w.ctx.f1 = t;
    sub_829ECE48(w.ctx, base);
    table[j][0] = static_cast<float>(w.ctx.f1);
    w.ctx.f1 = t;
    sub_829ECF20(w.ctx, base);
    table[j][1] = static_cast<float>(w.ctx.f1);
  }
}

}  // namespace

// Node driver: r3 = the chain set, r4 = the write-back index c (0 to 2). Each
// written node becomes one vertex at its bone-space position.
PPC_FUNC_IMPL(__imp__sub_8247BD80) {
  guest::Frame frame(ctx, base, kFrameBytes);
  WriteBack w = open(ctx, base, frame);
  if (!begin(w)) return;
  for (uint32_t i = 0; i < w.chains * w.levels; ++i) w.scatter(w.position(i));
  w.release();
}

// Offset driver: r3 = the chain set, r4 = the write-back index c. Every node
// writes the run of offsets that the set's offset list holds for it, each
// added to the node's position: through the node matrix (flag 0x100; with
// flag 0x10000 a frame built from the node's direction), turned by the
// level's heading (byte +9), or as it stands.
PPC_FUNC_IMPL(__imp__sub_8247BFB0) {
  guest::Frame frame(ctx, base, kFrameBytes);
  WriteBack w = open(ctx, base, frame);
  if (!begin(w)) return;
  const uint32_t flags = guest::load_u32(base, w.set + kSetFlags);
  const bool heading = guest::load_u8(base, w.set + kSetHeading) != 0;
  uint32_t dir = guest::load_u32(base, w.cursor_word());
  guest::store_u32(base, w.cursor_word(), dir + kAreaBytes);
  if (flags & kFlagNodeFrame) node_directions(w, dir);
  std::vector<std::array<float, 2>> table(w.levels);
  if (heading) level_headings(w, table);

  const uint32_t matrix = frame.local(kLocalMatrix), vertex = frame.local(kLocalVertex);
  const float k0 = image_float(base, kK0), end = image_float(base, kOffsetEnd);
  uint32_t list = guest::load_u32(base, w.set + kSetOffsets), level = 0;
  for (uint32_t i = 0; i < w.chains * w.levels; ++i) {
    if (flags & kFlagNodeFrame) {
      engine::store_mat4(base, matrix, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
      ctx.r3 = matrix;
      engine::set_vreg(ctx, 1, load_vec4(base, dir));
      sub_82471CD8(ctx, base);
      dir += 16;
    }
    // Only the node matrix flag turns offsets through the matrix.
    const engine::Mat4 m =
        (flags & kFlagNodeMatrix) ? engine::load_mat4(base, matrix) : engine::Mat4{};
    const __m128 node = engine::lanes::load_vec(base, w.position(i));
    for (; guest::load_f32(base, list) != end; list += 16) {
      const float x = guest::load_f32(base, list), y = guest::load_f32(base, list + 4);
      const float z = guest::load_f32(base, list + 8);
      Vec4 offset{x, y, z, k0};
      if (flags & kFlagNodeMatrix) {
        offset = through_matrix(m, x, y, z);
      } else if (heading) {
        const float sn = table[level][0], cs = table[level][1];
        level = (level + 1) % w.levels;
        offset[0] = flush(guest::fma(x, cs, flush(z * sn)));
        offset[2] = flush(guest::fma(z, cs, -flush(x * sn)));
      }
      // add() four lanes at a time (each sum rounded, then flushed), stored
      // as one 16-byte store: the scatter's copy of the first three words
      // then reads what a single store wrote.
      engine::lanes::store_vec(base, vertex,
                               engine::lanes::flush(_mm_add_ps(node, _mm_loadu_ps(offset.data()))));
      w.scatter(vertex);
    }
    list += 16;  // the closing entry
  }
  w.release();
}
