// The check every operation of the library's buffer objects (file-reader
// rings, memory data sources, region lists) makes before it touches its
// object, and the two-part notice it posts when the check fails.
//
// Each checked operation is a row of a data file (file_reader_operations.csv
// in the streaming folder, data_source_operations.csv here) run by one
// engine: with the file-system lock held when the row says so, a null object
// posts its first text joined to "no object", an object whose in-use field is
// 0 its second text joined to "not in use", and a ring whose buffer size is 0
// (where the row checks it) its third text joined to "no buffer"; the
// operation then ends (answering 0 where it answers at all). Otherwise the
// row's body runs with the caller's r3 to r6.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::stream_layer {

// Width of the in-use field at +4 of an object.
enum class InUseField : uint8_t { word, byte };

// The operation's own work: r3 = the object (checked), r4 to r6 as the caller
// passed them; leaves its result in r3.
using GuardedBody = void (*)(PPCContext& ctx, uint8_t* base);

struct GuardedOperationRow {
  uint32_t null_text = 0;       // first half of the notice for r3 = 0
  uint32_t idle_text = 0;       // first half for an object not in use
  uint32_t no_buffer_text = 0;  // first half for buffer size (+32) 0; 0 = not checked
  InUseField in_use = InUseField::word;
  int32_t locked = 0;   // 1: the whole operation runs inside the file-system lock
  int32_t answers = 0;  // 1: a refused call answers r3 = 0
  GuardedBody body = nullptr;
};

void guarded_operation(PPCContext& ctx, uint8_t* base, const GuardedOperationRow& row);

// Runs routine (a locked entry's unlocked body) inside the file-system lock
// with the caller's r3 to r6, and leaves its r3.
void under_file_system_lock(PPCContext& ctx, uint8_t* base, PPCFunc* routine);

// Posts the notice made of first followed by second (the two-text notice).
void post_two_text_notice(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second);

// Calls a buffer object's notify routine or error callback (0 = none) with
// r3 = user and r4 = -3: the object was handed a kind it does not know or a
// region that does not fit.
void report_bad_request(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t user);

// Clears the caller's region r5 to {0, 0}.
void clear_region(uint8_t* base, uint32_t region);

}  // namespace velra::game::stream_layer
