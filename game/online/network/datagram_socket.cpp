// The game's one datagram socket: its creation at network start-up and the
// sends of game messages over it. Every game message travels as one datagram
// to port 1000 of a peer; its length comes from its own header (u16 +0 plus
// u16 +11 plus 2). The socket handle is the NetworkRoot's first word, -1
// while none is open.
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

constexpr uint16_t kFamilyInternet = 2;
constexpr uint32_t kDatagramType = 2;
constexpr uint32_t kGameProtocol = 254;
constexpr uint16_t kGamePort = 1000;
constexpr uint32_t kSocketAddressSize = 16;
constexpr uint32_t kNonBlockingCommand = 0x8004667E;
constexpr uint32_t kSocketError = 0xFFFFFFFF;
constexpr uint32_t kGeneralFailure = 0x80004005;
constexpr uint32_t kMissingObject = 0x80004003;

uint32_t socket_last_error(PPCContext& ctx, uint8_t* base) {
  sub_82980A30(ctx, base);
  return guest::r32(ctx.r3);
}

// Writes the Internet socket address {family 2, port, ip} at `at`.
void put_socket_address(uint8_t* base, uint32_t at, uint32_t ip) {
  guest::fill_guest(base, at, 0, kSocketAddressSize);
  guest::store_u16(base, at, kFamilyInternet);
  guest::store_u16(base, at + 2, kGamePort);
  guest::store_u32(base, at + 4, ip);
}

// Sends message r4 to the socket address r5 through sub_82525BC8.
uint32_t send_to(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t address) {
  ctx.r3 = network_root_address(base);
  ctx.r4 = message;
  ctx.r5 = address;
  sub_82525BC8(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Creates the datagram socket: r3 = the socket word (the NetworkRoot's
// first); r4 and r5 (254, 1000) are the protocol and port it always uses.
// Closes a socket still open, opens a datagram socket of protocol 254,
// binds it to port 1000 of any local address and makes it non-blocking. 0,
// or the platform's socket error of the step that failed; a failed open
// leaves -1 in the word, a failed bind or switch leaves the open socket.
PPC_FUNC_IMPL(__imp__sub_82525AF0) {
  const uint32_t word = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t address = frame.local(80), one = frame.local(96);
  if (const uint32_t old = guest::load_u32(base, word); old != kNoHandle) {
    ctx.r3 = old;
    sub_829809B0(ctx, base);
    if (guest::r32(ctx.r3) == kSocketError) socket_last_error(ctx, base);
    guest::store_u32(base, word, kNoHandle);
  }
  ctx.r3 = kFamilyInternet;
  ctx.r4 = kDatagramType;
  ctx.r5 = kGameProtocol;
  sub_82980998(ctx, base);
  const uint32_t handle = guest::r32(ctx.r3);
  guest::store_u32(base, word, handle);
  if (handle == kSocketError) {
    ctx.r3 = socket_last_error(ctx, base);
    return;
  }
  put_socket_address(base, address, 0);
  ctx.r3 = handle;
  ctx.r4 = address;
  ctx.r5 = kSocketAddressSize;
  sub_829809D8(ctx, base);
  if (guest::r32(ctx.r3) == kSocketError) {
    ctx.r3 = socket_last_error(ctx, base);
    return;
  }
  guest::store_u32(base, one, 1);
  ctx.r3 = handle;
  ctx.r4 = kNonBlockingCommand;
  ctx.r5 = one;
  sub_829809C0(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) == kSocketError ? socket_last_error(ctx, base) : 0;
}

// Sends one game message as one datagram: r3 = the NetworkRoot (unused; the
// socket is always the root's), r4 = message, r5 = destination socket
// address. 0 when the whole message went; a send error e as e itself when
// it is 0 or below, else 0x80070000 | (e & 0xFFFF); 0x80004005 for a
// partial send.
PPC_FUNC_IMPL(__imp__sub_82525BC8) {
  const uint32_t message = guest::r32(ctx.r4), destination = guest::r32(ctx.r5);
  const uint32_t length =
      uint32_t{guest::load_u16(base, message)} + guest::load_u16(base, message + 11) + 2;
  ctx.r3 = network_root(base).socket.get();
  ctx.r4 = message;
  ctx.r5 = length;
  ctx.r6 = 0;
  ctx.r7 = destination;
  ctx.r8 = kSocketAddressSize;
  sub_82980A10(ctx, base);
  const uint32_t sent = guest::r32(ctx.r3);
  if (sent == length) {
    ctx.r3 = 0;
  } else if (sent == kSocketError) {
    const int32_t error = static_cast<int32_t>(socket_last_error(ctx, base));
    ctx.r3 = error <= 0 ? static_cast<uint32_t>(error) : 0x80070000u | (uint32_t(error) & 0xFFFF);
  } else {
    ctx.r3 = kGeneralFailure;
  }
}

// Sends a game message to one peer: r3 = message, r4 = address of the
// peer's u32 IPv4 address, r5 = port (unused: always 1000). 0x80004005
// without an address, else the send's result.
PPC_FUNC_IMPL(__imp__sub_8252B980) {
  const uint32_t message = guest::r32(ctx.r3), ip_word = guest::r32(ctx.r4);
  if (ip_word == 0) {
    ctx.r3 = kGeneralFailure;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t address = frame.local(80);
  put_socket_address(base, address, guest::load_u32(base, ip_word));
  send_to(ctx, base, message, address);
}

// Sends a game message to n peers: r3 = message, r4 = n, r5 = array of n
// pointers to u32 IPv4 addresses, r6 = array of n pointers to result words
// or 0, r7 = port (unused). A missing address gives 0x80004003 for its peer
// and the loop goes on. The results are stored (where a result pointer is
// given) only while no host migration runs (root +6968 is 0). Always 0.
PPC_FUNC_IMPL(__imp__sub_8252B9E0) {
  const uint32_t message = guest::r32(ctx.r3), addresses = guest::r32(ctx.r5);
  const int32_t count = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t results = guest::r32(ctx.r6);
  guest::Frame frame(ctx, base, 128);
  const uint32_t address = frame.local(80);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = addresses != 0 ? guest::load_u32(base, addresses + 4 * i) : 0;
    uint32_t result = kMissingObject;
    if (entry != 0) {
      put_socket_address(base, address, guest::load_u32(base, entry));
      result = send_to(ctx, base, message, address);
    }
    if (results == 0 || network_root(base).matchmaker.migration_state != 0) continue;
    // A result slot left empty gets nothing (there is no word at address 0).
    if (const uint32_t word = guest::load_u32(base, results + 4 * i); word != 0) {
      guest::store_u32(base, word, result);
    }
  }
  ctx.r3 = 0;
}
