// The online service's verification of a text the game publishes to other
// players: a TextCheck (80 bytes on the guest heap) runs it in two locales at
// once and is polled until it gives a verdict.
#include <algorithm>

#include "online/network/network_root.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kTextCheckSize = 80;
constexpr uint32_t kLocaleTable = 0x82BE50C0;  // two addresses of locale identifiers
constexpr uint32_t kResultSize = 14;
constexpr uint32_t kStrings = 1;  // one string per request
constexpr uint32_t kLongestText = 0xFFFF;
constexpr uint32_t kRejected = 0x80004005;

enum : uint32_t { kNotStarted = 0, kVerifying = 1, kAccepted = 2, kFailed = 4 };

struct TextDescriptor {
  guest::be<uint16_t> length;  // UTF-16 characters without the terminator
  guest::be<uint32_t> text;
};
static_assert(sizeof(TextDescriptor) == 6);

struct TextCheck {
  CompletionBlock blocks[2];       // +0, +28
  TextDescriptor descriptors[2];   // +56, +62
  guest::be<uint32_t> results[2];  // +68, +72 14-byte result buffers
  guest::be<uint32_t> state;       // +76
};
static_assert(sizeof(TextCheck) == kTextCheckSize);
static_assert(offsetof(TextCheck, descriptors) == 56);
static_assert(offsetof(TextCheck, results) == 68);
static_assert(offsetof(TextCheck, state) == 76);

uint32_t block_of(uint32_t check, uint32_t i) { return check + 28 * i; }

uint32_t text_length(uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (n < kLongestText && guest::load_u16(base, text + 2 * n) != 0) ++n;
  return n;
}

// Request i's verdict once its block has finished: an extended error or a
// string result other than 0 rejects. Only the strings asked for are read.
bool request_accepted(PPCContext& ctx, uint8_t* base, uint32_t check, uint32_t i) {
  ctx.r3 = block_of(check, i);
  sub_82781450(ctx, base);
  if (guest::r32(ctx.r3) != 0) return false;
  const uint32_t buffer = guest::at<TextCheck>(base, check).results[i];
  if (buffer == 0) return false;
  const uint32_t strings = std::min<uint32_t>(guest::load_u16(base, buffer), kStrings);
  const uint32_t array = guest::load_u32(base, buffer + 2);
  for (uint32_t j = 0; j < strings; ++j)
    if (array == 0 || guest::load_u32(base, array + 4 * j) != 0) return false;
  return true;
}

}  // namespace

// Create a text check: r3 = a terminated UTF-16 text that stays valid until
// the check ends. r3 = the started TextCheck, 0 when the heap has no room.
PPC_FUNC_IMPL(__imp__sub_8252BE78) {
  const uint32_t text = guest::r32(ctx.r3);
  ctx.r3 = kTextCheckSize;
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  const uint32_t check = guest::r32(ctx.r3);
  if (check == 0) return;
  ctx.r3 = check;
  sub_82525998(ctx, base);
  ctx.r3 = check;
  ctx.r4 = text;
  sub_8252B198(ctx, base);
  ctx.r3 = check;
}

// Start: r3 = the TextCheck, r4 = the text. Starts one verification per
// locale (state 1). A request the platform refuses to start never fills its
// block, so it counts as a failed check (state 4) at once.
PPC_FUNC_IMPL(__imp__sub_8252B198) {
  const uint32_t check = guest::r32(ctx.r3);
  const uint32_t text = guest::r32(ctx.r4);
  bool refused = false;
  for (uint32_t i = 0; i < 2; ++i) {
    auto& descriptor = guest::at<TextCheck>(base, check).descriptors[i];
    descriptor.length = static_cast<uint16_t>(text_length(base, text));
    descriptor.text = text;
    guest::fill_guest(base, block_of(check, i), 0, sizeof(CompletionBlock));
    ctx.r3 = 0;
    ctx.r4 = guest::load_u32(base, kLocaleTable + 4 * i);
    ctx.r5 = kStrings;
    ctx.r6 = check + offsetof(TextCheck, descriptors) + sizeof(TextDescriptor) * i;
    ctx.r7 = kResultSize;
    ctx.r8 = guest::at<TextCheck>(base, check).results[i];
    ctx.r9 = block_of(check, i);
    sub_829817A0(ctx, base);
    const uint32_t result = guest::r32(ctx.r3);
    if (result != 0 && result != kPending) refused = true;
  }
  guest::at<TextCheck>(base, check).state = refused ? kFailed : kVerifying;
}

// Poll: r3 = the TextCheck. r3 = 997 while either request runs, 0 accepted
// in both locales, 0x80004005 rejected or failed, 1 not started (or no check).
PPC_FUNC_IMPL(__imp__sub_8252B238) {
  const uint32_t check = guest::r32(ctx.r3);
  if (check == 0) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t state = guest::at<TextCheck>(base, check).state;
  if (state == kAccepted) {
    ctx.r3 = 0;
    return;
  }
  if (state == 3 || state == kFailed) {
    ctx.r3 = kRejected;
    return;
  }
  if (state != kVerifying) {
    ctx.r3 = 1;
    return;
  }
  if (guest::load_u32(base, block_of(check, 0)) == kPending ||
      guest::load_u32(base, block_of(check, 1)) == kPending) {
    ctx.r3 = kPending;
    return;
  }
  bool accepted = true;
  for (uint32_t i = 0; i < 2; ++i)
    if (!request_accepted(ctx, base, check, i)) accepted = false;
  guest::at<TextCheck>(base, check).state = accepted ? kAccepted : kFailed;
  ctx.r3 = accepted ? 0 : kRejected;
}

// Destroy: r3 = the address of a word holding a TextCheck or 0. A request
// still running is cancelled first, so that the platform writes no freed
// block or buffer; then the buffers and the object are freed and the word
// cleared.
PPC_FUNC_IMPL(__imp__sub_8252BED8) {
  const uint32_t word = guest::r32(ctx.r3);
  const uint32_t check = guest::load_u32(base, word);
  if (check != 0) {
    for (uint32_t i = 0; i < 2; ++i) {
      if (guest::load_u32(base, block_of(check, i)) != kPending) continue;
      ctx.r3 = block_of(check, i);
      sub_82782820(ctx, base);
    }
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t buffer = guest::at<TextCheck>(base, check).results[i];
      if (buffer == 0) continue;
      ctx.r3 = buffer;
      sub_829EE200(ctx, base);
      guest::at<TextCheck>(base, check).results[i] = 0;
    }
    ctx.r3 = check;
    sub_829EE200(ctx, base);
  }
  guest::store_u32(base, word, 0);
}
