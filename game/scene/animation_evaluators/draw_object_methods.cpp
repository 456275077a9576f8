// Small methods of scene draw objects and their models: the part's matrix
// records (count, append, local matrix), the copied element word, the
// stream-kind word of the part's elements, the bounding data of the part,
// and the predicate chain and prepare-then-test call of the object classes.
#include "scene/animation_evaluators/draw_objects.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kPredicateNext = 4;
constexpr uint32_t kPredicateFunction = 8;
constexpr uint32_t kPredicateContext = 12;
constexpr uint32_t kPredicateTestSlot = 16 / 4;
constexpr uint32_t kPrepareSlot = 8 / 4;
constexpr uint32_t kTestSlot = 16 / 4;

uint32_t part_index(uint8_t* base, uint32_t object) {
  return guest::at<SceneDrawObject>(base, object).part_index;
}

}  // namespace

// r3 = draw object: the number of matrix records of its part.
PPC_FUNC_IMPL(__imp__sub_825B3CE8) {
  const uint32_t object = r32(ctx.r3);
  ctx.r3 = draw_object_model(ctx, base, object);
  ctx.r4 = part_index(base, object);
  sub_82757EB8(ctx, base);
}

// r3 = draw object: appends a matrix record with identity local and world
// matrices (flag byte 0) to its part; r3 = the number of records before,
// the new record's number.
PPC_FUNC_IMPL(__imp__sub_825B3D30) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xF0);
  const uint32_t record = frame.local(0x50);
  ctx.r3 = draw_object_model(ctx, base, object);
  ctx.r4 = part_index(base, object);
  sub_82757EB8(ctx, base);
  const uint32_t count = r32(ctx.r3);
  ctx.r3 = record;
  sub_82757AA0(ctx, base);
  ctx.r3 = draw_object_model(ctx, base, object) + offsetof(ModelObject, parts);
  ctx.r4 = part_index(base, object);
  sub_82758A68(ctx, base);
  ctx.r4 = record;
  sub_82758EC0(ctx, base);
  ctx.r3 = count;
}

// Sets the local matrix of one matrix record of the draw object r3's part:
// the matrix by value (r4 to r10 and the caller's doubleword at +88), the
// record number at the caller's +100. r3 = what the model's local-matrix
// set-up leaves.
PPC_FUNC_IMPL(__imp__sub_825B3D90) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t caller_sp = r32(ctx.r1);
  uint64_t matrix[7];
  for (int k = 0; k < 7; ++k) matrix[k] = (&ctx.r4)[k];
  const uint64_t last = guest::load_u64(base, caller_sp + 88);
  const uint32_t number = guest::load_u32(base, caller_sp + 100);
  guest::Frame frame(ctx, base, 0x80);
  guest::call_virtual(ctx, base, object, kDrawObjectModelSlot);
  const uint32_t model_word = r32(ctx.r3);
  for (int k = 0; k < 7; ++k) (&ctx.r4)[k] = matrix[k];
  const uint32_t sp = frame.sp();
  guest::store_u64(base, sp + 88, last);
  guest::store_u32(base, sp + 100, part_index(base, object));
  guest::store_u32(base, sp + 108, number);
  ctx.r3 = model_word;
  sub_82758940(ctx, base);
}

// Predicate node r3 tests the item r4: its function (r3 = item, r4 = the
// node's context word) must accept (low byte non-zero), then the next node
// in the chain tests it too. r3 = 1 accepted, 0 rejected.
PPC_FUNC_IMPL(__imp__sub_825B3E10) {
  const uint32_t node = r32(ctx.r3), item = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = item;
  ctx.r4 = load_u32(base, node + kPredicateContext);
  guest::call_indirect(ctx, base, load_u32(base, node + kPredicateFunction));
  if ((ctx.r3 & 0xFF) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t next = load_u32(base, node + kPredicateNext);
  if (next == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r4 = item;
  guest::call_virtual(ctx, base, next, kPredicateTestSlot);
}

// r3 = draw object: copies word +52 of its part's first element into its
// word +32.
PPC_FUNC_IMPL(__imp__sub_825B3E98) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t draw = part_record(ctx, base, object, kDrawDirectory);
  const uint32_t element = load_u32(base, load_u32(base, draw + kPartElements));
  guest::at<SceneDrawObject>(base, object).element_word =
      load_u32(base, element + kElementCopiedWord);
}

// r3 = object: its method +8, then r3 = its method +16.
PPC_FUNC_IMPL(__imp__sub_825B3F28) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  guest::call_virtual(ctx, base, object, kPrepareSlot);
  guest::call_virtual(ctx, base, object, kTestSlot);
}

// r3 = draw object: marks every element record of its part with stream-kind
// word 1 (+48).
PPC_FUNC_IMPL(__imp__sub_825B4CA0) {
  store_in_part_elements(ctx, base, r32(ctx.r3), kElementStreamKind, 1);
}

// r3 = draw object: the address of its part's bounding data (shape record +
// 96).
PPC_FUNC_IMPL(__imp__sub_825B4E80) {
  ctx.r3 = part_record(ctx, base, r32(ctx.r3), kShapeDirectory) + kShapeBounds;
}
