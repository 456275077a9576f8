#include "guest_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "function_table.h"
#include "orun/image_info.h"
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
  ctx.r1 = kStackTop - 0x100;
}

void GuestWorld::put_function(uint32_t guest_address, PPCFunc* fn) {
  PPCFunc** slot = guest::indirect_slot(base, guest_address);
  if (!slot) fail("function address outside the code range");
  std::memcpy(slot, &fn, sizeof(fn));
}

}  // namespace velra::bench
