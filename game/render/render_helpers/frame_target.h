// The main render target's per-frame records: the presentation parameters the
// device is created from (PresentParams, 0x83DC8680, declared with the render
// context), the frame target record
// that keeps the clear values and the tile layout of the main target
// (FrameTargetRecord, the record at RenderContext +1280), and the 16-byte
// command-buffer records of the render queue (QueueBufferRecord).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/render_context.h"
#include "guest.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::render_helpers {

using guest::be;
using guest::Global;

// ---- PresentParams (0x83DC8680) ----

using engine::kPresentParams;
using engine::PresentParams;

// ---- FrameTargetRecord ----

// A rectangle of signed words.
struct TileRect {
  be<int32_t> left, top, right, bottom;
};
static_assert(sizeof(TileRect) == 16);

// The most tiles a frame is split into: each rectangle array has four entries.
constexpr uint32_t kMaxTiles = 4;

// The fields the frame routines use; the engine core owns the rest (formats
// and the surface-creating object from +224 on).
struct FrameTargetRecord {
  be<uint32_t> class_table;  // +0
  uint8_t pad4[12];
  be<uint32_t> tiled;            // +16 0: one pass; non-zero: tiled
  be<uint32_t> toggle_request;   // +20 the next frame boundary inverts +16
  be<uint32_t> stage_open;       // +24 1 after the extra frame-start call
  be<uint32_t> stage_request;    // +28 asks for that call
  TileRect tiles[kMaxTiles];     // +32
  TileRect resolves[kMaxTiles];  // +96
  be<uint32_t> tile_count;       // +160
  uint8_t pad164[4];
  be<uint32_t> packed_clear;  // +168 0xAARRGGBB
  uint8_t pad172[4];
  be<float> clear_colour[4];   // +176 R, G, B, A
  be<float> clear_depth;       // +192
  be<uint32_t> clear_stencil;  // +196
  be<uint32_t> multisample;    // +200
  uint8_t requested_tiles;     // +204 the tiling word, high byte first
  uint8_t split_direction;     // +205 1: side by side (along x); else stacked
  uint8_t overlap;             // +206 in units of 32 pixels
  uint8_t tiling_spare;        // +207
  be<uint32_t> tile_width;     // +208 surface one tile needs
  be<uint32_t> tile_height;    // +212
  be<uint32_t> full_width;     // +216
  be<uint32_t> full_height;    // +220
  be<uint32_t> colour_format;  // +224
  be<uint32_t> depth_format;   // +228
};
static_assert(offsetof(FrameTargetRecord, tiled) == 16);
static_assert(offsetof(FrameTargetRecord, stage_request) == 28);
static_assert(offsetof(FrameTargetRecord, tiles) == 32);
static_assert(offsetof(FrameTargetRecord, resolves) == 96);
static_assert(offsetof(FrameTargetRecord, tile_count) == 160);
static_assert(offsetof(FrameTargetRecord, packed_clear) == 168);
static_assert(offsetof(FrameTargetRecord, clear_colour) == 176);
static_assert(offsetof(FrameTargetRecord, clear_depth) == 192);
static_assert(offsetof(FrameTargetRecord, clear_stencil) == 196);
static_assert(offsetof(FrameTargetRecord, requested_tiles) == 204);
static_assert(offsetof(FrameTargetRecord, tile_width) == 208);
static_assert(offsetof(FrameTargetRecord, full_height) == 220);
static_assert(sizeof(FrameTargetRecord) == 232);

// ---- QueueBufferRecord ----

struct QueueBufferRecord {
  be<uint32_t> buffer;    // +0 0: not allocated yet
  be<uint32_t> capacity;  // +4 in 4-byte words
  be<uint32_t> cursor;    // +8 write cursor inside the buffer
  be<uint32_t> word12;
};
static_assert(sizeof(QueueBufferRecord) == 16);

// Words of a queue buffer when the caller names no size.
constexpr uint32_t kDefaultQueueWords = 0x20000;
// The C runtime's no-throw tag object.
using crt::kNoThrowTag;

// ---- Guest data the frame routines read ----

constexpr uint32_t kMultisampleAlignment = 0x820642D4;       // {x, y} words per type
constexpr uint32_t kSampleCounts = 0x823E96C0;               // a word per type
constexpr uint32_t kPackScale = 0x823E96A0;                  // float
constexpr uint32_t kPackAddend = 0x823E96B0;                 // four floats
constexpr Global<be<uint32_t>> kPackScaleReady{0x83DC8F48};  // bit 0
constexpr uint32_t kPackScaleCache = 0x83DC8D30;             // four floats
constexpr uint32_t kEngineBaseTable = 0x823E96CC;

}  // namespace velra::game::render_helpers
