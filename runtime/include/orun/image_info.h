// The contract between the translated game and the runtime: where the console
// executable's code and image lie, and the table of every translated function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_context.h"

namespace orun {

class KernelState;

// One translated function: its guest address and its host function.
struct GuestFunctionEntry {
  uint64_t guest_address;
  PPCFunc* host_function;
};
static_assert(sizeof(GuestFunctionEntry) == 16);

struct PPCImageInfo {
  uint32_t code_base;
  uint32_t code_size;
  uint32_t image_base;
  uint32_t image_size;
  const GuestFunctionEntry* function_table;  // ended by an all-zero entry
  bool init_crt_heap;
  void (*post_setup_hook)(KernelState*);
  void* reserved;
};

}  // namespace orun
