// Rotate-and-draw routines: a draw object gets a freshly built transform and
// is drawn at once. Three of them rotate an object of the shared draw-object
// table, two place the object their record names by three angles and a
// position.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/animation_evaluators/object_draws.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

void give_object_transform(PPCContext& ctx, uint8_t* base, uint32_t object, const engine::Mat4& m) {
  engine::pass_matrix(ctx, base, m, 1);
  guest::store_u32(base, guest::r32(ctx.r1) + 100, 0);
  guest::call_virtual(ctx, base, object, kDrawObjectMatrixSlot);
}

void draw_object_at_once(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& o = guest::at<SceneDrawObject>(base, object);
  o.draw_flags = kImmediateDraw;
  o.queue_key = 0;
  ctx.r3 = object;
  ctx.f1 = image_float(base, kUnit);
  ctx.r5 = 0;
  sub_825B4458(ctx, base);
}

void append_plain_command(PPCContext& ctx, uint8_t* base, uint32_t chain) {
  ctx.r3 = sizeof(PlainCommand);
  sub_8275A6E0(ctx, base);
  const uint32_t command = guest::r32(ctx.r3);
  guest::at<PlainCommand>(base, command) = PlainCommand{kPlainMethods, 0};
  append_command(base, chain, command);
}

}  // namespace velra::game::animation_evaluators

namespace {

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;
using guest::load_u32;
using guest::r32;

// The shared draw-object table: the word holding the address of its 40-byte
// records.
constexpr uint32_t kDrawObjectTable = 0x839850C8;

// Record of the table routines: two tables of draw-object numbers, the index
// into them and the angle about Y.
constexpr uint32_t kFirstNumbers = 16;
constexpr uint32_t kSecondNumbers = 20;
constexpr uint32_t kNumberIndex = 24;
constexpr uint32_t kAngle = 28;

// Record of the placed routines: position, angles and the object they name.
constexpr uint32_t kPosition = 16;
constexpr uint32_t kAngles = 32;
constexpr uint32_t kObjects = 80;
constexpr uint32_t kObjectIndex = 84;

constexpr uint32_t kFrameSize = 0x160;
constexpr uint32_t kBuilt = 0x70;   // a builder's 64-byte result
constexpr uint32_t kCopy = 0xB0;    // the kept copy of the world matrix
constexpr uint32_t kChain = 0xF0;   // DrawChain
constexpr uint32_t kSpare = 0x100;  // a second builder result

// Entry [word +24] of the number table at `numbers`, as a table object.
uint32_t table_object(uint8_t* base, uint32_t record, uint32_t numbers) {
  const uint32_t j =
      load_u32(base, load_u32(base, record + numbers) + 4 * load_u32(base, record + kNumberIndex));
  return load_u32(base, kDrawObjectTable) + sizeof(SceneDrawObject) * j;
}

// Gives a table object the transform m and draws it.
void draw_table_object(PPCContext& ctx, uint8_t* base, uint32_t object, const engine::Mat4& m) {
  auto& o = guest::at<SceneDrawObject>(base, object);
  o.draw_flags = kImmediateDraw;
  o.queue_key = 0;
  give_object_transform(ctx, base, object, m);
  ctx.r3 = object;
  ctx.f1 = image_float(base, kUnit);
  sub_825B4458(ctx, base);
}

void rotate_y_draw(PPCContext& ctx, uint8_t* base, uint32_t numbers) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const engine::Mat4 m = built_rotation(ctx, base, sub_82417A58, frame.local(kBuilt),
                                        guest::load_f32(base, record + kAngle));
  draw_table_object(ctx, base, table_object(base, record, numbers), m);
}

// R of the angles at +32 (the Euler builder) then the translation to the
// position at +16.
engine::Mat4 placed_matrix(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t scratch) {
  ctx.r3 = scratch;
  ctx.v[1] = guest::load_v128(base, record + kAngles);
  sub_82440050(ctx, base);
  const engine::Mat4 r = engine::load_mat4(base, scratch);
  return engine::multiply(r, translation(guest::load_f32(base, record + kPosition),
                                         guest::load_f32(base, record + kPosition + 4),
                                         guest::load_f32(base, record + kPosition + 8)));
}

uint32_t named_object(uint8_t* base, uint32_t record) {
  return load_u32(base, record + kObjects) +
         sizeof(SceneDrawObject) * load_u32(base, record + kObjectIndex);
}

void set_element_values(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t value) {
  ctx.r3 = object;
  ctx.r4 = value;
  sub_825B4D90(ctx, base);
}

// Option bits exactly 2 (no view test) and element values 0 for the draw.
void open_view_test(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::at<SceneDrawObject>(base, object).option_bits = kOptionNoViewTest;
  set_element_values(ctx, base, object, 0);
}

// Bit 1 cleared again, the element values set to the bits' bit 0.
void close_view_test(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& o = guest::at<SceneDrawObject>(base, object);
  o.option_bits = o.option_bits & ~kOptionNoViewTest;
  set_element_values(ctx, base, object, o.option_bits & 1u);
}

}  // namespace

// Rotates the table object of entry [word +24] of the number table at +16
// about Y by the angle at +28 and draws it at once. r3 = record.
PPC_FUNC_IMPL(__imp__sub_825AD3B8) { rotate_y_draw(ctx, base, kFirstNumbers); }

// The same with the number table at +20.
PPC_FUNC_IMPL(__imp__sub_825AD488) { rotate_y_draw(ctx, base, kSecondNumbers); }

// Rotates the table object of entry [word +24] of the number table at +20 by
// Rx(v1.0) x Ry(v1.1) x Rz(v1.2) and draws it at once. r3 = record.
PPC_FUNC_IMPL(__imp__sub_825AD558) {
  const uint32_t record = r32(ctx.r3);
  const guest::v128 angles = ctx.v[1];
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t scratch = frame.local(kBuilt);
  const uint32_t object = table_object(base, record, kSecondNumbers);
  const engine::Mat4 x =
      built_rotation(ctx, base, sub_82417988, scratch, guest::v128_element(angles, 0));
  const engine::Mat4 y =
      built_rotation(ctx, base, sub_82417A58, scratch, guest::v128_element(angles, 1));
  const engine::Mat4 z =
      built_rotation(ctx, base, sub_82417B28, scratch, guest::v128_element(angles, 2));
  draw_table_object(ctx, base, object, engine::multiply(engine::multiply(x, y), z));
}

// Places the object the record names (array +80, index +84) by the angles at
// +32 and the position at +16 and draws it at once with the draw flags r4,
// its view test off meanwhile. r3 = record.
PPC_FUNC_IMPL(__imp__sub_825B1ED8) {
  const uint32_t record = r32(ctx.r3);
  const uint16_t flags = static_cast<uint16_t>(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  const engine::Mat4 w = placed_matrix(ctx, base, record, frame.local(kBuilt));
  const uint32_t object = named_object(base, record);
  give_object_transform(ctx, base, object, w);
  open_view_test(ctx, base, object);
  auto& o = guest::at<SceneDrawObject>(base, object);
  o.draw_flags = flags;
  o.queue_key = 0;
  ctx.r3 = object;
  ctx.f1 = image_float(base, kUnit);
  sub_825B4458(ctx, base);
  close_view_test(ctx, base, object);
}

// The same placement drawn as a chain of a head-only command and a matrix
// draw command, handed to the model draw; the object's draw flags end at 0.
// r3 = record.
PPC_FUNC_IMPL(__imp__sub_825B2110) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t copy = frame.local(kCopy), chain = frame.local(kChain);
  const engine::Mat4 w = placed_matrix(ctx, base, record, frame.local(kSpare));
  engine::store_mat4(base, copy, w);
  const uint32_t object = named_object(base, record);
  give_object_transform(ctx, base, object, w);

  guest::at<DrawChain>(base, chain) = DrawChain{0, 0};
  open_view_test(ctx, base, object);
  auto& o = guest::at<SceneDrawObject>(base, object);
  o.draw_flags = kImmediateDraw;
  o.queue_key = 0;
  append_plain_command(ctx, base, chain);
  ctx.r3 = object;
  ctx.r4 = chain;
  ctx.r5 = copy;
  sub_825B4B50(ctx, base);
  ctx.r3 = object;
  ctx.r4 = chain;
  sub_825B3F78(ctx, base);

  auto& after = guest::at<SceneDrawObject>(base, object);
  after.draw_flags = 0;
  after.queue_key = 0;
  close_view_test(ctx, base, object);
}
