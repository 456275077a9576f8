// The kana session's active test, the length of its conversion segments and
// its queue of engine requests: the append of a request record (the list
// insert of the guest library) and the drop of a refused one.
#include "online/lobby_screens/kana_input.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

constexpr uint32_t kJapanese = 2;
constexpr uint32_t kListMaxCount = 0x09249249;
constexpr uint32_t kListTooLong = 0x823BD39C;  // the library's message text
constexpr uint32_t kNodeSize = 36;
constexpr uint32_t kListSentinel = 4;
constexpr uint32_t kListCount = 8;

}  // namespace

bool kana_active(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kKanaSession;
  sub_82556CB8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

uint32_t kana_queue_request(PPCContext& ctx, uint8_t* base, uint32_t session, uint32_t scratch) {
  const uint32_t record = scratch;
  const uint32_t position = scratch + kCompletionRecordSize;
  guest::fill_guest(base, record, 0, kCompletionRecordSize);
  const uint32_t sentinel = guest::load_u32(base, session + kListSentinel);
  guest::store_u32(base, position, session);
  guest::store_u32(base, position + 4, sentinel);
  ctx.r3 = session;
  ctx.r4 = position;
  ctx.r5 = record;
  sub_82558ED8(ctx, base);
  // The record was just appended; an empty list here is the library's fatal
  // check, and the engine then gets the sentinel's bytes, which no drain
  // reads.
  if (guest::load_u32(base, session + kListCount) == 0) guest::trap(ctx, 22);
  return guest::load_u32(base, sentinel + kNodePrevious) + kNodeRecord;
}

void kana_drop_request(PPCContext& ctx, uint8_t* base, uint32_t session) {
  ctx.r3 = session;
  sub_82558978(ctx, base);
}

uint32_t kana_segment_characters(PPCContext& ctx, uint8_t* base, uint32_t session) {
  ctx.r3 = session;
  sub_82557548(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace velra::game::online

using namespace velra::game::online;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

// Active test: r3 = session. 1 when it is open for kana (+44 = 0) and the
// console's language is Japanese, else 0.
PPC_FUNC_IMPL(__imp__sub_82556CB8) {
  const uint32_t session = r32(ctx.r3);
  if (load_u32(base, session + offsetof(KanaSession, open_mode)) != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  sub_82780C50(ctx, base);
  ctx.r3 = r32(ctx.r3) == kJapanese ? 1 : 0;
}

// Segment length: r3 = session. The characters of all current conversion
// segments together, counted inside the 128-character segment area; 0 when
// the segments cannot be read.
PPC_FUNC_IMPL(__imp__sub_82557548) {
  const uint32_t session = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112 + sizeof(KanaComposition));
  const uint32_t segments = frame.local(112);
  ctx.r3 = session;
  ctx.r4 = segments;
  sub_825578A8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t count = load_u32(base, segments + offsetof(KanaComposition, clauses));
  const uint32_t text = segments + offsetof(KanaComposition, text);
  uint32_t at = 0, total = 0;
  for (uint32_t i = 0; i < count && at < kCompositionCapacity; ++i) {
    uint32_t length = 0;
    while (at + length < kCompositionCapacity && guest::load_u16(base, text + 2 * (at + length)))
      ++length;
    total += length;
    at += length + 1;
  }
  ctx.r3 = total;
}

// List insert: r3 = list {+4 sentinel, +8 count}, r4 = position pair {list,
// node}, r5 = a 28-byte element. A new 36-byte node with a copy of the
// element goes before the node; at the largest count the library's length
// error is raised. r3 = the new node.
PPC_FUNC_IMPL(__imp__sub_82558ED8) {
  const uint32_t list = r32(ctx.r3), position = r32(ctx.r4), element = r32(ctx.r5);
  const uint32_t at = load_u32(base, position + 4);
  if (load_u32(base, list + kListCount) >= kListMaxCount) {
    ctx.r3 = kListTooLong;
    sub_829A5218(ctx, base);
    return;
  }
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kNodeSize;
  sub_829A5078(ctx, base);
  const uint32_t node = r32(ctx.r3);
  guest::copy_guest(base, node + kNodeRecord, element, kCompletionRecordSize);
  const uint32_t previous = load_u32(base, at + kNodePrevious);
  store_u32(base, node + kNodeNext, at);
  store_u32(base, node + kNodePrevious, previous);
  store_u32(base, previous + kNodeNext, node);
  store_u32(base, at + kNodePrevious, node);
  store_u32(base, list + kListCount, load_u32(base, list + kListCount) + 1);
  ctx.r3 = node;
}

// Drop a refused request: r3 = session. The request just appended, the last
// of the queue, is erased (sub_8252C500); the older ones may still be
// pending, and the engine writes their records when it finishes them. An
// empty queue is left alone.
PPC_FUNC_IMPL(__imp__sub_82558978) {
  const uint32_t session = r32(ctx.r3);
  if (load_u32(base, session + kListCount) == 0) return;
  const uint32_t sentinel = load_u32(base, session + kListSentinel);
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = frame.local(80);
  ctx.r4 = session;
  ctx.r5 = load_u32(base, sentinel + kNodePrevious);
  sub_8252C500(ctx, base);
}
