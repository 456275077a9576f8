// Track kinds and the two track slots of a movie handle. An outside player
// (a track) registers an interface record of operation words per kind; a
// slot opened with kind k counts a user of the kind, carries a buffer object
// over the caller's work memory that the decoder writes the chosen audio
// stream into, and the track object the kind created over that memory. The
// slot calls run one operation of an open slot's track and do nothing for a
// slot that is not usable or an operation the kind does not give.
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/track_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

constexpr uint32_t kind_entry(uint32_t kind) {
  return kTrackKindTable + TrackKindEntry::kSize * kind;
}

// Interface record of kind k; 0 for a kind that is not registered or lies
// outside the table.
uint32_t kind_interface(uint8_t* base, uint32_t kind) {
  if (kind >= kTrackKindCount) return 0;
  return guest::load_u32(base, kind_entry(kind) + TrackKindEntry::kInterface);
}

// Operation word of kind k; 0 when the kind or the operation is missing.
uint32_t kind_operation(uint8_t* base, uint32_t kind, uint32_t operation) {
  const uint32_t record = kind_interface(base, kind);
  return record != 0 ? guest::load_u32(base, record + 4 * operation) : 0;
}

uint32_t slot_word(uint8_t* base, uint32_t slot, uint32_t offset) {
  return guest::load_u32(base, slot + offset);
}

bool slot_usable(uint8_t* base, uint32_t slot) {
  return kind_interface(base, slot_word(base, slot, AudioOutputSlot::kKind)) != 0 &&
         slot_word(base, slot, AudioOutputSlot::kOpen) == 1 &&
         slot_word(base, slot, AudioOutputSlot::kTrack) != 0;
}

// Runs operation `operation` of the track in slot r3 with the track object
// in r3 and r4 onwards passed through; answers its result, or 0 when the
// slot is not usable or the kind does not give the operation.
void slot_call(PPCContext& ctx, uint8_t* base, uint32_t operation) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t function =
      slot_usable(base, slot)
          ? guest::load_u32(base,
                            slot_word(base, slot, AudioOutputSlot::kInterface) + 4 * operation)
          : 0;
  if (function == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = slot_word(base, slot, AudioOutputSlot::kTrack);
  guest::call_indirect(ctx, base, function);
}

// Runs operation `operation` of kind r3 with the arguments r4 onwards moved
// down by one register; 0 when the kind or the operation is missing.
void kind_call(PPCContext& ctx, uint8_t* base, uint32_t operation) {
  const uint32_t function = kind_operation(base, r32(ctx.r3), operation);
  if (function == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = ctx.r4;
  ctx.r4 = ctx.r5;
  ctx.r5 = ctx.r6;
  guest::call_indirect(ctx, base, function);
}

void buffer_method(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t method) {
  if (object == 0) return;
  ctx.r3 = object;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, object) + method));
}

void release_kind(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  ctx.r3 = kind;
  sub_829BD318(ctx, base);
}

// Binds the program-stream id r4 of handle r3 to the destination r5 (both
// further words 0).
void bind_stream(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t id,
                 uint32_t destination) {
  ctx.r3 = handle;
  ctx.r4 = id;
  ctx.r5 = destination;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_829BDCC8(ctx, base);
}

}  // namespace

// Address of the kind table entry of kind r3.
PPC_FUNC_IMPL(__imp__sub_829BD168) { ctx.r3 = kind_entry(r32(ctx.r3)); }

// Interface record of kind r3 (0 = not registered).
PPC_FUNC_IMPL(__imp__sub_829BD180) { ctx.r3 = kind_interface(base, r32(ctx.r3)); }

// Registers the interface record r3 as kind r4; its user count stays.
PPC_FUNC_IMPL(__imp__sub_829BD198) {
  const uint32_t record = r32(ctx.r3), kind = r32(ctx.r4);
  if (kind < kTrackKindCount) {
    guest::store_u32(base, kind_entry(kind) + TrackKindEntry::kInterface, record);
  }
}

// Counts a user of kind r3; the first one runs the kind's start-up.
PPC_FUNC_IMPL(__imp__sub_829BD2A8) {
  const uint32_t kind = r32(ctx.r3);
  if (kind_interface(base, kind) == 0) return;
  const uint32_t users = kind_entry(kind) + TrackKindEntry::kUsers;
  if (guest::load_u32(base, users) == 0) {
    if (const uint32_t startup = kind_operation(base, kind, kTrackStartup)) {
      guest::call_indirect(ctx, base, startup);
    }
  }
  guest::store_u32(base, users, guest::load_u32(base, users) + 1);
}

// Releases a user of kind r3; the last one runs the kind's shut-down.
PPC_FUNC_IMPL(__imp__sub_829BD318) {
  const uint32_t kind = r32(ctx.r3);
  if (kind_interface(base, kind) == 0) return;
  const uint32_t users = kind_entry(kind) + TrackKindEntry::kUsers;
  const uint32_t count = guest::load_u32(base, users);
  if (count == 0) return;
  guest::store_u32(base, users, count - 1);
  if (count == 1) {
    if (const uint32_t shutdown = kind_operation(base, kind, kTrackShutdown)) {
      guest::call_indirect(ctx, base, shutdown);
    }
  }
}

// Work sizes of kind r3 into the words r4, r5, r6: the total, 0 when missing.
PPC_FUNC_IMPL(__imp__sub_829BD380) { kind_call(ctx, base, kTrackWorkSizes); }
// Track of kind r3 over the work memory r4 with the object area r5; 0 when
// none.
PPC_FUNC_IMPL(__imp__sub_829BD3D8) { kind_call(ctx, base, kTrackCreate); }
// Destroys the track object r4 of kind r3 (nothing for 0).
PPC_FUNC_IMPL(__imp__sub_829BD428) {
  if (r32(ctx.r4) != 0) kind_call(ctx, base, kTrackDestroy);
}

// 1 when the track slot r3 is usable: its kind registered, open, with a track.
PPC_FUNC_IMPL(__imp__sub_829BD1B0) { ctx.r3 = slot_usable(base, r32(ctx.r3)) ? 1 : 0; }

// Starts the track of slot r3 on the slot's buffer object.
PPC_FUNC_IMPL(__imp__sub_829BD470) {
  ctx.r4 = slot_word(base, r32(ctx.r3), AudioOutputSlot::kBufferObject);
  slot_call(ctx, base, kTrackStart);
}
// Stops the track of slot r3.
PPC_FUNC_IMPL(__imp__sub_829BD4C8) { slot_call(ctx, base, kTrackStop); }
// Status of the track of slot r3 (r4 onwards passed on); 0 when not usable.
PPC_FUNC_IMPL(__imp__sub_829BD520) { slot_call(ctx, base, kTrackStatus); }
// Pauses (r4 = 1) or resumes (0) the track of slot r3.
PPC_FUNC_IMPL(__imp__sub_829BD590) { slot_call(ctx, base, kTrackPause); }
// Volume r4 of the track of slot r3.
PPC_FUNC_IMPL(__imp__sub_829BD5E0) { slot_call(ctx, base, kTrackSetVolume); }
// End flag r4 of the track of slot r3.
PPC_FUNC_IMPL(__imp__sub_829BD630) { slot_call(ctx, base, kTrackEndFlag); }

// Stops the track of slot r4 of handle r3 and resets the slot's buffer
// object, when the slot is usable.
PPC_FUNC_IMPL(__imp__sub_829BD798) {
  const uint32_t handle = r32(ctx.r3), kind = r32(ctx.r4);
  if (kind >= kTrackKindCount) return;
  const uint32_t slot = track_slot(handle, kind);
  if (!slot_usable(base, slot)) return;
  ctx.r3 = slot;
  sub_829BD4C8(ctx, base);
  buffer_method(ctx, base, slot_word(base, slot, AudioOutputSlot::kBufferObject), kBufferReset);
}

// Opens track slot r4 (of kind r4) of handle r3 over the work memory r5 of
// r6 bytes, stream selection r7: the track object, or 0. A kind that is not
// registered gives 0 without a report; a work memory too small, no buffer
// object or no track gives 0 with a report, and the kind's user and the
// buffer object the attempt took are given back, so a failed open leaves
// nothing counted or held.
PPC_FUNC_IMPL(__imp__sub_829BD680) {
  const uint32_t handle = r32(ctx.r3), kind = r32(ctx.r4), memory = r32(ctx.r5);
  const uint32_t size = r32(ctx.r6), parameter = r32(ctx.r7);
  const uint32_t record = kind_interface(base, kind);
  if (record == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kind;
  sub_829BD2A8(ctx, base);
  const uint32_t slot = track_slot(handle, kind);
  guest::store_u32(base, slot + AudioOutputSlot::kKind, kind);
  guest::store_u32(base, slot + AudioOutputSlot::kInterface, record);
  guest::store_u32(base, slot + AudioOutputSlot::kWorkMemory, memory);
  guest::store_u32(base, slot + AudioOutputSlot::kWorkSize, size);
  guest::store_u32(base, slot + AudioOutputSlot::kStream, parameter);
  guest::store_u32(base, slot + AudioOutputSlot::kBinding, 1);

  const auto fail = [&](const char* text) {
    report_text(ctx, base, text);
    const uint32_t object = slot_word(base, slot, AudioOutputSlot::kBufferObject);
    buffer_method(ctx, base, object, kBufferClose);
    guest::store_u32(base, slot + AudioOutputSlot::kBufferObject, 0);
    release_kind(ctx, base, kind);
    ctx.r3 = 0;
  };

  guest::store_u32(base, slot + AudioOutputSlot::kBufferObject, 0);
  guest::Frame frame(ctx, base, 112);
  const uint32_t sizes = frame.local(80);  // object area, buffer size, buffer unit
  guest::fill_guest(base, sizes, 0, 12);
  ctx.r3 = kind;
  ctx.r4 = sizes;
  ctx.r5 = sizes + 4;
  ctx.r6 = sizes + 8;
  sub_829BD380(ctx, base);
  const int32_t total = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t area = guest::load_u32(base, sizes);
  if (static_cast<int32_t>(size) < total) {
    fail("movie track: the work memory is too small");
    return;
  }
  ctx.r3 = memory + area;
  ctx.r4 = guest::load_u32(base, sizes + 4);
  ctx.r5 = guest::load_u32(base, sizes + 8);
  sub_829A8860(ctx, base);
  const uint32_t object = r32(ctx.r3);
  if (object == 0) {
    fail("movie track: no buffer object for the track");
    return;
  }
  guest::store_u32(base, slot + AudioOutputSlot::kBufferObject, object);
  ctx.r3 = kind;
  ctx.r4 = memory;
  ctx.r5 = area;
  sub_829BD3D8(ctx, base);
  const uint32_t track = r32(ctx.r3);
  if (track == 0) {
    fail("movie track: the track was not created");
    return;
  }
  guest::store_u32(base, slot + AudioOutputSlot::kTrack, track);
  guest::store_u32(base, slot + AudioOutputSlot::kOpen, 1);
  ctx.r3 = track;
}

// Closes the track slot r3 when it is usable: the track stopped, the slot
// marked closed, the track destroyed, the buffer object closed and the
// kind's user given back.
PPC_FUNC_IMPL(__imp__sub_829BD800) {
  const uint32_t slot = r32(ctx.r3);
  if (!slot_usable(base, slot)) return;
  sub_829DEB28(ctx, base);
  ctx.r3 = slot;
  sub_829BD4C8(ctx, base);
  guest::store_u32(base, slot + AudioOutputSlot::kOpen, 0);
  const uint32_t kind = slot_word(base, slot, AudioOutputSlot::kKind);
  ctx.r3 = kind;
  ctx.r4 = slot_word(base, slot, AudioOutputSlot::kTrack);
  sub_829BD428(ctx, base);
  buffer_method(ctx, base, slot_word(base, slot, AudioOutputSlot::kBufferObject), kBufferClose);
  guest::store_u32(base, slot + AudioOutputSlot::kTrack, 0);
  release_kind(ctx, base, kind);
}

// Selects audio stream r5 for slot r4 of handle r3: the old selection is
// unbound, the new one bound to the slot's buffer object when the slot's
// binding is enabled, and kept in the slot either way.
PPC_FUNC_IMPL(__imp__sub_829BD240) {
  const uint32_t handle = r32(ctx.r3), kind = r32(ctx.r4), stream = r32(ctx.r5);
  if (kind >= kTrackKindCount) return;
  const uint32_t slot = track_slot(handle, kind);
  ctx.r3 = handle;
  ctx.r4 = kind;
  sub_829BD128(ctx, base);
  if (slot_word(base, slot, AudioOutputSlot::kBinding) == 1) {
    bind_stream(ctx, base, handle, kAudioStreamId + stream,
                slot_word(base, slot, AudioOutputSlot::kBufferObject));
  }
  guest::store_u32(base, slot + AudioOutputSlot::kStream, stream);
}

// The game's audio stream selection: stream r4 for slot 0 of handle r3.
PPC_FUNC_IMPL(__imp__sub_829BD888) {
  ctx.r5 = ctx.r4;
  ctx.r4 = 0;
  sub_829BD240(ctx, base);
}

// Unbinds the stream selected in slot r4 of handle r3.
PPC_FUNC_IMPL(__imp__sub_829BD128) {
  const uint32_t handle = r32(ctx.r3), kind = r32(ctx.r4);
  if (kind >= kTrackKindCount) return;
  bind_stream(ctx, base, handle,
              kAudioStreamId + slot_word(base, track_slot(handle, kind), AudioOutputSlot::kStream),
              0);
}

// Track object of slot r4 of handle r3 (0 for a slot outside the two).
PPC_FUNC_IMPL(__imp__sub_829BD150) {
  const uint32_t handle = r32(ctx.r3), kind = r32(ctx.r4);
  ctx.r3 = kind < kTrackKindCount
               ? slot_word(base, track_slot(handle, kind), AudioOutputSlot::kTrack)
               : 0;
}
// Track object of slot 0 of handle r3.
PPC_FUNC_IMPL(__imp__sub_829BD2A0) {
  ctx.r4 = 0;
  sub_829BD150(ctx, base);
}

// Binds the program-stream id r4 of handle r3 to the destination r5 with the
// words r6 and r7 in its decoder instance's stream-slot table.
PPC_FUNC_IMPL(__imp__sub_829BDCC8) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kInstance);
  sub_829CB448(ctx, base);
}
