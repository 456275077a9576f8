// Directory handle sets: a record that holds an open handle to every
// directory below a root path, down to a depth limit, so that later opens in
// that tree are fast; and the test whether a path lies inside any set. The
// sets form a list (head 0x82E7D674) under the directory-set lock (its
// address in 0x82E7D678). A set is built with the library's directory walker,
// sized beforehand by a dry walk that only counts.
#include <cctype>

#include "job_records.h"
#include "library_services.h"
#include "path_names.h"
#include "platform/kernel/library_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;

constexpr uint32_t kWalkRecordSize = 280;
constexpr uint32_t kWalkFolders = 2;

DirectoryHandleSet& handle_set(uint8_t* base, uint32_t set) {
  return guest::at<DirectoryHandleSet>(base, set);
}

void enter_sets(PPCContext& ctx, uint8_t* base) {
  enter_module_lock(ctx, base, kSetModuleLock, kTextSetLockEnter);
}
void leave_sets(PPCContext& ctx, uint8_t* base) {
  leave_module_lock(ctx, base, kSetModuleLock, kTextSetLockLeave);
}

// Makes a walk record in the stack memory at memory; its address, or 0.
uint32_t make_walker(PPCContext& ctx, uint8_t* base, uint32_t memory, uint32_t result_word) {
  guest::store_u32(base, result_word, 0);
  ctx.r3 = memory, ctx.r4 = kWalkRecordSize, ctx.r5 = result_word;
  sub_829B96C8(ctx, base);
  if (r32(ctx.r3) != 0) return 0;
  return guest::load_u32(base, result_word);
}

// Walks path to depth with the walker, calling callback(user, path) for
// every folder, and clears the walker.
void walk_folders(PPCContext& ctx, uint8_t* base, uint32_t walker, uint32_t callback, uint32_t user,
                  uint32_t path, int32_t depth) {
  ctx.r3 = walker, ctx.r4 = kWalkFolders;
  sub_829B9798(ctx, base);
  ctx.r3 = walker, ctx.r4 = callback, ctx.r5 = user;
  sub_829B97E0(ctx, base);
  ctx.r3 = walker, ctx.r4 = path, ctx.r5 = guest::sign_extend(depth), ctx.r6 = 0;
  sub_829B99D0(ctx, base);
  ctx.r3 = walker;
  sub_829B9768(ctx, base);
}

}  // namespace

// Per-directory callback of a set's walk (r3 = the set, r4 = the directory's
// path): opens the directory into the next free handle slot. -1 after a text
// when the set has no room for another handle (the walk ends); a directory
// that cannot be opened is reported and skipped. Else 0.
PPC_FUNC_IMPL(__imp__sub_829B4B68) {
  const uint32_t set = r32(ctx.r3), path = r32(ctx.r4);
  const int32_t slot = handle_set(base, set).free_slot;
  if (handle_set(base, set).capacity < slot + 4 || slot < static_cast<int32_t>(kSetHead)) {
    post_message(ctx, base, kTextSetFull);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = path, ctx.r4 = 1, ctx.r5 = 3, ctx.r6 = 0, ctx.r7 = 3, ctx.r8 = 0x02000000, ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  guest::store_u32(base, set + static_cast<uint32_t>(slot), handle);
  if (handle == kInvalidHandle) {
    post_message(ctx, base, kTextDirectoryOpen);
  } else {
    handle_set(base, set).free_slot = slot + 4;
    handle_set(base, set).handles = handle_set(base, set).handles + 1;
  }
  ctx.r3 = 0;
}

// Counting callback of the dry walk: adds 4 to the word r3; 0.
PPC_FUNC_IMPL(__imp__sub_829B4C18) {
  const uint32_t word = r32(ctx.r3);
  guest::store_u32(base, word, guest::load_u32(base, word) + 4);
  ctx.r3 = 0;
}

// Size of the memory a set over the root r3 to depth r4 needs, into the
// word r5, under the directory-set lock: 304 + 4 per directory + 4. 0, or -1
// after a text.
PPC_FUNC_IMPL(__imp__sub_829B4E60) {
  const uint32_t root = r32(ctx.r3), result = r32(ctx.r5);
  const auto depth = static_cast<int32_t>(r32(ctx.r4));
  enter_sets(ctx, base);
  int32_t answer = -1;
  if (result == 0) {
    post_message(ctx, base, kTextSizeResult);
  } else {
    guest::Frame frame(ctx, base, 0x2B0);
    const uint32_t count = frame.local(0x50), walker_word = frame.local(0x54);
    const uint32_t path = frame.local(0x60), walker_memory = frame.local(0x170);
    guest::store_u32(base, count, kSetHead);
    ctx.r3 = root, ctx.r4 = path;
    sub_829B5448(ctx, base);
    if (const uint32_t walker = make_walker(ctx, base, walker_memory, walker_word)) {
      walk_folders(ctx, base, walker, 0x829B4C18, count, path, depth);
      guest::store_u32(base, result, guest::load_u32(base, count) + 4);
      answer = 0;
    } else {
      post_message(ctx, base, kTextSizeWalker);
    }
  }
  leave_sets(ctx, base);
  ctx.r3 = guest::sign_extend(answer);
}

// Whether the path r4 lies inside the set r3, into the word r5: the path
// must begin with the set's root (any letter case) and hold no more
// backslashes after it than the depth limit allows (-1: any). 0; a missing
// argument is reported and nothing is matched.
PPC_FUNC_IMPL(__imp__sub_829B4C30) {
  const uint32_t set = r32(ctx.r3), path = r32(ctx.r4), result = r32(ctx.r5);
  ctx.r3 = 0;
  if (set == 0 || path == 0 || result == 0) {
    post_message(ctx, base, kTextMatchArgument);
    return;
  }
  const DirectoryHandleSet& s = handle_set(base, set);
  const int32_t length = s.root_length;
  const std::string text = guest::read_cstring(base, path, 4096);
  const std::string root(s.root, s.root + sizeof(s.root));
  uint32_t inside = 0;
  if (length >= 0 && static_cast<uint32_t>(length) < kPathField &&
      starts_with_nocase(text, root, static_cast<size_t>(length))) {
    if (s.depth == -1) {
      inside = 1;
    } else {
      int32_t separators = 0;
      for (size_t i = static_cast<size_t>(length) + 1; i < text.size(); ++i) {
        if (text[i] == '\\') ++separators;
      }
      inside = separators <= s.depth ? 1 : 0;
    }
  }
  guest::store_u32(base, result, inside);
}

// Whether the path r3 lies inside any set, into the word r4, under the
// directory-set lock: the sets are tested in list order up to the first
// match. 0, or -1 after a text for a missing argument.
PPC_FUNC_IMPL(__imp__sub_829B4F70) {
  const uint32_t path = r32(ctx.r3), result = r32(ctx.r4);
  enter_sets(ctx, base);
  int32_t answer = 0;
  if (path == 0 || result == 0) {
    post_message(ctx, base, kTextMatchAllArgument);
    answer = -1;
  } else {
    guest::store_u32(base, result, 0);
    for (uint32_t set = guest::load_u32(base, kSetListHead); set != 0;
         set = handle_set(base, set).next) {
      ctx.r3 = set, ctx.r4 = path, ctx.r5 = result;
      sub_829B4C30(ctx, base);
      if (guest::load_u32(base, result) == 1) break;
    }
  }
  leave_sets(ctx, base);
  ctx.r3 = guest::sign_extend(answer);
}

// Builds a set over the path r3 to depth r4 in the memory r5 of r6 bytes
// (0: a process-heap block sized by a dry walk), its address into the word
// r7, and puts it at the head of the list. 0, or -1 after a text with the
// word cleared. Caller memory must hold more than 307 bytes; a path whose
// full form does not fit the set's 260-byte field is refused.
PPC_FUNC_IMPL(__imp__sub_829B5038) {
  const uint32_t path = r32(ctx.r3), memory = r32(ctx.r5), out = r32(ctx.r7);
  const auto depth = static_cast<int32_t>(r32(ctx.r4));
  uint32_t size = r32(ctx.r6);
  auto fail = [&](uint32_t text) {
    post_message(ctx, base, text);
    ctx.r3 = guest::sign_extend(-1);
  };
  if (out == 0) {
    fail(kTextOpenResult);
    return;
  }
  guest::store_u32(base, out, 0);
  guest::Frame frame(ctx, base, 0x1B0);
  const uint32_t walker_word = frame.local(0x50), size_word = frame.local(0x54);
  const uint32_t walker_memory = frame.local(0x60);
  const uint32_t walker = make_walker(ctx, base, walker_memory, walker_word);
  if (walker == 0) {
    fail(kTextOpenWalker);
    return;
  }
  const auto full = resolve_name(base, path);
  if (!full) {
    fail(kTextRootShort);
    return;
  }
  uint32_t from_heap = 0;
  uint32_t block = memory;
  if (memory == 0) {
    ctx.r3 = path, ctx.r4 = guest::sign_extend(depth), ctx.r5 = size_word;
    sub_829B4E60(ctx, base);
    size = guest::load_u32(base, size_word);
    block = 0;
    if (r32(ctx.r3) == 0) {
      velra::platform::kernel::GetProcessHeap(ctx, base);
      ctx.r4 = 0, ctx.r5 = size;
      velra::platform::kernel::HeapAlloc(ctx, base);
      block = r32(ctx.r3);
    }
    if (block == 0) {
      fail(kTextOpenHeap);
      return;
    }
    from_heap = 1;
  } else if (size < kSetLeastMemory) {
    fail(kTextOpenMemory);
    return;
  }
  const uint32_t set = (block + 3) & ~3u;
  guest::fill_guest(base, set, 0, sizeof(DirectoryHandleSet));
  DirectoryHandleSet& s = handle_set(base, set);
  s.capacity = static_cast<int32_t>(block + size - set);
  s.block = block;
  s.from_heap = from_heap;
  std::string root = *full;
  if (!root.empty() && root.back() == '\\') root.pop_back();
  put_text(base, set + 32, root);
  s.root_length = static_cast<int32_t>(root.size());
  s.depth = depth;
  s.state = kSetBuilding;
  s.free_slot = static_cast<int32_t>(kSetHead);
  walk_folders(ctx, base, walker, 0x829B4B68, set, set + 32, depth);
  handle_set(base, set).state = kSetBuilt;
  enter_sets(ctx, base);
  const uint32_t head = guest::load_u32(base, kSetListHead);
  handle_set(base, set).next = head;
  if (head != 0) handle_set(base, head).previous = set;
  guest::store_u32(base, kSetListHead, set);
  leave_sets(ctx, base);
  guest::store_u32(base, out, set);
  ctx.r3 = 0;
}

// Counted stop of the directory-set module: the last user lets a thread
// still inside the lock finish, then disposes of the lock. 0.
PPC_FUNC_IMPL(__imp__sub_829B4DB0) {
  if (atomic_add(base, kSetModuleCount, -1) == 0) {
    enter_sets(ctx, base);
    leave_sets(ctx, base);
    if (const uint32_t lock = guest::load_u32(base, kSetModuleLock)) {
      dispose_section(ctx, base, lock);
      guest::store_u32(base, kSetModuleLock, 0);
    }
  }
  ctx.r3 = 0;
}
