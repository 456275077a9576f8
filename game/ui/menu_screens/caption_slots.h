// Records of the animated captions: the five caption slots at 0x83C0EFD0
// (1416 bytes each), the request a caller fills to start a caption and the
// per-character glyph state the drawer animates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::captions {

using guest::be;

// Caption table: five slots; slot i at kSlotTable + kSlotSize * i.
constexpr uint32_t kSlotTable = 0x83C0EFD0;
constexpr uint32_t kSlotSize = 1416;
constexpr uint32_t kSlotCount = 5;
constexpr uint32_t kGlyphsPerSlot = 50;
constexpr uint32_t kMaxChars = 63;  // the text buffer holds 63 characters and a 0

constexpr uint32_t slot_address(uint32_t index) { return kSlotTable + kSlotSize * index; }

// Caption style record (guest data): +15 starting spring position of each
// character, +16 distance of the outgoing movement.
constexpr uint32_t kStyleRecord = 0x82BF6A64;

// Slot states (CaptionSlot::state).
enum : uint8_t {
  kCaptionIdle = 0,
  kCaptionRunning = 1,
  kCaptionStopping = 2,
};

// What a caller fills to start a caption; copied whole into the slot at +4.
struct CaptionRequest {
  be<float> x;  // before anchoring and alignment
  be<float> y;
  uint8_t backdrop_arg;  // byte handed to the backdrop by the drawer
  // Placement bits: 0-1 vertical screen anchor, 2-3 horizontal screen anchor,
  // 4-5 vertical alignment, 6-7 horizontal alignment (1 and 2 are the modes).
  uint8_t placement;
  uint8_t font;  // row of the 2D layer's font table
  uint8_t backdrop;
  uint8_t backdrop2;
  uint8_t blink;
  uint8_t byte14;
  uint8_t freeze;       // the caption stops while the game is paused
  be<uint32_t> id;      // text look-up key; bits 8-11 name the slot for a stop
  be<int16_t> display;  // frames shown; -1 = until stopped
  uint8_t pad22[2];
  be<float> spacing;  // extra spacing per character while measuring
  be<float> scale;    // requested (horizontal) scale, fitted at the start
  be<float> vscale;   // vertical scale; the zero float means "use scale"
  be<uint32_t> text;  // wide text to show; 0 = look up by id
};
static_assert(sizeof(CaptionRequest) == 40);

// One character's animation state.
struct CaptionGlyphState {
  be<float> accel;     // spring acceleration
  be<float> velocity;  // spring velocity
  be<float> position;  // spring position: vertical offset of the character
  be<float> target;    // spring target
  be<int32_t> sprite;  // sprite id; -1 = drawn with the slot's font
  be<int16_t> frame;   // frame counter; starts at -3 * index
  uint8_t started;
  uint8_t unused;
};
static_assert(sizeof(CaptionGlyphState) == 24);

// 2D text item of the slot (the 2D layer's text item layout).
struct CaptionTextItem {
  be<uint32_t> font;
  be<uint32_t> text;  // guest address of the slot's text (+80)
  uint8_t b8;         // 1
  uint8_t b9;         // 0
  uint8_t b10;        // 1
  uint8_t b11;        // 0
};
static_assert(sizeof(CaptionTextItem) == 12);

// Backdrop record of the slot.
struct CaptionBackdrop {
  uint8_t b0;
  uint8_t b1;
  uint8_t b2;
  uint8_t pad3;
  be<float> left;
  be<float> top;
  be<float> width;
  be<float> height;
};
static_assert(sizeof(CaptionBackdrop) == 20);

// One caption slot.
struct CaptionSlot {
  be<uint32_t> frame;      // 0 at a start, 1 when stopping begins; counted up by the drawer
  CaptionRequest request;  // after the start: final x/y, fitted scale
  CaptionTextItem item;
  CaptionBackdrop backdrop;
  uint8_t index;   // the slot's own index 0-4
  uint8_t active;  // 1 = the drawer runs the slot
  uint8_t count;   // characters of the text (at most 63)
  uint8_t state;   // kCaption* above
  be<uint16_t> text[64];
  be<float> opacity;
  be<uint32_t> style;  // caption style record (kStyleRecord)
  CaptionGlyphState glyphs[kGlyphsPerSlot];
};
static_assert(sizeof(CaptionSlot) == kSlotSize);
static_assert(offsetof(CaptionSlot, request) == 4);
static_assert(offsetof(CaptionSlot, item) == 44);
static_assert(offsetof(CaptionSlot, backdrop) == 56);
static_assert(offsetof(CaptionSlot, index) == 76);
static_assert(offsetof(CaptionSlot, text) == 80);
static_assert(offsetof(CaptionSlot, opacity) == 208);
static_assert(offsetof(CaptionSlot, style) == 212);
static_assert(offsetof(CaptionSlot, glyphs) == 216);

}  // namespace velra::game::captions
