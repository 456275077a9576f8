// A scene effect that keeps two halves of working data and flips between
// them: each update runs the effect's two stages on one half, and a flipping
// update moves on to the other half for the next one.
#include "core/engine/shader_state.h"
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/parted_models.h"
#include "scene/scene_stages/part_tables.h"
#include "scene/scene_stages/result_slots.h"

using namespace velra::game;

namespace {

constexpr uint32_t kModelHolder = 4;  // holder whose first word is the model object
constexpr uint32_t kFirstWords = 16;  // first working word of halves 0 and 1
constexpr uint32_t kSecondWords = 24;
constexpr uint32_t kFixedHalf = 32;
constexpr uint32_t kFlipHalf = 36;
constexpr uint32_t kParameter = 40;
constexpr uint32_t kUpdated = 64;
constexpr uint32_t kEffectSection = 16;

// The root pose's frame: outgoing arguments up to +0x9F, then its own areas.
constexpr uint32_t kRootFrame = 800;
constexpr uint32_t kRootScratch = 0xA0;
constexpr uint32_t kRootBlendArea = 0xE0;
constexpr uint32_t kPlacementCopy = 0x120;
constexpr uint32_t kRootResultWord = 0x160;

}  // namespace

// One update: r3 = effect record, r4 = caller value for both stages, r5 =
// flip flag (use the +36 half and toggle it afterwards; 0 = the +32 half),
// r6 = parameter stored at +40, r7 = the second stage's extra value. The
// stages get section 16 of the effect model's packed data (0 when it has
// none); +64 is set after every update.
PPC_FUNC_IMPL(__imp__sub_825C3FA8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  const bool flip = r32(ctx.r5) != 0;
  const uint32_t parameter = r32(ctx.r6);
  const uint32_t extra = r32(ctx.r7);
  const uint32_t half = guest::load_u32(base, record + (flip ? kFlipHalf : kFixedHalf));

  const uint32_t model = guest::load_u32(base, guest::load_u32(base, record + kModelHolder));
  guest::call_virtual(ctx, base, model, 1);
  ctx.r3 = guest::load_u32(base, r32(ctx.r3));
  ctx.r4 = kEffectSection;
  sub_82757A30(ctx, base);
  const uint32_t section = r32(ctx.r3);

  guest::store_u32(base, record + kParameter, parameter);
  const uint32_t first = guest::load_u32(base, record + kFirstWords + 4 * half);
  ctx.r3 = record;
  ctx.r4 = value;
  ctx.r5 = section;
  ctx.r6 = first;
  sub_825C4108(ctx, base);
  ctx.r3 = record;
  ctx.r4 = guest::load_u32(base, record + kFirstWords + 4 * half);
  ctx.r5 = value;
  ctx.r6 = section;
  ctx.r7 = guest::load_u32(base, record + kSecondWords + 4 * half);
  ctx.r8 = extra;
  guest::call_indirect(ctx, base, 0x825C61C8);
  guest::store_u32(base, record + kUpdated, 1);
  if (flip) {
    guest::store_u32(base, record + kFlipHalf, guest::load_u32(base, record + kFlipHalf) ^ 1);
  }
}

// Poses the root part of parted model r3 into part 0 of the pass-1 buffer r6
// and hands each of its children to the part routine: the current pose's
// root position and Euler angles, scaled by the model scale (+48) and placed
// by the motion state's placement matrix, blended during a clip transition
// toward the root of the target timeline's pose. r4 = the base id of the
// model's part entries, r5 = its part table.
PPC_FUNC_IMPL(__imp__sub_825C4108) {
  namespace pm = velra::game::parted_models;
  using velra::game::engine::Mat4;
  const uint32_t model = r32(ctx.r3);
  const uint32_t base_id = r32(ctx.r4);
  const uint32_t table = r32(ctx.r5);
  const uint32_t out = r32(ctx.r6);
  guest::Frame frame(ctx, base, kRootFrame);
  const auto& m = guest::at<pm::PartedModel>(base, model);
  const auto& motion = guest::at<pm::PartMotionState>(base, m.motion);

  Mat4 scale{};
  for (int i = 0; i < 3; ++i) scale.m[i][i] = m.scale[i];
  scale.m[3][3] = 1.0f;
  guest::copy_guest(base, frame.local(kPlacementCopy), m.motion + 32, 64);
  const Mat4 placed = engine::multiply(scale, engine::load_mat4(base, frame.local(kPlacementCopy)));
  const auto root_matrix = [&](uint32_t pose) {
    Mat4 moved{};
    for (int i = 0; i < 3; ++i) moved.m[i][i] = 1.0f;
    for (int l = 0; l < 3; ++l) moved.m[3][l] = guest::load_f32(base, pose + 4 * l);
    moved.m[3][3] = guest::load_f32(base, pm::kK1);
    return pm::euler_then(ctx, base, frame.local(kRootScratch), guest::load_f32(base, pose + 12),
                          guest::load_f32(base, pose + 16), guest::load_f32(base, pose + 20),
                          engine::multiply(moved, placed));
  };
  Mat4 root = root_matrix(motion.pose);
  if (motion.transition_remaining != 0) {
    const Mat4 target = root_matrix(pm::transition_pose(motion));
    root = pm::blend_transforms(ctx, base, kRootBlendArea, root, target,
                                pm::transition_weight(base, motion));
  }
  engine::store_mat4(base, out, root);
  pm::pose_children(ctx, base, model, 0, root, base_id, table, out, frame.local(kRootResultWord));
}

namespace {

using namespace velra::game::scene;
using engine::Mat4;

// PartedModel and PartedModelHeader words of the pass-2 pairing.
constexpr uint32_t kPass2List = 8;
constexpr uint32_t kResultSlot = 40;
constexpr uint32_t kHeaderPartCount = 16;
constexpr uint32_t kHeaderLinkTable = 52;
constexpr uint32_t kLinkSize = 12;  // PartLink: kind, id a, id b
constexpr uint32_t kPairSize = 128;
constexpr uint32_t kPivotScale = 0x8228B9B0;
constexpr uint32_t kPairFrameSize = 0x270;
constexpr uint32_t kResultWord = 0x50;

struct PairSearch {
  uint32_t table;
  uint32_t callback;
  uint32_t result;  // the frame word the slot's callback stores into
};

// The last entry of id x in table order, handed to the slot's callback entry
// by entry; 0 when no entry has the id.
uint32_t find_last(PPCContext& ctx, uint8_t* base, const PairSearch& s, int32_t x) {
  guest::store_u32(base, s.result, 0);
  const auto count = static_cast<int32_t>(guest::load_u32(base, s.table + kPartTableCount));
  for (int32_t j = 0; j < count; ++j) {
    const uint32_t entry = part_entry(base, s.table, j);
    if (entry == 0 || static_cast<int32_t>(guest::load_u16(base, entry + kPartEntryId)) != x)
      continue;
    ctx.r3 = entry;
    ctx.r4 = static_cast<uint32_t>(j);
    guest::call_indirect(ctx, base, s.callback);
  }
  return guest::load_u32(base, s.result);
}

engine::Vec4 pivot(const uint8_t* base, uint32_t entry, float scale) {
  const uint32_t p = entry + kPartEntryPivot;
  return {guest::load_f32(base, p) * scale, guest::load_f32(base, p + 4) * scale,
          guest::load_f32(base, p + 8) * scale, 1.0f};
}

// Tr(p) x M: M moved so that its origin lies at the local point p.
Mat4 moved(const engine::Vec4& p, const Mat4& m) {
  const Mat4 translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p[0], p[1], p[2], 1}}};
  return engine::multiply(translation, m);
}

}  // namespace

// Fills the pass-2 matrix pairs of a parted model: r3 = model, r4 = pass-1
// buffer, r5 = the id of part number 0, r6 = part table, r7 = pass-2
// buffer, r8 = pass-2 mode. Every part with a pass-2 object gets the world
// matrices of the two parts it joins, one of them moved to the joint (the
// pivot of a found part entry). With a link table the link names the pair;
// without one the part's link node does, oriented by the part table's
// parents. A part whose search finds no entry, or whose pair cannot be
// oriented, keeps its pair as it was.
PPC_FUNC_IMPL(__imp__sub_825C61C8) {
  const uint32_t model = r32(ctx.r3), pass1 = r32(ctx.r4), pass2 = r32(ctx.r7);
  const auto base_id = static_cast<int32_t>(r32(ctx.r5));
  const bool mode = r32(ctx.r8) != 0;
  guest::Frame frame(ctx, base, kPairFrameSize);
  const uint32_t slot = guest::load_u32(base, model + kResultSlot);
  const PairSearch search{r32(ctx.r6), guest::load_u32(base, result_callback_word(slot)),
                          frame.local(kResultWord)};
  guest::store_u32(base, result_slot_word(slot), search.result);
  const float scale = guest::load_f32(base, kPivotScale);
  const uint32_t header = guest::load_u32(base, model);
  const uint32_t links = guest::load_u32(base, header + kHeaderLinkTable);
  const auto world = [&](int32_t id) {
    return engine::load_mat4(base, pass1 + 64 * static_cast<uint32_t>(id - base_id));
  };
  for (uint32_t i = 0; i < guest::load_u32(base, header + kHeaderPartCount); ++i) {
    const uint32_t object =
        guest::load_u32(base, guest::load_u32(base, model + kPass2List) + 4 * i);
    if (object == 0) continue;
    const uint32_t pair = pass2 + kPairSize * i;
    Mat4 first, second;
    if (links != 0) {
      const uint32_t link = links + kLinkSize * i;
      const auto kind = static_cast<int32_t>(guest::load_u32(base, link));
      const auto a = static_cast<int32_t>(guest::load_u32(base, link + 4));
      const auto b = static_cast<int32_t>(guest::load_u32(base, link + 8));
      const bool searches_a = mode ? kind == 1 : kind == 0;
      const uint32_t found = find_last(ctx, base, search, searches_a ? a : b);
      if (found == 0) continue;
      if (mode) {
        first = kind == 1 ? world(a) : moved(pivot(base, found, 1.0f), world(a));
        second = kind == 1 ? moved(pivot(base, found, 1.0f), world(b)) : world(b);
      } else {
        first = moved(pivot(base, found, kind == 0 ? 1.0f : scale), world(b));
        second = world(a);
      }
    } else {
      const auto id = guest::load_u32(base, object + kPartObjectId);
      const uint32_t node = link_node(ctx, base, object, id);
      if (node == 0) continue;
      const int32_t b0 = load_s16(base, node + kLinkNodeFirstId);
      const int32_t b1 = load_s16(base, node + kLinkNodeSecondId);
      const uint32_t own = find_last(ctx, base, search, static_cast<int32_t>(id));
      const uint32_t parent = own == 0 ? 0 : parent_entry(base, search.table, own);
      if (parent == 0) continue;
      const int32_t parent_id = guest::load_u16(base, parent + kPartEntryId);
      if (parent_id != b0 && parent_id != b1) continue;
      const int32_t a = parent_id == b0 ? b0 : b1;
      const int32_t b = parent_id == b0 ? b1 : b0;
      const uint32_t joined = find_last(ctx, base, search, a);
      if (joined == 0) continue;
      const uint32_t above = parent_entry(base, search.table, joined);
      uint32_t found = joined;
      float factor = 1.0f;
      if (above == 0 || static_cast<int32_t>(guest::load_u16(base, above + kPartEntryId)) != b) {
        found = find_last(ctx, base, search, b);
        factor = scale;
      }
      if (found == 0) continue;
      first = moved(pivot(base, found, factor), world(b));
      second = world(a);
    }
    engine::store_mat4(base, pair, first);
    engine::store_mat4(base, pair + 64, second);
  }
}
