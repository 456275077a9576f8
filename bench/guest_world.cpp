/*
 * Sets up the guest machine that the benchmarks run translated routines on, and plants the data
 * those routines read. Constructing a world resets the process-wide memory and kernel heaps,
 * installs the function table and commits a stack, so a newer world wipes the contents of an older
 * one. The helpers write constants, function pointers or a small model into that memory and so
 * come after construction. A failed set-up step prints a message and ends the process.
 */
#include "guest_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "function_table.h"
#include "orun/image_info.h"
#include "orun/kernel/kernel_state.h"
#include "orun/memory.h"
#include "orun/runtime.h"
#include "title_image.h"

namespace velra::bench {

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "velra_bench: %s\n", what);
  std::exit(1);
}

}  // namespace

GuestWorld::GuestWorld() {
  orun::Memory& memory = orun::GlobalMemory();
  if (!memory.initialized()) fail("guest memory could not be reserved");
  memory.Reset();
  // The image is new, so the kernel's allocations of earlier worlds are gone:
  // a benchmark that allocates gets the same addresses whatever ran before it.
  orun::GlobalKernelState().virtual_heap().Reset();
  orun::GlobalKernelState().physical_heap().Reset();
  base = memory.base();
  orun::PPCImageInfo image{};
  image.code_base = title::kCodeBase;
  image.code_size = title::kCodeSize;
  image.image_base = title::kImageBase;
  image.image_size = title::kImageSize;
  image.function_table = kGuestFunctionTable;
  if (orun::InstallFunctionTable(memory, image) != orun::kStatusSuccess) {
    fail("the function table could not be installed");
  }
  if (!memory.Commit(kStackTop - kStackSize, kStackSize)) fail("no guest stack");
  // The stack grows down from here; the 0x100 bytes above leave committed room for what a callee
  // stores in its caller's frame.
  ctx.r1 = kStackTop - 0x100;
}

// Fills two tables of twelve Taylor coefficients, each derived from the one before: -1/6, 1/120
// and so on for sine, -1/2, 1/24 for cosine. The running values stay in double, so rounding to
// float does not build up.
void put_sine_cosine_constants(uint8_t* base) {
  double sine = 1.0, cosine = 1.0;
  guest::store_f32(base, 0x820502A0, 1.0f);
  guest::store_f32(base, 0x820502D0, 1.0f);
  for (int n = 1; n < 12; ++n) {
    sine /= -(2.0 * n) * (2.0 * n + 1);
    cosine /= -(2.0 * n - 1) * (2.0 * n);
    guest::store_f32(base, 0x820502A0 + 4 * n, static_cast<float>(sine));
    guest::store_f32(base, 0x820502D0 + 4 * n, static_cast<float>(cosine));
  }
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x823EB950, static_cast<float>(1 / (2 * std::numbers::pi)));
  guest::store_f32(base, 0x821E0854, static_cast<float>(2 * std::numbers::pi));
}

// Only the given range is restored between the two runs, so the callback must set the registers
// itself each time. A body that changes nothing in the range yields false, because equal results
// would then prove nothing.
bool HookMatchesBody(GuestWorld& w, uint32_t at, uint32_t bytes,
                     void (*call)(GuestWorld&, PPCFunc*), PPCFunc* hook, PPCFunc* body) {
  const auto range = [&] {
    const uint8_t* p = w.host(at);
    return std::vector<uint8_t>(p, p + bytes);
  };
  const std::vector<uint8_t> start = range();
  call(w, body);
  const std::vector<uint8_t> by_body = range();
  std::memcpy(w.host(at), start.data(), bytes);
  call(w, hook);
  return by_body != start && range() == by_body;
}

void GuestWorld::put_function(uint32_t guest_address, PPCFunc* fn) {
  PPCFunc** slot = guest::indirect_slot(base, guest_address);
  if (!slot) fail("function address outside the code range");
  std::memcpy(slot, &fn, sizeof(fn));
}

// Uses guest memory from block - 0x20 up to block + 0xAA8, which the caller must keep free. It
// writes no vertex buffer entries; those are left to the caller.
void put_single_part_model(uint8_t* base, uint32_t slot, uint32_t block, uint32_t first_slot,
                           uint32_t element_slot, uint32_t vertices, uint32_t stride) {
  const uint32_t holder = block - 0x20;
  guest::store_u32(base, 0x839478A0 + 4 * slot, holder);
  guest::store_u32(base, holder, holder + 8);
  guest::store_u32(base, holder + 8, block);
  const uint32_t directory = block + 0x800, parts = block + 0x900, part = block + 0xA00;
  const uint32_t list = part + 0x40, element = list + 0x40, geometry = element + 0x20;
  guest::store_u32(base, block + 20, directory - block);
  guest::store_u32(base, directory + 32, first_slot);
  guest::store_u32(base, block + 36, parts - block);
  guest::store_u32(base, parts + 32, 1);
  guest::store_u32(base, parts + 44, parts + 0x40);
  guest::store_u32(base, parts + 0x40, part);
  guest::store_u32(base, part + 40, list);
  guest::store_u32(base, list + 20, 1);
  guest::store_u32(base, list + 32, list + 0x38);
  guest::store_u32(base, list + 0x38, element);
  guest::store_u32(base, element, geometry);
  guest::store_u32(base, element + 20, vertices);
  guest::store_u32(base, geometry, element_slot);
  guest::store_u32(base, geometry + 4, stride);
}

}  // namespace velra::bench
