// A decoder instance's error record watched by a test: its callback is a
// test function that appends (user word, code) of every code the recorder
// notes on the instance, the user word being the instance itself.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test::instance_error_watch {

constexpr uint32_t kCallback = 0x82A70380;

// fake(address, function) puts the callback into the indirect-call table.
template <typename Fake>
void install(uint8_t* base, uint32_t instance, std::vector<std::pair<uint32_t, uint32_t>>& errors,
             Fake&& fake) {
  fake(kCallback, [&errors](PPCContext& c, uint8_t*) {
    errors.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
  });
  const uint32_t record = instance + game::movie_player::MoviePlayer::kErrorRecord;
  guest::store_u32(base, record, kCallback);
  guest::store_u32(base, record + 4, instance);
}

}  // namespace velra::test::instance_error_watch
