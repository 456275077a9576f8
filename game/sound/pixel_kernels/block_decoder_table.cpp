// The kernel side's publication of its block-decoder table: three routine
// words in the image (intra decoder with the 7-bit DC lookup, intra decoder
// with the 10-bit DC lookup, non-intra decoder) whose address the per-picture
// block-decoder selection reads from 0x83DEE4C4.
#include "guest.h"
#include "sound/video_decoder/decoder_tables.h"
#include "velra_pch.h"

namespace {

void publish_block_decoder_table(uint8_t* base) {
  using namespace velra::game::video_decoder;
  guest::store_u32(base, kBlockDecoderTableWord, kBlockDecoderTable);
}

}  // namespace

// Stores the block-decoder table's address (0x8204DBC0) in 0x83DEE4C4; no
// argument, no result, the same value on every call.
PPC_FUNC_IMPL(__imp__sub_829EB9B0) { publish_block_decoder_table(base); }
// The same publication at a second address of the image.
PPC_FUNC_IMPL(__imp__sub_829DF6C0) { publish_block_decoder_table(base); }
