// The relation meter of a conversation: five markers (guest 0x83971AA8, 80
// bytes each) that rise and sway while the visited girl speaks, none below a
// relation of 60, two up to 79, five from 80. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// The first 40 bytes of a 2D display item, as the marker embeds it.
struct MarkerItem {
  guest::be<uint16_t> size;    // 40
  guest::be<uint16_t> header;  // 0x101
  guest::be<uint32_t> frame;   // the sprite word
  guest::be<uint32_t> pad8;
  guest::be<float> x, y;
  uint8_t layer;
  uint8_t anchor;
  uint8_t kind;
  uint8_t flags;  // 0x4 | 0x8 set; 0x10 hidden
  guest::be<float> scale_x, scale_y;
  guest::be<uint32_t> second_colour;
  guest::be<uint32_t> colour;  // alpha << 24 | the marker's colour
};
static_assert(sizeof(MarkerItem) == 40);
static_assert(offsetof(MarkerItem, layer) == 20 && offsetof(MarkerItem, colour) == 36);

struct RelationMarker {
  guest::be<uint32_t> frames;  // +0 frames drawn since the marker was (re)started
  guest::be<uint32_t> active;  // +4 1 = moving and drawn
  guest::be<uint32_t> colour;  // +8 low 24 bits used
  guest::be<uint32_t> sprite;  // +12
  guest::be<uint16_t> x, y;    // +16 virtual 720 x 480 screen
  uint8_t alpha;               // +20
  uint8_t pad21[3];
  MarkerItem item;               // +24
  guest::be<int32_t> direction;  // +64 sway direction, +1 or -1
  // The drift step divides the steps taken by +68 and scales its sine sway
  // by +72; the start draws both at random.
  guest::be<float> speed;      // +68
  guest::be<float> amplitude;  // +72
  uint8_t rising;              // +76 1 when the direction is +1
  uint8_t pad77[3];
};
static_assert(sizeof(RelationMarker) == 80);
static_assert(offsetof(RelationMarker, item) == 24 && offsetof(RelationMarker, direction) == 64);

constexpr uint32_t kRelationMarkers = 0x83971AA8;
constexpr uint32_t kRelationMarkerCount = 5;
constexpr uint32_t marker_address(uint32_t i) {
  return kRelationMarkers + sizeof(RelationMarker) * i;
}
inline RelationMarker& relation_marker(uint8_t* base, uint32_t i) {
  return guest::at<RelationMarker>(base, marker_address(i));
}

}  // namespace velra::game::vacation
