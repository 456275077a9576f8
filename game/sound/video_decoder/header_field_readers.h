// The movie header's field readers: one row per reader (header_field_readers.csv)
// over one engine. A reader takes the header-info entry in r3; a block field
// or a constant goes into the word r4, a descriptor field of the stream r4
// into the word r5 (a picture size into r5 and r6). It answers 1 when it
// stored the value and 0 when it did not; its result words are then untouched.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::video_decoder {

// Where the field lies: in the block, in the stream's descriptor of either
// layout, or nowhere (a constant).
enum class HeaderSource : uint8_t { Block, Constant, Descriptor1, Descriptor2 };
// How the field's bytes give the value.
enum class HeaderForm : uint8_t {
  U8,
  U16Big,
  U32Big,
  U32Little,
  S16Little,
  HighNibble,   // bits 4..7 of the byte
  LowNibble,    // bits 0..3
  Bit0,         // bit 0 of the byte
  Bit4,         // bit 4 of the byte
  Frequency20,  // low nibble of the byte, then the next two bytes
  PackedSize,   // 12-bit width and height in three bytes
  SplitSize,    // big-endian 16-bit width, then height
};
// What the value becomes.
enum class HeaderMap : uint8_t {
  None,
  Coding1,      // 0..4 give 1, 2, 6, 7, 8; else 0
  Coding2,      // 1..7 give 1, 7, 8, 3, 4, 5, 6; else 0
  Class1,       // 0..3 give 1, 3, 3, 4; else 0
  Class2,       // 1..3 give 1, 3, 4; else 0
  FrameRate,    // frame_rate_code through the frame-rate table
  Below64,      // 64 and above give -1
  AllOnesZero,  // 0xFFFFFFFF gives 0
};

struct HeaderFieldRow {
  HeaderSource source = HeaderSource::Block;
  uint32_t offset = 0;  // of the field in the block or descriptor, or the constant
  HeaderForm form = HeaderForm::U8;
  HeaderMap map = HeaderMap::None;
  int32_t min_text = 0;  // text version the reader needs, 0 = any
  uint32_t guard = 0;    // descriptor byte that must hold guard_value, 0 = none
  uint32_t guard_value = 0;
};

void read_header_field(PPCContext& ctx, uint8_t* base, const HeaderFieldRow& row);

}  // namespace velra::game::video_decoder
