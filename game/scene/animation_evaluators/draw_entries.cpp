// The draw-command entries of scene objects: the door through which every
// animated object reaches the frame's render queue. An object is drawn as a
// chain of small draw commands in the frame's scratch memory (or on the guest
// stack when it is drawn at once); the entries test the object's view mask,
// make its camera the active one, build the commands, put a factor command
// and callback commands in front of them, test the part against the view and
// hand the chain to the render-queue routine its draw flags select.
#include "scene/animation_evaluators/draw_objects.h"
#include <utility>

#include "velra_pch.h"

namespace velra::game::animation_evaluators {

using guest::load_u32;
using guest::r32;

uint32_t draw_object_model(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kDrawObjectModelSlot);
  return load_u32(base, r32(ctx.r3));
}

uint32_t part_record(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t directory) {
  const uint32_t model = draw_object_model(ctx, base, object);
  const uint32_t data = load_u32(base, model);
  const auto& dir = guest::at<PartDirectory>(base, data + load_u32(base, data + directory));
  const uint32_t part = guest::at<SceneDrawObject>(base, object).part_index;
  return part < dir.count ? load_u32(base, dir.entries + 4 * part) : 0;
}

uint32_t part_element(const uint8_t* base, uint32_t draw_record, uint32_t i) {
  if (draw_record == 0 || i >= load_u32(base, draw_record + kPartElementCount)) return 0;
  return load_u32(base, load_u32(base, draw_record + kPartElements) + 4 * i);
}

void store_in_part_elements(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t field,
                            uint32_t value) {
  const uint32_t shape = part_record(ctx, base, object, kShapeDirectory);
  const int32_t n =
      shape == 0 ? 0 : static_cast<int32_t>(load_u32(base, shape + kPartElementCount));
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t draw = part_record(ctx, base, object, kDrawDirectory);
    const uint32_t element = part_element(base, draw, static_cast<uint32_t>(i));
    if (element != 0) guest::store_u32(base, element + field, value);
  }
}

void append_command(uint8_t* base, uint32_t chain, uint32_t command) {
  auto& c = guest::at<DrawChain>(base, chain);
  if (c.first == 0) {
    c.first = command;
  } else {
    guest::at<DrawCommand>(base, c.last).next = command;
  }
  c.last = command;
}

}  // namespace velra::game::animation_evaluators

namespace {

using namespace velra::game::animation_evaluators;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr guest::Global<be<uint32_t>> kViewModeWord{0x82E2DDD8};
constexpr uint32_t kSceneViewRecord = 0x83C21AF0;
constexpr uint32_t kViewStateRecord = 0x83DC7510;
constexpr uint32_t kViewRecord = 0x839BC2F0;
constexpr guest::Global<be<uint32_t>> kSlotValueRecord{0x839850A4};
constexpr uint32_t kDrawnFactorFloor = 0x823E9434;  // a factor not above it is not drawn
constexpr uint32_t kUnitFactor = 0x82063DE0;        // below it a factor command is added
constexpr uint32_t kCallbackA = 0x825492D8;
constexpr uint32_t kCallbackB = 0x8254C040;

// Slot value record: float rows of 44 per slot, then functions for the slots
// past the rows.
constexpr uint32_t kSlotRows = 0x90;
constexpr uint32_t kSlotFunctions = 0x98;
constexpr uint32_t kSlotRowCount = 0x9C;
constexpr uint32_t kSlotFunctionCount = 0xA4;
constexpr uint32_t kSlotRowOffset = 0xB0;
constexpr uint32_t kFloatsPerSlotRow = 44;

constexpr uint16_t kFactorDrawFlags = 0x20;

SceneDrawObject& draw_object(uint8_t* base, uint32_t object) {
  return guest::at<SceneDrawObject>(base, object);
}

// Visible when the view mode lacks bit 5 and the mask has bit (mode AND 31).
bool in_view_mode(uint8_t* base, uint32_t object) {
  const uint32_t mode = kViewModeWord(base);
  return (mode & 0x20) == 0 && ((draw_object(base, object).view_mask >> (mode & 31)) & 1) != 0;
}

// The object's camera (the location preset on first use) made the active one
// unless it is already.
void activate_camera(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (draw_object(base, object).camera == 0) {
    ctx.r3 = kSceneViewRecord;
    sub_82546BA0(ctx, base);
    draw_object(base, object).camera = r32(ctx.r3);
  }
  const uint32_t camera = draw_object(base, object).camera;
  if (ActiveCameraWord(base) != camera) {
    ctx.r3 = camera;
    ctx.r4 = 0;
    sub_82545A68(ctx, base);
    ActiveCameraWord(base) = draw_object(base, object).camera;
  }
}

// The first command stays first; later ones follow it, newest first.
void insert_after_first(uint8_t* base, uint32_t chain, uint32_t command) {
  auto& c = guest::at<DrawChain>(base, chain);
  if (c.first == 0) {
    c.first = command;
    c.last = command;
    return;
  }
  auto& first = guest::at<DrawCommand>(base, c.first);
  if (first.next == 0) {
    c.last = command;
    first.next = command;
  } else {
    guest::at<DrawCommand>(base, command).next = first.next;
    first.next = command;
  }
}

// Puts command in front of the chain read at `chain` as a new chain record at
// `stack_chain`; returns that record's address.
uint32_t put_in_front(uint8_t* base, uint32_t chain, uint32_t stack_chain, uint32_t command) {
  const auto old = guest::at<DrawChain>(base, chain);
  guest::at<DrawCommand>(base, command).next = old.first;
  auto& c = guest::at<DrawChain>(base, stack_chain);
  c.first = command;
  c.last = old.last;
  return stack_chain;
}

uint32_t scratch(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  return r32(ctx.r3);
}

uint32_t view_entry(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kViewStateRecord;
  sub_82745E08(ctx, base);
  return r32(ctx.r3);
}

// Fills a PartDrawCommand at `command`: view-state entry, world matrix of the
// part, draw record.
void build_part_command(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t command) {
  const uint32_t entry = view_entry(ctx, base);
  ctx.r3 = draw_object_model(ctx, base, object);
  ctx.r4 = draw_object(base, object).part_index;
  ctx.r5 = 0;
  sub_82757F20(ctx, base);
  const uint32_t world = r32(ctx.r3);
  const uint32_t part = part_record(ctx, base, object, kDrawDirectory);
  auto& c = guest::at<PartDrawCommand>(base, command);
  c.head.methods = kPartDrawMethods;
  c.head.next = 0;
  c.part = part;
  c.world = world;
  c.view_entry = entry;
}

void build_factor_command(uint8_t* base, uint32_t command, uint32_t methods, float factor) {
  auto& c = guest::at<FactorCommand>(base, command);
  c.head.methods = methods;
  c.head.next = 0;
  c.factor = factor;
}

// The factor of the object's slot in the slot value record, when it has one.
bool slot_factor(PPCContext& ctx, uint8_t* base, uint32_t object, double& factor) {
  const uint32_t record = kSlotValueRecord(base);
  const uint32_t slot = draw_object(base, object).factor_slot;
  if ((DrawOptionBits(base) & kOptionNoSlotFactor) != 0 || record == 0 || slot >= kNoFactorSlot) {
    return false;
  }
  const uint32_t rows = load_u32(base, record + kSlotRowCount);
  if (slot < rows) {
    const uint32_t row = kFloatsPerSlotRow * slot + load_u32(base, record + kSlotRowOffset);
    factor = load_f32(base, load_u32(base, record + kSlotRows) + 4 * row + 12);
    return true;
  }
  const uint32_t functions = load_u32(base, record + kSlotFunctions);
  if (functions == 0 || slot - rows >= load_u32(base, record + kSlotFunctionCount)) return false;
  const uint32_t function = load_u32(base, functions + 4 * (slot - rows));
  if (function == 0) return false;
  ctx.r3 = record;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, function);
  factor = ctx.f1;
  return true;
}

// The matrix a command applies (its method +28).
uint32_t command_matrix(PPCContext& ctx, uint8_t* base, uint32_t command) {
  guest::call_virtual(ctx, base, command, kCommandMatrixSlot);
  return r32(ctx.r3);
}

// The model draw: mask test, slot factor (with_prepare_and_factor), view
// test, callback commands and hand-off by the draw flags. r3 = 1 handed on,
// 0 not drawn; flags and key saved by the slot factor are restored.
void model_draw(PPCContext& ctx, uint8_t* base, bool with_prepare_and_factor) {
  const uint32_t object = r32(ctx.r3);
  uint32_t chain = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t stack_chain = frame.local(0x50);
  const uint32_t matrix_copy = frame.local(0x60);

  if (with_prepare_and_factor) guest::call_virtual(ctx, base, object, kDrawObjectPrepareSlot);
  if (!in_view_mode(base, object)) {
    ctx.r3 = 0;
    return;
  }

  bool saved = false;
  uint16_t saved_flags = 0;
  uint32_t saved_key = 0;
  double factor = 0;
  if (with_prepare_and_factor && slot_factor(ctx, base, object, factor)) {
    if (!(factor > static_cast<double>(load_f32(base, kDrawnFactorFloor)))) {
      ctx.r3 = 0;
      return;
    }
    if (factor < static_cast<double>(load_f32(base, kUnitFactor))) {
      auto& o = draw_object(base, object);
      saved = true;
      saved_flags = o.draw_flags;
      saved_key = o.queue_key;
      o.draw_flags = kFactorDrawFlags;
      o.queue_key = 0;
      const uint32_t command = scratch(ctx, base, sizeof(FactorCommand));
      const uint32_t methods =
          (DrawOptionBits(base) & kOptionAltFactor) != 0 ? kFactorAltMethods : kFactorMethods;
      build_factor_command(base, command, methods, static_cast<float>(factor));
      chain = put_in_front(base, chain, stack_chain, command);
    }
  }

  uint32_t result = 1;
  bool view_passed = true;
  if ((draw_object(base, object).option_bits & kOptionNoViewTest) == 0) {
    guest::copy_guest(base, matrix_copy, command_matrix(ctx, base, load_u32(base, chain)), 64);
    ctx.r3 = part_record(ctx, base, object, kShapeDirectory) + kShapeBounds;
    ctx.r4 = kViewRecord;
    ctx.r5 = matrix_copy;
    sub_82741A80(ctx, base);
    view_passed = r32(ctx.r3) != 0;
    if (!view_passed) result = 0;
  }

  if (view_passed) {
    const uint32_t head = load_u32(base, chain);  // asked for the matrix of every callback
    for (const auto& [bit, callback] :
         {std::pair{kOptionCallbackA, kCallbackA}, std::pair{kOptionCallbackB, kCallbackB}}) {
      if ((DrawOptionBits(base) & bit) == 0) continue;
      const uint32_t command = scratch(ctx, base, sizeof(CallbackCommand));
      auto& c = guest::at<CallbackCommand>(base, command);
      c.head.methods = kCallbackMethods;
      c.head.next = 0;
      c.callback = callback;
      guest::at<CallbackCommand>(base, command).matrix = command_matrix(ctx, base, head);
      chain = put_in_front(base, chain, stack_chain, command);
    }

    const uint16_t flags = draw_object(base, object).draw_flags;
    if ((flags & 0x38) == 0 && (flags & 1) == 0) {
      ctx.r3 = chain;
      sub_8248EB08(ctx, base);
    } else if ((flags & 0x38) == 0) {
      const uint32_t shape = part_record(ctx, base, object, kShapeDirectory);
      ctx.r3 = chain;
      ctx.r4 = shape;
      ctx.r5 = flags;
      ctx.r6 = 0;
      sub_8275AF58(ctx, base);
    } else {
      ctx.r3 = chain;
      ctx.r4 = (flags & 0x08) != 0 ? 0 : (flags & 0x10) == 0 ? 2 : 1;
      ctx.r5 = draw_object(base, object).queue_key;
      ctx.r6 = static_cast<uint16_t>(flags | 1);
      ctx.r7 = 0;
      sub_8275BC68(ctx, base);
    }
    result = 1;
  }

  if (saved) {
    auto& o = draw_object(base, object);
    o.draw_flags = saved_flags;
    o.queue_key = saved_key;
  }
  ctx.r3 = result;
}

}  // namespace

// Model draw of the object r3 with the chain r4: the object's method +24,
// the view-mask test, the factor of its slot (a factor not above the floor
// draws nothing; one below the unit factor queues the object in bucket 2,
// key 0, behind a factor command, its own flags and key restored
// afterwards), the view test of its part (unless option bit 1), the callback
// commands of the frame's draw options, then the hand-off its draw flags
// select: run at once, the part submission or the render queue. r3 = 1
// handed on, 0 not drawn. The caller's chain record is not written.
PPC_FUNC_IMPL(__imp__sub_825B3F78) { model_draw(ctx, base, true); }

// The model draw without the prepare call and without the slot factor: the
// form the instance draws use for objects drawn at once.
PPC_FUNC_IMPL(__imp__sub_825B46C8) { model_draw(ctx, base, false); }

// Draws the object r3 with the factor f1: 0 when its view mask excludes the
// current view mode, else the model draw's result. An object drawn at once
// without a factor slot (flags 2, slot 255) keeps its commands on the guest
// stack; any other queues a part draw command from scratch memory. A factor
// below the unit factor adds a factor command at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_825B4458) {
  const uint32_t object = r32(ctx.r3);
  const double factor = ctx.f1;
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t chain = frame.local(0x50);
  guest::at<DrawChain>(base, chain) = DrawChain{0, 0};
  if (!in_view_mode(base, object)) {
    ctx.r3 = 0;
    return;
  }
  const bool adds_factor = factor < static_cast<double>(load_f32(base, kUnitFactor));
  const auto& o = draw_object(base, object);
  if (o.draw_flags == kImmediateDraw && o.factor_slot == kNoFactorSlot) {
    activate_camera(ctx, base, object);
    const uint32_t part = frame.local(0x60);
    build_part_command(ctx, base, object, part);
    insert_after_first(base, chain, part);
    if (adds_factor) {
      const uint32_t command = frame.local(0x78);
      build_factor_command(base, command, kFactorMethods, static_cast<float>(factor));
      append_command(base, chain, command);
    }
  } else {
    ctx.r3 = object;
    ctx.r4 = chain;
    sub_825B49E8(ctx, base);
    if (adds_factor) {
      const uint32_t command = scratch(ctx, base, sizeof(FactorCommand));
      build_factor_command(base, command, kFactorMethods, static_cast<float>(factor));
      append_command(base, chain, command);
    }
  }
  ctx.r3 = object;
  ctx.r4 = chain;
  sub_825B3F78(ctx, base);
}

// Adds a part draw command for the object r3 to the chain r4 (after its
// first command), its camera made active first.
PPC_FUNC_IMPL(__imp__sub_825B49E8) {
  const uint32_t object = r32(ctx.r3), chain = r32(ctx.r4);
  activate_camera(ctx, base, object);
  const uint32_t command = scratch(ctx, base, sizeof(PartDrawCommand));
  build_part_command(ctx, base, object, command);
  insert_after_first(base, chain, command);
}

// Adds a matrix draw command for the object r3 to the chain r4 (after its
// first command) with a copy of the 64-byte matrix at r5.
PPC_FUNC_IMPL(__imp__sub_825B4B50) {
  const uint32_t object = r32(ctx.r3), chain = r32(ctx.r4), matrix = r32(ctx.r5);
  activate_camera(ctx, base, object);
  const uint32_t command = scratch(ctx, base, sizeof(MatrixDrawCommand));
  const uint32_t entry = view_entry(ctx, base);
  const uint32_t part = part_record(ctx, base, object, kDrawDirectory);
  auto& c = guest::at<MatrixDrawCommand>(base, command);
  c.head.methods = kMatrixDrawMethods;
  c.head.next = 0;
  c.part = part;
  c.word12 = 0;
  c.view_entry = entry;
  ctx.r3 = command + offsetof(MatrixDrawCommand, matrix);
  ctx.r4 = matrix;
  ctx.r5 = 64;
  sub_829EFE60(ctx, base);
  insert_after_first(base, chain, command);
}

// Stores r4 (a camera record address, or 0 or 1) at +56 of every element
// record of the object r3's part.
PPC_FUNC_IMPL(__imp__sub_825B4D90) {
  store_in_part_elements(ctx, base, r32(ctx.r3), kElementValue, r32(ctx.r4));
}
