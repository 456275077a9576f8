// The network layer's start-up and its per-frame update (the spine that
// brings up the platform's network, the notification listener, the datagram
// socket and the session layer once, and then every frame polls the
// notifications, completes the profile-settings reads, drains the socket into
// the session layer's dispatcher and steps the Matchmaker, the friends list,
// the presence query, the play flags, voice, statistics and the lobby file),
// and the achievement trackers' step that the frame runs right after it.
#include "guest.h"
#include "online/network/achievement_tracker.h"
#include "online/network/friends_presence.h"
#include "online/network/network_root.h"
#include "online/network/two_call_request.h"
#include "online/network/session_layer_reset.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

constexpr uint32_t kGeneralFailure = 0x80004005;
constexpr uint32_t kStartupBlockSize = 13;
constexpr uint32_t kQosDataLimitUnits = 128;  // 4-byte units of listen data
constexpr uint32_t kListenerAreas = 0x2F;     // system, online service, friends, custom, media
constexpr uint32_t kOnlineLibraryVersion = 2;
constexpr uint32_t kGameProtocol = 254;
constexpr uint32_t kGamePort = 1000;
constexpr uint32_t kVoiceEngineTable = 0x823E8D80;  // the audio engine's parameter table
constexpr uint32_t kOnlineServiceUsers = 4;         // the online-service start-up's value
constexpr uint32_t kReceiveBuffer = 543;
constexpr uint32_t kSocketAddressSize = 16;
constexpr uint32_t kSocketError = 0xFFFFFFFF;
// A frame takes at most this many datagrams; the rest wait for the next
// frame, so that a peer that never stops sending cannot hold the frame.
constexpr uint32_t kMostDatagramsPerFrame = 256;

// Drains the socket: every datagram of at least one message header (21
// bytes) goes to the session layer's dispatcher with its length; shorter
// ones are dropped. Ends at the first receive that answers -1 (nothing
// waiting, or any other error: tried again next frame).
void receive_datagrams(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x60 + 0x230 + 0x20);
  const uint32_t buffer = frame.local(0x60);
  const uint32_t sender = frame.local(0x60 + 0x230);
  const uint32_t sender_length = frame.local(0x60 + 0x230 + 0x10);
  for (uint32_t taken = 0; taken < kMostDatagramsPerFrame; ++taken) {
    guest::store_u32(base, sender_length, kSocketAddressSize);
    ctx.r3 = network_root(base).socket.get();
    ctx.r4 = buffer;
    ctx.r5 = kReceiveBuffer;
    ctx.r6 = 0;
    ctx.r7 = sender;
    ctx.r8 = sender_length;
    sub_829809F0(ctx, base);
    const uint32_t length = guest::r32(ctx.r3);
    if (length == kSocketError) {
      sub_82980A30(ctx, base);
      return;
    }
    // A length past the buffer cannot come from the receive; it is dropped
    // rather than handed on over the frame's other words.
    if (length < kHeaderSize || length > kReceiveBuffer) continue;
    ctx.r3 = buffer;
    ctx.r4 = sender;
    ctx.r5 = length;
    sub_82519C48(ctx, base);
  }
}

// Delivers a finished presence query: on success its item count (waiting for
// the result) and the end tick, else no items; the handle is closed either way.

}  // namespace

// Network start-up, once from the game initialisation: phases reset (0, none
// pending), the platform's network and online layers started (0x80004005
// when either refuses, before anything else happens), a fresh notification
// listener, the datagram socket, the online user, the Matchmaker and the
// session layer reset, voice enabled when the audio engine answers, then the
// started flag and the online-service request 0x58037. r3 = the socket
// creation's result.
PPC_FUNC_IMPL(__imp__sub_8252A9F8) {
  const uint32_t root_address = network_root_address(base);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t startup = frame.local(0x50), voice = frame.local(0x60);
  NetworkRoot& root = network_root(base);
  guest::fill_guest(base, startup, 0, kStartupBlockSize);
  guest::store_u8(base, startup, kStartupBlockSize);
  guest::store_u8(base, startup + 8, kQosDataLimitUnits);
  root.phase = kPhaseNoUser;
  root.pending_phase = kNoPendingPhase;
  root.network_started = 0;
  ctx.r3 = startup;
  sub_829807F8(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = kGeneralFailure;
    return;
  }
  ctx.r3 = kOnlineLibraryVersion;
  ctx.r4 = 0;
  sub_82982520(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = kGeneralFailure;
    return;
  }
  root.connected = 0;
  root.content = 0;
  if (root.listener != kNoHandle) {
    ctx.r3 = root_address + offsetof(NetworkRoot, listener);
    sub_82525778(ctx, base);
  }
  ctx.r3 = kListenerAreas;
  sub_82782848(ctx, base);
  if (const uint32_t listener = guest::r32(ctx.r3); listener != 0) root.listener = listener;

  ctx.r3 = root_address;
  ctx.r4 = kGameProtocol;
  ctx.r5 = kGamePort;
  sub_82525AF0(ctx, base);
  const uint32_t socket_result = guest::r32(ctx.r3);

  ctx.r3 = root_address + offsetof(NetworkRoot, user);
  sub_825262A0(ctx, base);
  ctx.r3 = root_address + offsetof(NetworkRoot, matchmaker);
  sub_825278E0(ctx, base);
  reset_session_layer(ctx, base);

  if (guest::load_u32(base, kVoiceEnabled) == 0) {
    guest::fill_guest(base, voice, 0, 12);
    guest::store_u8(base, voice, 6);
    guest::store_u32(base, voice + 4, kVoiceEngineTable);
    ctx.r3 = voice;
    ctx.r4 = 0;
    sub_827140E0(ctx, base);
    if (guest::r32(ctx.r3) == 0) {
      guest::store_u32(base, kVoiceEnabled, 1);
      ctx.r3 = kVoiceChat;
      sub_8252FB58(ctx, base);
    }
  } else {
    ctx.r3 = kVoiceChat;
    sub_8252FB58(ctx, base);
  }

  guest::store_u32(base, kSystemUiFlag, 0);
  network_root(base).network_started = 1;
  ctx.r3 = kOnlineServiceUsers;
  sub_82980E78(ctx, base);
  ctx.r3 = socket_result;
}

// Network update, once a frame, in this order: notification poll, the four
// profile-settings completions, the receive loop (skipped while there is no
// socket), the Matchmaker step, the friends-list step, the presence-query
// completion, the play flags, the voice frame update (while voice is
// enabled), the statistics step and the lobby-download step.
PPC_FUNC_IMPL(__imp__sub_8252ABB0) {
  const uint32_t root_address = network_root_address(base);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = root_address + offsetof(NetworkRoot, listener);
  sub_82525C78(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    ctx.r3 = kProfileSettingsReads + kProfileSettingsReadSize * i;
    sub_8252E720(ctx, base);
  }
  if (network_root(base).socket != kNoHandle) receive_datagrams(ctx, base);
  ctx.r3 = root_address + offsetof(NetworkRoot, matchmaker);
  sub_82527CB8(ctx, base);
  ctx.r3 = root_address + offsetof(NetworkRoot, friends);
  sub_8252B3F8(ctx, base);
  presence_query_step(ctx, base, network_root_address(base) + offsetof(NetworkRoot, presence));
  ctx.r3 = kPlayFlags;
  sub_82521BD0(ctx, base);
  if (guest::load_u32(base, kVoiceEnabled) != 0) {
    ctx.r3 = kVoiceChat;
    sub_8252FED8(ctx, base);
  }
  ctx.r3 = kOnlineStatsBlock;
  sub_825243D0(ctx, base);
  ctx.r3 = kLobbyFileDownload;
  sub_82525238(ctx, base);
}

// Per-frame step of the four achievement trackers: a finished enumeration
// leaves state 2 (with the achievement count) or 4; a finished award write
// starts a new enumeration whatever its outcome; a tracker in state 2 writes
// its queued awards.
PPC_FUNC_IMPL(__imp__sub_8252C068) {
  for (uint32_t user = 0; user < 4; ++user) {
    const uint32_t address = tracker_address(user);
    auto& tracker = guest::at<AchievementTracker>(base, address);
    const uint32_t old = tracker.state;
    if ((old == kTrackerEnumerating || old == kTrackerWriting) &&
        tracker.completion.status != kPending) {
      tracker.state = kTrackerIdle;
      const TwoCallPoll poll = poll_two_call_request(ctx, base, address + 4);
      if (old == kTrackerWriting) {
        ctx.r3 = address;
        sub_8252B7C8(ctx, base);
      } else {
        if (poll.error == 0) {
          tracker.count = poll.length;
          tracker.enumerated = 1;
          tracker.state = kTrackerEnumerated;
        }
        ctx.r3 = address;
        sub_82413500(ctx, base);
      }
    }
    if (tracker.state == kTrackerEnumerated && tracker.queued != 0) {
      ctx.r3 = address;
      sub_8252B8B0(ctx, base);
    }
  }
}
