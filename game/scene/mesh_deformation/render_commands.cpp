// Short render commands of the deformed-mesh draw, installed as command
// callbacks through guest data: each takes r3 = the command bytes (code,
// then operands a, b and c) and answers r3 = 1 when the command is its own.
// They end command lists, draw one part of the current model, or store one
// matrix of the current matrix table into the current draw object.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/mesh_deformation/deformation_render.h"
#include "velra_pch.h"

namespace velra::game::deformation {

using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

// A DrawCommandList in a frame: head and tail words; every command's next
// entry is its word +4.
constexpr uint32_t kListHead = 0, kListTail = 4, kCommandNext = 4;

// Whether the current model fades: its fade value differs from the zero
// weight (or either is not a number).
bool model_fades(const uint8_t* base) {
  const float fade = guest::load_f32(base, kFadeValue);
  const float none = guest::load_f32(base, kZeroWeight);
  return !(fade == none);
}

}  // namespace

uint32_t section_part(const uint8_t* base, uint32_t model_data, uint32_t section_offset,
                      uint32_t part) {
  const uint32_t section = model_data + load_u32(base, model_data + section_offset);
  if (part >= load_u32(base, section + kSectionPartCount)) return 0;
  return load_u32(base, load_u32(base, section + kSectionParts) + 4 * part);
}

void insert_after_head(uint8_t* base, uint32_t list, uint32_t entry) {
  const uint32_t head = load_u32(base, list + kListHead);
  if (head == 0) {
    store_u32(base, list + kListHead, entry);
    store_u32(base, list + kListTail, entry);
    return;
  }
  store_u32(base, entry + kCommandNext, load_u32(base, head + kCommandNext));
  store_u32(base, head + kCommandNext, entry);
  if (load_u32(base, list + kListTail) == head) store_u32(base, list + kListTail, entry);
}

void start_part_list(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t part,
                     uint32_t element) {
  ctx.r3 = sizeof(PartEntry);
  sub_8275A6E0(ctx, base);
  const uint32_t entry = r32(ctx.r3);
  if (entry != 0) {
    auto& e = guest::at<PartEntry>(base, entry);
    e.table = kPartEntryTable;
    e.next = 0;
    e.part = part;
    e.element = element;
    e.word = load_u32(base, kPartEntryWord);
  }
  store_u32(base, list + kListHead, entry);
  store_u32(base, list + kListTail, entry);
  if (!model_fades(base)) return;
  ctx.r3 = sizeof(FadeEntry);
  sub_8275A6E0(ctx, base);
  const uint32_t fade = r32(ctx.r3);
  if (fade == 0) return;
  auto& f = guest::at<FadeEntry>(base, fade);
  f.table = kFadeEntryTable;
  f.next = 0;
  f.fade = guest::load_f32(base, kFadeValue);
  insert_after_head(base, list, fade);
}

}  // namespace velra::game::deformation

namespace {

namespace dfm = velra::game::deformation;
namespace engine = velra::game::engine;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

// The element store's part index and node number, after the matrix passed by
// value in the caller's argument area.
constexpr uint32_t kPartIndexArg = 0x64, kNodeNumberArg = 0x6C;

constexpr uint8_t kCodeMatrixSlot = 0x90, kCodeMatrixPart = 0x91, kCodeMatrixSlotC = 0xD4;

struct Command {
  uint8_t code, a, b, c;
};
Command command_at(const uint8_t* base, uint32_t address) {
  return {load_u8(base, address), load_u8(base, address + 1), load_u8(base, address + 2),
          load_u8(base, address + 3)};
}

// An end-of-list command: the list state word back to 0.
void end_list(uint8_t* base) { guest::store_u32(base, dfm::kListStateWord, 0); }

// The immediate draw of part b of the current model with the given opacity.
void draw_part_now(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t opacity) {
  ctx.r3 = load_u32(base, dfm::kDrawObjectCell);
  ctx.r4 = part;
  ctx.r5 = 0;
  ctx.r6 = opacity;
  sub_82758628(ctx, base);
}

void matrix_slot(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t value) {
  ctx.r3 = index;
  ctx.r4 = value;
  sub_8248CA00(ctx, base);
}

void two_operands(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  fn(ctx, base);
}

// The list end of handlers 2 and 3: their code ends the list, code 0x90 is
// taken without any work.
void end_only(PPCContext& ctx, uint8_t* base, uint8_t end_code) {
  const uint8_t code = load_u8(base, r32(ctx.r3));
  if (code == end_code) end_list(base);
  ctx.r3 = code == end_code || code == kCodeMatrixSlot ? 1 : 0;
}

}  // namespace

// Command list of the deformed model, ended by code 1: code 0x90 draws part
// b (parts 16 and 17 of kind a at once, with the current fade; others
// through the part draw), code 0x91 draws part b with the matrix of kind a.
PPC_FUNC_IMPL(__imp__sub_8248D340) {
  const Command cmd = command_at(base, r32(ctx.r3));
  switch (cmd.code) {
    case 1: end_list(base); break;
    case kCodeMatrixSlot:
      if (cmd.a == 16 || cmd.a == 17) {
        const bool plain =
            guest::load_f32(base, dfm::kFadeValue) == guest::load_f32(base, dfm::kZeroWeight);
        draw_part_now(ctx, base, cmd.b, plain ? 255 : load_u32(base, dfm::kFadeDrawValue));
      } else {
        two_operands(ctx, base, sub_8248C888, cmd.a, cmd.b);
      }
      break;
    case kCodeMatrixPart: two_operands(ctx, base, sub_8248CA68, cmd.a, cmd.b); break;
    default: ctx.r3 = 0; return;
  }
  ctx.r3 = 1;
}

// Command list ended by code 2; code 0x90 is taken and draws nothing.
PPC_FUNC_IMPL(__imp__sub_8248D458) { end_only(ctx, base, 2); }

// Command list ended by code 3; code 0x90 is taken and draws nothing.
PPC_FUNC_IMPL(__imp__sub_8248D488) { end_only(ctx, base, 3); }

// Command list ended by code 4; code 0x90 draws part b at once, opaque.
PPC_FUNC_IMPL(__imp__sub_8248D4B8) {
  const Command cmd = command_at(base, r32(ctx.r3));
  if (cmd.code == 4) {
    end_list(base);
  } else if (cmd.code == kCodeMatrixSlot) {
    draw_part_now(ctx, base, cmd.b, 255);
  } else {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// Matrix slot commands: codes 1 to 4 end the list; 0x90 and 0x91 store
// matrix a of the table into slot b of the draw object, 0xD4 into slot c.
PPC_FUNC_IMPL(__imp__sub_8248CEC8) {
  const Command cmd = command_at(base, r32(ctx.r3));
  if (cmd.code >= 1 && cmd.code <= 4) {
    end_list(base);
  } else if (cmd.code == kCodeMatrixSlot || cmd.code == kCodeMatrixPart) {
    matrix_slot(ctx, base, cmd.a, cmd.b);
  } else if (cmd.code == kCodeMatrixSlotC) {
    matrix_slot(ctx, base, cmd.a, cmd.c);
  } else {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// Stores entry i (r3) of the current matrix table into element v (r4) of the
// current draw object.
PPC_FUNC_IMPL(__imp__sub_8248CA00) {
  const uint32_t index = r32(ctx.r3), value = r32(ctx.r4);
  const uint32_t entry = load_u32(base, dfm::kMatrixTableWord) + dfm::kMatrixSize * index;
  guest::Frame frame(ctx, base, 0x90);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, entry), 1);
  guest::store_u32(base, frame.local(kPartIndexArg), value);
  guest::store_u32(base, frame.local(kNodeNumberArg), 0);
  ctx.r3 = load_u32(base, dfm::kDrawObjectCell);
  sub_82758940(ctx, base);
}

// Byte offset of kind r3's matrix in the current matrix table (r3 = the
// entry's address).
PPC_FUNC_IMPL(__imp__sub_8248C0C8) {
  uint32_t offset;
  switch (r32(ctx.r3)) {
    case 1:
    case 8:
    case 14: offset = 0; break;
    case 3: offset = 448; break;
    case 4: offset = 512; break;
    case 5: offset = 256; break;
    case 7: offset = 384; break;
    case 9: offset = 832; break;
    case 10: offset = 896; break;
    case 11: offset = 640; break;
    case 13: offset = 768; break;
    default: offset = 128; break;
  }
  ctx.r3 = load_u32(base, dfm::kMatrixTableWord) + offset;
}

// Operand count of kind r3: 3 for kinds 4, 7, 10 and 13 (they carry a second
// matrix), 2 for every other.
PPC_FUNC_IMPL(__imp__sub_8248C218) {
  const uint32_t kind = r32(ctx.r3);
  ctx.r3 = kind == 4 || kind == 7 || kind == 10 || kind == 13 ? 3 : 2;
}

// Part draw: r3 = kind (not read), r4 = part number b. Queues part b of the
// current model with its part entry (and the fade entry when the model fades).
// A part number the model does not have queues nothing: its draw would be
// handed a part description of 0.
PPC_FUNC_IMPL(__imp__sub_8248C888) {
  const uint32_t part = r32(ctx.r4);
  const uint32_t object = load_u32(base, load_u32(base, dfm::kDrawObjectCell));
  const uint32_t data = load_u32(base, object);
  const uint32_t first = dfm::section_part(base, data, dfm::kFirstSectionOffset, part);
  const uint32_t second = dfm::section_part(base, data, dfm::kSecondSectionOffset, part);
  if (first == 0 || second == 0) return;
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = object;
  ctx.r4 = part;
  ctx.r5 = 0;
  sub_82757F20(ctx, base);
  const uint32_t element = r32(ctx.r3);
  const uint32_t list = frame.local(0x50);
  dfm::start_part_list(ctx, base, list, first, element);
  ctx.r3 = list;
  ctx.r4 = second;
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_8275AF58(ctx, base);
}
