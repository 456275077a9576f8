// Scene draw objects and the draw commands they put into the frame's render
// queue: the 40-byte draw record every animated scene object embeds, the
// chain of draw commands handed to the model draw, the command kinds built
// here, and the model records (model object, shared model data, part
// directories) through which a draw object finds its part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_evaluators {

using guest::be;

// The draw record of a scene object (embedded in its class or held in arrays
// with a stride of 40 bytes).
struct SceneDrawObject {
  be<uint32_t> methods;       // +0 method table
  be<uint32_t> word4;         // +4
  be<uint16_t> draw_flags;    // +8 2: immediate draw; 0x01, 0x08, 0x10, 0x20 pick the queue routine
  be<uint16_t> word10;        // +10
  be<uint32_t> queue_key;     // +12 key handed to the render queue
  be<uint32_t> camera;        // +16 the object's camera record, 0 until first use
  be<uint32_t> part_index;    // +20 index into the model's two part directories
  be<uint32_t> factor_slot;   // +24 255: none, else the row of the slot value record
  be<uint32_t> option_bits;   // +28 bit 1: no view test; bit 0: element value of the draws
  be<uint32_t> element_word;  // +32 copied from word +52 of the part's first element
  be<uint32_t> view_mask;     // +36 bit n: visible in view mode n
};
static_assert(offsetof(SceneDrawObject, draw_flags) == 8);
static_assert(offsetof(SceneDrawObject, queue_key) == 12);
static_assert(offsetof(SceneDrawObject, camera) == 16);
static_assert(offsetof(SceneDrawObject, part_index) == 20);
static_assert(offsetof(SceneDrawObject, factor_slot) == 24);
static_assert(offsetof(SceneDrawObject, option_bits) == 28);
static_assert(offsetof(SceneDrawObject, element_word) == 32);
static_assert(offsetof(SceneDrawObject, view_mask) == 36);
static_assert(sizeof(SceneDrawObject) == 40);

// Method-table slots of a draw object.
constexpr uint32_t kDrawObjectModelSlot = 4 / 4;     // r3 = address of the word holding the model
constexpr uint32_t kDrawObjectPrepareSlot = 24 / 4;  // called first by the model draw
constexpr uint32_t kDrawObjectMatrixSlot = 32 / 4;   // matrix by value, record number at +100

constexpr uint32_t kNoFactorSlot = 255;
constexpr uint32_t kOptionNoViewTest = 2;
constexpr uint16_t kImmediateDraw = 2;

// A chain of draw commands: first and last (first 0: empty); commands link
// through their word +4.
struct DrawChain {
  be<uint32_t> first;
  be<uint32_t> last;
};
static_assert(sizeof(DrawChain) == 8);

// The head every draw command starts with.
struct DrawCommand {
  be<uint32_t> methods;  // +0 fixed method table of the command's class
  be<uint32_t> next;     // +4 0 at the end of the chain
};
static_assert(sizeof(DrawCommand) == 8);

// Method-table slots of a draw command.
constexpr uint32_t kCommandReadySlot = 8 / 4;    // non-zero: run the chain
constexpr uint32_t kCommandMatrixSlot = 28 / 4;  // r3 = address of the chain's matrix
constexpr uint32_t kCommandRunSlot = 32 / 4;

struct PartDrawCommand {
  DrawCommand head;         // methods 0x822A78C4
  be<uint32_t> part;        // +8 the part's draw record, or 0
  be<uint32_t> world;       // +12 the part's world matrix
  be<uint32_t> view_entry;  // +16 entry number of the view-state record
};
static_assert(sizeof(PartDrawCommand) == 20);

struct MatrixDrawCommand {
  DrawCommand head;         // methods 0x822A7930
  be<uint32_t> part;        // +8 the part's draw record, or 0
  be<uint32_t> word12;      // +12 0
  be<uint32_t> view_entry;  // +16
  uint8_t pad20[12];        // +20 not written
  be<float> matrix[16];     // +32 the caller's matrix
};
static_assert(offsetof(MatrixDrawCommand, matrix) == 32);
static_assert(sizeof(MatrixDrawCommand) == 96);

struct FactorCommand {
  DrawCommand head;  // methods 0x822A78E8 or 0x823BFCCC
  be<float> factor;  // +8
};
static_assert(sizeof(FactorCommand) == 12);

struct CallbackCommand {
  DrawCommand head;       // methods 0x823BFCA8
  be<uint32_t> callback;  // +8 guest function run by the command
  be<uint32_t> matrix;    // +12 the matrix of the chain's first command
};
static_assert(sizeof(CallbackCommand) == 16);

// A head-only command (methods 0x823BECC8).
using PlainCommand = DrawCommand;

constexpr uint32_t kPartDrawMethods = 0x822A78C4;
constexpr uint32_t kMatrixDrawMethods = 0x822A7930;
constexpr uint32_t kFactorMethods = 0x822A78E8;
constexpr uint32_t kFactorAltMethods = 0x823BFCCC;
constexpr uint32_t kCallbackMethods = 0x823BFCA8;
constexpr uint32_t kPlainMethods = 0x823BECC8;

// The camera record made active last.
constexpr guest::Global<be<uint32_t>> ActiveCameraWord{0x839850A0};
// Frame-wide draw options: bit 1 no slot factor; bit 2 and bit 3 add a
// callback command; bit 5 the alternative factor command.
constexpr guest::Global<be<uint32_t>> DrawOptionBits{0x8398509C};
constexpr uint32_t kOptionNoSlotFactor = 0x2;
constexpr uint32_t kOptionCallbackA = 0x4;
constexpr uint32_t kOptionCallbackB = 0x8;
constexpr uint32_t kOptionAltFactor = 0x20;

// The engine model object a draw object's method +4 leads to.
struct ModelObject {
  be<uint32_t> data;  // +0 ModelData
  uint8_t pad4[12];
  be<float> root[16];  // +16 root matrix
  be<uint32_t> parts;  // +80 array of per-part vectors of matrix records
};
static_assert(offsetof(ModelObject, root) == 16);
static_assert(offsetof(ModelObject, parts) == 80);

// The model's shared description: offsets (from its start) of its two part
// directories.
struct ModelData {
  uint8_t pad0[36];
  be<uint32_t> draw_directory;  // +36 first directory: the parts' draw records
  uint8_t pad40[12];
  be<uint32_t> shape_directory;  // +52 second directory: the parts' shape records
};
static_assert(offsetof(ModelData, draw_directory) == 36);
static_assert(offsetof(ModelData, shape_directory) == 52);

struct PartDirectory {
  uint8_t pad0[32];
  be<uint32_t> count;  // +32
  uint8_t pad36[8];
  be<uint32_t> entries;  // +44 array of entry pointers
};
static_assert(offsetof(PartDirectory, count) == 32);
static_assert(offsetof(PartDirectory, entries) == 44);

constexpr uint32_t kDrawDirectory = offsetof(ModelData, draw_directory);
constexpr uint32_t kShapeDirectory = offsetof(ModelData, shape_directory);

// Fields of a part's records: a draw record's element count (+20) and element
// array (+32); a shape record's element count (+20) and bounding data (+96);
// an element's stream kind selector (+48), copied word (+52) and value (+56).
constexpr uint32_t kPartElementCount = 20;
constexpr uint32_t kPartElements = 32;
constexpr uint32_t kShapeBounds = 96;
constexpr uint32_t kElementStreamKind = 48;
constexpr uint32_t kElementCopiedWord = 52;
constexpr uint32_t kElementValue = 56;

// The ModelObject of a draw object, through its method +4.
uint32_t draw_object_model(PPCContext& ctx, uint8_t* base, uint32_t object);
// Entry [part index] of the model's directory at `directory` (kDrawDirectory
// or kShapeDirectory), 0 when the part index is not below the directory's
// count. Calls the object's method +4 afresh.
uint32_t part_record(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t directory);
// Element i of a part's draw record, 0 when there is no record or i is not
// below its element count.
uint32_t part_element(const uint8_t* base, uint32_t draw_record, uint32_t i);
// Stores value at `field` of every element of the object's part: as many
// passes as the shape record has elements, the elements taken from the draw
// record (looked up again in every pass); an element the draw record does not
// have is skipped.
void store_in_part_elements(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t field,
                            uint32_t value);

// Appends `command` at the end of the chain.
void append_command(uint8_t* base, uint32_t chain, uint32_t command);

}  // namespace velra::game::animation_evaluators
