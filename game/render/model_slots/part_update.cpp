// Part update driver: every frame each part of a slot refreshes its anchor
// from a vertex of its mesh (or from its morph positions, or through the
// costume anchor), runs its frame and chain update when the pass calls for
// it, and is handed to its draw: the mesh draws in the main pass, the
// chain-driven vertex write in the secondary pass. A part with a second draw
// set is handed over once more with that set in place.
#include "render/model_slots/model_slots.h"
#include "render/model_slots/part_frames.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kPublishedCharacter = 0x83358650;
constexpr uint32_t kPublishedMesh = 0x8335864C;
constexpr uint32_t kShapeWeights = 0x833A0FE8, kShapeWeightRow = 56;
constexpr uint32_t kShapeRowByte = 55353;
constexpr uint32_t kMorphCentre = 0x821CE3C0, kMorphScale = 0x8228B96C;
constexpr uint32_t kMorphFloor = 0x823EB800, kMorphCeiling = 0x823EB870;  // doubles
constexpr uint32_t kVertexMorph = 0x80000000;
constexpr uint32_t kMorphGroupStreams = 7;
constexpr uint32_t kRecordBytes = 40;
constexpr uint32_t kModelData = 55288, kMorphPositions = 128;
constexpr uint32_t kFrameBytes = 0x600, kLocalRecords = 0x80;

// One blend weight from a raw weight: negative ones become the floor
// constant, ones at or past K1 the ceiling constant.
float morph_weight(const uint8_t* base, float v) {
  const double floor = guest::load_f64(base, kMorphFloor);
  const double ceiling = guest::load_f64(base, kMorphCeiling);
  const double limited = v >= 0.0f ? static_cast<double>(v) : floor;
  const double w = limited - image_float(base, kK1) >= 0.0 ? ceiling : limited;
  return static_cast<float>(w);
}

// The anchor blended from the morph positions by the owner's body-shape row.
Vec4 morph_anchor(const uint8_t* base, uint32_t part_address, uint32_t owner) {
  const float x = guest::load_f32(base, part_address + kMorphPositions);
  const float c = image_float(base, kMorphCentre), k = image_float(base, kMorphScale);
  const float weights[2] = {morph_weight(base, flush(flush(c + x) * k)),
                            morph_weight(base, flush(flush(c - x) * k))};
  const uint32_t row =
      kShapeWeights + kShapeWeightRow * guest::load_u8(base, owner + kShapeRowByte);
  Vec4 sum = splat(0.0f);
  for (uint32_t o = 0; o < 2; ++o) {
    for (uint32_t j = 0; j < 7; ++j) {
      const Vec4 pj = load_vec4(base, part_address + kMorphPositions + 16 * j);
      const float sj = guest::load_f32(base, row + 4 * (7 * o + j));
      sum = add(sum, scale(scale(pj, sj), weights[o]));
    }
  }
  return sum;
}

struct Driver {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t character, hold, draw_word, pass;

  // Refreshes the anchor of the part from its vertex anchor word.
  void refresh_anchor(uint32_t part_address) {
    ModelPart& part = guest::at<ModelPart>(base, part_address);
    if ((part.flags & kPartCostumeAnchor) != 0) {
      ctx.r3 = part_address;
      ctx.r4 = character;
      sub_824788E8(ctx, base);
      return;
    }
    const uint32_t owner = part.owner;
    const uint32_t model_data = guest::load_u32(base, owner + kModelData + 4 * part.model_index);
    const uint32_t word = part.vertex_anchor;
    // The record array holds 32 records: a mesh that needs more, or a record
    // index past those built, leaves the anchor as it is.
    const int64_t needed = mesh_record_count(base, model_data, part.mesh_index);
    if (needed < 0 || needed > kMaxWorkRecords) return;
    guest::Frame frame(ctx, base, kFrameBytes);
    const uint32_t records = frame.local(kLocalRecords);
    ctx.r3 = records;
    ctx.r4 = model_data;
    ctx.r5 = part.mesh_index;
    ctx.r6 = (word & kVertexMorph) != 0
                 ? 0
                 : static_cast<uint32_t>(slot_at(base, owner).buffer_index_word);
    ctx.r7 = 1;
    sub_824B5608(ctx, base);
    const uint32_t count = r32(ctx.r3);
    const uint32_t k = (word >> 24) & 0x7F, offset = word & 0xFFFFFF;
    if (k<count&& static_cast<int32_t>(count)> 0) {
      const uint32_t record = records + kRecordBytes * k;
      if ((word & kVertexMorph) != 0 && guest::load_u32(base, record + 28) == kMorphGroupStreams) {
        const Vec4 q = morph_anchor(base, part_address, owner);
        for (int l = 0; l < 3; ++l) part.anchor[l] = q[l];
      } else {
        const uint32_t e = guest::load_u32(base, record + 4) + offset;
        if ((e & 3) == 0)
          for (uint32_t l = 0; l < 3; ++l) part.anchor[l] = guest::load_f32(base, e + 4 * l);
      }
    }
    ctx.r3 = records;
    ctx.r4 = count;
    sub_824B5A40(ctx, base);
  }

  // Hands the part to the draw of its current draw set.
  void dispatch(uint32_t part_address) {
    const ModelPart& part = guest::at<ModelPart>(base, part_address);
    const uint16_t id = guest::load_u16(base, part.draw_set[0]);
    ctx.r3 = part_address;
    if (pass == 0) {
      if (id == kDrawBendMesh) {
        sub_8247BC88(ctx, base);
      } else if (id != kDrawBendMeshAlt) {
        sub_82479F98(ctx, base);
      }
    } else if (id == kDrawBendMesh || id == kDrawBendMeshAlt) {
      ctx.r4 = draw_word;
      ctx.r5 = pass;
      sub_8247AFC0(ctx, base);
    }
  }

  void update(uint32_t part_address, uint32_t index) {
    ModelPart& part = guest::at<ModelPart>(base, part_address);
    guest::store_u32(base, kPublishedMesh, part.mesh_index);
    const uint32_t owner = part.owner;
    if (part.hidden == 1 || part.node_count == 0 ||
        (part.bone == 128 && slot_at(base, owner).visibility == 0))
      return;
    if (part.chain_kind != 0) {
      if (part.vertex_anchor != 0 && hold == 0) refresh_anchor(part_address);
      const uint16_t id = guest::load_u16(base, part.draw_set[0]);
      const bool bends = id == kDrawBendMesh || id == kDrawBendMeshAlt;
      if (bends == (pass != 0)) {
        ctx.r3 = part_address;
        ctx.r4 = index;
        ctx.r5 = character;
        ctx.r6 = hold;
        sub_82477470(ctx, base);
      }
    }
    dispatch(part_address);
    const uint32_t second = part.second_draw_set;
    if (second == 0) return;
    uint32_t saved[5];
    for (uint32_t w = 0; w < 5; ++w) {
      saved[w] = part.draw_set[w];
      part.draw_set[w] = guest::load_u32(base, second + 4 * w);
    }
    dispatch(part_address);
    for (uint32_t w = 0; w < 5; ++w) part.draw_set[w] = saved[w];
  }
};

}  // namespace

// Part update driver: r3 = the first ModelPart of a slot, r4 = the number of
// parts (signed), r5 = the character index (published at 0x83358650 for the
// part rebuild), r6 = the hold flag (nonzero: no anchor refresh, no chain
// step), r7 = the draw word, r8 = the pass (0 main: mesh draws; else the
// chain-driven vertex write). Every visited part's mesh index is published
// at 0x8335864C, skipped parts included.
PPC_FUNC_IMPL(__imp__sub_824784B8) {
  Driver driver{ctx, base, r32(ctx.r5), r32(ctx.r6), r32(ctx.r7), r32(ctx.r8)};
  const uint32_t first = r32(ctx.r3);
  const int32_t count = static_cast<int32_t>(r32(ctx.r4));
  guest::store_u32(base, kPublishedCharacter, driver.character);
  for (int32_t i = 0; i < count; ++i)
    driver.update(first + sizeof(ModelPart) * i, static_cast<uint32_t>(i));
}
