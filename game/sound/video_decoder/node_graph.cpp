// The player node graph: the library's table of node classes with its
// class-level calls, the nine node records of a player object (+8096), the
// wiring of nodes and stream slots chosen from the classes a movie's class
// list names, node method calls and broadcasts, the end and input-complete
// flags of nodes and slots, and the requests a slot without storage hands
// back to its producer.
//
// Node roles: 0 source, 1 demultiplexer, 2 video decoder, 3 audio decoder,
// 4 and 5 video and audio post-stages, 6 and 7 video and audio outputs,
// 8 consumer of the third stream. Slot and node number 8 name none. A class
// is a table of guest code addresses by method number; a method answers 0
// for success, and a broadcast stops at the first other answer. Node and
// slot numbers outside the records, and a class without code in a method's
// entry, answer 0 without a call.
#include "sound/movie_player/movie_player_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using N = PlayerNode;
using S = StreamSlot;

constexpr uint32_t kClassTableEntries = 15;
constexpr uint32_t kNone = 8;
constexpr uint32_t kErrNoTopology = 0xFF000302;
// Player parameters of the two chains, and their saved copies.
constexpr uint32_t kVideoEnable = 5;
constexpr uint32_t kAudioEnable = 6;

enum Node : uint32_t {
  kSource = 0,
  kDemux = 1,
  kVideoDecoder = 2,
  kAudioDecoder = 3,
  kVideoPost = 4,
  kAudioPost = 5,
  kVideoOutput = 6,
  kAudioOutput = 7,
  kThirdStream = 8,
};

uint32_t node(uint32_t player, uint32_t n) { return component_address(player, n); }
uint32_t slot(uint32_t player, uint32_t s) { return channel_address(player, s); }

// Method `method` of the class with (a, b, c, d): its answer; 0 when the
// class has no code there.
uint32_t call_method(PPCContext& ctx, uint8_t* base, uint32_t cls, uint32_t method, uint32_t a,
                     uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t code = guest::load_u32(base, cls + 4 * method);
  if (code == 0) return 0;
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  ctx.r6 = d;
  guest::call_indirect(ctx, base, code);
  return r32(ctx.r3);
}

uint32_t node_class(const uint8_t* base, uint32_t player, uint32_t n) {
  return n < kComponentCount ? guest::load_u32(base, node(player, n) + N::kTable) : 0;
}

// Method of node n with (player, a, b, 0); 0 for an absent node.
uint32_t node_method(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t n, uint32_t method,
                     uint32_t a, uint32_t b) {
  const uint32_t cls = node_class(base, player, n);
  return cls == 0 ? 0 : call_method(ctx, base, cls, method, player, a, b, 0);
}

// Class broadcast over a 15-entry class table.
uint32_t class_broadcast(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t method) {
  for (uint32_t i = 0; i < kClassTableEntries; ++i) {
    const uint32_t cls = guest::load_u32(base, table + 4 * i);
    if (cls == 0) continue;
    if (const uint32_t result = call_method(ctx, base, cls, method, 0, 0, 0, 0)) return result;
  }
  return 0;
}

void call3(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b, uint32_t c) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  fn(ctx, base);
}

void link_output(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t n, uint32_t s) {
  call3(ctx, base, sub_829D1858, player, n, s);
}
void link_input(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t s, uint32_t n) {
  call3(ctx, base, sub_829D16D0, player, s, n);
}

bool present(const uint8_t* base, uint32_t list, uint32_t n) {
  return guest::load_u32(base, list + 4 * n) != 0;
}

// Turns a chain off: its parameter := 0 and the saved copy cleared.
void disable(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t parameter) {
  call3(ctx, base, sub_829C4FF8, player, parameter, 0);
  guest::store_u32(base, player + MoviePlayer::kRetained + 4 * parameter, 0);
}

// Chain from input slot `in` through decoder `decoder` (out to `out`),
// through the post-stage `post` when present (out to `post_out`), into
// `output`.
void chain(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t list, uint32_t in,
           uint32_t decoder, uint32_t out, uint32_t post, uint32_t post_out, uint32_t output) {
  link_input(ctx, base, player, in, decoder);
  link_output(ctx, base, player, decoder, out);
  if (present(base, list, post)) {
    link_input(ctx, base, player, out, post);
    link_output(ctx, base, player, post, post_out);
    link_input(ctx, base, player, post_out, output);
  } else {
    link_input(ctx, base, player, out, output);
  }
}

void video_chain(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t list) {
  ctx.r3 = player;
  ctx.r4 = list;
  sub_829D1888(ctx, base);
}
void audio_chain(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t list) {
  ctx.r3 = player;
  ctx.r4 = list;
  sub_829D18F0(ctx, base);
}

// Method 11 or 12 handed to the producer of a slot without storage.
uint32_t forward_request(PPCContext& ctx, uint8_t* base, uint32_t method) {
  const uint32_t player = r32(ctx.r3), s = r32(ctx.r4);
  const uint32_t a = r32(ctx.r5), b = r32(ctx.r6);
  if (s >= kChannelCount || guest::load_u32(base, slot(player, s) + S::kSignal) != 0) return 0;
  return node_method(ctx, base, player, guest::load_u32(base, slot(player, s) + S::kProducer),
                     method, a, b);
}

}  // namespace

// ---- Node classes ------------------------------------------------------------------

// Class broadcast of method r4 over the 15-entry class table r3, every
// argument 0: the first non-zero answer, or 0.
PPC_FUNC_IMPL(__imp__sub_829D1610) {
  ctx.r3 = class_broadcast(ctx, base, r32(ctx.r3), r32(ctx.r4));
}

// Installs the class table r4 into r3 (60 bytes), then starts every class
// (method 0): the broadcast's answer.
PPC_FUNC_IMPL(__imp__sub_829D1800) {
  const uint32_t source = r32(ctx.r4);
  guest::copy_guest(base, r32(ctx.r3), source, 4 * kClassTableEntries);
  ctx.r3 = class_broadcast(ctx, base, source, 0);
}

// Stops every class of the table r3 (method 1).
PPC_FUNC_IMPL(__imp__sub_829D1840) { ctx.r3 = class_broadcast(ctx, base, r32(ctx.r3), 1); }

// ---- Node calls and flags ----------------------------------------------------------

// Method r4 on nodes 0..8 of the player r3 in order, with (player, 0, 0, 0):
// the first non-zero answer, or 0.
PPC_FUNC_IMPL(__imp__sub_829D16F0) {
  const uint32_t player = r32(ctx.r3), method = r32(ctx.r4);
  for (uint32_t n = 0; n < kComponentCount; ++n) {
    if (const uint32_t result = node_method(ctx, base, player, n, method, 0, 0)) {
      ctx.r3 = result;
      return;
    }
  }
  ctx.r3 = 0;
}

// Method r5 of node r4 of the player r3 with (player, r6, r7, 0): its answer,
// 0 for an absent node.
PPC_FUNC_IMPL(__imp__sub_829D1760) {
  ctx.r3 = node_method(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7));
}

namespace {

void set_node_word(uint8_t* base, PPCContext& ctx, uint32_t offset) {
  const uint32_t n = r32(ctx.r4);
  if (n < kComponentCount) guest::store_u32(base, node(r32(ctx.r3), n) + offset, r32(ctx.r5));
}
void get_node_word(uint8_t* base, PPCContext& ctx, uint32_t offset) {
  const uint32_t n = r32(ctx.r4);
  ctx.r3 = n < kComponentCount ? guest::load_u32(base, node(r32(ctx.r3), n) + offset) : 0;
}

}  // namespace

// End flag of node r4 of the player r3 := r5 / its value.
PPC_FUNC_IMPL(__imp__sub_829D17A0) { set_node_word(base, ctx, N::kStatus); }
PPC_FUNC_IMPL(__imp__sub_829D17B0) { get_node_word(base, ctx, N::kStatus); }
// Input-complete flag of node r4 of the player r3 := r5 / its value.
PPC_FUNC_IMPL(__imp__sub_829D17C0) { set_node_word(base, ctx, N::kEnded); }
PPC_FUNC_IMPL(__imp__sub_829D17D0) { get_node_word(base, ctx, N::kEnded); }

// 1 when node r4 of the player r3 has a class, else 0.
PPC_FUNC_IMPL(__imp__sub_829D17E0) {
  ctx.r3 = node_class(base, r32(ctx.r3), r32(ctx.r4)) != 0 ? 1 : 0;
}

// Request 11 (r5, r6) on slot r4 of the player r3: to the slot's producer
// when the slot has no storage of its own (its answer), else 0.
PPC_FUNC_IMPL(__imp__sub_829D27D0) { ctx.r3 = forward_request(ctx, base, 11); }
// Request 12 likewise; then the player's service-request word (+68) := 1.
PPC_FUNC_IMPL(__imp__sub_829D2800) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t result = forward_request(ctx, base, 12);
  guest::store_u32(base, player + MoviePlayer::kPending, 1);
  ctx.r3 = result;
}

// ---- Wiring ------------------------------------------------------------------------

// Output port r5 of node r4 of the player r3 := slot r6; the slot's
// producer := the node. A node, port or slot outside the records links
// nothing.
PPC_FUNC_IMPL(__imp__sub_829D16A8) {
  const uint32_t player = r32(ctx.r3), n = r32(ctx.r4), port = r32(ctx.r5), s = r32(ctx.r6);
  if (n >= kComponentCount || port >= 3 || s >= kChannelCount) return;
  guest::store_u32(base, node(player, n) + N::kSourceChannel + 4 * port, s);
  guest::store_u32(base, slot(player, s) + S::kProducer, n);
}

// Slot r4 of the player r3 into node r5: the slot's consumer := the node,
// the node's input := the slot (nothing outside the records).
PPC_FUNC_IMPL(__imp__sub_829D16D0) {
  const uint32_t player = r32(ctx.r3), s = r32(ctx.r4), n = r32(ctx.r5);
  if (n >= kComponentCount || s >= kChannelCount) return;
  guest::store_u32(base, slot(player, s) + S::kConsumer, n);
  guest::store_u32(base, node(player, n) + N::kChannel, s);
}

namespace {

void link_port(PPCContext& ctx, uint8_t* base, uint32_t port) {
  const uint32_t player = r32(ctx.r3), n = r32(ctx.r4), s = r32(ctx.r5);
  ctx.r3 = player;
  ctx.r4 = n;
  ctx.r5 = port;
  ctx.r6 = s;
  sub_829D16A8(ctx, base);
}

}  // namespace

// Output port 0 / 1 / 2 of node r4 of the player r3 := slot r5.
PPC_FUNC_IMPL(__imp__sub_829D1858) { link_port(ctx, base, 0); }
PPC_FUNC_IMPL(__imp__sub_829D1868) { link_port(ctx, base, 1); }
PPC_FUNC_IMPL(__imp__sub_829D1878) { link_port(ctx, base, 2); }
// Slot 7 of the player r3 into node 8.
PPC_FUNC_IMPL(__imp__sub_829D1848) { link_input(ctx, base, r32(ctx.r3), 7, kThirdStream); }

// Video chain of the player r3 with the class list r4: slot 1 into node 2,
// node 2 to slot 3, then through node 4 and slot 5 when node 4 is present,
// into node 6.
PPC_FUNC_IMPL(__imp__sub_829D1888) {
  chain(ctx, base, r32(ctx.r3), r32(ctx.r4), 1, kVideoDecoder, 3, kVideoPost, 5, kVideoOutput);
}
// Audio chain: slot 2 into node 3, node 3 to slot 4, through node 5 and slot
// 6 when node 5 is present, into node 7.
PPC_FUNC_IMPL(__imp__sub_829D18F0) {
  chain(ctx, base, r32(ctx.r3), r32(ctx.r4), 2, kAudioDecoder, 4, kAudioPost, 6, kAudioOutput);
}

// Graph behind the demultiplexer for the player r3 and class list r4: slot 0
// into node 1; its ports 0, 1, 2 feed the video chain (slot 1), the audio
// chain (slot 2) and node 8 (slot 7) where their classes are present; an
// absent decoder turns its chain's parameter off.
PPC_FUNC_IMPL(__imp__sub_829D1958) {
  const uint32_t player = r32(ctx.r3), list = r32(ctx.r4);
  link_input(ctx, base, player, 0, kDemux);
  if (present(base, list, kVideoDecoder)) {
    link_output(ctx, base, player, kDemux, 1);
    video_chain(ctx, base, player, list);
  } else {
    disable(ctx, base, player, kVideoEnable);
  }
  if (present(base, list, kAudioDecoder)) {
    call3(ctx, base, sub_829D1868, player, kDemux, 2);
    audio_chain(ctx, base, player, list);
  } else {
    disable(ctx, base, player, kAudioEnable);
  }
  if (present(base, list, kThirdStream)) {
    call3(ctx, base, sub_829D1878, player, kDemux, 7);
    ctx.r3 = player;
    sub_829D1848(ctx, base);
  }
}

// Graph of the player r3 from the class list r4: behind the demultiplexer
// when it is present, else the source feeds the video chain, the audio chain
// or node 8 alone (the other chains' parameters off). 0, or -1 when none of
// these classes is present.
PPC_FUNC_IMPL(__imp__sub_829D1A10) {
  const uint32_t player = r32(ctx.r3), list = r32(ctx.r4);
  if (present(base, list, kDemux)) {
    link_output(ctx, base, player, kSource, 0);
    ctx.r3 = player;
    ctx.r4 = list;
    sub_829D1958(ctx, base);
  } else if (present(base, list, kVideoDecoder)) {
    link_output(ctx, base, player, kSource, 1);
    video_chain(ctx, base, player, list);
    disable(ctx, base, player, kAudioEnable);
  } else if (present(base, list, kAudioDecoder)) {
    link_output(ctx, base, player, kSource, 2);
    audio_chain(ctx, base, player, list);
    disable(ctx, base, player, kVideoEnable);
  } else if (present(base, list, kThirdStream)) {
    link_output(ctx, base, player, kSource, 7);
    ctx.r3 = player;
    sub_829D1848(ctx, base);
    disable(ctx, base, player, kAudioEnable);
    disable(ctx, base, player, kVideoEnable);
  } else {
    ctx.r3 = 0xFFFFFFFF;
    return;
  }
  ctx.r3 = 0;
}

// Reset of the node record r3 with the class r4: no flags, no slots (8), mark
// -1.
PPC_FUNC_IMPL(__imp__sub_829D1678) {
  const uint32_t record = r32(ctx.r3);
  guest::store_u32(base, record + N::kTable, r32(ctx.r4));
  guest::store_u32(base, record + N::kStatus, 0);
  guest::store_u32(base, record + N::kEnded, 0);
  for (uint32_t offset = N::kChannel; offset <= N::kOutputPort2; offset += 4) {
    guest::store_u32(base, record + offset, kNone);
  }
  guest::store_u32(base, record + N::kMark, 0xFFFFFFFF);
}

// Node set-up of the player r3 (nodes from r4) with the set-up record r5,
// whose first word is the movie's class list: every node reset with its
// class and no context, then the graph. 0, or 0xFF000302 recorded against
// the player when no graph fits the classes.
PPC_FUNC_IMPL(__imp__sub_829D1B80) {
  const uint32_t player = r32(ctx.r3), first = r32(ctx.r4);
  const uint32_t list = guest::load_u32(base, r32(ctx.r5));
  for (uint32_t n = 0; n < kComponentCount; ++n) {
    const uint32_t record = first + N::kSize * n;
    guest::store_u32(base, record + N::kContext, 0);
    ctx.r3 = record;
    ctx.r4 = guest::load_u32(base, list + 4 * n);
    sub_829D1678(ctx, base);
  }
  ctx.r3 = player;
  ctx.r4 = list;
  sub_829D1A10(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = player;
  ctx.r4 = kErrNoTopology;
  sub_829D0B90(ctx, base);
}
