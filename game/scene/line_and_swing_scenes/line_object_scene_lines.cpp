// The two line objects of the line-object scene: strands of 141 points from
// a fixed start point to a point carried by the scene's animated model. The
// preparation binds them once at the scene's load; the layout lays both out
// again as straight lines of evenly spaced points, pinned at both ends,
// discarding the motion they gathered since.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/model_slots.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;
namespace sb = velra::game::soft_body;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kLineCount = 2;
constexpr uint32_t kPointCount = 141;
constexpr uint32_t kPointSize = 112;
constexpr uint32_t kLastPoint = kPointCount - 1;

// A line object (LineStripObject, 112 bytes): +48 its parameter record
// {+0 f32 scale, +20 u32 point capacity}, +52 its point array.
constexpr uint32_t kLineParameters = 48;
constexpr uint32_t kLinePoints = 52;
constexpr uint32_t kParameterCapacity = 20;
// Methods of a line object, by word of its class table.
constexpr uint32_t kLineReset = 1;   // v1, v2 = two vectors
constexpr uint32_t kLineUpdate = 3;  // after the layout
constexpr uint32_t kLineRest = 15;

// A point: +0 position, +16 its copy, +32 and +48 two vectors the layout
// clears, +80 rest position, +96 pin flag.
constexpr uint32_t kPointCopy = 16;
constexpr uint32_t kPointMotion = 32;
constexpr uint32_t kPointForce = 48;
constexpr uint32_t kPointRest = 80;
constexpr uint32_t kPointPinned = 96;

// The layout's own point arrays, one line after the other.
constexpr uint32_t kLayoutPoints = 0x83C921D0;
constexpr uint32_t kStartPoints = 0x83C9B650;     // + 16 x line
constexpr uint32_t kModelEndPoints = 0x83C9B7F0;  // + 16 x line, in the model's space
constexpr uint32_t kModelMatrix = lo::kAnimatedModel + 224;
constexpr uint32_t kModelUpdate = 0x825A57F8;

constexpr uint32_t kRestFloat = 0x823E9434;
constexpr uint32_t kPreparedScale = 0x821CE4BC;
constexpr uint32_t kLayoutScale = 0x823EC5A0;
constexpr uint32_t kSpacing = 0x823EC610;

constexpr uint32_t kCoordinateTables[] = {0x834BF6E0, 0x834BFFB0};
constexpr uint32_t kGrabWords[] = {0x834C0880, 0x834C0884, 0x834C0888};
constexpr uint32_t kGrabVectors = 0x834C0960;  // four vectors
constexpr uint32_t kGrabRecords[][2] = {{0x834BF630, 0x82B77F80}, {0x834C09A0, 0x82B77F70}};

constexpr uint32_t kLineCodes[] = {7, 8};
constexpr uint32_t kChainBind = 0x825B1990;
constexpr uint32_t kSceneLineMethod = 1;  // slot +4 of the scene, r4 = the bind's result

uint32_t line_object(uint32_t line) { return lo::kPointSets + lo::kPointSetSize * line; }
uint32_t layout_point(uint32_t line, uint32_t i) {
  return kLayoutPoints + kPointCount * kPointSize * line + kPointSize * i;
}

// The motion prop set-up of the animated model from item 6, placed by the
// scene's parameter block and its option words of 0.
constexpr ls::ModelObjectRow kAnimatedModelSetup[] = {{.object = lo::kAnimatedModel,
                                                       .initialiser = ls::kModelFromProp,
                                                       .source = 6,
                                                       .r5 = 1,
                                                       .matrix = 0x83C9AB80,
                                                       .words = {0, 0, 0, 0}}};

// The line's points can take a pin at point `i`: its point array and its
// parameter record exist and the record's capacity reaches past i.
bool can_pin(const uint8_t* base, uint32_t line, uint32_t i) {
  const uint32_t object = line_object(line);
  const uint32_t parameters = load_u32(base, object + kLineParameters);
  return load_u32(base, object + kLinePoints) != 0 && parameters != 0 &&
         load_u32(base, parameters + kParameterCapacity) > i;
}

// Point i of the line's own array pinned, at rest at `at` and without
// motion; the start point (i = 0) is also placed there.
void pin(uint8_t* base, uint32_t line, uint32_t i, const engine::Vec4& at) {
  const uint32_t point = load_u32(base, line_object(line) + kLinePoints) + kPointSize * i;
  store_u32(base, point + kPointPinned, 1);
  engine::store_vec4(base, point + kPointRest, at);
  if (i == 0) engine::store_vec4(base, point, at);
  engine::store_vec4(base, point + kPointMotion, sb::splat(0.0f));
}

// Both lines' scales; a line without its parameter record has none.
void set_scales(uint8_t* base, uint32_t scale_float) {
  const float scale = load_f32(base, scale_float);
  for (uint32_t line = 0; line < kLineCount; ++line) {
    const uint32_t parameters = load_u32(base, line_object(line) + kLineParameters);
    if (parameters != 0) store_f32(base, parameters, scale);
  }
}

// One line laid out from its pinned start point S to its model point E:
// 141 points S + u t_i on the unit direction u at spacing |E - S| x the
// spacing float, the last one pinned, then the line updates.
void lay_out_line(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t frame_word) {
  const float c = load_f32(base, kRestFloat);
  const engine::Vec4 s = engine::load_vec4(base, layout_point(line, 0));
  store_u32(base, frame_word, line_object(line));
  ctx.r3 = lo::kAnimatedModel;
  guest::call_indirect(ctx, base, kModelUpdate);

  const engine::Mat4 m = engine::load_mat4(base, kModelMatrix);
  const uint32_t end = kModelEndPoints + 16 * line;
  const engine::Vec4 e = engine::transform_point(
      engine::row(m, 0), engine::row(m, 1), engine::row(m, 2), engine::row(m, 3),
      load_f32(base, end), load_f32(base, end + 4), load_f32(base, end + 8));
  engine::Vec4 d = sb::sub(e, s);
  d[3] = 0.0f;
  const engine::Vec4 u = sb::normalized(d);
  const float step = load_f32(base, kSpacing) * sb::length3(d);

  for (uint32_t i = 0; i < kPointCount; ++i) {
    const float t = static_cast<float>(i) * step;
    engine::Vec4 p;
    for (int l = 0; l < 3; ++l) p[l] = guest::flush_denormal(guest::fma(u[l], t, s[l]));
    p[3] = c;
    const uint32_t point = layout_point(line, i);
    engine::store_vec4(base, point, p);
    engine::store_vec4(base, point + kPointCopy, p);
    engine::store_vec4(base, point + kPointMotion, sb::splat(0.0f));
    engine::store_vec4(base, point + kPointForce, sb::splat(0.0f));
  }
  if (can_pin(base, line, kLastPoint))
    pin(base, line, kLastPoint, engine::load_vec4(base, layout_point(line, kLastPoint)));
  ctx.r3 = line_object(line);
  guest::call_virtual(ctx, base, line_object(line), kLineUpdate);
}

}  // namespace

// One-time preparation of the two lines (r3 = the scene): the animated model
// set up from item 6, both lines' scales and the two coordinate tables
// (t_i, c, c, c), then each line bound to its chain (codes 7 and 8) and the
// bind's result handed to the scene's method 1.
PPC_FUNC_IMPL(__imp__sub_826241F0) {
  const uint32_t scene = guest::r32(ctx.r3);
  ls::model_objects(ctx, base, kAnimatedModelSetup);
  set_scales(base, kPreparedScale);
  const float k = load_f32(base, kPreparedScale), c = load_f32(base, kRestFloat);
  for (uint32_t i = 0; i < kPointCount; ++i) {
    const engine::Vec4 v{static_cast<float>(i) * k, c, c, c};
    for (const uint32_t table : kCoordinateTables) engine::store_vec4(base, table + 16 * i, v);
  }
  for (uint32_t line = 0; line < kLineCount; ++line) {
    ctx.r3 = line_object(line);
    ctx.r4 = kLineCodes[line];
    ctx.r5 = load_u32(base, scene + 4);
    ctx.r6 = load_u32(base, scene + 16);
    ctx.r7 = load_u32(base, scene + 36);
    guest::call_indirect(ctx, base, kChainBind);
    ctx.r4 = ctx.r3;
    ctx.r3 = scene;
    guest::call_virtual(ctx, base, scene, kSceneLineMethod);
  }
}

// Layout of both lines (no argument read): the grab state cleared, each line
// reset and put at rest, every point's rest position at its position and
// unpinned, point 0 pinned at the line's start point, the grab records
// re-armed, then each line laid out straight to its model point.
PPC_FUNC_IMPL(__imp__sub_826243A0) {
  guest::Frame frame(ctx, base, 0xA0);
  for (const uint32_t word : kGrabWords) store_u32(base, word, 0);
  for (uint32_t line = 0; line < kLineCount; ++line) {
    ctx.r3 = line_object(line);
    engine::set_vreg(ctx, 1, sb::splat(0.0f));
    engine::set_vreg(ctx, 2, sb::splat(0.0f));
    guest::call_virtual(ctx, base, line_object(line), kLineReset);
    ctx.r3 = line_object(line);
    guest::call_virtual(ctx, base, line_object(line), kLineRest);
  }
  set_scales(base, kLayoutScale);
  for (uint32_t line = 0; line < kLineCount; ++line) {
    // A line without its point array has nothing to put at rest.
    const uint32_t points = load_u32(base, line_object(line) + kLinePoints);
    if (points == 0) continue;
    for (uint32_t i = 0; i < kLastPoint; ++i) {
      const uint32_t point = points + kPointSize * i;
      guest::copy_guest(base, point + kPointRest, point, 16);
      store_u32(base, point + kPointPinned, 0);
    }
  }
  for (uint32_t line = 0; line < kLineCount; ++line) {
    if (can_pin(base, line, 0))
      pin(base, line, 0, engine::load_vec4(base, kStartPoints + 16 * line));
  }
  for (uint32_t v = 0; v < 4; ++v) engine::store_vec4(base, kGrabVectors + 16 * v, sb::splat(0.0f));
  for (const auto& [record, source] : kGrabRecords) {
    store_u32(base, record + 8, load_u32(base, source));
    store_u32(base, record + 12, load_u32(base, source + 4));
  }
  for (uint32_t line = 0; line < kLineCount; ++line) lay_out_line(ctx, base, line, frame.local(88));
}
