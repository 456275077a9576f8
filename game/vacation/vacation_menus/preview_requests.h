// The item-picture requests of the vacation screens: sixteen PreviewRequest
// records (record 0 the selected item or message picture, records 1 to 15 the
// cells and offers) and the two PreviewTrack bindings that name the
// scene-timeline track slot each picture plays on. The screen manager's
// request routine moves a record from idle to waiting to shown. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"
#include "velra_pch.h"

namespace velra::game::vacation {

struct PreviewRequest {
  guest::be<uint16_t> index;    // +0 record index
  guest::be<uint16_t> asset;    // +2 0xFFFF = none
  uint8_t state;                // +4 0 idle, 1 waiting for the asset, 2 shown
  uint8_t enable;               // +5 record 0: the item-details flag
  uint8_t parameter;            // +6 handed to the picture start
  uint8_t layer;                // +7 2D draw-list layer of the draw hook
  uint8_t placement[20];        // +8 colour and box, taken from the UI presentation block
  guest::be<uint32_t> track;    // +28 its PreviewTrack
  guest::be<uint32_t> counter;  // +32
};
static_assert(sizeof(PreviewRequest) == 36);
static_assert(offsetof(PreviewRequest, layer) == 7);
static_assert(offsetof(PreviewRequest, track) == 28);

struct PreviewTrack {
  guest::be<int32_t> slot;       // +0 track slot; -1 when not set up
  guest::be<uint32_t> active;    // +4 the draw hook draws only while non-zero
  guest::be<uint16_t> width;     // +8
  guest::be<uint16_t> height;    // +10
  guest::be<uint32_t> word12;    // +12
  guest::be<uint16_t> position;  // +16 position of the shown item plus one
  uint8_t pad18[2];
};
static_assert(sizeof(PreviewTrack) == 20);
static_assert(offsetof(PreviewTrack, position) == 16);

constexpr uint32_t kPreviewRequests = 0x83971378;  // 36 bytes each
constexpr uint32_t kPreviewRequestCount = 16;
constexpr uint32_t kPreviewTrackA = 0x83971638;  // record 0, track slot 3
constexpr uint32_t kPreviewTrackB = 0x8397164C;  // records 1-15, track slot 4
constexpr uint32_t kNoAsset = 0xFFFF;
constexpr uint32_t kAnyVariant = 255;

constexpr uint32_t preview_request_address(uint32_t k) { return kPreviewRequests + 36 * k; }
inline PreviewRequest& preview_request(uint8_t* base, uint32_t k) {
  return guest::at<PreviewRequest>(base, preview_request_address(k));
}
inline PreviewTrack& preview_track(uint8_t* base, uint32_t address) {
  return guest::at<PreviewTrack>(base, address);
}

// The screen manager's request step of record k (no callback for 0).
inline void update_preview(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t callback = 0) {
  ctx.r3 = preview_request_address(k);
  ctx.r4 = callback;
  sub_8259EB18(ctx, base);
}
// True when an asset slot holds the asset with its buffer loaded.
inline bool asset_loaded(PPCContext& ctx, uint8_t* base, uint32_t id) {
  ctx.r3 = id;
  ctx.r4 = kAnyVariant;
  sub_8266F6A8(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3)) != -1;
}

}  // namespace velra::game::vacation
