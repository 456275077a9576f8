// One rule for every message the session layer repeats until the receiver
// acknowledges it: the peer lists and welcomes of the peer-table host, the
// member list and settings slots, and the session event announcements. The
// transport never repeats a datagram; these senders do, each at its own
// interval, some giving a silent receiver up after a while.
#pragma once

#include <cstdint>

namespace velra::game::online {

enum class RepeatAction {
  kDone,    // acknowledged (or given up before): nothing more to send
  kWait,    // not acknowledged, sent too recently: still pending
  kSend,    // not acknowledged and the interval has passed: send again now
  kGiveUp,  // not acknowledged for too long: stop waiting for this receiver
};

struct RepeatRule {
  uint32_t interval_ms;  // a receiver gets the message again after more than this
  uint32_t give_up_ms;   // 0: never; else give up once the last send lies this far past the start
};

// One receiver's turn. Tick differences are unsigned, so the counter may wrap.
inline RepeatAction repeat_turn(const RepeatRule& rule, bool acknowledged, uint32_t now,
                                uint32_t last_send, uint32_t started = 0) {
  if (acknowledged) return RepeatAction::kDone;
  if (rule.give_up_ms != 0 && last_send - started > rule.give_up_ms) return RepeatAction::kGiveUp;
  if (now - last_send > rule.interval_ms) return RepeatAction::kSend;
  return RepeatAction::kWait;
}

}  // namespace velra::game::online
