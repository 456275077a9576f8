// Exit destructors of globals that hold system handles, heap blocks, strings
// and lists: the guest C runtime's exit processing calls each once.
#include "velra_pch.h"

namespace {

// Closes the handle in a word when it is set; the close's result is ignored.
void close_handle_word(PPCContext& ctx, uint8_t* base, uint32_t word, bool clear) {
  const uint32_t handle = guest::load_u32(base, word);
  if (handle == 0) return;
  ctx.r3 = handle;
  sub_82781478(ctx, base);
  if (clear) guest::store_u32(base, word, 0);
}

// The record with a handle at +4 (closed, kept) and one at +504 (closed, cleared).
void close_two_handles(PPCContext& ctx, uint8_t* base, uint32_t object) {
  close_handle_word(ctx, base, object + 4, false);
  close_handle_word(ctx, base, object + 504, true);
}

constexpr uint32_t kHandleRecords = 0x82E1D368;
constexpr uint32_t kHandleRecordCount = 8;
constexpr uint32_t kHandleRecordBytes = 1296;

// Wide string record: +4 inline units or the heap pointer, +20 length, +24
// capacity; the heap pointer is in use from capacity 8.
constexpr uint32_t kWideText = 4;
constexpr uint32_t kWideLength = 20;
constexpr uint32_t kWideCapacity = 24;
constexpr uint32_t kWideInlineCapacity = 7;

void empty_wide_string(PPCContext& ctx, uint8_t* base, uint32_t string) {
  if (guest::load_u32(base, string + kWideCapacity) > kWideInlineCapacity) {
    ctx.r3 = guest::load_u32(base, string + kWideText);
    sub_829EE200(ctx, base);
  }
  guest::store_u32(base, string + kWideCapacity, kWideInlineCapacity);
  guest::store_u32(base, string + kWideLength, 0);
  guest::store_u16(base, string + kWideText, 0);
}

// Growable array of text strings: +4 first element, +8 end in use, +12 end of
// storage.
void release_text_array(PPCContext& ctx, uint8_t* base, uint32_t array) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t first = guest::load_u32(base, array + 4);
  if (first != 0) {
    ctx.r3 = array;
    ctx.r4 = first;
    ctx.r5 = guest::load_u32(base, array + 8);
    sub_825CC3E8(ctx, base);
    ctx.r3 = guest::load_u32(base, array + 4);
    sub_829EE200(ctx, base);
  }
  guest::store_u32(base, array + 4, 0);
  guest::store_u32(base, array + 8, 0);
  guest::store_u32(base, array + 12, 0);
}

void free_word(PPCContext& ctx, uint8_t* base, uint32_t word) {
  ctx.r3 = guest::load_u32(base, word);
  sub_829EE208(ctx, base);
}

// The exception object the allocation routine builds on its first failure.
constexpr uint32_t kException = 0x82E73834;
constexpr uint32_t kExceptionBaseTable = 0x823BD3C4;

// The list-owning render object and its list record.
constexpr uint32_t kListObject = 0x83DC5C00;
constexpr uint32_t kListObjectList = 284;

}  // namespace

// The storage operation record's two handles.
PPC_FUNC_IMPL(__imp__sub_82A71518) { close_two_handles(ctx, base, 0x82E1D0E8); }

// The eight handle records, the last first.
PPC_FUNC_IMPL(__imp__sub_82A71570) {
  guest::Frame frame(ctx, base, 112);
  for (uint32_t k = kHandleRecordCount; k-- > 0;) {
    close_two_handles(ctx, base, kHandleRecords + kHandleRecordBytes * k);
  }
}

// The second two-handle object.
PPC_FUNC_IMPL(__imp__sub_82A715D0) { close_two_handles(ctx, base, 0x82E1FBE8); }

// The two wide strings of the record at 0x82E283F0: +28 first, then +0.
PPC_FUNC_IMPL(__imp__sub_82A71C28) {
  guest::Frame frame(ctx, base, 96);
  empty_wide_string(ctx, base, 0x82E283F0 + 28);
  empty_wide_string(ctx, base, 0x82E283F0);
}

// Growable arrays of text strings.
PPC_FUNC_IMPL(__imp__sub_82A72098) { release_text_array(ctx, base, 0x83C451D8); }
PPC_FUNC_IMPL(__imp__sub_82A720F8) { release_text_array(ctx, base, 0x83C45328); }
PPC_FUNC_IMPL(__imp__sub_82A72158) { release_text_array(ctx, base, 0x83C45338); }
PPC_FUNC_IMPL(__imp__sub_82A721B8) { release_text_array(ctx, base, 0x83C453E8); }

// Frees the block held at 0x83DC7510; the word keeps its value.
PPC_FUNC_IMPL(__imp__sub_82A72A28) { free_word(ctx, base, 0x83DC7510); }

// The render object that owns a list: its class table, the list freed, then
// the base table.
PPC_FUNC_IMPL(__imp__sub_82A729B8) {
  guest::Frame frame(ctx, base, 96);
  guest::store_u32(base, kListObject, 0x823E95CC);
  ctx.r3 = kListObject + kListObjectList;
  sub_8252C498(ctx, base);
  guest::store_u32(base, kListObject, 0x823E96CC);
}

// The allocation failure's exception object: back to its base table, and its
// message text released when the object owns it. The words +4 and +8 stay.
PPC_FUNC_IMPL(__imp__sub_82A72C10) {
  const uint32_t owns_text = guest::load_u32(base, kException + 8);
  guest::store_u32(base, kException, kExceptionBaseTable);
  if (owns_text == 0) return;
  ctx.r3 = guest::load_u32(base, kException + 4);
  sub_829F3338(ctx, base);
}

// The online object: its handle at +7404, then the operation record at +7268,
// then the member at +32 (members in reverse order of their place).
PPC_FUNC_IMPL(__imp__sub_82A71B20) {
  guest::Frame frame(ctx, base, 96);
  close_handle_word(ctx, base, 0x82E27B9C, true);
  ctx.r3 = 0x82E27B14;
  sub_8252B388(ctx, base);
  ctx.r3 = 0x82E25ED0;
  sub_82525908(ctx, base);
}

// The lobby screens' record: shut down, its wide string at +12 emptied, then
// its node list freed.
PPC_FUNC_IMPL(__imp__sub_82A71CA8) {
  constexpr uint32_t kRecord = 0x83C225E8;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kRecord;
  sub_82556EE8(ctx, base);
  empty_wide_string(ctx, base, kRecord + 12);
  ctx.r3 = kRecord;
  sub_825588F0(ctx, base);
}

// The 48 linked pool records, the last first: each is unlinked from its
// neighbours, its links cleared, and its owned object destroyed through the
// second entry of that object's own table.
PPC_FUNC_IMPL(__imp__sub_82A71D80) {
  constexpr uint32_t kRecords = 0x83C25380;
  constexpr uint32_t kCount = 48;
  constexpr uint32_t kBytes = 160;
  constexpr uint32_t kOwned = 64, kPrev = 144, kNext = 148;
  guest::Frame frame(ctx, base, 112);
  for (uint32_t k = kCount; k-- > 0;) {
    const uint32_t record = kRecords + kBytes * k;
    const uint32_t prev = guest::load_u32(base, record + kPrev);
    const uint32_t next = guest::load_u32(base, record + kNext);
    if (prev != 0) guest::store_u32(base, prev + kNext, next);
    if (next != 0) guest::store_u32(base, next + kPrev, prev);
    const uint32_t owned = guest::load_u32(base, record + kOwned);
    guest::store_u32(base, record + kPrev, 0);
    guest::store_u32(base, record + kNext, 0);
    if (owned != 0) {
      const uint32_t table = guest::load_u32(base, owned);
      ctx.r3 = owned;
      guest::call_indirect(ctx, base, guest::load_u32(base, table + 4));
    }
  }
}

// The element-array records, the last first: each record's 24 elements of 16
// bytes go through the vector destructor iterator.
PPC_FUNC_IMPL(__imp__sub_82A72A50) {
  constexpr uint32_t kRecords = 0x83DC7958;
  constexpr uint32_t kCount = 5;
  constexpr uint32_t kBytes = 600;
  guest::Frame frame(ctx, base, 112);
  for (uint32_t k = kCount; k-- > 0;) {
    ctx.r3 = kRecords + kBytes * k;
    ctx.r4 = 16;
    ctx.r5 = 24;
    ctx.r6 = guest::sign_extend(static_cast<int32_t>(0x824705D0));
    sub_82410048(ctx, base);
  }
}

// The first online holder, the 32-byte lobby file download: its request, its
// two buffers, then the record's four doublewords. The statistics block right
// behind it (0x83C13C80) has its own destructor and keeps its bytes.
PPC_FUNC_IMPL(__imp__sub_82A71A88) {
  constexpr uint32_t kHolder = 0x83C13C60;
  constexpr uint32_t kHolderBytes = 32;
  guest::Frame frame(ctx, base, 112);
  if (const uint32_t request = guest::load_u32(base, kHolder + 8)) {
    ctx.r3 = request;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
    guest::store_u32(base, kHolder + 8, 0);
  }
  for (uint32_t at : {16u, 20u}) {
    if (guest::load_u32(base, kHolder + at) == 0) continue;
    free_word(ctx, base, kHolder + at);
    guest::store_u32(base, kHolder + at, 0);
  }
  for (uint32_t at = 0; at < kHolderBytes; at += 8) guest::store_u64(base, kHolder + at, 0);
}

namespace {

// An asynchronous operation object held in a word: torn down, deleted, cleared.
void release_operation_word(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t operation = guest::load_u32(base, word);
  if (operation == 0) return;
  ctx.r3 = operation;
  sub_82523820(ctx, base);
  ctx.r3 = operation;
  sub_829EE200(ctx, base);
  guest::store_u32(base, word, 0);
}

}  // namespace

// The second online holder: the operation at +64, then the request at +68.
PPC_FUNC_IMPL(__imp__sub_82A71A10) {
  constexpr uint32_t kHolder = 0x83C13C80;
  guest::Frame frame(ctx, base, 112);
  release_operation_word(ctx, base, kHolder + 64);
  if (const uint32_t request = guest::load_u32(base, kHolder + 68)) {
    ctx.r3 = request;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
    guest::store_u32(base, kHolder + 68, 0);
  }
}

// The third online holder: the operation at +12.
PPC_FUNC_IMPL(__imp__sub_82A71D28) {
  guest::Frame frame(ctx, base, 112);
  release_operation_word(ctx, base, 0x83C24D30 + 12);
}

// The session holder: its 5120-byte area and words cleared, then the attached
// session object released through its pointer word.
PPC_FUNC_IMPL(__imp__sub_82A719B8) {
  constexpr uint32_t kHolder = 0x83C11FC8;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kHolder;
  ctx.r4 = 0;
  ctx.r5 = 0x1400;
  sub_82782250(ctx, base);
  guest::store_u32(base, kHolder + 5120, 0);
  guest::store_u32(base, kHolder + 5124, 0);
  guest::store_u32(base, kHolder + 5140, 0);
  guest::store_u16(base, kHolder + 5144, 0);
  ctx.r3 = kHolder + 5136;
  sub_8252BED8(ctx, base);
}

// The pending operation: closed and its completion reported once, unless it
// is already finished or closing (states 3 to 6).
PPC_FUNC_IMPL(__imp__sub_82A727E8) {
  constexpr uint32_t kRecord = 0x833B93D0;
  constexpr uint32_t kState = 164;
  guest::Frame frame(ctx, base, 96);
  guest::store_u32(base, kRecord, 0);
  const uint32_t state = guest::load_u32(base, kRecord + kState);
  if (state >= 3 && state <= 6) return;
  guest::store_u32(base, kRecord + kState, 4);
  guest::store_u16(base, kRecord + 176, 0);
  if (const uint32_t callback = guest::load_u32(base, kRecord + 940)) {
    ctx.r3 = kRecord + kState;
    ctx.r4 = guest::load_u32(base, kRecord + 944);
    guest::call_indirect(ctx, base, callback);
  }
  guest::store_u16(base, kRecord + 178, 8);
  guest::store_u32(base, kRecord + 172, 1);
}

// The streaming library's shutdown steps, in order.
PPC_FUNC_IMPL(__imp__sub_82A727A8) {
  guest::Frame frame(ctx, base, 96);
  sub_829C0F50(ctx, base);
  sub_829A5D30(ctx, base);
  sub_829A54B0(ctx, base);
  sub_829A5478(ctx, base);
}

// The vacation record's two lists: +136, then +128.
PPC_FUNC_IMPL(__imp__sub_82A72898) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83DA32F8 + 136;
  sub_826C4320(ctx, base);
  ctx.r3 = 0x83DA32F8 + 128;
  sub_826C4320(ctx, base);
}
