// Two per-update diagnostics that the spike scan runs first on every engine
// update:
// - TraceSpikes logs the guest words listed in velra_spike_trace
//   ("ADDR:WORDS,..."): as floats on every update in relax scenes (screen 7),
//   in hexadecimal once a second elsewhere;
// - GirlProbe (velra_girl_probe) logs, and for values >= 0 forces, two words
//   of the game state, or at -3 drives a test capture every 300 updates.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velra::native60 {

void TraceSpikes(const uint8_t* base);
void GirlProbe(uint8_t* base);

// One parsed item of the trace list: the first word and the word count.
struct SpikeTraceItem {
  uint32_t address = 0;
  uint32_t words = 0;
  bool operator==(const SpikeTraceItem&) const = default;
};
// The trace list of a flag text. Items without a colon are ignored; items
// whose address or count does not convert are skipped with a log line; a
// count is clamped to 64 words inside the 4 GiB image.
std::vector<SpikeTraceItem> ParseSpikeTrace(std::string_view text);

}  // namespace velra::native60
