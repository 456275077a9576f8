// MotionProp, the base of the moving props and actors of the second group of
// location scenes, and the accessor engine that its small methods and those
// of InstanceBatch and the swarm records are rows of.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// MotionProp record (112 bytes; derived classes continue at +112).
constexpr uint32_t kMotionPropTable = 0x823C0568;
constexpr uint32_t kMotionRunA = 16;
constexpr uint32_t kMotionRunB = 20;
constexpr uint32_t kMotionState = 24;
constexpr uint32_t kMotionPosition = 32;
constexpr uint32_t kMotionVector = 48;
constexpr uint32_t kMotionOrientation = 64;  // quaternion (x, y, z, w)
constexpr uint32_t kMotionDuration = 80;
constexpr uint32_t kMotionRemaining = 84;
constexpr uint32_t kMotionStartSlot = 16;  // the derived class's start work

// What one accessor does with the word or float at r3 + `offset`, plus
// 4 x r4 for an indexed row.
enum class AccessorKind {
  kLoadWord,    // r3 = the word
  kStoreWord,   // the word = r4; with `second`, the word at r3 + second = r5
  kClear,       // the word = 0; with `second`, the word at r3 + second too
  kLoadFloat,   // f1 = the float
  kStoreFloat,  // the float = f1, rounded to single precision
  kAddress,     // r3 = r3 + offset
  kCopyOut,     // 16 bytes from r4 + offset (r4 = the object) to r3
};

struct AccessorRow {
  AccessorKind kind;
  uint32_t offset;
  bool indexed = false;
  uint32_t second = 0;  // 0: none
  // A named step of the class after the access, r3 = the object and the
  // other registers as the routine received them.
  void (*then)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
};

void accessor(PPCContext& ctx, uint8_t* base, const AccessorRow& row);

}  // namespace velra::game::location_scenes
