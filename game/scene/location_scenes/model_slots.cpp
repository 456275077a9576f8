// The animated model slots over their rows.
#include "scene/location_scenes/model_slots.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kPropRecordSize = 40;
constexpr uint32_t kMatrixFrame = 0xA0;

engine::Mat4 matrix_at(const uint8_t* base, uint32_t address) {
  engine::Mat4 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // Address 0 means no matrix, so the identity stands; otherwise element [2][1], for example, is
  // read from address + 36.
  if (address == 0) return m;
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t c = 0; c < 4; ++c) m.m[r][c] = guest::load_f32(base, address + 16 * r + 4 * c);
  }
  return m;
}

}  // namespace

void model_objects(PPCContext& ctx, uint8_t* base, std::span<const ModelObjectRow> rows) {
  // Kept before the loop, because each row overwrites r3 with its own model record.
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kMatrixFrame);
  for (const ModelObjectRow& row : rows) {
    engine::pass_matrix_in_slots(ctx, base, frame.sp(), matrix_at(base, row.matrix), 3);
    for (uint32_t w = 0; w < row.words.size(); ++w) {
      engine::set_word_after_matrix(base, frame.sp(), 3, 11 + w, row.words[w]);
    }
    // A nonzero source_word is an address: the number stored there replaces the row's source, read
    // just before that row's call.
    const uint32_t source =
        row.source_word != 0 ? guest::load_u32(base, row.source_word) : row.source;
    ctx.r3 = row.object;
    // Only kModelFromProp turns the number into an address in the scene object's prop array: prop
    // 3 lies 120 bytes in. Any other initialiser gets the number itself.
    ctx.r4 = row.initialiser == kModelFromProp
                 ? guest::load_u32(base, object + 4) + kPropRecordSize * source
                 : source;
    ctx.r5 = row.r5;
    guest::call_indirect(ctx, base, row.initialiser);
  }
}

}  // namespace velra::game::location_scenes
