// Save content requests on a content context: the device selector, content
// enumeration, create, open, close and delete of content packages, the
// thumbnail read and the creator query. Each checks its state field, prepares
// an overlapped block and starts one platform request; when the platform
// accepts it (997) the field moves to its pending value and the notification
// pump (content_contexts.cpp) finishes it. r3 = 1 for an accepted request.
#include <cstring>

#include "core/engine/content_context.h"

using namespace velra::game::engine;

namespace {

using guest::r32;
constexpr uint32_t kContentTypeSave = 1;
constexpr uint32_t kEnumerationList = 0x83296DB8;  // 512 records of 308 bytes
constexpr uint32_t kThumbnailBuffer = 0x834A3AC8;
constexpr uint32_t kThumbnailSizeWord = 0x82E71D10;
constexpr uint32_t kCreatorAnswer = 0x83DC8D20;
constexpr uint32_t kMaxRootName = 12;
constexpr uint32_t kMaxFileName = 41;
constexpr uint32_t kMaxDisplayName = 127;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kCreate = 2;

uint32_t request_user(const ContentContext& c) { return c.any_user != 0 ? kAnyUser : c.user.get(); }

bool signed_in(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  return r32(ctx.r3) != 0;
}

// Whether the zero-terminated text at address is at most limit characters.
bool fits(const uint8_t* base, uint32_t address, uint32_t limit) {
  for (uint32_t i = 0; i <= limit; ++i) {
    if (guest::load_u8(base, address + i) == 0) return true;
  }
  return false;
}
bool fits_wide(const uint8_t* base, uint32_t address, uint32_t limit) {
  for (uint32_t i = 0; i <= limit; ++i) {
    if (guest::load_u16(base, address + 2 * i) == 0) return true;
  }
  return false;
}

void copy_root_name(uint8_t* base, ContentContext& c, uint32_t root) {
  std::memset(c.root_name, 0, sizeof(c.root_name));
  for (uint32_t i = 0; i < kMaxRootName; ++i) {
    const uint8_t ch = guest::load_u8(base, root + i);
    if (ch == 0) break;
    c.root_name[i] = static_cast<char>(ch);
  }
}

// An auto-reset event, initially clear, for overlapped A; 0 when none.
uint32_t create_event(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_82782ED8(ctx, base);
  return r32(ctx.r3);
}
void close_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_82781478(ctx, base);
}

void clear(OverlappedBlock& block) { std::memset(&block, 0, sizeof(block)); }

// Starts an enumeration step into buffer for items records.
bool start_step(PPCContext& ctx, uint8_t* base, uint32_t context, uint32_t buffer, uint32_t items) {
  auto& c = content_context(base, context);
  c.enumeration.items = 0;
  ctx.r3 = context + offsetof(ContentContext, enumeration);
  ctx.r4 = buffer;
  ctx.r5 = items * uint32_t(sizeof(ContentData));
  sub_82749DF0(ctx, base);
  if (r32(ctx.r3) != kPending) return false;
  c.enumeration.busy = 1;
  set_field(c, kEnumState, 2);
  return true;
}

// Closes the mounted content by its root name on overlapped A.
void close_root(PPCContext& ctx, uint8_t* base, uint32_t context) {
  auto& c = content_context(base, context);
  clear(c.overlapped_a);
  ctx.r3 = context + offsetof(ContentContext, root_name);
  ctx.r4 = context + offsetof(ContentContext, overlapped_a);
  sub_82781140(ctx, base);
}

// The tail of a content request handed to the platform: one that did not
// start gives its event back and answers 0 (false); a pending one moves its
// state field to 2, where the pump waits for it, and answers 1 (true).
bool accept_request(PPCContext& ctx, uint8_t* base, ContentContext& c, uint32_t event,
                    ContentField state) {
  if (r32(ctx.r3) != kPending) {
    close_handle(ctx, base, event);
    ctx.r3 = 0;
    return false;
  }
  set_field(c, state, 2);
  ctx.r3 = 1;
  return true;
}

}  // namespace

// Device selector: r3 = context, r4 = bytes wanted, r5 and r6 = selector
// flags. The device id is cleared before the call, so a refused selector
// leaves the context without a device.
PPC_FUNC_IMPL(__imp__sub_82740420) {
  const uint32_t context = r32(ctx.r3), bytes = r32(ctx.r4);
  const uint32_t flags = (r32(ctx.r5) != 0 ? 512u : 0u) | (r32(ctx.r6) != 0 ? 256u : 0u);
  auto& c = content_context(base, context);
  if (c.system_ui != 0 || c.user == kAnyUser || !signed_in(ctx, base, c.user) ||
      field(c, kDeviceState) == 4) {
    ctx.r3 = 0;
    return;
  }
  clear(c.overlapped_a);
  set_field(c, kDeviceState, 1);
  c.device_id = 0;
  ctx.r3 = c.user;
  ctx.r4 = kContentTypeSave;
  ctx.r5 = flags;
  ctx.r6 = bytes;
  ctx.r7 = context + offsetof(ContentContext, device_id);
  ctx.r8 = context + offsetof(ContentContext, overlapped_a);
  sub_82780F58(ctx, base);
  if (r32(ctx.r3) != kPending) {
    ctx.r3 = 0;
    return;
  }
  if (!(field(c, kEnumState) & 1)) {
    ctx.r3 = context + offsetof(ContentContext, enumeration);
    sub_8273FC70(ctx, base);
  }
  set_field(c, kDeviceState, 4);
  set_field(c, kEnumState, 1);
  set_field(c, kDeleteState, 1);
  set_field(c, kOpenState, 1);
  set_field(c, kCreateState, 1);
  ctx.r3 = 1;
}

// Adopt a device: r3 = context, r4 = address of a device id word.
PPC_FUNC_IMPL(__imp__sub_82740520) {
  const uint32_t context = r32(ctx.r3), word = r32(ctx.r4);
  auto& c = content_context(base, context);
  const uint32_t device = guest::load_u32(base, word);
  if (c.status == 0 || device == 0) {
    ctx.r3 = 0;
    return;
  }
  c.device_id = device;
  ctx.r3 = context;
  sub_82740CD8(ctx, base);
  set_field(c, kDeviceState, 8);
  ctx.r3 = 1;
}

// Enumerate: r3 = context, r5 = items, r6 = flag, r7 = content type. Opens an
// enumerator on the context's device and starts its first step into the
// shared list (room for 512 records).
PPC_FUNC_IMPL(__imp__sub_82740598) {
  const uint32_t context = r32(ctx.r3), items = r32(ctx.r5);
  auto& c = content_context(base, context);
  if ((field(c, kEnumState) & 2) || c.enumeration.handle != 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t content_type = r32(ctx.r7);
  const uint32_t flags = r32(ctx.r6) != 0 ? 4096u : 0u;
  ctx.r3 = request_user(c);
  ctx.r4 = c.device_id;
  ctx.r5 = content_type;
  ctx.r6 = flags;
  ctx.r7 = items;
  ctx.r8 = 0;
  ctx.r9 = context + offsetof(ContentContext, enumeration);
  sub_82781160(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = start_step(ctx, base, context, kEnumerationList, items) ? 1 : 0;
}

// Continue enumerating: r3 = context, r4 = buffer, r5 = items.
PPC_FUNC_IMPL(__imp__sub_82740660) {
  const uint32_t context = r32(ctx.r3), buffer = r32(ctx.r4), items = r32(ctx.r5);
  auto& c = content_context(base, context);
  if ((field(c, kEnumState) & 2) || c.enumeration.handle == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = start_step(ctx, base, context, buffer, items) ? 1 : 0;
}

// Open existing content: r3 = context, r4 = root name, r5 = descriptor.
PPC_FUNC_IMPL(__imp__sub_827406F0) {
  const uint32_t context = r32(ctx.r3), root = r32(ctx.r4), content = r32(ctx.r5);
  auto& c = content_context(base, context);
  if (!fits(base, root, kMaxRootName)) {
    ctx.r3 = 0;
    return;
  }
  copy_root_name(base, c, root);
  const uint32_t event = create_event(ctx, base);
  if (event == 0) {
    ctx.r3 = 0;
    return;
  }
  clear(c.overlapped_a);
  c.overlapped_a.event = event;
  ctx.r3 = request_user(c);
  ctx.r4 = context + offsetof(ContentContext, root_name);
  ctx.r5 = content;
  ctx.r6 = kOpenExisting;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = context + offsetof(ContentContext, overlapped_a);
  sub_827811F8(ctx, base);
  accept_request(ctx, base, c, event, kOpenState);
}

// Create content: r3 = context, r4 = root name, r5 = file name, r6 = display
// name (UTF-16), r7 = content flags, r8 = thumbnail PNG or 0 (written by the
// pump once the creation succeeds).
PPC_FUNC_IMPL(__imp__sub_827409B0) {
  const uint32_t context = r32(ctx.r3), root = r32(ctx.r4), file = r32(ctx.r5);
  const uint32_t display = r32(ctx.r6), flags = r32(ctx.r7), image = r32(ctx.r8);
  auto& c = content_context(base, context);
  if (field(c, kCreateState) != 1 || !fits(base, root, kMaxRootName) ||
      !fits(base, file, kMaxFileName) || !fits_wide(base, display, kMaxDisplayName)) {
    ctx.r3 = 0;
    return;
  }
  copy_root_name(base, c, root);
  const uint32_t event = create_event(ctx, base);
  if (event == 0) {
    ctx.r3 = 0;
    return;
  }
  clear(c.overlapped_a);
  c.overlapped_a.event = event;
  c.overlapped_a.caller = image;
  std::memset(&c.content, 0, sizeof(c.content));
  c.content.device_id = c.device_id.get();
  c.content.content_type = kContentTypeSave;
  for (uint32_t i = 0; i < kMaxFileName; ++i) {
    const uint8_t ch = guest::load_u8(base, file + i);
    if (ch == 0) break;
    c.content.file_name[i] = static_cast<char>(ch);
  }
  for (uint32_t i = 0; i < kMaxDisplayName; ++i) {
    const uint16_t unit = guest::load_u16(base, display + 2 * i);
    if (unit == 0) break;
    c.content.display_name[i] = unit;
  }
  ctx.r3 = request_user(c);
  ctx.r4 = context + offsetof(ContentContext, root_name);
  ctx.r5 = context + offsetof(ContentContext, content);
  ctx.r6 = flags | kCreate;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = context + offsetof(ContentContext, overlapped_a);
  sub_827811F8(ctx, base);
  if (!accept_request(ctx, base, c, event, kCreateState))
    std::memset(&c.content, 0, sizeof(c.content));
}

// Close created content: r3 = context, r4 = address for a copy of the
// descriptor or 0. Unmounts the package and asks who created it.
PPC_FUNC_IMPL(__imp__sub_827407E0) {
  const uint32_t context = r32(ctx.r3), copy = r32(ctx.r4);
  auto& c = content_context(base, context);
  if (field(c, kCreateState) != 4) {
    ctx.r3 = 0;
    return;
  }
  close_root(ctx, base, context);
  if (copy != 0) {
    ctx.r3 = copy;
    ctx.r4 = context + offsetof(ContentContext, content);
    ctx.r5 = sizeof(ContentData);
    sub_82781618(ctx, base);
  }
  ctx.r3 = context;
  ctx.r4 = context + offsetof(ContentContext, content);
  sub_82740C28(ctx, base);
  c.root_name[0] = 0;
  set_field(c, kCreateState, 8);
  ctx.r3 = 1;
}

// Close opened content: r3 = context.
PPC_FUNC_IMPL(__imp__sub_82740880) {
  const uint32_t context = r32(ctx.r3);
  auto& c = content_context(base, context);
  if (field(c, kOpenState) != 4) {
    ctx.r3 = 0;
    return;
  }
  close_root(ctx, base, context);
  c.root_name[0] = 0;
  set_field(c, kOpenState, 8);
  ctx.r3 = 1;
}

// Delete: r3 = context, r4 = descriptor of the content to delete.
PPC_FUNC_IMPL(__imp__sub_827408F8) {
  const uint32_t context = r32(ctx.r3), content = r32(ctx.r4);
  auto& c = content_context(base, context);
  if (field(c, kOpenState) != 1) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t event = create_event(ctx, base);
  if (event == 0) {
    ctx.r3 = 0;
    return;
  }
  clear(c.overlapped_a);
  c.overlapped_a.event = event;
  ctx.r3 = request_user(c);
  ctx.r4 = content;
  ctx.r5 = context + offsetof(ContentContext, overlapped_a);
  sub_82781138(ctx, base);
  accept_request(ctx, base, c, event, kDeleteState);
}

// Read thumbnail: r4 = descriptor. Works on the system storage operation and
// reads into the shared thumbnail buffer; the size word holds the buffer size
// on entry and the image size on completion.
PPC_FUNC_IMPL(__imp__sub_82740B58) {
  const uint32_t content = r32(ctx.r4);
  auto& c = content_context(base, kStorageOperation);
  if (c.user == kAnyUser || !signed_in(ctx, base, c.user)) {
    ctx.r3 = 0;
    return;
  }
  clear(c.overlapped_b);
  ctx.r3 = request_user(c);
  ctx.r4 = content;
  ctx.r5 = kThumbnailBuffer;
  ctx.r6 = kThumbnailSizeWord;
  ctx.r7 = kStorageOperation + offsetof(ContentContext, overlapped_b);
  sub_82781150(ctx, base);
  const bool accepted = r32(ctx.r3) == kPending;
  set_field(c, kThumbnailState, accepted ? 2 : 1);
  ctx.r3 = accepted ? 1 : 0;
}

// Creator query: r3 = context, r4 = descriptor. Asks whether the context's
// user created the content; the answer goes to the shared word and the
// creator's identity to the context.
PPC_FUNC_IMPL(__imp__sub_82740C28) {
  const uint32_t context = r32(ctx.r3), content = r32(ctx.r4);
  auto& c = content_context(base, context);
  if (c.user == kAnyUser || !signed_in(ctx, base, c.user)) {
    ctx.r3 = 0;
    return;
  }
  clear(c.overlapped_c);
  ctx.r3 = c.user;
  ctx.r4 = content;
  ctx.r5 = kCreatorAnswer;
  ctx.r6 = context + offsetof(ContentContext, creator);
  ctx.r7 = context + offsetof(ContentContext, overlapped_c);
  sub_82781158(ctx, base);
  const bool accepted = r32(ctx.r3) == kPending;
  set_field(c, kCreatorState, accepted ? 2 : 1);
  ctx.r3 = accepted ? 1 : 0;
}
