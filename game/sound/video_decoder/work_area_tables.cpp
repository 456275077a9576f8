// The decoder's work-area tables and the per-picture table selection. Once
// per library set-up the scan table S, the default intra matrix F, two copied
// 32-byte tables, the long-code escape table and the two kernel tables are
// laid in work area B (or static fall-backs) and published in globals;
// before every picture an instance takes the kernel words, the intra block
// routine and the dct_dc_size tables it needs.
#include "guest.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/decoder_tables.h"
#include "sound/video_decoder/vlc_tables.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using I = velra::game::movie_player::VideoDecoderInstance;
using W = DecoderWorkAreaB;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

uint32_t directory(uint8_t* base, uint32_t entry) {
  return load_u32(base, VlcTableDirectory::entry(entry));
}

void copy_words(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t src, uint32_t bytes) {
  ctx.r3 = dest;
  ctx.r4 = src;
  ctx.r5 = bytes / 4;
  sub_829DDA58(ctx, base);
}

}  // namespace

// Library set-up step on work area B (r3): scan table and default intra
// matrix, the copied tables and the escape table, then the kernel side's
// publication of its block-decoder table.
PPC_FUNC_IMPL(__imp__sub_829DE868) {
  const uint32_t area = r32(ctx.r3);
  sub_829DE7E8(ctx, base);
  ctx.r3 = area;
  sub_829DE660(ctx, base);
  sub_829EB9B0(ctx, base);
}

// Builds S at W + 4384 (r3 = W) and F at 0x82E93528 from the identity order
// permuted through T, and publishes both addresses.
PPC_FUNC_IMPL(__imp__sub_829DE7E8) {
  const uint32_t area = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t identity = frame.local(0x50), permuted = frame.local(0x10);
  for (uint32_t i = 0; i < kTableSize; ++i) guest::store_u8(base, identity + i, uint8_t(i));
  ctx.r3 = identity;
  ctx.r4 = permuted;
  sub_829DE1C8(ctx, base);
  ctx.r3 = permuted;
  ctx.r4 = area + W::kScanTable;
  ctx.r5 = kDefaultIntraMatrix;
  sub_829DE3C8(ctx, base);
  store_u32(base, kScanTableWord, area + W::kScanTable);
  store_u32(base, kIntraMatrixWord, kDefaultIntraMatrix);
}

// r4[i] := T[r3[i]] for the 64 bytes at r3, the source bytes taken as signed
// indices. An index outside T leaves its destination byte as it was.
PPC_FUNC_IMPL(__imp__sub_829DE1C8) {
  const uint32_t src = r32(ctx.r3), dest = r32(ctx.r4);
  for (uint32_t i = 0; i < kTableSize; ++i) {
    const int32_t index = static_cast<int8_t>(guest::load_u8(base, src + i));
    if (index < 0 || index >= int32_t{kTableSize}) continue;
    guest::store_u8(base, dest + i, guest::load_u8(base, kScanPermutation + index));
  }
}

// From the permuted order P at r3 (P[j] = T[j]): the scan table S at r4,
// S[i] = P[Z[i]], and the default intra matrix F at r5, F[P[j]] = Q[j] * k
// formed in double and stored single. An index past the 64 entries is
// passed over, so nothing is written outside S or F.
PPC_FUNC_IMPL(__imp__sub_829DE3C8) {
  const uint32_t order = r32(ctx.r3), scan = r32(ctx.r4), matrix = r32(ctx.r5);
  const double k = guest::load_f32(base, kIntraScale);
  for (uint32_t i = 0; i < kTableSize; ++i) {
    const uint32_t z = guest::load_u8(base, kZigzagOrder + i);
    if (z < kTableSize) guest::store_u8(base, scan + i, guest::load_u8(base, order + z));
    const uint32_t position = guest::load_u8(base, order + i);
    if (position >= kTableSize) continue;
    const double product = double(guest::load_u8(base, kIntraDefaults + i)) * k;
    guest::store_f32(base, matrix + 4 * position, static_cast<float>(product));
  }
}

// Copies the two 32-byte tables into W (r3) + 4352 and W + 4576 and writes
// the long-code escape table at W + 4608 from the current directory, so its
// addresses point into the fast block once that is filled.
PPC_FUNC_IMPL(__imp__sub_829DE660) {
  const uint32_t area = r32(ctx.r3);
  copy_words(ctx, base, area + W::kMaskTable, kMaskSource, 32);
  for (uint32_t i = 0; i < 32; i += 4) {
    store_u32(base, area + W::kSecondTable + i, load_u32(base, kSecondSource + i));
  }
  uint32_t pair = area + W::kEscapeTable;
  for (const EscapeClass& c : kEscapeClasses) {
    store_u32(base, pair, directory(base, c.entry) - c.back);
    store_u32(base, pair + 4, c.shift);
    pair += 8;
  }
}

// Library set-up step on work area B (r3): publishes W, lays the kernel
// tables in W + 4448 and sets the kernel pair entry.
PPC_FUNC_IMPL(__imp__sub_829DE370) {
  store_u32(base, kWorkAreaWord, r32(ctx.r3));
  sub_829DE2F0(ctx, base);
  sub_829DE2F8(ctx, base);
}

// The kernel tables of work area B (r3) at W + 4448.
PPC_FUNC_IMPL(__imp__sub_829DE2F0) {
  ctx.r3 = r32(ctx.r3) + W::kKernelTables;
  sub_829DE120(ctx, base);
}

// Lays the two 64-byte kernel tables at r3 and r3 + 64 (the static blocks
// 0x82E93490 and 0x82E934D0 when r3 is 0) and publishes their addresses.
PPC_FUNC_IMPL(__imp__sub_829DE120) {
  const uint32_t given = r32(ctx.r3);
  const uint32_t first = given ? given : kFallbackKernelTables;
  sub_829DF6A8(ctx, base);
  store_u32(base, kTableBlockWord, kTableBlock);
  store_u32(base, kFirstKernelTableWord, first);
  store_u32(base, kSecondKernelTableWord, first + kTableSize);
  guest::copy_guest(base, first, kEvenKernelSource, kTableSize);
  guest::copy_guest(base, first + kTableSize, kOddKernelSource, kTableSize);
}

// Publishes the static table block: r3 = its address.
PPC_FUNC_IMPL(__imp__sub_829DF6A8) {
  store_u32(base, kTableBlockCopy, kTableBlock);
  ctx.r3 = kTableBlock;
}

// Entry 1 of the kernel pair table.
PPC_FUNC_IMPL(__imp__sub_829DE2F8) { store_u32(base, kKernelPairTable + 4, kKernelPair); }

// Per-picture kernel words of instance r3 in mode 1.
PPC_FUNC_IMPL(__imp__sub_829DE3A0) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r4 = 1;
  sub_829DE310(ctx, base);
  ctx.r3 = instance;
  ctx.r4 = 1;
  sub_829DE348(ctx, base);
}

// Mode 1 (r4) of instance r3: the two block-transform kernels and the first
// kernel table of work area B. Other modes change nothing.
PPC_FUNC_IMPL(__imp__sub_829DE310) {
  if (r32(ctx.r4) != 1) return;
  const uint32_t instance = r32(ctx.r3);
  store_u32(base, instance + I::kTransformCoded, kTransformCodedBlocks);
  store_u32(base, instance + I::kTransformAll, kTransformAllBlocks);
  store_u32(base, instance + I::kFirstKernelTable,
            load_u32(base, kWorkAreaWord) + W::kKernelTables);
}

// The two words of kernel pair r4 into instance r3 +740 and +744. A mode
// past the two entries, or an entry not yet set, changes nothing.
PPC_FUNC_IMPL(__imp__sub_829DE348) {
  const uint32_t mode = r32(ctx.r4);
  if (mode >= kKernelPairModes) return;
  const uint32_t pair = load_u32(base, kKernelPairTable + 4 * mode);
  if (pair == 0) return;
  const uint32_t instance = r32(ctx.r3);
  store_u32(base, instance + I::kKernelPairA, load_u32(base, pair));
  store_u32(base, instance + I::kKernelPairB, load_u32(base, pair + 4));
}

// Per-picture block routines and dct_dc_size tables of instance r3. Unless
// the tagged user-data value is 8, the intra block routine comes from the
// block-decoder table (word 1 with the user-data option, else word 0) and
// the coded block routine from its word 2; the DC-size tables are the
// 10-bit pair with the option, else the 7-bit pair, so routine and tables
// change together. Before the table is published the routines stay.
PPC_FUNC_IMPL(__imp__sub_829DE760) {
  const uint32_t instance = r32(ctx.r3);
  const bool full = load_u32(base, instance + I::kUserDataOption) != 0;
  const uint32_t table = load_u32(base, kBlockDecoderTableWord);
  if (load_u32(base, instance + I::kTagValues) != 8 && table != 0) {
    store_u32(base, instance + I::kIntraBlockRoutine, load_u32(base, table + (full ? 4 : 0)));
    store_u32(base, instance + I::kCodedBlockRoutine, load_u32(base, table + 8));
    store_u32(base, instance + I::kWord5408, 0);
  }
  store_u32(base, instance + I::kDcSizeLuma, directory(base, full ? 18 : 6));
  store_u32(base, instance + I::kDcSizeChroma, directory(base, full ? 12 : 14));
}
