// The network library of the offline console: start-up and datagram sockets
// over an in-process queue (see net.h). Nothing leaves the process: what the
// game sends is recorded, what it receives a host queued.
//
// Socket errors go to the calling thread's last error, which the library's
// last-error routine reads back. A socket never blocks: with nothing queued a
// receive fails with 10035 whether or not the socket was made non-blocking,
// because there is no peer whose datagram could ever end the wait.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "orun/host_sync.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"
#include "platform/net/net_internal.h"
#include "velra_pch.h"

namespace {

using namespace velra::platform::net;
using namespace velra::platform::net::detail;
using velra::platform::kernel::last_error;
using velra::platform::kernel::set_last_error;

constexpr uint32_t kDatagramType = 2;
constexpr uint32_t kNonBlockingCommand = 0x8004667E;
constexpr uint32_t kLargestDatagram = 65507;
constexpr uint64_t kSocketError = ~0ull;  // -1 in the result register
constexpr uint32_t kFirstHandle = 0x1000;

struct Socket {
  bool non_blocking = false;
  std::optional<uint16_t> port;  // bound port
};

struct ScriptedSend {
  int32_t result;
  uint32_t error;
};

orun::HostMutex g_lock;
std::map<uint32_t, Socket> g_sockets;
uint32_t g_next_handle = kFirstHandle;
std::deque<Datagram> g_arrivals;
std::vector<Datagram> g_sent;
std::optional<ScriptedSend> g_scripted_send;
std::function<void(const Datagram&)> g_observer;

bool protocol_offered(uint32_t protocol) {
  return protocol == 0 || protocol == 17 || protocol == 254;
}

void fail(PPCContext& ctx, uint32_t error) {
  set_last_error(error);
  ctx.r3 = kSocketError;
}

// The socket behind handle r3 (under the lock), or null with 10038 set.
Socket* find_socket(PPCContext& ctx) {
  const auto found = g_sockets.find(guest::r32(ctx.r3));
  if (found == g_sockets.end()) {
    fail(ctx, kErrorNotSocket);
    return nullptr;
  }
  return &found->second;
}

}  // namespace

namespace velra::platform::net {

void QueueDatagram(uint32_t from_ip, uint16_t from_port, std::vector<uint8_t> bytes) {
  std::lock_guard lock(g_lock);
  g_arrivals.push_back({from_ip, from_port, std::move(bytes)});
}

std::vector<Datagram> TakeSent() {
  std::lock_guard lock(g_lock);
  return std::exchange(g_sent, {});
}

void ObserveSends(std::function<void(const Datagram&)> observer) {
  std::lock_guard lock(g_lock);
  g_observer = std::move(observer);
}

void ScriptNextSend(int32_t result, uint32_t error) {
  std::lock_guard lock(g_lock);
  g_scripted_send = ScriptedSend{result, error};
}

void Reset() {
  {
    std::lock_guard lock(g_lock);
    g_sockets.clear();
    g_next_handle = kFirstHandle;
    g_arrivals.clear();
    g_sent.clear();
    g_scripted_send.reset();
    g_observer = nullptr;
  }
  detail::ResetAddresses();
}

}  // namespace velra::platform::net

// Network start-up: r3 = parameter block (byte 0 its size) or 0. The offline
// console has nothing to bring up; 0.
PPC_FUNC_IMPL(__imp__sub_829807F8) { ctx.r3 = 0; }

// Socket start-up: r3 = version, r4 = description buffer. 0.
PPC_FUNC_IMPL(__imp__sub_82982520) { ctx.r3 = 0; }

// Open a socket: r3 = family (2), r4 = type (2 datagram), r5 = protocol (0,
// 17 or the console's own 254). The handle, or -1 with 10047, 10044 or 10043.
PPC_FUNC_IMPL(__imp__sub_82980998) {
  const uint32_t family = guest::r32(ctx.r3), type = guest::r32(ctx.r4);
  const uint32_t protocol = guest::r32(ctx.r5);
  if (family != kFamilyInternet) return fail(ctx, kErrorFamily);
  if (type != kDatagramType) return fail(ctx, kErrorSocketType);
  if (!protocol_offered(protocol)) return fail(ctx, kErrorProtocol);
  std::lock_guard lock(g_lock);
  const uint32_t handle = g_next_handle++;
  g_sockets[handle] = Socket{};
  ctx.r3 = handle;
}

// Close socket r3: 0, or -1 with 10038 for a handle that is no open socket.
PPC_FUNC_IMPL(__imp__sub_829809B0) {
  std::lock_guard lock(g_lock);
  if (g_sockets.erase(guest::r32(ctx.r3)) == 0) return fail(ctx, kErrorNotSocket);
  ctx.r3 = 0;
}

// Bind: r3 = socket, r4 = Internet socket address, r5 = its length (16). 0,
// or -1 with 10038, 10014 (short or missing address), 10047 (family), 10022
// (bound already) or 10048 (the port is another socket's).
PPC_FUNC_IMPL(__imp__sub_829809D8) {
  const uint32_t address = guest::r32(ctx.r4), length = guest::r32(ctx.r5);
  std::lock_guard lock(g_lock);
  Socket* socket = find_socket(ctx);
  if (socket == nullptr) return;
  if (address == 0 || length < kSocketAddressSize) return fail(ctx, kErrorFault);
  if (guest::load_u16(base, address) != kFamilyInternet) return fail(ctx, kErrorFamily);
  if (socket->port) return fail(ctx, kErrorInvalid);
  const uint16_t port = guest::load_u16(base, address + 2);
  for (const auto& [handle, other] : g_sockets) {
    if (other.port == port) return fail(ctx, kErrorAddressInUse);
  }
  socket->port = port;
  ctx.r3 = 0;
}

// Socket control: r3 = socket, r4 = command, r5 = address of its u32
// argument. The non-blocking switch (0x8004667E) is the one command; 0, or -1
// with 10038, 10014 (no argument) or 10022 (another command).
PPC_FUNC_IMPL(__imp__sub_829809C0) {
  const uint32_t command = guest::r32(ctx.r4), argument = guest::r32(ctx.r5);
  std::lock_guard lock(g_lock);
  Socket* socket = find_socket(ctx);
  if (socket == nullptr) return;
  if (command != kNonBlockingCommand) return fail(ctx, kErrorInvalid);
  if (argument == 0) return fail(ctx, kErrorFault);
  socket->non_blocking = guest::load_u32(base, argument) != 0;
  ctx.r3 = 0;
}

// Send one datagram: r3 = socket, r4 = bytes, r5 = length, r6 = flags, r7 =
// destination (Internet socket address), r8 = its length. The length sent
// (recorded with the destination), or -1 with 10038, 10014, 10047 or 10040
// (longer than a datagram can be). A scripted answer (net.h) stands in for
// the next send.
PPC_FUNC_IMPL(__imp__sub_82980A10) {
  const uint32_t bytes = guest::r32(ctx.r4), destination = guest::r32(ctx.r7);
  const int32_t length = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t destination_length = guest::r32(ctx.r8);
  std::unique_lock lock(g_lock);
  if (find_socket(ctx) == nullptr) return;
  if (destination == 0 || destination_length < kSocketAddressSize) return fail(ctx, kErrorFault);
  if (guest::load_u16(base, destination) != kFamilyInternet) return fail(ctx, kErrorFamily);
  if (length < 0 || (length > 0 && bytes == 0)) return fail(ctx, kErrorFault);
  if (static_cast<uint32_t>(length) > kLargestDatagram) return fail(ctx, kErrorMessageSize);
  int32_t sent = length;
  if (const auto script = std::exchange(g_scripted_send, std::nullopt)) {
    if (script->result < 0) return fail(ctx, script->error);
    sent = std::min(script->result, length);
  }
  Datagram datagram{guest::load_u32(base, destination + 4), guest::load_u16(base, destination + 2),
                    std::vector<uint8_t>(static_cast<size_t>(sent))};
  if (sent > 0)
    guest::copy_from_guest(base, bytes, datagram.bytes.data(), static_cast<size_t>(sent));
  g_sent.push_back(std::move(datagram));
  if (g_observer) {
    // The observer may send or read back itself: call it without the lock.
    const auto observer = g_observer;
    const Datagram copy = g_sent.back();
    lock.unlock();
    observer(copy);
  }
  ctx.r3 = static_cast<uint32_t>(sent);
}

// Receive one datagram: r3 = socket, r4 = buffer, r5 = its length, r6 =
// flags, r7 = sender address (16 bytes) or 0, r8 = address of its length
// word. The datagram's length, with the sender written as an Internet socket
// address and its length word set to 16; -1 with 10035 when nothing is
// queued, 10022 for a socket that is not bound, 10014 for a sender length
// below 16 (the datagram stays queued), 10040 for a datagram longer than the
// buffer (the buffer receives its first bytes, the rest is lost). Nothing is
// written past the buffer's length.
PPC_FUNC_IMPL(__imp__sub_829809F0) {
  const uint32_t buffer = guest::r32(ctx.r4), sender = guest::r32(ctx.r7);
  const int32_t length = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t sender_length = guest::r32(ctx.r8);
  std::lock_guard lock(g_lock);
  Socket* socket = find_socket(ctx);
  if (socket == nullptr) return;
  if (!socket->port) return fail(ctx, kErrorInvalid);
  if (length < 0 || (length > 0 && buffer == 0)) return fail(ctx, kErrorFault);
  if (sender != 0 &&
      (sender_length == 0 || guest::load_u32(base, sender_length) < kSocketAddressSize)) {
    return fail(ctx, kErrorFault);
  }
  if (g_arrivals.empty()) return fail(ctx, kErrorWouldBlock);
  const Datagram datagram = std::move(g_arrivals.front());
  g_arrivals.pop_front();
  const size_t size = datagram.bytes.size();
  const size_t copied = std::min(size, static_cast<size_t>(length));
  if (copied > 0) guest::copy_to_guest(base, buffer, datagram.bytes.data(), copied);
  if (sender != 0) {
    guest::fill_guest(base, sender, 0, kSocketAddressSize);
    guest::store_u16(base, sender, kFamilyInternet);
    guest::store_u16(base, sender + 2, datagram.port);
    guest::store_u32(base, sender + 4, datagram.ip);
    guest::store_u32(base, sender_length, kSocketAddressSize);
  }
  if (copied < size) return fail(ctx, kErrorMessageSize);
  ctx.r3 = static_cast<uint32_t>(size);
}

// The calling thread's last socket error.
PPC_FUNC_IMPL(__imp__sub_82980A30) { ctx.r3 = last_error(); }
