// The library's critical sections: thin wrappers over the platform's that
// place a section in memory the caller hands over and refuse a null section
// with a diagnostic instead of faulting, and the entry and exit of the shared
// file-system lock, which guards the buffer-object pools and the file layer's
// tables (its use count, which makes and removes its section, is a row of
// module_counters.csv). The library's global lock is built on the same
// wrappers.
#include "platform/kernel/kernel_exports.h"
#include "sound/stream_layer/module_records.h"
#include "sound/streaming/library_records.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;
using velra::game::streaming::report_text;

constexpr uint64_t kFailed = 0xFFFFFFFFFFFFFFFFull;

}  // namespace

// Make a section: r3 = memory, r4 = its size in bytes. The memory address
// raised to a multiple of 4, whose 28 bytes are cleared and initialised as a
// platform section; 0 after a text for null memory or fewer than 32 bytes
// (the section and up to 3 bytes lost to the alignment). Every call first
// marks the creator word 0x82E7D7E8.
PPC_FUNC_IMPL(__imp__sub_829B5ED8) {
  const uint32_t memory = r32(ctx.r3);
  const uint32_t size = r32(ctx.r4);
  guest::store_u32(base, kSectionCreator, kTextSectionCreator);
  if (memory == 0) {
    report_text(ctx, base, kTextSectionNullMemory);
    ctx.r3 = 0;
    return;
  }
  if (size < kSectionMemorySize) {
    report_text(ctx, base, kTextSectionShortMemory);
    ctx.r3 = 0;
    return;
  }
  const uint32_t section = (memory + 3) & ~3u;
  guest::fill_guest(base, section, 0, kSectionSize);
  ctx.r3 = section;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = section;
}

// Dispose of the section r3: its 28 bytes become zero (the memory stays the
// caller's). A null section is reported.
PPC_FUNC_IMPL(__imp__sub_829B5FB8) {
  const uint32_t section = r32(ctx.r3);
  if (section == 0) {
    report_text(ctx, base, kTextSectionDisposeNull);
    return;
  }
  guest::fill_guest(base, section, 0, kSectionSize);
}

// Enter the section r3 (recursive for its owner): 0, or -1 after a text for a
// null section, which never reaches the platform.
PPC_FUNC_IMPL(__imp__sub_829B6048) {
  if (r32(ctx.r3) == 0) {
    report_text(ctx, base, kTextSectionEnterNull);
    ctx.r3 = kFailed;
    return;
  }
  RtlEnterCriticalSection(ctx, base);
  ctx.r3 = 0;
}

// Leave the section r3: 0, or -1 after a text for a null section.
PPC_FUNC_IMPL(__imp__sub_829B60E0) {
  if (r32(ctx.r3) == 0) {
    report_text(ctx, base, kTextSectionLeaveNull);
    ctx.r3 = kFailed;
    return;
  }
  RtlLeaveCriticalSection(ctx, base);
  ctx.r3 = 0;
}

// Enter the file-system lock. Without the section the wrapper's text is
// followed by this lock's own, and the caller goes on unguarded.
PPC_FUNC_IMPL(__imp__sub_829B5338) {
  ctx.r3 = guest::load_u32(base, kFileSystemLock);
  sub_829B6048(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) report_text(ctx, base, kTextFileSystemEnter);
}

// Leave the file-system lock; the mirror of the enter.
PPC_FUNC_IMPL(__imp__sub_829B5378) {
  ctx.r3 = guest::load_u32(base, kFileSystemLock);
  sub_829B60E0(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) report_text(ctx, base, kTextFileSystemLeave);
}

// Fixed answers of the section module that nothing calls: 1.
PPC_FUNC_IMPL(__imp__sub_829B5FA0) { ctx.r3 = 1; }
PPC_FUNC_IMPL(__imp__sub_829B6034) { ctx.r3 = 1; }
PPC_FUNC_IMPL(__imp__sub_829B60CC) { ctx.r3 = 1; }
// Empty routines of the file-system lock module that nothing calls.
PPC_FUNC_IMPL(__imp__sub_829B53F8) {}
PPC_FUNC_IMPL(__imp__sub_829B5440) {}
