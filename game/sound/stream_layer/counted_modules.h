// The counted start-ups and shut-downs of the library's modules. Every module
// keeps a start count: only the start that finds it at 0 sets the module up
// and only the stop that brings it back to 0 tears it down; counts are not
// clamped, so more stops than starts drive a count negative and a later start
// then sets nothing up. Each routine is a row of module_counters.csv (or of
// its subsystem's own data file) run by one engine, whose steps come in this
// order:
//
//   start: the mark word; a use and the entry of the file-system lock; the
//          count (+1); at the edge: the call, the cleared word, the pool, the
//          reset, the section (with its failure text or one probe of it);
//          the file-system lock left; the answer.
//   stop:  the file-system lock entered; the count (-1); at the edge: the
//          call, the cleared word, the pool, the reset, the section probed and
//          disposed of; the file-system lock left and its use given back.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::stream_layer {

enum class CountStep : uint8_t { start, stop };

// What a routine leaves in r3: nothing, 1, or 0 with -1 when its section
// could not be made.
enum class CountAnswer : uint8_t { none, one, status };

// Sets a module's fixed tables back (the reset cell of a row).
using ModuleReset = void (*)(uint8_t* base);

struct CountedModuleRow {
  CountStep step = CountStep::start;
  uint32_t count = 0;           // s32 count word
  int32_t atomic = 0;           // 1: one atomic read-modify-write of the count
  uint32_t mark = 0;            // word set to mark_text by every call; 0 = none
  uint32_t mark_text = 0;       //
  int32_t shared_lock = 0;      // 1: the count changes inside the file-system lock
  PPCFunc* call = nullptr;      // run first at the edge
  uint32_t cleared = 0;         // word cleared at the edge; 0 = none
  uint32_t pool = 0;            // bytes cleared at the edge; 0 = none
  uint32_t pool_size = 0;       //
  ModuleReset reset = nullptr;  // tables set back at the edge
  uint32_t section_memory = 0;  // 32 bytes the module's section is made in
  uint32_t section = 0;         // word holding the section's address; 0 = none
  uint32_t create_failed = 0;   // text when the section cannot be made
  uint32_t probe_enter = 0;     // texts of one entry and exit of the new or
  uint32_t probe_leave = 0;     // departing section (0 = no probe)
  CountAnswer answer = CountAnswer::none;
};

void counted_module(PPCContext& ctx, uint8_t* base, const CountedModuleRow& row);

// The file layer's tables as its first start and last stop leave them.
void reset_file_layer(uint8_t* base);

}  // namespace velra::game::stream_layer
