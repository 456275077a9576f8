// Picture-layer entries of the 2D layer: rectangles recorded in the
// parameter block of the picture layer, each with a callback command that
// marks its place in the layer order.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kPictureBlock = 0x833DE540;  // entries from +24, count at +224
constexpr uint32_t kPictureEntryCount = kPictureBlock + 224;
constexpr uint32_t kMaxPictureEntries = 10;
constexpr uint32_t kQuadTemplates = 0x83DC53DC;  // two template addresses
constexpr uint32_t kQuadTemplateIndex = 0x83DC53E4;
constexpr uint32_t kDisplayWidthWord = 0x834A3244;
constexpr uint32_t kDisplayHeightWord = 0x834A324C;
constexpr uint32_t kFullWidth = 0x823E7244;
constexpr uint32_t kFullHeight = 0x8228AD70;
constexpr uint32_t kEmptyRoutine = 0x827D8868;

}  // namespace

// Picture-layer entry: r3 = layer, r5 = 20-byte entry to copy (0: a default
// entry whose first three bytes are 1). Its rectangle is scaled by the whole
// display factors (display size / 1280 x 720, truncated), the block's floats
// are reset, and a callback command of the empty routine marks the entry's
// place in the layer. An eleventh entry of a frame is ignored.
PPC_FUNC_IMPL(__imp__sub_824E11C8) {
  const auto layer = static_cast<uint32_t>(ctx.r3);
  const uint32_t source = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t copy = frame.local(0x50);
  const uint32_t index = guest::load_u32(base, kQuadTemplateIndex);
  guest::copy_guest(base, copy, guest::load_u32(base, kQuadTemplates + 4 * index), 52);

  const uint32_t count = guest::load_u32(base, kPictureEntryCount);
  if (count >= kMaxPictureEntries) return;
  guest::store_u32(base, kPictureBlock, copy);
  const uint32_t entry = kPictureBlock + 24 + 20 * count;
  if (source == 0) {
    for (uint32_t i = 0; i < 3; ++i) guest::store_u8(base, entry + i, 1);
  } else {
    guest::copy_guest(base, entry, source, 20);
  }
  const auto sx = static_cast<float>(
      guest::divw(static_cast<int32_t>(guest::load_u32(base, kDisplayWidthWord)), 1280));
  const auto sy = static_cast<float>(
      guest::divw(static_cast<int32_t>(guest::load_u32(base, kDisplayHeightWord)), 720));
  for (uint32_t offset : {4u, 12u})
    guest::store_f32(base, entry + offset, guest::load_f32(base, entry + offset) * sx);
  for (uint32_t offset : {8u, 16u})
    guest::store_f32(base, entry + offset, guest::load_f32(base, entry + offset) * sy);

  const uint32_t zero = guest::load_u32(base, kZeroValue);
  guest::store_u32(base, kPictureBlock + 8, zero);
  guest::store_u32(base, kPictureBlock + 12, zero);
  guest::store_u32(base, kPictureBlock + 16, guest::load_u32(base, kFullWidth));
  guest::store_u32(base, kPictureBlock + 20, guest::load_u32(base, kFullHeight));
  guest::store_u32(base, kPictureEntryCount, count + 1);

  ctx.r3 = kEmptyRoutine;
  ctx.r4 = entry;
  ctx.r5 = layer;
  sub_824DF150(ctx, base);
}
