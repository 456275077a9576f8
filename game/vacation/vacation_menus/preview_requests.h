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
#include "ppc/records/picture_widgets.h"
#include "velra_pch.h"

namespace velra::game::vacation {

// A request is the picture widget record of the screens and its track
// binding the widget's display record: record +4 state (0 idle, 1 waiting
// for the asset, 2 shown), +5 enable, +6 parameter of the picture start, +7
// draw-list layer, +28 the binding; a binding's +0 is the track slot (-1 when
// not set up), +4 non-zero while the draw hook may draw, +16 the position of
// the shown item plus one.
using PreviewRequest = records::AssetWidgetRecord;
using PreviewTrack = records::PictureDisplayRecord;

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
