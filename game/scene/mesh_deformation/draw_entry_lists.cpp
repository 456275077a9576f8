// Deformation draw entry lists: the two list formats of model, accessory and
// item parts become the DeformDrawEntry array that the part submission
// walks, and the expanders hand their arguments on to it.
#include "scene/mesh_deformation/deform_draw.h"
#include "velra_pch.h"

using namespace velra::game::mesh_deformation;
using guest::r32;

namespace {

// DeformPartList modifier words (any word below -1 follows a pair).
constexpr int32_t kOnlyUpright = -7;   // posture code 0
constexpr int32_t kOnlyPosture2 = -6;  // posture code 2
constexpr int32_t kNotPosture2 = -5;   // any posture code but 2
constexpr int32_t kAttached = -4;

// DeformMatrixList records: +0 part, +4 bone, +8 matrix.
constexpr uint32_t kMatrixRecordBytes = 72;

constexpr uint32_t kFrameBytes = 0xA0;

int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

void write_entry_fields(uint8_t* base, uint32_t n, int32_t part, int32_t bone, uint32_t attach) {
  guest::store_u32(base, deform_draw_entry(n) + kEntryPart, static_cast<uint32_t>(part));
  guest::store_u32(base, deform_draw_entry(n) + kEntryBone, static_cast<uint32_t>(bone));
  guest::store_u32(base, deform_draw_entry(n) + kEntryAttach, attach);
}

// Calls the part submission with the expander's own arguments, the entry
// array in r6: the matrix tail (caller +0x50 to +0x6F) and the three stack
// words are copied into this frame's argument area.
void submit_entries(PPCContext& ctx, uint8_t* base) {
  const uint32_t caller = r32(ctx.r1);
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t sp = frame.sp();
  guest::copy_guest(base, guest::stack_arg_address(sp, 8), guest::stack_arg_address(caller, 8), 32);
  for (const uint32_t slot : {12u, 13u, 14u})
    guest::store_u64(base, guest::stack_arg_address(sp, slot),
                     guest::load_u64(base, guest::stack_arg_address(caller, slot)));
  ctx.r6 = kDeformDrawEntries;
  sub_824908E0(ctx, base);
}

}  // namespace

// Expands a DeformPartList: r3 = slot, r4 = state index, r5 = model object,
// r6 = the list (bone, part pairs each followed by modifier words below -1;
// bone -1 ends it), the matrix by value from r7, caller +0x74, +0x7C, +0x84
// as the part submission takes them and +0x8C the posture code. Parts the
// posture code gates out take no entry; at most 47 entries are filled and the
// one after the last receives part -1. Nothing happens without a model or a
// list.
PPC_FUNC_IMPL(__imp__sub_82490510) {
  if (r32(ctx.r5) == 0 || r32(ctx.r6) == 0) return;
  const uint32_t posture = guest::stack_arg<uint32_t>(ctx, base, 15);
  const velra::game::engine::Mat4 identity = identity_matrix();
  uint32_t p = r32(ctx.r6);
  uint32_t n = 0;
  while (n < kDeformDrawFilled) {
    const int32_t bone = word(base, p);
    if (bone == kEndOfEntries) break;
    const int32_t part = word(base, p + 4);
    p += 8;
    int32_t kind = 0;
    uint32_t attach = 0;
    for (int32_t modifier = word(base, p); modifier < -1; modifier = word(base, p)) {
      if (modifier == kOnlyUpright || modifier == kOnlyPosture2 || modifier == kNotPosture2) {
        kind = modifier;
      } else if (modifier == kAttached) {
        attach = 1;
      }
      p += 4;
    }
    const bool taken = kind == 0 || (kind == kOnlyUpright && posture == 0) ||
                       (kind == kOnlyPosture2 && posture == 2) ||
                       (kind == kNotPosture2 && posture != 2);
    if (!taken) continue;
    velra::game::engine::store_mat4(base, deform_draw_entry(n) + kEntryMatrix, identity);
    write_entry_fields(base, n, part, bone, attach);
    ++n;
  }
  guest::store_u32(base, deform_draw_entry(n) + kEntryPart, static_cast<uint32_t>(kEndOfEntries));
  submit_entries(ctx, base);
}

// Expands a DeformMatrixList (72-byte records: part, bone, matrix; part -1
// ends it, and its record is copied as the terminator), with the arguments of
// sub_82490510 but no posture code. At most 47 entries are filled; entry 47
// then receives part -1.
PPC_FUNC_IMPL(__imp__sub_82490740) {
  if (r32(ctx.r5) == 0 || r32(ctx.r6) == 0) return;
  uint32_t record = r32(ctx.r6);
  for (uint32_t n = 0;; ++n, record += kMatrixRecordBytes) {
    const int32_t part = word(base, record);
    guest::copy_guest(base, deform_draw_entry(n) + kEntryMatrix, record + 8, kMatrixBytes);
    write_entry_fields(base, n, part, word(base, record + 4), 0);
    if (part == kEndOfEntries) break;
    if (n + 1 == kDeformDrawFilled) {
      guest::store_u32(base, deform_draw_entry(kDeformDrawFilled) + kEntryPart,
                       static_cast<uint32_t>(kEndOfEntries));
      break;
    }
  }
  submit_entries(ctx, base);
}
