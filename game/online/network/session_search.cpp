// The session search: by matchmaking criteria or by the id of one session,
// each a size query and a second call into a heap buffer of the Matchmaker;
// then the conversion of the platform's results into the list of found
// sessions, whose hosts are probed next.
#include <algorithm>

#include "online/network/network_root.h"
#include "online/network/two_call_request.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

// The word after the result buffer pointer: the buffer size the platform
// asks for (and the size the buffer was allocated with).
constexpr uint32_t kSearchBufferSize = 6684;
constexpr uint32_t kSearchCompletion = 0x8252A1A8;
constexpr uint32_t kMatchmakingProperty = 0x10000002;
constexpr uint32_t kProtocolValueB = 0x83C13CC8;
constexpr uint32_t kSearchedResults = 50;
constexpr uint32_t kBusy = 170;
constexpr uint32_t kNoUsableResult = 13;
constexpr uint32_t kNothingFound = 1168;

// A platform search result, as far as it is read.
struct PlatformSearchResult {
  uint8_t session_info[60];  // +0 id, host address, key
  // +60 open public, open private, filled public, filled private
  guest::be<uint32_t> slot_counts[4];
  uint8_t pad76[4];
  guest::be<uint32_t> context_count;  // +80
  uint8_t pad84[4];
  guest::be<uint32_t> contexts;  // +88 8-byte {id, value} records
};
static_assert(sizeof(PlatformSearchResult) == 92);
constexpr uint32_t kContextSize = 8;

struct SearchProperty {
  guest::be<uint32_t> id;  // +0
  uint8_t pad4[4];
  uint8_t type;  // +8 1 = 32-bit integer
  uint8_t pad9[7];
  guest::be<uint32_t> value;  // +16
  uint8_t pad20[4];
};
static_assert(sizeof(SearchProperty) == 24);

struct SearchContext {
  guest::be<uint32_t> id;     // +0
  guest::be<uint32_t> value;  // +4
};
static_assert(sizeof(SearchContext) == 8);

using SearchProperties = FixedArray<SearchProperty, 5>;  // Matchmaker +6688, count +6808
using SearchContexts = FixedArray<SearchContext, 5>;     // Matchmaker +6816, count +6856
static_assert(offsetof(Matchmaker, properties) + offsetof(SearchProperties, count) ==
              offsetof(Matchmaker, property_count));
static_assert(offsetof(Matchmaker, contexts) + offsetof(SearchContexts, count) ==
              offsetof(Matchmaker, context_count));

SearchProperties& properties(uint8_t* base, uint32_t m) {
  return guest::at<SearchProperties>(base, m + offsetof(Matchmaker, properties));
}
SearchContexts& contexts(uint8_t* base, uint32_t m) {
  return guest::at<SearchContexts>(base, m + offsetof(Matchmaker, contexts));
}

Matchmaker& matchmaker(uint8_t* base, uint32_t m) { return guest::at<Matchmaker>(base, m); }

void change_state(PPCContext& ctx, uint8_t* base, uint32_t m, uint32_t code) {
  ctx.r3 = m;
  ctx.r4 = code + 1;
  ctx.r5 = code;
  sub_82527470(ctx, base);
}

// Reports a failed search (state 134) and hands the result back.
uint32_t search_failed(PPCContext& ctx, uint8_t* base, uint32_t m, uint32_t result) {
  change_state(ctx, base, m, 133);
  return result;
}

// The value of the matchmaking property: the session layer's protocol
// value A in bits 24..31, value B in bits 16..23.
uint32_t matchmaking_value(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kOnlineStatsBlock;
  sub_82525028(ctx, base);
  const uint32_t a = r32(ctx.r3) & 0xFF;
  const uint32_t b = guest::load_u32(base, kProtocolValueB) & 0xFF;
  return (a << 24) | (b << 16);
}

void clear_completion(uint8_t* base, uint32_t m) {
  guest::fill_guest(base, m + offsetof(Matchmaker, completion), 0, sizeof(CompletionBlock));
}

// The platform's criteria search with the Matchmaker's arrays (or none in
// the size query, when `buffer` is 0).
uint32_t criteria_search(PPCContext& ctx, uint8_t* base, uint32_t m, uint32_t properties,
                         uint32_t contexts, uint32_t size_word, uint32_t buffer) {
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = 0;  // procedure index
  ctx.r4 = platform_user(base);
  ctx.r5 = kSearchedResults;
  ctx.r6 = 1;  // users
  ctx.r7 = properties & 0xFFFF;
  ctx.r8 = contexts & 0xFFFF;
  ctx.r9 = buffer != 0 ? m + offsetof(Matchmaker, properties) : 0;  // no arrays in the size query
  ctx.r10 = buffer != 0 ? m + offsetof(Matchmaker, contexts) : 0;
  guest::set_stack_arg(base, frame.sp(), 8, size_word);
  guest::set_stack_arg(base, frame.sp(), 9, buffer);
  guest::set_stack_arg(base, frame.sp(), 10, m + uint32_t{offsetof(Matchmaker, completion)});
  sub_82982038(ctx, base);
  return r32(ctx.r3);
}

uint32_t id_search(PPCContext& ctx, uint8_t* base, uint32_t m, uint64_t id, uint32_t size_word,
                   uint32_t buffer) {
  ctx.r3 = id;
  ctx.r4 = platform_user(base);
  ctx.r5 = size_word;
  ctx.r6 = buffer;
  ctx.r7 = m + offsetof(Matchmaker, completion);
  sub_82982128(ctx, base);
  return r32(ctx.r3);
}

// What the second call's answer means: 0 converts now, 997 waits for the
// completion routine, anything else is a failed search.
uint32_t after_search(PPCContext& ctx, uint8_t* base, uint32_t m, uint32_t result) {
  change_state(ctx, base, m, 69);
  if (result == 0) {
    ctx.r3 = m;
    sub_82529EA0(ctx, base);
    return r32(ctx.r3);
  }
  if (result == kPending) {
    matchmaker(base, m).completion_routine = kSearchCompletion;
    return kPending;
  }
  return search_failed(ctx, base, m, result);
}

// The two calls of a search: the size query (`issue` with no buffer), a
// fresh buffer of that size at +6680 (its size at +6684), `prepare`, and the
// search itself into the buffer. Busy, a size query without a size and an
// allocation failure end the search in state 134.
template <typename Issue, typename Prepare>
uint32_t two_call_search(PPCContext& ctx, uint8_t* base, uint32_t m, Issue issue, Prepare prepare) {
  if (matchmaker(base, m).completion_routine != 0) return search_failed(ctx, base, m, kBusy);
  TwoCallRequest request;
  request.query = [&](uint32_t size_word) {
    clear_completion(base, m);
    return issue(size_word, 0);
  };
  request.issue = [&](uint32_t buffer, uint32_t) {
    prepare();
    clear_completion(base, m);
    return issue(m + kSearchBufferSize, buffer);
  };
  request.buffer_word = m + offsetof(Matchmaker, search_buffer);
  request.capacity_word = m + kSearchBufferSize;
  const TwoCallStart start = start_two_call_request(ctx, base, request);
  if (start.outcome != TwoCallOutcome::kIssued) return search_failed(ctx, base, m, start.answer);
  return after_search(ctx, base, m, start.answer);
}

// True when [address, address + size) lies inside the buffer.
bool inside(uint32_t buffer, uint32_t buffer_size, uint32_t address, uint64_t size) {
  return address >= buffer && uint64_t{address} - buffer + size <= buffer_size;
}

bool listed(uint8_t* base, uint32_t m, uint64_t id) {
  const auto& list = guest::at<SessionSearchList>(base, m + kSearchListOffset);
  for (const SessionSearchResult& r : list.results)
    if (r.session_id == id) return true;
  return false;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// Searches sessions by the criteria r4 (byte 0 game type, byte 1 title
// context 6 or 255 for any, byte 2 title context 0) for the Matchmaker r3:
// size query, buffer, the matchmaking property and the criteria contexts,
// then the search itself. r3 = 0 (converted), 997 (pending) or the failure,
// which leaves state 134.
PPC_FUNC_IMPL(__imp__sub_82529AB8) {
  const uint32_t m = r32(ctx.r3);
  const uint64_t criteria = ctx.r4;
  auto issue = [&](uint32_t size_word, uint32_t buffer) {
    return buffer == 0 ? criteria_search(ctx, base, m, 0, 0, size_word, 0)
                       : criteria_search(ctx, base, m, properties(base, m).size(),
                                         contexts(base, m).size(), size_word, buffer);
  };
  auto prepare = [&] {
    properties(base, m).clear();
    SearchProperty property{};
    property.id = kMatchmakingProperty;
    property.type = 1;
    property.value = matchmaking_value(ctx, base);
    properties(base, m).append(property);  // a full array keeps what it has
    ctx.r3 = criteria;
    ctx.r4 = m + offsetof(Matchmaker, contexts);
    sub_825212A8(ctx, base);
  };
  ctx.r3 = two_call_search(ctx, base, m, issue, prepare);
}

// Searches the one session whose 64-bit id is r4 for the Matchmaker r3; the
// same two calls as the criteria search, without properties or contexts.
PPC_FUNC_IMPL(__imp__sub_82529D20) {
  const uint32_t m = r32(ctx.r3);
  const uint64_t id = ctx.r4;
  ctx.r3 = two_call_search(
      ctx, base, m,
      [&](uint32_t size_word, uint32_t buffer) {
        return id_search(ctx, base, m, id, size_word, buffer);
      },
      [] {});
}

// Completion of both searches: r3 = Matchmaker, r4 = the platform's result.
// A failure leaves state 134 and is handed back; success converts.
PPC_FUNC_IMPL(__imp__sub_8252A1A8) {
  const uint32_t m = r32(ctx.r3), result = r32(ctx.r4);
  if (result != 0) {
    ctx.r3 = search_failed(ctx, base, m, result);
    return;
  }
  ctx.r3 = m;
  sub_82529EA0(ctx, base);
}

// Turns the platform's results in the buffer of the Matchmaker r3 into the
// list of found sessions: duplicates, unusable results and sessions of
// another language are dropped, at most 50 kept, their hosts probed (state
// 71). r3 = 0, 13 (none usable) or 1168 (none found). The buffer is freed.
// Only results and contexts that lie inside the buffer are read.
PPC_FUNC_IMPL(__imp__sub_82529EA0) {
  const uint32_t m = r32(ctx.r3);
  const uint32_t list = m + kSearchListOffset;
  ctx.r3 = list;
  sub_825268C8(ctx, base);
  const uint32_t buffer = matchmaker(base, m).search_buffer;
  const uint32_t size = guest::load_u32(base, m + kSearchBufferSize);
  const bool has_header = buffer != 0 && inside(buffer, size, buffer, 8);
  const uint32_t found = has_header ? guest::load_u32(base, buffer) : 0;
  if (found == 0) {
    change_state(ctx, base, m, 133);
    release_request_buffer(ctx, base, m + offsetof(Matchmaker, search_buffer));
    ctx.r3 = kNothingFound;
    return;
  }
  const uint32_t results = guest::load_u32(base, buffer + 4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t slots = frame.local(0x50);
  const uint32_t description = frame.local(0x70);
  for (uint32_t i = 0; i < found; ++i) {
    const uint32_t result = results + sizeof(PlatformSearchResult) * i;
    if (!inside(buffer, size, results, uint64_t{sizeof(PlatformSearchResult)} * (i + 1))) break;
    const auto& platform = guest::at<PlatformSearchResult>(base, result);
    const uint32_t contexts = platform.context_count;
    if (contexts != 0 &&
        !inside(buffer, size, platform.contexts, uint64_t{kContextSize} * contexts))
      continue;
    const uint64_t id = guest::load_u64(base, result);
    if (listed(base, m, id)) continue;
    auto& s = guest::at<SessionSlots>(base, slots);
    s = SessionSlots{};
    s.game_type = 1;
    guest::fill_guest(base, description, 0, 38);
    ctx.r3 = result;
    ctx.r4 = slots;
    ctx.r5 = description;
    sub_8252A0A0(ctx, base);
    if (r32(ctx.r3) == 0) continue;
    const uint32_t title_context = guest::at<SessionSlots>(base, slots).title_context;
    if (title_context != 0) {
      sub_82410800(ctx, base);
      if (title_context != r32(ctx.r3)) continue;
    }
    SessionSearchResult r{};
    guest::copy_from_guest(base, result, &r, offsetof(SessionSearchResult, slots));
    r.slots = guest::at<SessionSlots>(base, slots);
    r.description[0] = guest::load_u8(base, description);
    r.description[5] = guest::load_u8(base, description + 5);
    guest::at<SessionSearchList>(base, list).results.append(r);  // the first 50 stay
  }
  uint32_t answer = 0;
  if (guest::at<SessionSearchList>(base, list).results.size() == 0) {
    change_state(ctx, base, m, 133);
    answer = kNoUsableResult;
  } else {
    ctx.r3 = list;
    sub_82526940(ctx, base);
    change_state(ctx, base, m, 70);
  }
  release_request_buffer(ctx, base, m + offsetof(Matchmaker, search_buffer));
  ctx.r3 = answer;
}

// Reads the platform result r3 into the SessionSlots r4 (slot counts, game
// type, title context 0) and the description r5 (byte 0 title context 6,
// byte 5 title context 1). r3 = 1 keep, 0 reject: more than 4 slots (each
// count alone is limited too, so a wrapped sum cannot pass), game type 2 or
// more, or title context 0 above 9.
PPC_FUNC_IMPL(__imp__sub_8252A0A0) {
  const uint32_t result = r32(ctx.r3), slots = r32(ctx.r4), description = r32(ctx.r5);
  const auto& platform = guest::at<PlatformSearchResult>(base, result);
  uint32_t sum = 0;
  for (const auto& count : platform.slot_counts) {
    if (count > 4) {
      ctx.r3 = 0;
      return;
    }
    sum += count;
  }
  if (sum >= 5) {
    ctx.r3 = 0;
    return;
  }
  auto& s = guest::at<SessionSlots>(base, slots);
  s.open_public = platform.slot_counts[0];
  s.open_private = platform.slot_counts[1];
  s.filled_public = platform.slot_counts[2];
  s.filled_private = platform.slot_counts[3];
  const uint32_t contexts = platform.contexts, count = platform.context_count;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = guest::load_u32(base, contexts + kContextSize * i);
    const uint32_t value = guest::load_u32(base, contexts + kContextSize * i + 4);
    switch (id) {
      case 0x800A:
        if (value >= 2) {
          ctx.r3 = 0;
          return;
        }
        s.game_type = value;
        break;
      case 6:
        if (value < 2) guest::store_u8(base, description, static_cast<uint8_t>(value));
        break;
      case 0:
        if (value > 9) {
          ctx.r3 = 0;
          return;
        }
        s.title_context = value;
        break;
      case 1:
        if (value < 37) guest::store_u8(base, description + 5, static_cast<uint8_t>(value));
        break;
      default: break;
    }
  }
  ctx.r3 = 1;
}
