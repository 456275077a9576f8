// Single sprites from a compact description (score digits, button icons,
// markers): the display item is built centred on the position and submitted
// plainly or through the presentation transform; four fixed sprites take an
// integer position and a fade factor.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kIconItem = 0x83DC9328;  // the plain submitter's item
// The image's sprite tables: two groups of nine frame references, directly
// followed by the four fixed sprites' references and then the UI draw list;
// the first group number of each of the two sets, directly followed by the
// full-width remap table.
constexpr uint32_t kCellFrames = 0x82BFC800;
constexpr uint32_t kCellCount = 18;
constexpr uint32_t kSetGroups = 0x82BF6E94;
constexpr uint32_t kSetCount = 2;
constexpr uint32_t kFixedFrames = 0x82BFC848;
constexpr uint32_t kScaleSetting = 0x834A3250;
constexpr uint32_t kVerticalCorrection = 0x821CD814;
constexpr uint32_t kFadeAlpha = 0x82289470;
constexpr uint32_t kPlaceholderFrame = 0x00020000;
constexpr uint8_t kCentred = 0x50;
constexpr uint8_t kUnplaced = 0xFF;

// The caller's description of one sprite.
struct IconSpriteDesc {
  guest::be<int16_t> x, y;
  uint8_t cell;
  uint8_t pad5;
  uint8_t alpha;
  uint8_t layer;
  uint8_t set;
  uint8_t visible;
  uint8_t pad10[2];
  guest::be<float> scale;
};
static_assert(sizeof(IconSpriteDesc) == 16);

void build_item(uint8_t* base, uint32_t item, uint32_t frame, float x, float y, uint8_t layer,
                uint8_t anchor, float scale_x, float scale_y, uint8_t alpha) {
  guest::store_u16(base, item + 0, 40);
  guest::store_u16(base, item + 2, 0x0101);
  guest::store_u32(base, item + 4, frame);
  guest::store_f32(base, item + 12, x);
  guest::store_f32(base, item + 16, y);
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 20, layer);
  guest::store_u8(base, item + 21, anchor);
  guest::store_u8(base, item + 23, 0x0C);
  guest::store_f32(base, item + 24, scale_x);
  guest::store_f32(base, item + 28, scale_y);
  guest::store_u32(base, item + 32, 0xFFFFFFFF);
  guest::store_u32(base, item + 36, uint32_t(alpha) << 24 | 0x00FFFFFF);
}

// Builds the item of a description; true when it is to be submitted (its
// frame reference is then the selected cell's). A set or a cell beyond the
// tables has no frame: its sprite is prepared but not submitted, as an
// invisible one.
bool build_icon(uint8_t* base, uint32_t item, uint32_t desc_address) {
  const auto& desc = guest::at<IconSpriteDesc>(base, desc_address);
  const float scale = desc.scale;
  const float scale_y = (guest::load_u32(base, kScaleSetting) & 1) != 0
                            ? scale
                            : scale * guest::load_f32(base, kVerticalCorrection);
  build_item(base, item, kPlaceholderFrame, static_cast<float>(int16_t(desc.x)),
             static_cast<float>(int16_t(desc.y)), desc.layer, kCentred, scale, scale_y, desc.alpha);
  if (desc.visible == 0 || desc.set >= kSetCount) return false;
  const uint32_t group = guest::load_u16(base, kSetGroups + 2 * uint32_t(desc.set));
  const uint32_t cell = 9 * group + desc.cell;
  if (cell >= kCellCount) return false;
  guest::store_u32(base, item + 4, guest::load_u32(base, kCellFrames + 4 * cell));
  return true;
}

void submit_transformed(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
}

}  // namespace

// Sprite of the description r3, built in the shared item and submitted as a
// kind-16 item quad when the description is visible.
PPC_FUNC_IMPL(__imp__sub_824E55E0) {
  if (!build_icon(base, kIconItem, r32(ctx.r3))) return;
  ctx.r3 = kIconItem;
  ctx.r4 = 0;
  ctx.r5 = kKindItemQuad;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

// The same through the presentation transform, with the item in the frame.
PPC_FUNC_IMPL(__imp__sub_824E5718) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t item = frame.local(80);
  if (build_icon(base, item, r32(ctx.r3))) submit_transformed(ctx, base, item);
}

// Fixed sprite r3 (0-3) at the integer position r4, r5 in layer r6, faded by
// f1, through the presentation transform; neither pivoted nor anchored.
PPC_FUNC_IMPL(__imp__sub_824E5840) {
  const uint32_t index = r32(ctx.r3);
  const auto x = static_cast<int32_t>(r32(ctx.r4)), y = static_cast<int32_t>(r32(ctx.r5));
  const auto layer = static_cast<uint8_t>(r32(ctx.r6));
  const float fade = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 128);
  const uint32_t item = frame.local(80);
  const float unit = guest::load_f32(base, kUnitValue);
  const auto alpha =
      static_cast<uint8_t>(guest::to_s32(fade * guest::load_f32(base, kFadeAlpha)) & 0xFF);
  build_item(base, item, guest::load_u32(base, kFixedFrames + 4 * index), static_cast<float>(x),
             static_cast<float>(y), layer, kUnplaced, unit, unit, alpha);
  submit_transformed(ctx, base, item);
}
