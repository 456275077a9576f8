// Appending loose 3D objects to an ObjectItemList: an entry with its world
// matrix passed by value, and an object record's world matrix built from its
// rotation angles and position.
#include "minigames/minigame_presentation/object_item_list.h"

#include "core/engine/matrix_lanes.h"
#include "velra_pch.h"

namespace {

namespace mp = velra::game::minigame_presentation;
namespace engine = velra::game::engine;
using guest::r32;

constexpr int kMatrixSlot = 2;  // the matrix travels from argument doubleword 2 (r5)

}  // namespace

// r3 = list, r4 = model word, the matrix by value from r5 (its last two
// doublewords in the caller's stack slots), f1 = item value. r3 = 1 when the
// entry was appended, 0 when the list is full. A negative count would put
// the entry before the list: it is refused too.
PPC_FUNC_IMPL(__imp__sub_8246F770) {
  auto& list = guest::at<mp::ObjectItemList>(base, r32(ctx.r3));
  const int32_t n = list.count.get();
  if (n < 0 || n >= mp::kObjectItemCapacity) {
    ctx.r3 = 0;
    return;
  }
  list.count = n + 1;
  const uint32_t entry = r32(ctx.r3) + sizeof(mp::ObjectItem) * static_cast<uint32_t>(n);
  guest::store_u32(base, entry + offsetof(mp::ObjectItem, model), r32(ctx.r4));
  engine::lanes::store_mat4(base, entry + offsetof(mp::ObjectItem, world),
                            engine::lanes::matrix_argument(ctx, base, kMatrixSlot));
  guest::store_f32(base, entry + offsetof(mp::ObjectItem, value), static_cast<float>(ctx.f1));
  ctx.r3 = 1;
}

// Submits the object record at r3 with item value f1 to the ObjectItemList:
// its rotation (angles at +16) moved to its position (+0, with w = 1) as
// (I x R) x T. r3 = the append's answer.
PPC_FUNC_IMPL(__imp__sub_82460F10) {
  const uint32_t record = r32(ctx.r3);
  const double value = ctx.f1;
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t rotation = frame.local(0x60);
  ctx.r3 = rotation;
  ctx.v[1] = guest::load_v128(base, record + offsetof(mp::ObjectRecord, angles));
  sub_82440050(ctx, base);

  const auto& object = guest::at<mp::ObjectRecord>(base, record);
  engine::Mat4 identity{}, translation{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = translation.m[i][i] = 1.0f;
  for (int j = 0; j < 3; ++j) translation.m[3][j] = object.position[j].get();
  const engine::Mat4 world = engine::lanes::multiply(
      engine::lanes::multiply(identity, engine::lanes::load_mat4(base, rotation)), translation);

  engine::lanes::pass_matrix(ctx, base, world, kMatrixSlot);
  ctx.r3 = mp::kObjectItemList;
  ctx.r4 = object.model.get();
  ctx.f1 = value;
  sub_8246F770(ctx, base);
}
