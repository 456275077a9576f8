// The item preview's slots: the slot manager that loads the models the item
// panel asks for into free slots of the object model slots and gives up the
// slots no longer wanted, the placement of the three preview textures in the
// texture memory of the buffer plan, and the draw-list callback that renders
// the ready slots and draws the current item's picture.
#include "render/render_helpers/render_helpers.h"
#include "ui/photo_mode/item_preview_block.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
using guest::r32;

constexpr uint32_t kTextureMemory = 0x833B89A4;   // buffer plan +0x1FC
constexpr uint32_t kFileOneBuffers = 0x833B88D8;  // + 12 k: object model slot k's file-1 buffer
constexpr uint32_t kModelSlots = 0x83947740;      // 20-byte ModelSlot records, currentId at +4
constexpr uint32_t kPreviewEdge = 512;
constexpr uint32_t kPreviewUsage = 4;
constexpr uint32_t kPreviewFormat = 0x18280186;
constexpr uint32_t kPage = 4096;
constexpr uint32_t kAnyCharacter = 255;

int32_t validated(int32_t id) {
  if (id < kFirstItemModel || static_cast<uint32_t>(id) > kLastItemModel) return kNoItemModel;
  return id;
}

bool requested(const ItemPreviewBlock& b, int32_t model) {
  for (const auto& id : b.requested)
    if (id != kNoItemModel && id == model) return true;
  return false;
}

uint32_t published_model(const uint8_t* base, int k) {
  return guest::load_u16(base, kModelSlots + 20 * static_cast<uint32_t>(k) + 4);
}

int first_slot(const ItemPreviewBlock& b, int32_t state) {
  for (int k = 0; k < kPreviewSlots; ++k)
    if (b.slot_state[k] == state) return k;
  return -1;
}

}  // namespace

// Preview slot manager: r4 = two requested model ids (the item shown now,
// then the one shown before or 794). Ids outside 628 to 690 become 794. A
// slot whose cancel or release is over becomes free; a ready or loading
// slot nobody asks for any more is set aside (ready) or stopped (loading).
// Then each requested id is found in its slot (a finished load or an
// unwanted slot becomes ready again, with nothing reloaded), loaded into the
// first free slot, or, with no slot free, the first unwanted slot is freed
// for a later call.
PPC_FUNC_IMPL(__imp__sub_824F9548) {
  const uint32_t ids = r32(ctx.r4);
  {
    auto& b = preview_block(base);
    b.requested[0] = validated(static_cast<int32_t>(guest::load_u32(base, ids)));
    b.requested[1] = validated(static_cast<int32_t>(guest::load_u32(base, ids + 4)));
  }
  for (int k = 0; k < kPreviewSlots; ++k) {
    int32_t s = preview_block(base).slot_state[k];
    if (s == kPreviewCancelling) {
      ctx.r3 = guest::load_u32(base, kFileOneBuffers + 12 * static_cast<uint32_t>(k));
      sub_8266EF50(ctx, base);
      if (r32(ctx.r3) == 0) s = kPreviewFree;
    } else if (s == kPreviewReleasing) {
      ctx.r3 = static_cast<uint32_t>(k);
      sub_8266F5E8(ctx, base);
      if (r32(ctx.r3) != 0) s = kPreviewFree;
    }
    auto& b = preview_block(base);
    const bool wanted = requested(b, b.slot_model[k]);
    if (s == kPreviewReady) {
      if (!wanted) s = kPreviewUnwanted;
    } else if (s == kPreviewLoading && !wanted) {
      ctx.r3 = static_cast<uint32_t>(k);
      ctx.r4 = 0;
      sub_8266F3D8(ctx, base);
      s = kPreviewCancelling;
    }
    preview_block(base).slot_state[k] = s;
  }
  for (int i = 0; i < 2; ++i) {
    auto& b = preview_block(base);
    const int32_t id = b.requested[i];
    if (id == kNoItemModel) continue;
    int held = -1;
    for (int k = 0; k < kPreviewSlots && held < 0; ++k)
      if (b.slot_model[k] == id && b.slot_state[k] != kPreviewFree) held = k;
    if (held >= 0) {
      const int32_t s = b.slot_state[held];
      if ((s == kPreviewLoading && published_model(base, held) == static_cast<uint32_t>(id)) ||
          s == kPreviewUnwanted)
        b.slot_state[held] = kPreviewReady;
      continue;
    }
    if (const int k = first_slot(b, kPreviewFree); k >= 0) {
      ctx.r3 = static_cast<uint32_t>(k);
      ctx.r4 = static_cast<uint16_t>(id);
      ctx.r5 = kAnyCharacter;
      ctx.r6 = 0;
      sub_8266F2C0(ctx, base);
      auto& after = preview_block(base);
      after.slot_state[k] = kPreviewLoading;
      after.slot_model[k] = id;
    } else if (const int u = first_slot(b, kPreviewUnwanted); u >= 0) {
      b.slot_state[u] = kPreviewFree;
    }
  }
}

// Preview texture placement: while the texture memory word of the buffer
// plan has not moved since the last placement, nothing. Otherwise the three
// 512 x 512 textures are laid one after another from that address, each on
// a 4 KB boundary, and each slot's render surfaces are made for its texture.
PPC_FUNC_IMPL(__imp__sub_824F9480) {
  uint32_t at = guest::load_u32(base, kTextureMemory);
  if (at == preview_block(base).texture_stamp) return;
  guest::Frame frame(ctx, base, 0x80);
  for (uint32_t k = 0; k < kPreviewSlots; ++k) {
    at = (at + kPage - 1) & ~(kPage - 1);
    const uint32_t header = kItemPreviewBlock + offsetof(ItemPreviewBlock, textures) + 52 * k;
    const uint32_t size = velra::game::render_helpers::describe_texture(
        ctx, base, frame.sp(), kPreviewEdge, kPreviewEdge, kPreviewUsage, kPreviewFormat, header);
    ctx.r3 = header;
    ctx.r4 = at;
    sub_8286EE80(ctx, base);
    ctx.r3 = kItemPreviewBlock + offsetof(ItemPreviewBlock, targets) + sizeof(OffscreenTarget) * k;
    ctx.r4 = header;
    sub_824DC338(ctx, base);
    at += size;
  }
  preview_block(base).texture_stamp = guest::load_u32(base, kTextureMemory);
}

// Preview draw-list callback: r3 = the item panel's current-item word (255:
// none). Renders the ready slots, then draws the current item's picture
// (794, nothing, for no item) with the cross-fade.
PPC_FUNC_IMPL(__imp__sub_824FA4B8) {
  const auto item = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3)));
  ctx.r3 = kItemPreviewBlock;
  sub_824F9828(ctx, base);
  ctx.r3 = kItemPreviewBlock;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(item_model(item));
  ctx.r6 = 134;
  ctx.r7 = 133;
  sub_824F9DD8(ctx, base);
}
