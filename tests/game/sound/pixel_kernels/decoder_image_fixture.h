// The read-only constants of the loaded game image that the video decoder and
// its macroblock layer read, placed by the test at their guest addresses with
// the values the decoding path requires (those of the block decoders from the
// coefficient table fixture; the transform basis and permute controls, the
// routine tables, kernel selection tables, tag texts and address-increment
// codes here), and
// DecoderImageTest: a GameTest whose decoder library is set up over that
// image and holds one created instance, as the movie side leaves it before
// its first sequence header.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "game_test.h"
#include "sound/pixel_kernels/coefficient_tables_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_output_records.h"
#include "sound/pixel_kernels/row_pair_controls.h"
#include "sound/video_decoder/decoder_tables.h"

namespace velra::test::decoder_image {

// ---- Standard tables ------------------------------------------------------------

// macroblock_address_increment codes 1..33 of Table B.1 as the standard
// writes them (entry 0 unused).
inline constexpr const char* kIncrementCode[34] = {
    "",
    "1",
    "011",
    "010",
    "0011",
    "0010",
    "0001 1",
    "0001 0",
    "0000 111",
    "0000 110",
    "0000 1011",
    "0000 1010",
    "0000 1001",
    "0000 1000",
    "0000 0111",
    "0000 0110",
    "0000 0101 11",
    "0000 0101 10",
    "0000 0101 01",
    "0000 0101 00",
    "0000 0100 11",
    "0000 0100 10",
    "0000 0100 011",
    "0000 0100 010",
    "0000 0100 001",
    "0000 0100 000",
    "0000 0011 111",
    "0000 0011 110",
    "0000 0011 101",
    "0000 0011 100",
    "0000 0011 011",
    "0000 0011 010",
    "0000 0011 001",
    "0000 0011 000",
};

// ---- Image addresses the game code names only inside its own files ----------------

// The slice loops by picture_coding_type (the header layer's
// kPictureTypeWords; its header cannot be included beside decoder_tables.h).
constexpr uint32_t kSliceLoops = 0x8204D508;
constexpr uint32_t kOptionTag = 0x8204D51C;           // 7 characters and a 0
constexpr uint32_t kValuesTag = 0x8204D524;           // 7 characters and a 0
constexpr uint32_t kIncrementCodeTable = 0x8204D530;  // 34 x u16 {code, length}

inline constexpr char kOptionTagText[] = "VOPTION";
inline constexpr char kValuesTagText[] = "VVALUES";

// ---- Placement --------------------------------------------------------------------

// The two 64-byte basis tables of the inverse transform at even and odd:
// even row j, element l = C(2j)/2 cos((4l + 1) 2j pi / 16), C(0) = 1/sqrt 2;
// odd row j, element l = 1/2 cos((4l + 1)(2j + 1) pi / 16).
inline void put_basis_tables(uint8_t* base, uint32_t even, uint32_t odd) {
  const double pi = std::numbers::pi;
  for (int j = 0; j < 4; ++j) {
    for (int l = 0; l < 4; ++l) {
      const double c = j == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
      const uint32_t at = static_cast<uint32_t>(16 * j + 4 * l);
      guest::store_f32(base, even + at,
                       static_cast<float>(c / 2 * std::cos((4 * l + 1) * 2 * j * pi / 16)));
      guest::store_f32(base, odd + at,
                       static_cast<float>(0.5 * std::cos((4 * l + 1) * (2 * j + 1) * pi / 16)));
    }
  }
}

inline void put_control(uint8_t* base, uint32_t address, std::initializer_list<uint8_t> bytes) {
  guest::copy_to_guest(base, address, bytes.begin(), bytes.size());
}

// The inverse transform's narrowing and transposing controls.
inline void put_transform_controls(uint8_t* base) {
  namespace vd = game::video_decoder;
  put_control(base, vd::kTransformNarrow,
              {2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31});
  put_control(base, vd::kTransformMergeHigh,
              {0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23});
  put_control(base, vd::kTransformMergeLow,
              {8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31});
}

// The 16 entries of a kernel selection table, k = bits 4..7 of the luma
// offset. With 128-byte aligned planes and pitches the macroblock at k = 0 is
// the first to write into its chroma lines and its luma lines, the one at
// k = 8 the first into its luma lines: only they take the line-zeroing
// kernel, with the flags of the blocks whose lines are new.
inline void put_kernel_choices(uint8_t* base, uint32_t table, uint32_t plain, uint32_t zeroing,
                               uint32_t first_flags, uint32_t second_luma_flags) {
  using game::pixel_kernels::KernelChoice;
  for (uint32_t k = 0; k < game::pixel_kernels::kKernelChoices; ++k) {
    const uint32_t entry = table + KernelChoice::kSize * k;
    guest::store_u32(base, entry + KernelChoice::kKernel, k == 0 || k == 8 ? zeroing : plain);
    guest::store_u32(base, entry + KernelChoice::kLineFlags,
                     k == 0   ? first_flags
                     : k == 8 ? second_luma_flags
                              : 0);
  }
}

// The increment codes as 16-bit entries {code value, length in bits}.
inline void put_increment_codes(uint8_t* base) {
  for (uint32_t n = 1; n <= 33; ++n) {
    uint32_t value = 0, length = 0;
    for (const char* c = kIncrementCode[n]; *c != 0; ++c) {
      if (*c == ' ') continue;
      value = value << 1 | (*c == '1' ? 1 : 0);
      ++length;
    }
    guest::store_u16(base, kIncrementCodeTable + 2 * n, static_cast<uint16_t>(value << 8 | length));
  }
}

// BlockDecoderTable: intra decoder A, intra decoder B, the non-intra decoder.
inline void put_block_decoder_table(uint8_t* base) {
  namespace vd = game::video_decoder;
  guest::store_u32(base, vd::kBlockDecoderTable, 0x829DF6D8);
  guest::store_u32(base, vd::kBlockDecoderTable + 4, 0x829E3720);
  guest::store_u32(base, vd::kBlockDecoderTable + 8, 0x829E7740);
}

// Tag texts of tagged sequence user data.
inline void put_tag_texts(uint8_t* base) {
  guest::copy_to_guest(base, kOptionTag, kOptionTagText, sizeof kOptionTagText);
  guest::copy_to_guest(base, kValuesTag, kValuesTagText, sizeof kValuesTagText);
}

// Every read-only constant of the decoding path.
inline void put_decoder_image(uint8_t* base) {
  namespace vd = game::video_decoder;
  namespace mp = game::movie_player;
  namespace pk = game::pixel_kernels;
  // Run/level tables, zigzag scan, position map, default intra matrix and
  // its scale (matrix / 16), DC size-code masks, dequantiser controls.
  coefficient_tables::place_block_decoder_constants(base);
  put_basis_tables(base, vd::kEvenKernelSource, vd::kOddKernelSource);
  // Copied into the transform state's +32; no transform reads it.
  guest::store_f32(base, vd::kDecodingStateScale, 1.0f);
  put_transform_controls(base);
  test::put_row_pair_controls(base);
  // Block drivers of mode 1 (intra blocks, coded blocks).
  guest::store_u32(base, vd::kKernelPair, 0x82A75CB8);
  guest::store_u32(base, vd::kKernelPair + 4, 0x82A76450);
  put_block_decoder_table(base);
  // Slice loops by picture_coding_type: I, P, B; none for 0 and D.
  const uint32_t loops[5] = {0, 0x82A73A00, 0x82A74630, 0x82A73FD8, 0};
  for (uint32_t t = 0; t < 5; ++t) guest::store_u32(base, kSliceLoops + 4 * t, loops[t]);
  // End-of-picture routines by concealment mode: fill and tint, fill only,
  // nothing; the other three words stay 0.
  const uint32_t ends[6] = {0x829DF670, 0x829DF568, 0x829DEB28, 0, 0, 0};
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, mp::kEndRoutineTable + 4 * i, ends[i]);
  // Kernel selection. Output flags: block b (Cb, Cr, Y0..Y3) in bit 31 - b,
  // set for Cb, Cr, Y0 and Y2 only, as Y1 and Y3 share the lines Y0 and Y2
  // have just written. Copy flags: bit 31 chroma, bit 29 luma.
  constexpr uint32_t kFirstOutputFlags = 0xE8000000, kSecondOutputFlags = 0x28000000;
  put_kernel_choices(base, pk::kIntraOutputKernelTable, 0x82A76B18, 0x82A76C90, kFirstOutputFlags,
                     kSecondOutputFlags);
  put_kernel_choices(base, pk::kPredictedOutputKernelTable, 0x82A76E78, 0x82A77058,
                     kFirstOutputFlags, kSecondOutputFlags);
  put_kernel_choices(base, pk::kAveragedOutputKernelTable, 0x82A772C0, 0x82A774E0,
                     kFirstOutputFlags, kSecondOutputFlags);
  put_kernel_choices(base, pk::kSkipCopyKernelTable, 0x82A764F0, 0x82A76710, 0xA0000000,
                     0x20000000);
  put_tag_texts(base);
  put_increment_codes(base);
}

// ---- A decoder over the image ------------------------------------------------------

// GameTest with the image above, the decoder library set up for one instance
// in kLibraryBlock and that instance created (constructed and in use).
class DecoderImageTest : public GameTest {
 protected:
  static constexpr uint32_t kLibraryBlock = 0x40200000;  // 16,384 bytes, aligned
  static constexpr uint32_t kDecoder = kLibraryBlock;    // the first instance

  void SetUp() override {
    GameTest::SetUp();
    put_decoder_image(base);
    ctx.r3 = 1;
    ctx.r4 = kLibraryBlock;
    sub_829D6490(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 0u) << "library set-up";
    sub_829D6640(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), kDecoder) << "instance creation";
  }
};

}  // namespace velra::test::decoder_image
