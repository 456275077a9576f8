// The preview panel record of the four-column menu screens: its set-up when
// a screen opens (columns, preview slots, and the twelve 256 x 256 preview
// textures with their off-screen targets), and the per-frame keeping of the
// twelve preview slots in step with the item models the columns want shown.
#include "ui/menu_screens/menu_preview.h"

#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::menu_screens {
namespace {

using guest::r32;

constexpr uint32_t kLowLevel = 0x823E9434;
constexpr int32_t kSetUpPortraits[kPreviewColumns] = {1, 4, 0, 6};

constexpr uint32_t kTextureEdge = 256;
constexpr uint32_t kTextureFormat = 0x18280186;
constexpr uint32_t kTextureAlignment = 4096;

// The asset streaming manager's request records (the first word of each is
// the request) and asset slot records (+4: the id of the loaded asset);
// preview slot j uses asset slot j.
constexpr uint32_t kAssetRequests = 0x833B88D8;  // 12 bytes each
constexpr uint32_t kAssetSlots = 0x83947740;     // 20 bytes each
constexpr uint32_t kAnyVariant = 255;

uint32_t request_word(const uint8_t* base, int j) {
  return guest::load_u32(base, kAssetRequests + 12 * static_cast<uint32_t>(j));
}

uint16_t loaded_id(const uint8_t* base, int j) {
  return guest::load_u16(base, kAssetSlots + 20 * static_cast<uint32_t>(j) + 4);
}

bool is_wanted(const MenuPreviewRecord& r, int32_t id) {
  for (int w = 0; w < kWantedIds; ++w) {
    if (r.wanted[w] != kNoItemAsset && r.wanted[w] == id) return true;
  }
  return false;
}

// Sets up the texture header of slot j on the memory at `memory` and the
// slot's off-screen target for it; the texture's data size.
uint32_t set_up_texture(PPCContext& ctx, uint8_t* base, uint32_t record, int j, uint32_t memory) {
  const uint32_t header = record + kTextureHeaderOffset + 52 * static_cast<uint32_t>(j);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t size = velra::game::render_helpers::describe_texture(
      ctx, base, frame.sp(), kTextureEdge, kTextureEdge, 4, kTextureFormat, header);
  ctx.r3 = header;
  ctx.r4 = memory;
  sub_8286EE80(ctx, base);
  ctx.r3 = record + kCaptureTargetOffset + 44 * static_cast<uint32_t>(j);
  ctx.r4 = header;
  sub_824DC338(ctx, base);
  return size;
}

}  // namespace
}  // namespace velra::game::menu_screens

using namespace velra::game::menu_screens;

// Preview panel set-up: r3 = the MenuPreviewRecord. Columns start with the
// portraits 1, 4, 0, 6, no previous portrait, no 3D preview and every level
// low; the twelve preview slots start free and wanting nothing. When preview
// texture memory exists (the word at 0x833B89A4), the twelve textures are
// laid one after another on 4 KiB boundaries from its start, each with its
// off-screen target, and +208 records the memory; otherwise +208 stays 0 and
// the targets keep what they held.
PPC_FUNC_IMPL(__imp__sub_824EB1E0) {
  const uint32_t address = r32(ctx.r3);
  auto& r = preview_record(base, address);
  const float low = guest::load_f32(base, kLowLevel);
  for (int k = 0; k < kPreviewColumns; ++k) {
    r.portrait_fade_in[k] = low;
    r.portrait_fade_out[k] = low;
    r.card_opacity[k] = low;
    r.item_opacity[k] = low;
    r.portrait[k] = kSetUpPortraits[k];
    r.previous_portrait[k] = kNoPortrait;
    r.word176[k] = kNoPortrait;
    r.word192[k] = 0;
  }
  for (int w = 0; w < kWantedIds; ++w) r.wanted[w] = -1;
  for (int k = 0; k < kPreviewColumns; ++k) {
    r.model[k] = kNoItemAsset;
    r.model_fade_in[k] = low;
    r.previous_model[k] = kNoItemAsset;
    r.model_fade_out[k] = low;
  }
  for (int j = 0; j < kPreviewSlots; ++j) {
    r.slot_id[j] = -1;
    r.slot_state[j] = kSlotFree;
  }
  r.texture_memory = 0;

  uint32_t memory = guest::load_u32(base, kPreviewTextureMemory);
  if (memory == 0) return;
  for (int j = 0; j < kPreviewSlots; ++j) {
    memory = (memory + kTextureAlignment - 1) & ~(kTextureAlignment - 1);
    memory += set_up_texture(ctx, base, address, j, memory);
  }
  preview_record(base, address).texture_memory = guest::load_u32(base, kPreviewTextureMemory);
}

// Preview model slots: r3 = the MenuPreviewRecord, r4 = the eight wanted item
// asset ids (ids outside 628..690 want nothing). Released slots become free
// once their request has left the asset status table; models nobody wants are
// kept (ready ones) or released (loading ones); each wanted id then finds its
// slot (a loaded model makes it ready, a kept one is ready again at once) or
// has its model requested into the first free slot. With no free slot the
// first kept one is freed, and the id gets its slot on a later frame.
PPC_FUNC_IMPL(__imp__sub_824EB998) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t table = r32(ctx.r4);
  for (int w = 0; w < kWantedIds; ++w) {
    const auto id = static_cast<int32_t>(guest::load_u32(base, table + 4 * w));
    preview_record(base, address).wanted[w] =
        id < kFirstItemAsset || id > kLastItemAsset ? kNoItemAsset : id;
  }

  for (int j = 0; j < kPreviewSlots; ++j) {
    int32_t state = preview_record(base, address).slot_state[j];
    if (state == kSlotReleasing) {
      ctx.r3 = request_word(base, j);
      sub_8266EF50(ctx, base);
      if (r32(ctx.r3) == 0) state = kSlotFree;
    } else if (state == kSlotReleaseWait) {
      ctx.r3 = static_cast<uint32_t>(j);
      sub_8266F5E8(ctx, base);
      if (r32(ctx.r3) != 0) state = kSlotFree;
    }
    auto& r = preview_record(base, address);
    if (state == kSlotReady && !is_wanted(r, r.slot_id[j])) {
      state = kSlotKept;
    } else if (state == kSlotLoading && !is_wanted(r, r.slot_id[j])) {
      ctx.r3 = static_cast<uint32_t>(j);
      ctx.r4 = 0;
      sub_8266F3D8(ctx, base);
      state = kSlotReleasing;
    }
    preview_record(base, address).slot_state[j] = state;
  }

  for (int w = 0; w < kWantedIds; ++w) {
    auto& r = preview_record(base, address);
    const int32_t id = r.wanted[w];
    if (id == kNoItemAsset) continue;
    int found = -1;
    for (int j = 0; j < kPreviewSlots && found < 0; ++j) {
      if (r.slot_id[j] == id && r.slot_state[j] != kSlotFree) found = j;
    }
    if (found >= 0) {
      if (r.slot_state[found] == kSlotLoading) {
        if (loaded_id(base, found) == static_cast<uint16_t>(id)) r.slot_state[found] = kSlotReady;
      } else if (r.slot_state[found] == kSlotKept) {
        r.slot_state[found] = kSlotReady;
      }
      continue;
    }
    int free_slot = -1;
    for (int j = 0; j < kPreviewSlots && free_slot < 0; ++j) {
      if (r.slot_state[j] == kSlotFree) free_slot = j;
    }
    if (free_slot >= 0) {
      ctx.r3 = static_cast<uint32_t>(free_slot);
      ctx.r4 = static_cast<uint32_t>(id) & 0xFFFF;
      ctx.r5 = kAnyVariant;
      ctx.r6 = 0;
      sub_8266F2C0(ctx, base);
      auto& after = preview_record(base, address);
      after.slot_id[free_slot] = id;
      after.slot_state[free_slot] = kSlotLoading;
      continue;
    }
    for (int j = 0; j < kPreviewSlots; ++j) {
      if (r.slot_state[j] == kSlotKept) {
        r.slot_state[j] = kSlotFree;
        break;
      }
    }
  }
}
