// Records of the model part draw: the frame matrix pool that keeps the world
// matrices of queued draws alive until the render queue runs, and the command
// nodes a queued draw hands to the render queue builder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// Frame matrix pool: 256 world matrices per frame; the counter stays at 255
// once the pool is full, so further draws share the last slot.
constexpr uint32_t kFrameMatrixPool = 0x83AB4320;
constexpr uint32_t kFrameMatrixCounter = 0x8398402C;
constexpr uint32_t kFrameMatrixSlots = 256;

// Class tables of the command nodes (in the game image).
constexpr uint32_t kDrawCommandTable = 0x822A78C4;
constexpr uint32_t kFadeCommandTable = 0x822A78E8;
constexpr uint32_t kStateCommandTable = 0x822A790C;

struct DrawCommand {  // 20 bytes
  be<uint32_t> table;
  be<uint32_t> next;
  be<uint32_t> mesh;          // MeshRecord, 0 when outside the directory
  be<uint32_t> matrix;        // frame matrix pool slot
  be<uint32_t> render_state;  // render-state number of the draw
};
static_assert(sizeof(DrawCommand) == 20);

struct FadeCommand {  // 12 bytes
  be<uint32_t> table;
  be<uint32_t> next;
  be<float> fade;
};
static_assert(sizeof(FadeCommand) == 12);

struct StateCommand {  // 24 bytes: {17, 1, 0, 1}
  be<uint32_t> table;
  be<uint32_t> next;
  be<uint32_t> words[4];
};
static_assert(sizeof(StateCommand) == 24);

// Draw word bits (low three bits of the word).
constexpr uint32_t kDrawEffect = 0x1;
constexpr uint32_t kDrawDirect = 0x2;
constexpr uint32_t kDrawFlags = 0x7;

}  // namespace velra::game::model_slots
