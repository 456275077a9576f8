// Slot points of a character: four points that follow the character's
// bones, each a fixed local point carried by one matrix of the model slot.
// They are the character's own direction entries (selectors 32 to 35), read
// by the chain routines and the aim parts.
#include "render/models/chain_frames.h"
#include "render/models/dynamic_chain.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kSlotPointTable = 0x82D64F30;  // four 32-byte entries
constexpr uint32_t kSlotPointEntrySize = 32, kSlotPointLocal = 16;
constexpr uint32_t kSlotPoints = 4;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
// Matrix block (ModelSlot + 0xC090): local matrices from +4096, the word
// that holds the bone matrices' address at +5984.
constexpr uint32_t kBlockLocal = 4096, kBlockBones = 5984;

}  // namespace

// r3 = character index (low byte), r4 = the slot's matrix block. For each
// table entry: its matrix (index below 128 a bone matrix, else local matrix
// index - 128) becomes the current matrix, and its local point through that
// matrix is stored as the character's direction entry 32 + k. The current
// matrix is left at entry 3's matrix.
PPC_FUNC_IMPL(__imp__sub_82483C38) {
  const uint32_t character = static_cast<uint8_t>(ctx.r3), block = r32(ctx.r4);
  for (uint32_t k = 0; k < kSlotPoints; ++k) {
    const uint32_t entry = kSlotPointTable + kSlotPointEntrySize * k;
    const uint32_t i = guest::load_u8(base, entry);
    const uint32_t matrix = i < 128 ? guest::load_u32(base, block + kBlockBones) + 64 * i
                                    : block + kBlockLocal + 64 * (i - 128);
    guest::copy_guest(base, kCurrentMatrix, matrix, 64);
    const Vec4 local = load_vec4(base, entry + kSlotPointLocal);
    store_vec4(base, kDirectionEntries16 + 64 * character + 16 * k,
               point_through_rows(engine::load_mat4(base, matrix), local));
  }
}
