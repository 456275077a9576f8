// Draws of rig parts: one part element drawn with a matrix while the rig's
// model asset is resident, a 352-byte limb record's four parts, the rig's
// pieces, and the gate that draws a rig once its parts are bound.
#include "scene/location_scenes/rig_part_draws.h"

#include <array>
#include <utility>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/walker_scene_passes.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kDrawSubObject = 0x82619280;
constexpr uint32_t kDrawPartRecord = 0x8261A1A8;
constexpr uint32_t kBindParts = 0x82619400;
constexpr uint32_t kOpaqueDraw = 0x825B4458;
constexpr uint32_t kOpaque = 0x82063DE0;
constexpr uint32_t kViewArgument = 100;    // the caller's parameter word after the matrix
constexpr uint32_t kSetTransformSlot = 8;  // +32
constexpr uint32_t kRigAsset = 774;
constexpr uint32_t kAssetSlot = 0x8266F6A8;  // r3 = asset, r4 = variant: slot or -1
constexpr uint32_t kAnyVariant = 255;
constexpr uint32_t kHighestAssetSlot = 0x833B8D98;
constexpr uint32_t kAssetBuffers = 0x834262E8;
constexpr uint32_t kSecondaryView = 3;

// Part address word of a limb record, and the matrix it is drawn with.
constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kPartDraws{{
    {0x04, 0x120},
    {0x0C, 0x120},
    {0x44, 0xE0},
    {0x64, 0xA0},
}};

// The rig's draws after the limb record at +0x050: part address word and the
// matrix it is drawn with.
constexpr std::array<std::pair<uint32_t, uint32_t>, 9> kRigDraws{{
    {0x1B4, 0x250},
    {0x1E4, 0x210},
    {0x294, 0x2C0},
    {0x304, 0x400},
    {0x324, 0x350},
    {0x394, 0x3C0},
    {0x444, 0x560},
    {0x474, 0x4B0},
    {0x4F4, 0x520},
}};
constexpr uint32_t kRootDraw = 0x004, kRootMatrix = 0x700, kPartRecord = 0x050;
constexpr uint32_t kFrameScaleA = 0x5DC, kFrameScaleB = 0x5E0, kFrameMatrix = 0x5F0;
constexpr std::array<uint32_t, 3> kFrameDraws{0x5A4, 0x5AC, 0x5B4};
constexpr uint32_t kLastDraw = 0x634, kLastMatrix = 0x6C0;

// Calls the part draw with the part `object`, the matrix by value from r4 and
// the draw mode in the caller's parameter word.
void draw_part(PPCContext& ctx, uint8_t* base, uint32_t object, const engine::Mat4& matrix,
               uint32_t mode) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, matrix, 1);
  guest::store_u32(base, frame.local(kViewArgument), mode);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kDrawSubObject);
}

void draw_rig_piece(PPCContext& ctx, uint8_t* base, uint32_t rig, uint32_t link, uint32_t matrix,
                    uint32_t mode) {
  draw_part(ctx, base, guest::load_u32(base, rig + link), engine::load_mat4(base, rig + matrix),
            mode);
}

// Which of the three alternatives the sampled part shows: the product of its
// two floats, truncated to 64 bits with the guest's saturation, its low word
// taken unsigned, modulo 3.
uint32_t rig_frame_choice(const uint8_t* base, uint32_t rig) {
  const float p =
      guest::load_f32(base, rig + kFrameScaleA) * guest::load_f32(base, rig + kFrameScaleB);
  const auto n = static_cast<uint32_t>(static_cast<uint64_t>(guest::to_s64(p)));
  return n % 3;
}

// The element's set-transform slot with the matrix by value and the word 0.
void set_transform(PPCContext& ctx, uint8_t* base, uint32_t element, const engine::Mat4& matrix) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, matrix, 1);
  guest::store_u32(base, frame.local(kViewArgument), 0);
  guest::call_virtual(ctx, base, element, kSetTransformSlot);
}

// Whether the rig's model asset is resident: it has a slot, not above the
// highest in use, whose buffer word is set.
bool rig_asset_resident(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRigAsset;
  ctx.r4 = kAnyVariant;
  guest::call_indirect(ctx, base, kAssetSlot);
  const auto slot = static_cast<int32_t>(guest::r32(ctx.r3));
  if (slot == -1 || slot > static_cast<int32_t>(guest::load_u32(base, kHighestAssetSlot)))
    return false;
  return guest::load_u32(base, kAssetBuffers + 4 * static_cast<uint32_t>(slot)) != 0;
}

}  // namespace

void draw_rig_pieces(PPCContext& ctx, uint8_t* base, uint32_t rig, uint32_t mode) {
  draw_rig_piece(ctx, base, rig, kRootDraw, kRootMatrix, mode);
  ctx.r3 = rig + kPartRecord;
  ctx.r4 = mode;
  guest::call_indirect(ctx, base, kDrawPartRecord);
  for (const auto& [link, matrix] : kRigDraws) draw_rig_piece(ctx, base, rig, link, matrix, mode);
  draw_rig_piece(ctx, base, rig, kFrameDraws[rig_frame_choice(base, rig)], kFrameMatrix, mode);
  draw_rig_piece(ctx, base, rig, kLastDraw, kLastMatrix, mode);
}

void draw_bound_rig(PPCContext& ctx, uint8_t* base, uint32_t parts, uint32_t rig, uint32_t rig_draw,
                    uint32_t mode) {
  guest::call_virtual(ctx, base, parts, kPropResources);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = parts;
    guest::call_indirect(ctx, base, kBindParts);
  }
  if (guest::r32(ctx.r3) == 0) return;
  ctx.r3 = rig;
  ctx.r4 = mode;
  guest::call_indirect(ctx, base, rig_draw);
}

}  // namespace velra::game::location_scenes

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;

// Draws a part element (r3) with a matrix by value from r4 and the draw mode
// in the caller's parameter word at r1+100, while the rig's model asset is
// resident; nothing otherwise. Mode 3 draws it into the secondary view pass
// with the off-screen command heading its list; every other mode queues its
// opaque draw.
PPC_FUNC_IMPL(__imp__sub_82619280) {
  const uint32_t element = guest::r32(ctx.r3);
  const engine::Mat4 transform = engine::matrix_argument(ctx, base, 1);
  const uint32_t mode = guest::load_u32(base, guest::r32(ctx.r1) + ls::kViewArgument);
  if (!ls::rig_asset_resident(ctx, base)) return;
  if (mode == ls::kSecondaryView) {
    guest::store_u32(base, element + 12, 0);
    guest::store_u16(base, element + 8, 2);
    ls::set_transform(ctx, base, element, transform);
    guest::Frame frame(ctx, base, 0x70);
    ls::extra_command_draw(ctx, base, element, frame.local(0x60), 0);
    guest::store_u16(base, element + 8, 0);
    guest::store_u32(base, element + 12, 0);
    return;
  }
  ls::set_transform(ctx, base, element, transform);
  guest::store_u32(base, element + 12, 0);
  guest::store_u16(base, element + 8, 1);
  ctx.r3 = element;
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, ls::kOpaque);
  guest::call_indirect(ctx, base, ls::kOpaqueDraw);
}

// Draws the four parts of a 352-byte limb record (r3) for draw mode r4: the
// parts named by words +0x04 and +0x0C with the matrix at +0x120, +0x44 with
// +0xE0 and +0x64 with +0xA0.
PPC_FUNC_IMPL(__imp__sub_8261A1A8) {
  const uint32_t part = guest::r32(ctx.r3), mode = guest::r32(ctx.r4);
  for (const auto& [object, matrix] : ls::kPartDraws)
    ls::draw_part(ctx, base, guest::load_u32(base, part + object),
                  engine::load_mat4(base, part + matrix), mode);
}

namespace {
constexpr uint32_t kSceneRig = 0x82E4EE80;
constexpr uint32_t kSceneRigParts = kSceneRig + 0x740;
constexpr uint32_t kSceneRigDraw = 0x8261B598;
}  // namespace

// The jointed rig of the 154-element scene drawn for draw mode r4 (r3 is not
// read: the rig is always the scene's).
PPC_FUNC_IMPL(__imp__sub_8261B598) {
  ls::draw_rig_pieces(ctx, base, kSceneRig, guest::r32(ctx.r4));
}

// The scene's jointed rig drawn for draw mode r3 when its parts are bound or
// can be bound now; nothing otherwise.
PPC_FUNC_IMPL(__imp__sub_8261BAB0) {
  ls::draw_bound_rig(ctx, base, kSceneRigParts, kSceneRig, kSceneRigDraw, guest::r32(ctx.r3));
}
