// The spike trace and the girl probe.
#include "spike_trace.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "native60_common.h"
#include "orun/cvar.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kScreenManager = 0x834BCFE0;
constexpr int kRelaxScreen = 7;
constexpr uint64_t kOutsideEvery = 60;
constexpr uint64_t kMaxTraceLines = 4000;
constexpr uint32_t kMaxTraceWords = 64;
constexpr uint32_t kStateWord0 = 0x82E225E4;  // +7500 of the game state
constexpr uint32_t kStateWord1 = 0x82E225E8;  // +7504
// -2 turns the probe off and -3 runs the capture test. A value of 0 or more is written to the
// guest, and any other negative value only logs.
constexpr int32_t kProbeOff = -2;
constexpr int32_t kCaptureTest = -3;
constexpr uint64_t kCaptureEvery = 300;
constexpr uint64_t kArmAhead = 20;
constexpr uint64_t kProbeLogEvery = 60;

struct State {
  bool parsed = false;
  std::vector<SpikeTraceItem> items;
  uint64_t outside = 0;
  uint64_t lines = 0;
  uint64_t probe_updates = 0;
  uint32_t arms = 5000;
  uint32_t requests = 0;
};
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

int Screen(const uint8_t* base) {
  return static_cast<int8_t>(guest::load_u8(base, kScreenManager));
}

// The standard conversion of a leading number; nothing when there is none or
// it does not fit in 32 bits.
std::optional<uint32_t> Leading(const std::string& text, int radix) {
  try {
    // Parsing stops at the first character that is not a digit of the radix. A minus sign is
    // accepted and wraps, so "-1" becomes a 64-bit value that the next check rejects. Both
    // exceptions stoull throws, for no number and for out of range, derive from logic_error.
    const unsigned long long value = std::stoull(text, nullptr, radix);
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(value);
  } catch (const std::logic_error&) {
    return std::nullopt;
  }
}

}  // namespace

// Splits a list such as "82E225E4:2,833B852C:8" into a hexadecimal address and a decimal word
// count per item. Items that are empty or lack a colon are dropped silently; those with an
// unreadable number are dropped with a warning.
std::vector<SpikeTraceItem> ParseSpikeTrace(std::string_view text) {
  std::vector<SpikeTraceItem> items;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string item(text.substr(start, end - start));
    start = end + 1;
    const size_t colon = item.find(':');
    if (item.empty() || colon == std::string::npos) continue;
    const std::optional<uint32_t> address = Leading(item.substr(0, colon), 16);
    const std::optional<uint32_t> words = Leading(item.substr(colon + 1), 10);
    if (!address || !words) {
      ORUN_LOG_WARN(CoreLog(), "VELRA spike trace: item '{}' skipped (no 32-bit address or count)",
                    item);
      continue;
    }
    // The words stay below the end of the image.
    const uint32_t room = static_cast<uint32_t>((uint64_t{1} << 32) - *address) / 4;
    items.push_back({*address, std::min({*words, kMaxTraceWords, room})});
  }
  return items;
}

void TraceSpikes(const uint8_t* base) {
  // The flag is parsed once, on the first call, so a later change to it has no effect until the
  // state is reset.
  if (!g.parsed) {
    g.parsed = true;
    g.items = ParseSpikeTrace(FLAGS_velra_spike_trace_copy_());
  }
  if (g.items.empty()) return;
  const int screen = Screen(base);
  const bool relax = screen == kRelaxScreen;
  // The counter advances only outside the relax screen: there every 60th update is traced, on the
  // relax screen every one.
  if (!relax && ++g.outside % kOutsideEvery != 0) return;
  // The limit covers the whole process, not one scene, and the outside lines use it up too.
  if (++g.lines > kMaxTraceLines) return;
  std::string text;
  for (const SpikeTraceItem& item : g.items) {
    text += fmt::format(" [{:08X}]", item.address);
    for (uint32_t k = 0; k < item.words; ++k) {
      const uint32_t word = guest::load_u32(base, item.address + 4 * k);
      // The same words print as floats on the relax screen and as raw hexadecimal elsewhere.
      text +=
          relax ? fmt::format(" {:.4f}", std::bit_cast<float>(word)) : fmt::format(" {:X}", word);
    }
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA spike trace: frame={} screen={}{}", EngineFrame(), screen, text);
}

void GirlProbe(uint8_t* base) {
  const int32_t v = VELRA_FLAG(velra_girl_probe);
  if (v == kProbeOff) return;
  if (v == kCaptureTest) {
    const uint64_t n = ++g.probe_updates;
    // In each cycle of 300 updates, the arm flag changes at update 280 and the capture is
    // requested at 300, giving frame_1, then frame_2 at 600. Both counters only rise, so each flag
    // gets a new value every time.
    if (n % kCaptureEvery == kCaptureEvery - kArmAhead) {
      ++g.arms;
      orun::cvar::SetFlagByName("hires_resolve_capture_arm", std::to_string(g.arms));
    }
    if (n % kCaptureEvery == 0) {
      // The path is set before the request number, so it is already in place when the request
      // changes.
      orun::cvar::SetFlagByName("hires_resolve_capture_path",
                                fmt::format("photos/test/frame_{}.png", n / kCaptureEvery));
      ++g.requests;
      orun::cvar::SetFlagByName("hires_resolve_capture_request", std::to_string(g.requests));
    }
    return;
  }
  // Written on every update, so a value the game stores in between is replaced at the next one;
  // only the log line is limited to every 60th.
  if (v >= 0) guest::store_u32(base, kStateWord1, static_cast<uint32_t>(v));
  if (++g.probe_updates % kProbeLogEvery != 0) return;
  ORUN_LOG_INFO(CoreLog(), "VELRA girl probe: +7500={} +7504={} screen={}",
                static_cast<int32_t>(guest::load_u32(base, kStateWord0)),
                static_cast<int32_t>(guest::load_u32(base, kStateWord1)), Screen(base));
}

}  // namespace velra::native60
