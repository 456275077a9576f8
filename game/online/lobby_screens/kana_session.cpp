// The kana conversion session over the platform's Japanese input-method
// engine: open, the per-frame pump of pending engine requests, the
// composition read (as clauses or as one string), the conversion state, the
// commit into the committed text, and the two indicators the screens show.
// Every engine request keeps a completion record in the session's pending
// list until the engine has moved its status off 997.
#include <algorithm>

#include "online/lobby_screens/text_entry.h"
#include "online/lobby_screens/wide_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kEngineParameters = 0x821E391C;  // 36-byte block of image data
constexpr uint32_t kEngineParameterSize = 36;
constexpr uint32_t kEngineCreate = 0x82997E60;
constexpr uint32_t kDictionaryEntrySize = 12;
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kUserDictionary = 8116;  // save data offset of the learning dictionary
constexpr uint32_t kEngineLimit = 64;
constexpr uint32_t kCommitCommand = 14;

constexpr uint32_t kInvalidArgument = 87;
constexpr uint32_t kNotReady = 1058;
constexpr uint32_t kAccepted = 996;

KanaSession& session_at(uint8_t* base, uint32_t session) {
  return guest::at<KanaSession>(base, session);
}

// Reads the composition into the buffer at `buffer` through the engine.
uint32_t read_composition(PPCContext& ctx, uint8_t* base, uint32_t session, uint32_t buffer) {
  ctx.r3 = session;
  ctx.r4 = buffer;
  sub_825578A8(ctx, base);
  return r32(ctx.r3);
}

// Sets the conversion state: states of 3 or more are ignored; a change from
// the current state (3 while not ready) makes the session busy.
void set_state(uint8_t* base, uint32_t session, uint32_t state) {
  auto& s = session_at(base, session);
  if (state >= kStateNone) return;
  const uint32_t current = s.ready ? static_cast<uint32_t>(s.state) : kStateNone;
  if (std::min(current, kStateNone) != state) s.busy = 1;
  s.state = state;
  s.phase = 0;
}

// Appends a zeroed completion record to the pending list; the guest address
// of the record in the last node.
uint32_t append_request(PPCContext& ctx, uint8_t* base, uint32_t session,
                        const guest::Frame& frame) {
  const uint32_t record = frame.local(112);
  const uint32_t position = frame.local(144);
  guest::fill_guest(base, record, 0, kCompletionRecordSize);
  const uint32_t sentinel = session_at(base, session).sentinel;
  store_u32(base, position, session);
  store_u32(base, position + 4, sentinel);
  ctx.r3 = session;
  ctx.r4 = position;
  ctx.r5 = record;
  sub_82558ED8(ctx, base);
  // An empty list here is the library's fatal check; the record then is the
  // sentinel's own, which no pump ever reads.
  if (session_at(base, session).pending_count == 0) guest::trap(ctx, 22);
  return load_u32(base, sentinel + kNodePrevious) + kNodeRecord;
}

void drop_request(PPCContext& ctx, uint8_t* base, uint32_t session) {
  ctx.r3 = session;
  sub_82558978(ctx, base);
}

}  // namespace

// Open: r3 = session, r4 = mode (r5, r6 unused). Only mode 0 opens (else 87,
// the session stays closed); the engine's open and limit results other than
// 0 are returned as they are.
PPC_FUNC_IMPL(__imp__sub_82556D68) {
  const uint32_t session = r32(ctx.r3);
  const uint32_t mode = r32(ctx.r4);
  guest::Frame frame(ctx, base, 160);
  ctx.r3 = session;
  sub_82556EE8(ctx, base);
  if (mode != 0) {
    ctx.r3 = kInvalidArgument;
    return;
  }
  auto& s = session_at(base, session);
  s.phase = 0;
  s.learning = 0;
  const uint32_t block = frame.local(112);
  guest::copy_guest(base, block, kEngineParameters, kEngineParameterSize);
  const uint32_t dictionaries = load_u32(base, block);
  const uint32_t entries = load_u32(base, block + 4);
  for (uint32_t i = 0; i < dictionaries; ++i) {
    const uint32_t entry = entries + kDictionaryEntrySize * i;
    if (load_u32(base, entry) != 0) continue;
    store_u32(base, entry + 8, load_u32(base, kSaveDataPointer) + kUserDictionary);
    s.learning = 1;
    break;
  }
  ctx.r3 = kEngineCreate;
  ctx.r4 = block;
  sub_82995910(ctx, base);
  if (r32(ctx.r3) != 0) return;
  session_at(base, session).limit = kEngineLimit;
  ctx.r3 = kEngineLimit;
  sub_82995CB8(ctx, base);
  if (r32(ctx.r3) != 0) return;
  auto& opened = session_at(base, session);
  opened.open_mode = mode;
  opened.state = 0;
  opened.busy = 0;
  opened.committed_available = 0;
  opened.ready = 1;
  opened.input_style = 2;
  opened.mode_flags = kKanaModeFlags;
  ctx.r3 = 0;
}

// Pump: r3 = session. Frees every finished request, ends the conversion
// phase when the composition is empty, and answers (and keeps in +73)
// whether requests are still pending.
PPC_FUNC_IMPL(__imp__sub_82556F50) {
  const uint32_t session = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  const uint32_t sentinel = session_at(base, session).sentinel;
  // The walk visits at most the nodes the count holds, so a damaged list
  // cannot keep it going.
  uint32_t node = load_u32(base, sentinel + kNodeNext);
  for (uint32_t left = session_at(base, session).pending_count; node != sentinel && left > 0;
       --left) {
    const uint32_t next = load_u32(base, node + kNodeNext);
    if (load_u32(base, node + kNodeRecord) != kRequestPending) {
      const uint32_t previous = load_u32(base, node + kNodePrevious);
      store_u32(base, previous + kNodeNext, next);
      store_u32(base, next + kNodePrevious, previous);
      auto& s = session_at(base, session);
      s.pending_count = s.pending_count - 1;
      ctx.r3 = node;
      sub_829EE200(ctx, base);
    }
    node = next;
  }
  ctx.r3 = session;
  sub_82557548(ctx, base);
  auto& s = session_at(base, session);
  if (r32(ctx.r3) == 0) s.phase = 0;
  s.busy = s.pending_count != 0 ? 1 : 0;
  ctx.r3 = s.busy;
}

// Read the composition: r3 = session, r4 = KanaComposition buffer. 1058
// while the engine is not open; else the engine's read result.
PPC_FUNC_IMPL(__imp__sub_825578A8) {
  const uint32_t session = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  if (!session_at(base, session).ready) {
    ctx.r3 = kNotReady;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = buffer;
  ctx.r4 = buffer + 4;
  ctx.r5 = buffer + 8;
  ctx.r6 = buffer + 12;
  ctx.r7 = buffer + offsetof(KanaComposition, text);
  ctx.r8 = kCompositionCapacity;
  ctx.r9 = 0;
  ctx.r10 = 0;
  guest::set_stack_arg(base, frame.sp(), 8, buffer + offsetof(KanaComposition, area));
  guest::set_stack_arg(base, frame.sp(), 9, kCompositionCapacity);
  sub_82995D30(ctx, base);
}

// The whole composition as one string: r3 = session, r4 = WideTextString.
// The destination is cleared, then gets the clauses in order.
PPC_FUNC_IMPL(__imp__sub_825573C0) {
  const uint32_t session = r32(ctx.r3);
  const uint32_t string = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112 + sizeof(KanaComposition));
  wide_text_clear(base, string);
  const uint32_t buffer = frame.local(112);
  const uint32_t result = read_composition(ctx, base, session, buffer);
  if (result == 0) append_composition_clauses(ctx, base, string, buffer);
  ctx.r3 = result;
}

// Set the conversion state: r3 = session, r4 = state.
PPC_FUNC_IMPL(__imp__sub_825575B0) { set_state(base, r32(ctx.r3), r32(ctx.r4)); }

// Commit: r3 = session. Sends the commit command with a new pending record;
// a refused command leaves no record behind and its result is returned. An
// accepted one (996) clears the conversion state and puts the composition
// into the committed text (empty when it cannot be read); with the learning
// dictionary in use the dictionary request follows and its result is the
// answer.
PPC_FUNC_IMPL(__imp__sub_82557CD8) {
  const uint32_t session = r32(ctx.r3);
  guest::Frame frame(ctx, base, 160);
  const uint32_t record = append_request(ctx, base, session, frame);
  ctx.r3 = 0;
  ctx.r4 = kCommitCommand;
  ctx.r5 = session_at(base, session).mode_flags;
  ctx.r6 = record;
  sub_82995B40(ctx, base);
  const uint32_t result = r32(ctx.r3);
  if (result != kAccepted) {
    drop_request(ctx, base, session);
    ctx.r3 = result;
    return;
  }
  set_state(base, session, 0);
  session_at(base, session).committed_available = 1;
  ctx.r3 = session;
  ctx.r4 = session + offsetof(KanaSession, committed);
  sub_825573C0(ctx, base);
  if (r32(ctx.r3) != 0) wide_text_clear(base, session + offsetof(KanaSession, committed));
  if (!session_at(base, session).learning) {
    ctx.r3 = kAccepted;
    return;
  }
  const uint32_t learn = append_request(ctx, base, session, frame);
  ctx.r3 = learn;
  sub_82996058(ctx, base);
  const uint32_t learned = r32(ctx.r3);
  if (learned != kAccepted) drop_request(ctx, base, session);
  ctx.r3 = learned;
}

// Conversion-state query: r3 = out word; the static session's state 0..2,
// 0 when it has none.
PPC_FUNC_IMPL(__imp__sub_82558450) {
  const auto& s = session_at(base, kKanaSession);
  const uint32_t value = s.ready ? static_cast<uint32_t>(s.state) : kStateNone;
  store_u32(base, r32(ctx.r3), value < kStateNone ? value : 0);
}

// Input-mode indicator: r3 = out word. 3 without a conversion to show, else
// by mode flags and input style; 6 for any other combination.
PPC_FUNC_IMPL(__imp__sub_825584C0) {
  const uint32_t out = r32(ctx.r3);
  const auto& s = session_at(base, kKanaSession);
  store_u32(base, out, 6);
  const uint32_t flags = s.mode_flags;
  const uint32_t style = s.input_style;
  if (!s.ready || s.phase != 0 || flags == 2 || flags == 0x10000002) {
    store_u32(base, out, 3);
  } else if (flags == kKanaModeFlags || flags == kKanaModeFlagsAlt) {
    const uint32_t alt = flags == kKanaModeFlagsAlt ? 1 : 0;
    if (style == 2) store_u32(base, out, alt);
    if (style == 1) store_u32(base, out, 4 + alt);
  }
}
