// The guest world every benchmark runs in: the guest memory image with the
// bench binary's function table installed, a guest stack and one register
// context, set up the way the game's tests set up theirs.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::bench {

// The world's guest stack: 1 MiB below kStackTop.
constexpr uint32_t kStackTop = 0x70100000;
constexpr uint32_t kStackSize = 0x00100000;

// Guest buffers for the data the benchmarks work on, in the virtual window.
constexpr uint32_t kBufferA = 0x50000000;
constexpr uint32_t kBufferB = 0x51000000;

class GuestWorld {
 public:
  // Resets guest memory to zero and installs the function table; ends the
  // program with a message when the guest world cannot be made.
  GuestWorld();

  // Puts a host function into the indirect-call slot of a guest code address.
  void put_function(uint32_t guest_address, PPCFunc* fn);
  uint8_t* host(uint32_t guest_address) { return guest::host_ptr(base, guest_address); }

  uint8_t* base;
  PPCContext ctx{};
};

// Whether a hook leaves guest bytes [at, at + bytes) as its bare body does:
// `call` runs the body once and, from the same starting bytes, the hook once;
// false too when the body changed nothing there (the check would say nothing).
// The range is left as the hook's call left it.
bool HookMatchesBody(GuestWorld& w, uint32_t at, uint32_t bytes,
                     void (*call)(GuestWorld&, PPCFunc*), PPCFunc* hook, PPCFunc* body);

// The image constants the scene code's scalar sine and cosine series reads:
// the Taylor coefficients of the sine (r .. r^23) and cosine (1 .. r^22), the
// power vector's unit, the turn count's reciprocal period and the period.
void put_sine_cosine_constants(uint8_t* base);

// A loaded model in asset slot `slot` whose data lies at `block` (its holder
// words just below it): one part of one element of `vertices` vertices of
// `stride` bytes, the buffer directory's first vertex buffer slot
// `first_slot` and the element's relative slot `element_slot`. The vertex
// buffers themselves are left to the caller.
void put_single_part_model(uint8_t* base, uint32_t slot, uint32_t block, uint32_t first_slot,
                           uint32_t element_slot, uint32_t vertices, uint32_t stride);

}  // namespace velra::bench
