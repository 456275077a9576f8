// The multi-mode scene's number display: a signed value printed as a row of
// digit models on one board row, the digit models' part parameters set to
// the pattern of the value's sign, under a camera preset whose first two
// vectors are overridden while the digits are drawn.
#include "scene/poolside_scenes/poolside_transforms.h"
#include "scene/water_slide_scenes/multi_mode_scene_draw.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_f32;
using guest::load_u32;
using velra::game::engine::Mat4;

constexpr uint32_t kWidths = 0x821E01B0;
constexpr uint32_t kPositionTables = 0x82B7CBB4;
constexpr uint32_t kRowRecords = 0x82B7C190;
constexpr uint32_t kRowRecordSize = 240;
constexpr uint32_t kDigitSubObjects = 0x821DEE14;
constexpr uint32_t kNumberFormat = 0x823C0BC4;
constexpr uint32_t kText = 0x83DC9664;
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kA = 0x82063DE0;
constexpr uint32_t kB = 0x823E9434;
constexpr uint32_t kMeshTable = 36;
constexpr uint32_t kPartCountTable = 52;
constexpr uint32_t kPositionSize = 32;
constexpr uint32_t kMatrixScratch = 0x70;
constexpr uint32_t kDigitsFrame = 0x70 + 64;

void activate_camera(PPCContext& ctx, uint8_t* base, uint32_t preset) {
  ctx.r3 = preset;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x82545A68);
}

void store_vector(uint8_t* base, uint32_t at, const float v[4]) {
  for (uint32_t c = 0; c < 4; ++c) guest::store_f32(base, at + 4 * c, v[c]);
}

// Every part parameter block (three vectors) of digit sub-object s's model
// set to the pattern; a mesh index outside a directory or a part without a
// block is left alone.
void write_pattern(PPCContext& ctx, uint8_t* base, uint32_t s, const float pattern[4]) {
  ctx.r3 = s;
  ctx.r4 = 1;
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, 0x825B4CA0);
  const uint32_t header = ls::sub_object_model_header(ctx, base, s);
  const uint32_t mesh = load_u32(base, s + 20);
  uint32_t record = 0, counts = 0;
  const bool has_record = ls::model_directory_entry(base, header, kMeshTable, mesh, record);
  if (!ls::model_directory_entry(base, header, kPartCountTable, mesh, counts)) return;
  const auto n = static_cast<int32_t>(load_u32(base, counts + 20));
  if (!has_record) return;
  for (int32_t j = 0; j < n; ++j) {
    if (static_cast<uint32_t>(j) >= load_u32(base, record + 20)) continue;
    const uint32_t part = load_u32(base, load_u32(base, record + 32) + 4 * j);
    const uint32_t offset = load_u32(base, part + 32);
    if (offset == 0) continue;
    for (uint32_t v = 0; v < 3; ++v) store_vector(base, part + offset + 16 * v, pattern);
  }
}

// E(record + 16) x T(record + 0): the record's rotation from its angle
// vector, then its offset.
Mat4 placement(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t record) {
  ctx.r3 = scratch;
  ctx.v[1] = guest::load_v128(base, record + 16);
  guest::call_indirect(ctx, base, 0x82440050);
  return velra::game::engine::multiply(
      velra::game::engine::load_mat4(base, scratch),
      ls::translation(load_f32(base, record), load_f32(base, record + 4),
                      load_f32(base, record + 8)));
}

void draw_number(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r3);
  const auto value = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t row = guest::r32(ctx.r5), style = guest::r32(ctx.r6);
  const float a = load_f32(base, kA), b = load_f32(base, kB);
  guest::Frame frame(ctx, base, kDigitsFrame);

  ctx.r3 = kSceneView;
  guest::call_indirect(ctx, base, 0x82546BA0);
  const uint32_t preset = guest::r32(ctx.r3);
  float kept[2][4];
  const float override_vector[4] = {a, a, a, b};
  for (uint32_t v = 0; v < 2; ++v) {
    for (uint32_t c = 0; c < 3; ++c) kept[v][c] = load_f32(base, preset + 16 * v + 4 * c);
    kept[v][3] = a;
    store_vector(base, preset + 16 * v, override_vector);
  }
  activate_camera(ctx, base, preset);

  const float positive[4] = {b, a, b, a}, negative[4] = {a, b, b, a};
  const float* pattern = value >= 0 ? positive : negative;
  // Two's-complement magnitude: no sign is ever printed.
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : uint32_t(value);
  const auto digit = [&](uint32_t d) {
    return ls::multi_mode_sub_object(base, scene, load_u32(base, kDigitSubObjects + 4 * d));
  };
  for (uint32_t d = 0; d < 10; ++d) write_pattern(ctx, base, digit(d), pattern);

  const uint32_t width = load_u32(base, kWidths + 4 * style);
  ctx.r3 = kText;
  ctx.r4 = kNumberFormat;
  ctx.r5 = width;
  ctx.r6 = magnitude;
  guest::call_indirect(ctx, base, 0x82525488);

  const uint32_t scratch = frame.sp() + kMatrixScratch;
  const uint32_t positions = load_u32(base, kPositionTables + 4 * style);
  const uint32_t row_record = kRowRecords + kRowRecordSize * row;
  for (uint32_t i = 0; i < width; ++i) {
    const uint8_t c = guest::load_u8(base, kText + i);
    if (c < '0' || c > '9') continue;
    const Mat4 character = placement(ctx, base, scratch, positions + kPositionSize * i);
    const Mat4 board_row = placement(ctx, base, scratch, row_record);
    const uint32_t s = digit(c - '0');
    ls::set_sub_object_matrix(ctx, base, s, velra::game::engine::multiply(character, board_row));
    ls::mark_sub_object_drawn(base, s);
    ls::draw_sub_object(ctx, base, s, a);
  }

  for (uint32_t v = 0; v < 2; ++v) store_vector(base, preset + 16 * v, kept[v]);
  activate_camera(ctx, base, preset);
}

}  // namespace

// ---- Number display: r3 = the scene, r4 = the value, r5 = the board row,
// r6 = the style.
PPC_FUNC_IMPL(__imp__sub_825FEC10) { draw_number(ctx, base); }
