// The lobby's menu tree: a chain of nodes hanging from the root at
// 0x82E2A4E0, each able to open one child on top of itself. Every node class
// begins with this head. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

constexpr uint32_t kMenuTreeRoot = 0x82E2A4E0;

struct MenuTreeNode {
  be<uint32_t> routines;  // +0 guest address of the node's routine table
  uint8_t activate;       // +4 non-zero: activation at the next update
  uint8_t pad5[7];
  be<int32_t> command;  // +12 pending command, -1 when none
  be<uint32_t> child;   // +16 child node, 0 when none
};
static_assert(offsetof(MenuTreeNode, activate) == 4);
static_assert(offsetof(MenuTreeNode, command) == 12);
static_assert(offsetof(MenuTreeNode, child) == 16);

// Routine table entries (byte offsets).
constexpr uint32_t kNodeUpdate = 0;  // f1 = time step, r5 = child's result; r3 = result
constexpr uint32_t kNodeDraw = 4;
constexpr uint32_t kNodeCommand = 8;  // r4 = the command
constexpr uint32_t kNodeActivate = 20;

}  // namespace velra::game::online
