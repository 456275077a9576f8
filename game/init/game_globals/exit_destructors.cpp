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
