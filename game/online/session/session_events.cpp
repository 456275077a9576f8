// Session events: member 0 moves every member of the room through the same
// numbered steps. It announces an event with a tracked type-8 message (code
// 4), performs its own part and polls until every other member acknowledged
// (code 5) or was given up; the other members apply an announced event once
// and acknowledge it. The tracker is allocated per event and kept at +1280.
#include "online/session/net_message.h"
#include "online/session/repeat_until_ack.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint8_t kCodeEvent = 4;
constexpr uint8_t kCodeEventApplied = 5;
constexpr uint32_t kEventCallback = 0x821FC464;  // word: the events' extra callback
constexpr uint32_t kTrackerSize = sizeof(SessionEventTracker);
// Resent at most every second, for about 20 s per member.
constexpr RepeatRule kEventRule{1000, 20000};

SessionEventTracker& tracker_at(uint8_t* base, uint32_t t) {
  return guest::at<SessionEventTracker>(base, t);
}

uint32_t recorded(const SessionEventTracker& t) {
  return t.others < kMaxTracked ? uint32_t{t.others} : kMaxTracked;
}

// The code-4 message of the tracker's event k; false (nothing to send) for an
// index past the event table.
bool build_event_message(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t t, uint32_t k) {
  if (k > kLastSessionEvent) return false;
  const auto& tracker = tracker_at(base, t);
  const uint32_t code = guest::load_u32(base, kSessionEventCodes + 4 * k);
  build_code_message(ctx, base, message, kCodeEvent, code, tracker.stamp, tracker.time);
  return true;
}

// The network session object's requests (first, second and third). The
// first answers whether it was refused because another request of the
// session object is outstanding (it can then be asked again).
constexpr uint32_t kRequestBusy = 170;
bool first_request(PPCContext& ctx, uint8_t* base) {
  if (net_state(base) == 0) return false;
  ctx.r3 = net_state(base) + kNetSessionObject;
  ctx.r4 = 1;
  sub_8252A200(ctx, base);
  return guest::r32(ctx.r3) == kRequestBusy;
}
void second_request(PPCContext& ctx, uint8_t* base) {
  if (net_state(base) == 0) return;
  ctx.r3 = net_state(base) + kNetSessionObject;
  sub_8252A358(ctx, base);
}
void third_request(PPCContext& ctx, uint8_t* base) {
  if (net_state(base) == 0) return;
  ctx.r3 = net_state(base) + kNetSessionObject;
  sub_8252A488(ctx, base);
}

bool extra_request_asked(uint8_t* base) { return (net_word(base, kNetRequestWord) & 1) != 0; }

// Withdraws the extra request; the second request starts when none is left.
void withdraw_extra_request(PPCContext& ctx, uint8_t* base) {
  const uint32_t rest = net_word(base, kNetRequestWord) & ~1u;
  set_net_word(base, kNetRequestWord, rest);
  if (rest == 0) second_request(ctx, base);
}

void call_event_callback(PPCContext& ctx, uint8_t* base) {
  if (const uint32_t target = guest::load_u32(base, kEventCallback))
    guest::call_indirect(ctx, base, target);
}

void publish_member_list(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionRecord;
  sub_82520F78(ctx, base);
}

// Settings flag bit 7 and the event's settings bytes, sent with a new revision.
void republish_settings(PPCContext& ctx, uint8_t* base) {
  auto& rec = session_record(base);
  rec.settings_flags = static_cast<uint8_t>(rec.settings_flags | 0x80);
  rec.settings1343 = 0;
  rec.settings1344 = 0;
  rec.settings1353 = 0;
  rec.settings1345 = 0;
  publish_settings(ctx, base);
  if (net_word(base, kNetHostWord) != 0) sub_8252C2C0(ctx, base);
}

void free_tracker(PPCContext& ctx, uint8_t* base) {
  auto& rec = session_record(base);
  if (const uint32_t t = rec.tracker) {
    ctx.r3 = t;
    sub_829EE200(ctx, base);
  }
  rec.tracker = 0;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Tracker set-up: r3 = a 56-byte tracker. Records the start (tick and system
// time) and the other members in member order, each with the start as its
// last send; r3 = the tracker.
PPC_FUNC_IMPL(__imp__sub_8251EC40) {
  const uint32_t t = guest::r32(ctx.r3);
  const uint32_t count = list_count(base, kMemberListBlock);
  const uint32_t stamp = tick_ms(ctx, base);
  const uint64_t time = system_time(ctx, base);
  const uint64_t local = local_player_id(ctx, base);
  auto& tracker = tracker_at(base, t);
  tracker.others = count == 0 ? 0 : count - 1;
  tracker.stamp = stamp;
  tracker.time = time;
  uint32_t n = 0;
  const auto& members = session_record(base).members.list;
  for (uint32_t i = 0; i < count && n < kMaxTracked; ++i) {
    const uint64_t id = members.entries[i].id;
    if (id == local) continue;
    tracker.ids[n] = id;
    tracker.last_send[n] = stamp;
    ++n;
  }
  for (; n < kMaxTracked; ++n) {
    tracker.ids[n] = 0;
    tracker.last_send[n] = 0;
  }
  ctx.r3 = t;
}

// Sends event r4 of tracker r3 to the recorded members that have a peer
// record (unless the network layer keeps quiet) and notes the event index.
PPC_FUNC_IMPL(__imp__sub_8251EE88) {
  const uint32_t t = guest::r32(ctx.r3);
  const uint32_t k = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t message = frame.local(0x50);
  const uint32_t words = frame.local(0x80);  // up to three address words
  if (build_event_message(ctx, base, message, t, k)) {
    const auto& tracker = tracker_at(base, t);
    uint32_t n = 0;
    for (uint32_t i = 0; i < recorded(tracker); ++i) {
      if (const uint32_t word = peer_address_word(ctx, base, tracker.ids[i]))
        guest::store_u32(base, words + 4 * n++, word);
    }
    if (net_word(base, kNetQuiet) == 0) send_to_list(ctx, base, message, n, words);
  }
  tracker_at(base, t).event = k;
}

// Resend step of tracker r3: a member is given up 20 s after the start,
// otherwise sent the event again after a second of silence while it is still
// a member with a peer address. r3 = 1 when no member is left pending.
PPC_FUNC_IMPL(__imp__sub_8251ED18) {
  const uint32_t t = guest::r32(ctx.r3);
  const uint32_t now = tick_ms(ctx, base);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t message = frame.local(0x50);
  const bool sendable = build_event_message(ctx, base, message, t, tracker_at(base, t).event);
  auto& tracker = tracker_at(base, t);
  bool done = true;
  for (uint32_t i = 0; i < recorded(tracker); ++i) {
    const uint32_t w = tracker.last_send[i];
    switch (repeat_turn(kEventRule, w == 0, now, w, tracker.stamp)) {
      case RepeatAction::kDone: break;
      case RepeatAction::kGiveUp: tracker.last_send[i] = 0; break;
      case RepeatAction::kSend: {
        const uint64_t id = tracker.ids[i];
        if (sendable && list_contains(base, kMemberListBlock, id)) {
          const uint32_t word = peer_address_word(ctx, base, id);
          if (word != 0 && guest::load_u32(base, word) != 0) send_to(ctx, base, message, word);
        }
        tracker.last_send[i] = now;
        done = false;
        break;
      }
      case RepeatAction::kWait: done = false; break;
    }
  }
  ctx.r3 = done ? 1 : 0;
}

// Member 0 starts event r4: a new tracker announces it, then member 0 does its
// own part (room reset, session requests, settings and member flags) and may
// call the events' extra callback.
PPC_FUNC_IMPL(__imp__sub_8251F978) {
  const uint32_t k = guest::r32(ctx.r4);
  auto& rec = session_record(base);
  free_tracker(ctx, base);
  ctx.r3 = kTrackerSize;
  sub_829A5078(ctx, base);
  if (const uint32_t t = guest::r32(ctx.r3)) {
    ctx.r3 = t;
    sub_8251EC40(ctx, base);
    rec.tracker = t;
    ctx.r3 = t;
    ctx.r4 = k;
    sub_8251EE88(ctx, base);
  }
  if (k == 3) room_reset(ctx, base);
  if (k == 2 && net_word(base, kNetQuiet) == 0 && !extra_request_asked(base))
    first_request(ctx, base);
  if ((k == 4 || k == 7) && extra_request_asked(base)) withdraw_extra_request(ctx, base);
  if (k == 8 || (k == 4 && (rec.settings_flags & 0x80) == 0)) republish_settings(ctx, base);
  auto& member0 = rec.members.list.entries[0];
  if (k == 0) {
    member0.flags = static_cast<uint16_t>(member0.flags | kMemberFlag13);
    publish_member_list(ctx, base);
  } else if (k != 6 && (member0.flags & kMemberFlag13) != 0) {
    ctx.r3 = kSessionRecord;
    sub_825211C8(ctx, base);
    publish_member_list(ctx, base);
  }
  const uint32_t state = net_word(base, kNetSessionState);
  const bool callback_event = k == 0 || k == 1 || k == 3 || k == 5 || k == 6;
  if (net_word(base, kNetQuiet) == 0 && (guest::load_u32(base, kModeWord) & 8) != 0 &&
      callback_event && (state == 2 || state == 139))
    call_event_callback(ctx, base);
}

// Member 0's completion step: r3 = 1 when no event is outstanding (the tracker
// is freed once every member is done), else 0.
PPC_FUNC_IMPL(__imp__sub_8251FD88) {
  auto& rec = session_record(base);
  if (net_word(base, kNetQuiet) != 0 || rec.tracker == 0) {
    ctx.r3 = 1;
    return;
  }
  if (rec.applied_event == 4 && !extra_request_asked(base)) first_request(ctx, base);
  ctx.r3 = rec.tracker.get();
  sub_8251ED18(ctx, base);
  const uint32_t done = guest::r32(ctx.r3);
  if (done != 0) {
    free_tracker(ctx, base);
    if (rec.applied_event == 8 && net_word(base, kNetOpenFlag) == 0) third_request(ctx, base);
  }
  ctx.r3 = done;
}

// A member applies the announced event code r4 once: its own part of the
// event, then the acknowledgement to member 0 (or the extra callback). The
// acknowledgement carries the event code, which member 0 counts for its
// current event. An event 4 whose session start was refused as busy is not
// applied yet: the next call asks again, and member 0 keeps announcing it
// (giving the member up after its time).
PPC_FUNC_IMPL(__imp__sub_8251FBB8) {
  const uint32_t k = guest::r32(ctx.r4);
  auto& rec = session_record(base);
  const uint32_t previous = rec.applied_event;
  if (k == 0 || rec.announced_event != k || previous == k) {
    rec.applied_event = k;
    return;
  }
  const bool open = net_word(base, kNetOpenFlag) != 0;
  if (k == 4 && !extra_request_asked(base)) {
    if (first_request(ctx, base)) return;
  } else if (previous == 4 && extra_request_asked(base)) {
    withdraw_extra_request(ctx, base);
  } else if (k == 1) {
    room_reset(ctx, base);
  } else if ((k == 2 || k == 8) && !open) {
    third_request(ctx, base);
  }
  bool callback = false;
  if ((guest::load_u32(base, kModeWord) & 8) != 0) {
    ctx.r3 = k;
    sub_8251C818(ctx, base);
    callback = guest::r32(ctx.r3) != 0;
  }
  if (callback) {
    call_event_callback(ctx, base);
  } else if (!(k == 8 && !open)) {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t message = frame.local(0x50);
    build_code_message(ctx, base, message, kCodeEventApplied, 0, k, 0);
    if (const uint32_t to = member0_address_word(ctx, base)) send_to(ctx, base, message, to);
  }
  rec.applied_event = k;
}
