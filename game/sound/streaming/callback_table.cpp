// The callback table: eight groups of six {routine, user word, name} entries
// at 0x82E7D230, in which the library's modules register their periodic
// work. The server threads and the game's tick dispatch whole groups; each
// group has its own section, so registration and dispatch of one group
// exclude each other while the other groups stay free. Around the table sits
// an optional outer lock (a pair of callbacks a host may install) and a
// replaceable test-and-set for the library's try-once guards.
#include "sound/streaming/callback_table.h"

#include "sound/streaming/library_records.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;
constexpr uint32_t kCoreId = 1;  // the id of the library's own outer-lock takes

void post_notice(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829B0B20(ctx, base);
}

void outer_lock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kCoreId;
  sub_829B09F8(ctx, base);
}

void outer_unlock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kCoreId;
  sub_829B0E88(ctx, base);
}

void group_lock(PPCContext& ctx, uint8_t* base, uint32_t group) {
  ctx.r3 = group;
  sub_829B0DA8(ctx, base);
}

void group_unlock(PPCContext& ctx, uint8_t* base, uint32_t group) {
  ctx.r3 = group;
  sub_829B0E18(ctx, base);
}

void store_entry(uint8_t* base, uint32_t group, uint32_t entry, uint32_t routine, uint32_t user,
                 uint32_t name) {
  auto& slot = guest::at<CallbackEntry>(base, callback_entry(group, entry));
  slot.routine = routine;
  slot.user = user;
  slot.name = name != 0 ? name : kTextDefaultName;
}

// Enters or leaves the section of a group, reporting a group outside 0..7
// (as a notice) or a missing section (through the message hook).
void group_section(PPCContext& ctx, uint8_t* base, uint32_t group, bool enter) {
  if (group >= kGroupCount) {
    post_notice(ctx, base, enter ? kTextGroupLockGroup : kTextGroupUnlockGroup);
    return;
  }
  ctx.r3 = guest::load_u32(base, kGroupLocks + 4 * group);
  if (enter) {
    sub_829B6048(ctx, base);
  } else {
    sub_829B60E0(ctx, base);
  }
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    report_text(ctx, base, enter ? kTextGroupLockFailed : kTextGroupUnlockFailed);
  }
}

}  // namespace

namespace velra::game::streaming {

void dispatch_group_row(PPCContext& ctx, uint8_t* base, const GroupDispatchRow& row) {
  ctx.r3 = row.group;
  sub_829B0F70(ctx, base);
}

}  // namespace velra::game::streaming

// Register: r3 = group, r4 = routine, r5 = user word, r6 = name text (0 = the
// default name). The first free entry of the group takes it, under the outer
// lock and the group's lock; the entry's index, or -1 after a notice for a
// group outside 0..7 or a full group.
PPC_FUNC_IMPL(__imp__sub_829B10D0) {
  const uint32_t group = r32(ctx.r3);
  const uint32_t routine = r32(ctx.r4);
  const uint32_t user = r32(ctx.r5);
  const uint32_t name = r32(ctx.r6);
  uint64_t result = kMinusOne;
  outer_lock(ctx, base);
  if (group >= kGroupCount) {
    post_notice(ctx, base, kTextRegisterGroup);
  } else {
    group_lock(ctx, base, group);
    for (uint32_t entry = 0; entry < kGroupEntries; ++entry) {
      if (guest::at<CallbackEntry>(base, callback_entry(group, entry)).routine != 0u) continue;
      store_entry(base, group, entry, routine, user, name);
      result = entry;
      break;
    }
    group_unlock(ctx, base, group);
    if (result == kMinusOne) post_notice(ctx, base, kTextGroupFull);
  }
  outer_unlock(ctx, base);
  ctx.r3 = result;
}

// Register at a slot: r3 = group, r4 = entry, r5 = routine, r6 = user word,
// r7 = name text (0 = default). A used slot is reported and replaced all the
// same; an entry above 5 or a group above 7 is reported and stores nothing.
PPC_FUNC_IMPL(__imp__sub_829B1258) {
  const uint32_t group = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const uint32_t routine = r32(ctx.r5);
  const uint32_t user = r32(ctx.r6);
  const uint32_t name = r32(ctx.r7);
  outer_lock(ctx, base);
  if (entry >= kGroupEntries) {
    post_notice(ctx, base, kTextAtSlotEntry);
  } else if (group >= kGroupCount) {
    post_notice(ctx, base, kTextAtSlotGroup);
  } else {
    group_lock(ctx, base, group);
    if (guest::at<CallbackEntry>(base, callback_entry(group, entry)).routine != 0u) {
      post_notice(ctx, base, kTextAtSlotUsed);
    }
    store_entry(base, group, entry, routine, user, name);
    group_unlock(ctx, base, group);
  }
  outer_unlock(ctx, base);
}

// Remove: r3 = group, r4 = entry. The entry's three words become 0; a free
// entry is harmless, an entry above 5 or a group above 7 is reported.
PPC_FUNC_IMPL(__imp__sub_829B11A8) {
  const uint32_t group = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  outer_lock(ctx, base);
  if (entry >= kGroupEntries) {
    post_notice(ctx, base, kTextRemoveEntry);
  } else if (group >= kGroupCount) {
    post_notice(ctx, base, kTextRemoveGroup);
  } else {
    group_lock(ctx, base, group);
    guest::fill_guest(base, callback_entry(group, entry), 0, sizeof(CallbackEntry));
    group_unlock(ctx, base, group);
  }
  outer_unlock(ctx, base);
}

// Dispatch a group: r3 = group. Under the group's lock every used entry runs
// in slot order with r3 = its user word; the answer is the OR of their r3
// results (0 when none ran). A group outside 0..7 has no entries: its lock
// and unlock report it, nothing runs and the answer is 0.
PPC_FUNC_IMPL(__imp__sub_829B0F70) {
  const uint32_t group = r32(ctx.r3);
  uint32_t result = 0;
  group_lock(ctx, base, group);
  if (group < kGroupCount) {
    for (uint32_t entry = 0; entry < kGroupEntries; ++entry) {
      const auto& slot = guest::at<CallbackEntry>(base, callback_entry(group, entry));
      const uint32_t routine = slot.routine;
      if (routine == 0) continue;
      ctx.r3 = static_cast<uint32_t>(slot.user);
      guest::call_indirect(ctx, base, routine);
      result |= r32(ctx.r3);
    }
  }
  group_unlock(ctx, base, group);
  ctx.r3 = result;
}

// Group lock: r3 = group.
PPC_FUNC_IMPL(__imp__sub_829B0DA8) { group_section(ctx, base, r32(ctx.r3), true); }

// Group unlock: r3 = group.
PPC_FUNC_IMPL(__imp__sub_829B0E18) { group_section(ctx, base, r32(ctx.r3), false); }

// Take the outer lock: r3 = id. Without an installed lock routine nothing
// happens; otherwise the routine runs with r3 = its user word, the outermost
// take records its id and the depth grows by 1.
PPC_FUNC_IMPL(__imp__sub_829B09F8) {
  const uint32_t routine = guest::load_u32(base, kOuterLockRoutine);
  if (routine == 0) return;
  const uint32_t id = r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, kOuterLockUser);
  guest::call_indirect(ctx, base, routine);
  const int32_t depth = static_cast<int32_t>(guest::load_u32(base, kOuterDepth));
  if (depth == 0) guest::store_u32(base, kOuterId, id);
  guest::store_u32(base, kOuterDepth, static_cast<uint32_t>(depth + 1));
}

// Release the outer lock: r3 = id. Without an installed unlock routine
// nothing happens; otherwise the depth shrinks by 1, the release that brings
// it to 0 reports (as a formatted notice) an id other than the one the
// outermost take gave and forgets it, and the unlock routine runs with r3 =
// its user word.
PPC_FUNC_IMPL(__imp__sub_829B0E88) {
  const uint32_t routine = guest::load_u32(base, kOuterUnlockRoutine);
  if (routine == 0) return;
  const uint32_t id = r32(ctx.r3);
  const int32_t depth = static_cast<int32_t>(guest::load_u32(base, kOuterDepth)) - 1;
  guest::store_u32(base, kOuterDepth, static_cast<uint32_t>(depth));
  if (depth == 0) {
    const uint32_t taker = guest::load_u32(base, kOuterId);
    if (taker != id) {
      ctx.r3 = kFormatOuterLockId;
      ctx.r4 = taker;
      sub_829B0A70(ctx, base);
    }
    guest::store_u32(base, kOuterId, 0);
  }
  ctx.r3 = guest::load_u32(base, kOuterUnlockUser);
  guest::call_indirect(ctx, base, routine);
}

// Take and release the outer lock with the library's own id 1.
PPC_FUNC_IMPL(__imp__sub_829B0A68) { outer_lock(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829B0F20) { outer_unlock(ctx, base); }

// Install the outer lock routine: r3 = routine (0 = none), r4 = user word.
PPC_FUNC_IMPL(__imp__sub_829B0BB0) {
  guest::store_u32(base, kOuterLockRoutine, r32(ctx.r3));
  guest::store_u32(base, kOuterLockUser, r32(ctx.r4));
}

// Install the outer unlock routine: r3 = routine (0 = none), r4 = user word.
PPC_FUNC_IMPL(__imp__sub_829B0BC8) {
  guest::store_u32(base, kOuterUnlockRoutine, r32(ctx.r3));
  guest::store_u32(base, kOuterUnlockUser, r32(ctx.r4));
}

// Test-and-set: r3 = address of a flag word. An installed replacement answers
// for it; the built-in one, under the outer lock, stores 1 and answers 1 when
// the word did not hold 1 (the caller won it), else 0.
PPC_FUNC_IMPL(__imp__sub_829B1050) {
  const uint32_t replacement = guest::load_u32(base, kTestAndSetRoutine);
  if (replacement != 0) {
    guest::call_indirect(ctx, base, replacement);
    return;
  }
  const uint32_t flag = r32(ctx.r3);
  outer_lock(ctx, base);
  const uint32_t old = guest::load_u32(base, flag);
  guest::store_u32(base, flag, 1);
  outer_unlock(ctx, base);
  ctx.r3 = old != 1 ? 1 : 0;
}

// Install the replacement test-and-set: r3 = routine. 1 when installed; 0
// when one is installed already, which stays.
PPC_FUNC_IMPL(__imp__sub_829B0D80) {
  if (guest::load_u32(base, kTestAndSetRoutine) != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, kTestAndSetRoutine, r32(ctx.r3));
  ctx.r3 = 1;
}

// Set a group's hook pair: r3 = group, r4 = routine, r5 = user word, stored
// under the outer lock at 0x82E7D4A0 + 8 x group. Nothing reads the pairs
// back; a group outside 0..7 would land in the group locks behind them and is
// refused.
PPC_FUNC_IMPL(__imp__sub_829B0F28) {
  const uint32_t group = r32(ctx.r3);
  const uint32_t routine = r32(ctx.r4);
  const uint32_t user = r32(ctx.r5);
  outer_lock(ctx, base);
  if (group < kGroupCount) {
    guest::store_u32(base, kGroupHooks + 8 * group, routine);
    guest::store_u32(base, kGroupHooks + 8 * group + 4, user);
  }
  outer_unlock(ctx, base);
}

// Callback-module start-up. The start that finds the count at 0 resets the
// module and makes the eight group sections (group 0 first, each in its 32
// bytes at 0x82E7D500 + 32 x group); when one cannot be made it posts a
// notice and returns with the count still 0 and the sections made so far in
// place. Every start that gets through adds 1 to the count.
PPC_FUNC_IMPL(__imp__sub_829B0C80) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kCallbackCount));
  if (count == 0) {
    sub_829B0BE0(ctx, base);
    for (uint32_t group = 0; group < kGroupCount; ++group) {
      ctx.r3 = kGroupLockMemory + kLockMemorySize * group;
      ctx.r4 = kLockMemorySize;
      sub_829B5ED8(ctx, base);
      const uint32_t section = r32(ctx.r3);
      guest::store_u32(base, kGroupLocks + 4 * group, section);
      if (section == 0) {
        post_notice(ctx, base, kTextGroupLockCreate);
        return;
      }
    }
  }
  guest::store_u32(base, kCallbackCount, static_cast<uint32_t>(count + 1));
}

// Callback-module shut-down: the stop that brings the count to 0 disposes of
// the eight group sections, resets the module and removes the notice
// callback. Table entries stay until their modules remove them.
PPC_FUNC_IMPL(__imp__sub_829B0D00) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kCallbackCount)) - 1;
  guest::store_u32(base, kCallbackCount, static_cast<uint32_t>(count));
  if (count != 0) return;
  for (uint32_t group = 0; group < kGroupCount; ++group) {
    ctx.r3 = guest::load_u32(base, kGroupLocks + 4 * group);
    sub_829B5FB8(ctx, base);
  }
  sub_829B0BE0(ctx, base);
  guest::store_u32(base, kNoticeCallback, 0);
  guest::store_u32(base, kNoticeUser, 0);
}

// Callback-module reset: clears the outer lock and unlock routines with their
// user words, the replacement test-and-set and the eight group section
// addresses; the table, the hook pairs and the outer depth and id stay.
PPC_FUNC_IMPL(__imp__sub_829B0BE0) {
  for (uint32_t word : {kOuterLockRoutine, kOuterLockUser, kOuterUnlockRoutine, kOuterUnlockUser,
                        kTestAndSetRoutine}) {
    guest::store_u32(base, word, 0);
  }
  guest::fill_guest(base, kGroupLocks, 0, 4 * kGroupCount);
}
