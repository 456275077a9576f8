// Movie header blocks written into guest memory for tests: the library's
// two signatures and version token, and blocks of either layout with their
// version text, version bytes and stream descriptors.
#pragma once

#include <cstdint>
#include <cstring>

#include "guest.h"
#include "sound/movie_player/movie_header_info_records.h"

namespace velra::test::movie_header_blocks {

using game::movie_player::MovieFileHeader;

// Signatures of 24 characters and the 4-character token, the test's choice.
inline constexpr char kSignature1[] = "MOVIE-HEADER-LAYOUT-ONE.";
inline constexpr char kSignature2[] = "MOVIE-HEADER-LAYOUT-TWO.";
inline constexpr char kToken[] = "MVER";
static_assert(sizeof kSignature1 == 25 && sizeof kSignature2 == 25);

inline void put_text(uint8_t* base, uint32_t at, const char* text, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) guest::store_u8(base, at + i, static_cast<uint8_t>(text[i]));
}

// The read-only constants the header reader compares with.
inline void put_constants(uint8_t* base) {
  put_text(base, game::movie_player::kVersion1Signature, kSignature1, 24);
  put_text(base, game::movie_player::kVersion2Signature, kSignature2, 24);
  put_text(base, game::movie_player::kVersionToken, kToken, 5);
}

// A zeroed 2048-byte block with the layout's signature, the version bytes
// A, B (+56, +57) and the version text of that layout.
inline void put_block(uint8_t* base, uint32_t block, int layout, const char* text, uint8_t a,
                      uint8_t b, uint8_t c = 0, uint8_t d = 0) {
  guest::fill_guest(base, block, 0, MovieFileHeader::kSize);
  put_text(base, block + MovieFileHeader::kSignature, layout == 1 ? kSignature1 : kSignature2, 24);
  guest::store_u8(base, block + MovieFileHeader::kVersionMajor, a);
  guest::store_u8(base, block + MovieFileHeader::kVersionMinor, b);
  guest::store_u8(base, block + MovieFileHeader::kThirdMajor, c);
  guest::store_u8(base, block + MovieFileHeader::kThirdMinor, d);
  put_text(base, block + (layout == 1 ? MovieFileHeader::kText1 : MovieFileHeader::kText2), text,
           static_cast<uint32_t>(std::strlen(text)));
}

// Version-1 descriptor i of the block (the stream id at its +24).
constexpr uint32_t descriptor1(uint32_t block, uint32_t i) {
  return block + MovieFileHeader::kDescriptors1 + MovieFileHeader::kDescriptorSize1 * i;
}
inline void put_le32(uint8_t* base, uint32_t at, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_u8(base, at + i, static_cast<uint8_t>(value >> 8 * i));
}
// The 12-bit width and height packed into three bytes at `at`.
inline void put_packed_size(uint8_t* base, uint32_t at, uint32_t width, uint32_t height) {
  guest::store_u8(base, at, static_cast<uint8_t>(width >> 4));
  guest::store_u8(base, at + 1, static_cast<uint8_t>((width & 0xF) << 4 | height >> 8));
  guest::store_u8(base, at + 2, static_cast<uint8_t>(height));
}

}  // namespace velra::test::movie_header_blocks
