// Content contexts: open and close, the enumeration close, the device name
// and the PNG size of a thumbnail, and the notification pump that moves the
// context's request states on once per frame from the platform's completion
// results and the system notifications (system interface shown or hidden,
// sign-in changed, storage devices changed).
#include <algorithm>
#include <cstring>

#include "core/engine/content_context.h"
#include "platform/notify/notify.h"

using namespace velra::game::engine;

namespace {

using guest::r32;
constexpr uint32_t kAreaSystem = 1;
constexpr uint32_t kIend = 0x49454E44;
constexpr uint32_t kDeviceDataSize = 80;
constexpr uint32_t kDeviceNameOffset = 24;

bool signed_in(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  return r32(ctx.r3) != 0;
}

// Starts the device-state query of the context's device on overlapped A.
void query_device_state(PPCContext& ctx, uint8_t* base, uint32_t context) {
  auto& c = content_context(base, context);
  ctx.r3 = c.device_id;
  ctx.r4 = context + offsetof(ContentContext, overlapped_a);
  sub_82781168(ctx, base);
  if (r32(ctx.r3) == kPending) set_field(c, kDeviceState, 2);
}

uint32_t extended_error(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_82781450(ctx, base);
  return r32(ctx.r3);
}

void close_enumeration(PPCContext& ctx, uint8_t* base, uint32_t context) {
  ctx.r3 = context + offsetof(ContentContext, enumeration);
  sub_8273FC70(ctx, base);
}

void refresh_device_name(PPCContext& ctx, uint8_t* base, uint32_t context) {
  ctx.r3 = context;
  sub_82740CD8(ctx, base);
}

// The device went away (removed, sign-out, failed enumeration): no device,
// no enumeration.
void drop_device(ContentContext& c) {
  c.device_id = 0;
  set_field(c, kDeviceState, 1);
  set_field(c, kEnumState, 1);
}

}  // namespace

// Close the enumeration: r3 = EnumerationOp. Cancels a step still pending
// and closes the handle; r3 = 1 when the handle was open.
PPC_FUNC_IMPL(__imp__sub_8273FC70) {
  const uint32_t op_address = r32(ctx.r3);
  auto& op = guest::at<EnumerationOp>(base, op_address);
  if (op.handle == 0) {
    ctx.r3 = 0;
    return;
  }
  if (op.overlapped.status == kPending) {
    ctx.r3 = op_address + offsetof(EnumerationOp, overlapped);
    sub_82782820(ctx, base);
  }
  ctx.r3 = op.handle;
  sub_82781478(ctx, base);
  op.handle = 0;
  ctx.r3 = 1;
}

// Open: r3 = context, r4 = user (0-3 or 254), r5 = pane argument. r3 = 1, or
// 0 when already open, for a bad user or without a listener.
PPC_FUNC_IMPL(__imp__sub_8273FCF0) {
  const uint32_t context = r32(ctx.r3), user = r32(ctx.r4);
  const int32_t panes = static_cast<int32_t>(r32(ctx.r5));
  auto& c = content_context(base, context);
  if (c.status != 0 || c.listener != 0 || !(user < 4 || user == kAnyUser)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kAreaSystem;
  sub_82782848(ctx, base);
  c.listener = r32(ctx.r3);
  if (c.listener == 0) {
    ctx.r3 = 0;
    return;
  }
  c.user = user;
  c.sign_in_panes = std::max(panes, static_cast<int32_t>(user));
  c.any_user = user == kAnyUser ? 1 : 0;
  c.device_name[0] = 0;
  c.system_ui = 0;
  c.last_result = 0;
  const bool ready = user == kAnyUser || signed_in(ctx, base, user);
  c.status = 0x00111110u | (ready ? 4u : 1u);
  if (user != kAnyUser && ready && c.device_id != 0) query_device_state(ctx, base, context);
  std::memset(&c.overlapped_b, 0, sizeof(c.overlapped_b));
  std::memset(&c.overlapped_c, 0, sizeof(c.overlapped_c));
  c.creator = 0;
  ctx.r3 = 1;
}

// Close: r3 = context. Ends the enumeration, unmounts content still mounted
// and closes the listener; the device id, the last result and the content
// descriptor stay. r3 = 1 when the context was open.
PPC_FUNC_IMPL(__imp__sub_8273FE48) {
  const uint32_t context = r32(ctx.r3);
  auto& c = content_context(base, context);
  if (c.status == 0 || c.listener == 0) {
    ctx.r3 = 0;
    return;
  }
  close_enumeration(ctx, base, context);
  if (c.root_name[0] != 0) {
    ctx.r3 = context + offsetof(ContentContext, root_name);
    ctx.r4 = 0;
    sub_82781140(ctx, base);
    c.root_name[0] = 0;
  }
  ctx.r3 = c.listener;
  sub_82781478(ctx, base);
  c.listener = 0;
  c.device_name[0] = 0;
  c.system_ui = 0;
  c.creator = 0;
  c.status = 0;
  c.user = kAnyUser;
  ctx.r3 = 1;
}

// Device name: r3 = context. Copies the name of the context's device from
// its device data; r3 = 1, or 0 when the device data cannot be read.
PPC_FUNC_IMPL(__imp__sub_82740CD8) {
  const uint32_t context = r32(ctx.r3);
  auto& c = content_context(base, context);
  if (c.device_id == 0) {
    c.device_name[0] = 0;
    ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, 176);
  const uint32_t data = frame.local(80);
  ctx.r3 = c.device_id;
  ctx.r4 = data;
  sub_82781170(ctx, base);
  if (r32(ctx.r3) != 0) {
    c.device_name[0] = 0;
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = context + offsetof(ContentContext, device_name);
  ctx.r4 = data + kDeviceNameOffset;
  ctx.r5 = sizeof(c.device_name);
  sub_82781618(ctx, base);
  ctx.r3 = 1;
}

// PNG size: r3 = image. Walks the chunks after the signature up to IEND and
// answers the bytes up to and including it. A walk that would wrap around
// the address space (no IEND, or a corrupt length) answers 0, which the
// thumbnail write refuses, rather than running on for ever.
PPC_FUNC_IMPL(__imp__sub_82740D60) {
  const uint32_t image = r32(ctx.r3);
  uint64_t at = uint64_t{image} + 8;
  while (at + 8 <= 0xFFFFFFFFull && guest::load_u32(base, static_cast<uint32_t>(at) + 4) != kIend) {
    at += uint64_t{guest::load_u32(base, static_cast<uint32_t>(at))} + 12;
  }
  ctx.r3 = at + 8 <= 0xFFFFFFFFull ? static_cast<uint32_t>(at - image + 12) : 0;
}

// Notification pump: r3 = context. Takes at most one notification and then
// advances the request states whose platform requests have completed.
PPC_FUNC_IMPL(__imp__sub_8273FED8) {
  const uint32_t context = r32(ctx.r3);
  auto& c = content_context(base, context);
  if (c.status == 0) return;
  const uint32_t block_a = context + offsetof(ContentContext, overlapped_a);
  const uint32_t block_b = context + offsetof(ContentContext, overlapped_b);
  const uint32_t block_c = context + offsetof(ContentContext, overlapped_c);
  const uint32_t op_address = context + offsetof(ContentContext, enumeration);
  guest::Frame frame(ctx, base, 128);
  const uint32_t id_word = frame.local(80), parameter_word = frame.local(84);

  ctx.r3 = c.listener;
  ctx.r4 = 0;
  ctx.r5 = id_word;
  ctx.r6 = parameter_word;
  XNotifyGetNext(ctx, base);
  if (r32(ctx.r3) != 0) {
    const uint32_t id = guest::load_u32(base, id_word);
    const uint32_t parameter = guest::load_u32(base, parameter_word);
    if (id == velra::platform::notify::kSystemUi) {
      c.system_ui = parameter;
      if (parameter == 0 && (field(c, kUserState) & 2)) set_field(c, kUserState, 4);
    } else if (id == velra::platform::notify::kSignInChanged) {
      if (!(field(c, kUserState) & 2) && c.user != kAnyUser && !signed_in(ctx, base, c.user)) {
        set_field(c, kUserState, 1);
        close_enumeration(ctx, base, context);
        drop_device(c);
        c.last_result = kResultSignedOut;
      }
    } else if (id == velra::platform::notify::kStorageDevicesChanged) {
      if (c.device_id != 0) query_device_state(ctx, base, context);
    }
  }

  const uint32_t user_state = field(c, kUserState);
  if (user_state != 1 && user_state != 2 && user_state != 4) {
    set_field(c, kUserState, 1);
    return;
  }

  switch (field(c, kDeviceState)) {
    case 2: {
      if (c.overlapped_a.status == kPending) return;
      if (extended_error(ctx, base, block_a) == 0) {
        refresh_device_name(ctx, base, context);
        c.last_result = 0;
        set_field(c, kDeviceState, 8);
      } else {
        close_enumeration(ctx, base, context);
        drop_device(c);
        c.last_result = kResultDeviceRemoved;
        return;
      }
      break;
    }
    case 4: {
      if (c.overlapped_a.status == kPending) return;
      const uint32_t error = extended_error(ctx, base, block_a);
      c.last_result = error;
      if (error != 0 && error != kResultCancelled) {
        set_field(c, kDeviceState, 1);
        return;
      }
      refresh_device_name(ctx, base, context);
      set_field(c, kDeviceState, 8);
      break;
    }
    default: break;
  }

  if (field(c, kEnumState) == 2) {
    auto& op = guest::at<EnumerationOp>(base, op_address);
    if (op.busy == 0) {
      c.last_result = kResultEnumerationNotRunning;
      drop_device(c);
      return;
    }
    const uint32_t items_word = frame.local(88);
    ctx.r3 = op_address + offsetof(EnumerationOp, overlapped);
    ctx.r4 = items_word;
    ctx.r5 = 0;
    sub_82781998(ctx, base);
    uint32_t code = r32(ctx.r3);
    if (code == 996) return;
    if (code != 0) {
      const uint32_t error =
          extended_error(ctx, base, op_address + offsetof(EnumerationOp, overlapped));
      if (error == 0x80070012u)
        code = kResultEnumerationEnd;
      else if (error == 0x8007048Fu)
        code = kResultDeviceRemoved;
    }
    if (code == 0 || code == kResultEnumerationEnd || code == kResultDeviceRemoved) {
      op.items = guest::load_u32(base, items_word);
    }
    op.busy = 0;
    if (code == 0 || code == kResultEnumerationEnd) {
      c.last_result = 0;
      set_field(c, kEnumState, 4);
    } else {
      c.last_result = code;
      drop_device(c);
      return;
    }
  }

  if (field(c, kDeleteState) == 2 && c.overlapped_a.status != kPending) {
    c.last_result = extended_error(ctx, base, block_a);
    set_field(c, kDeleteState, 4);
  }

  const uint32_t open_state = field(c, kOpenState);
  if (open_state == 2 && c.overlapped_a.status != kPending) {
    const uint32_t error = extended_error(ctx, base, block_a);
    c.last_result = error;
    set_field(c, kOpenState, error == 0 ? 4 : 1);
  } else if (open_state == 8 && c.overlapped_a.status != kPending) {
    c.last_result = extended_error(ctx, base, block_a);
    set_field(c, kOpenState, 1);
  }

  const uint32_t create_state = field(c, kCreateState);
  if (create_state == 2 && c.overlapped_a.status != kPending) {
    const uint32_t error = extended_error(ctx, base, block_a);
    c.last_result = error;
    if (error == 0) {
      if (const uint32_t image = c.overlapped_a.caller) {
        std::memset(&c.overlapped_b, 0, sizeof(c.overlapped_b));
        c.overlapped_b.caller = image;
        ctx.r3 = image;
        sub_82740D60(ctx, base);
        const uint32_t size = r32(ctx.r3);
        ctx.r3 = c.any_user != 0 ? kAnyUser : c.user.get();
        ctx.r4 = context + offsetof(ContentContext, content);
        ctx.r5 = image;
        ctx.r6 = size;
        ctx.r7 = block_b;
        sub_82781148(ctx, base);
      }
      set_field(c, kCreateState, 4);
    } else {
      set_field(c, kCreateState, 1);
    }
  } else if (create_state == 8 && c.overlapped_a.status != kPending &&
             !(c.overlapped_b.caller != 0 && c.overlapped_b.status == kPending)) {
    c.last_result = extended_error(ctx, base, block_a);
    if (c.last_result == 0 && c.overlapped_b.caller != 0) {
      c.last_result = extended_error(ctx, base, block_b);
    }
    set_field(c, kCreateState, 1);
  }

  if (field(c, kThumbnailState) == 2 && c.overlapped_b.status != kPending) {
    c.last_result = extended_error(ctx, base, block_b);
    set_field(c, kThumbnailState, 4);
  }
  if (field(c, kCreatorState) == 2 && c.overlapped_c.status != kPending) {
    c.last_result = extended_error(ctx, base, block_c);
    set_field(c, kCreatorState, 4);
  }
}
