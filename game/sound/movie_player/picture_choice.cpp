// The choice of the next pictures to present. A candidate is a decoded
// entry (state 2 or 4) not yet handed out (+88 = -1); candidates come in
// display order (keys +72, +144, +140, +196, smallest first; on a complete
// tie the entry scanned first stays ahead). The newest candidate is held
// back while nothing shows that no earlier picture can still arrive.
#include "sound/movie_player/picture_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;

struct Candidates {
  uint32_t count = 0;
  uint32_t first = 0;
  uint32_t second = 0;
};

bool is_candidate(const uint8_t* base, uint32_t entry) {
  const uint32_t state = word(base, entry + PictureBuffer::kState);
  return (state == kPictureDecoded || state == kPictureHeldReference) &&
         sword(base, entry + PictureBuffer::kOutputNumber) == -1;
}

// The two candidates that come first, and how many there are.
Candidates scan(const uint8_t* base, uint32_t store) {
  Candidates c;
  for (uint32_t i = 0, n = table_count(base, store); i < n; ++i) {
    const uint32_t entry = entry_at(store, i);
    if (!is_candidate(base, entry)) continue;
    ++c.count;
    if (c.first == 0 || comes_before(base, c.first, entry)) {
      c.second = c.first;
      c.first = entry;
    } else if (c.second == 0 || comes_before(base, c.second, entry)) {
      c.second = entry;
    }
  }
  return c;
}

bool input_ended(const uint8_t* base, uint32_t store) {
  return word(base, store + PictureStore::kEndFlag) != 0;
}

}  // namespace

// Next picture of the player r3 to present, under the decoder library lock:
// the first candidate, or 0. A single candidate is held back (0) while
// neither the input-ended flag (+124) nor the boundary flag (+128) is set.
PPC_FUNC_IMPL(__imp__sub_829C4458) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t store = store_of(base, player);
  Candidates c;
  {
    DecoderLock lock(ctx, base, player);
    c = scan(base, store);
  }
  const bool hold = c.count == 1 && !input_ended(base, store) &&
                    word(base, store + PictureStore::kHeaderSeen) == 0;
  ctx.r3 = hold ? 0 : c.first;
}

// The two next pictures of the player r3 into the words r4 and r5 (0 where
// none); the caller holds the decoder library lock. Of k candidates all are
// usable once the input has ended, else k - 1: none usable gives no
// picture, one only the first.
PPC_FUNC_IMPL(__imp__sub_829C4520) {
  const uint32_t store = store_of(base, r32(ctx.r3));
  const uint32_t first_out = r32(ctx.r4);
  const uint32_t second_out = r32(ctx.r5);
  const Candidates c = scan(base, store);
  const uint32_t usable = input_ended(base, store) || c.count == 0 ? c.count : c.count - 1;
  put(base, first_out, usable >= 1 ? c.first : 0);
  put(base, second_out, usable >= 2 ? c.second : 0);
}

// Input-ended flag (+124) of the video node of the player r3.
PPC_FUNC_IMPL(__imp__sub_829C41E0) {
  ctx.r3 = word(base, store_of(base, r32(ctx.r3)) + PictureStore::kEndFlag);
}
