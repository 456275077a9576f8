// Network addresses and quality-of-service probes of the offline console.
//
// A network address (36 bytes) carries its IPv4 address in its first word.
// The console's own is the loopback address; a converted address is kept for
// its IPv4 address, so that converting back gives the same 36 bytes and the
// session id it came with. There are no other consoles to probe: a lookup
// answers at once with the hosts a host set up (net.h), every other host
// unreachable. The result blocks live on the guest heap until released.
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "orun/host_sync.h"
#include "platform/crt/crt.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"
#include "platform/net/net_internal.h"
#include "velra_pch.h"

namespace {

using namespace velra::platform::net;

constexpr uint32_t kAddressSize = 36;
constexpr uint32_t kSessionIdSize = 8;
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorOutOfMemory = 14;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kAddressKnown = 1;  // the own-address query: non-zero once known
constexpr uint16_t kGamePort = 1000;
constexpr uint32_t kListenDataLimit = 512;  // 128 units of 4 bytes, as the start-up asks
constexpr uint32_t kMostProbedHosts = 64;
constexpr size_t kMostRememberedAddresses = 256;
constexpr uint32_t kInfoSize = 24;
constexpr uint32_t kInfoOffset = 8;

struct Remembered {
  std::array<uint8_t, kAddressSize> address{};
  std::array<uint8_t, kSessionIdSize> session{};
};

orun::HostMutex g_lock;
std::map<uint32_t, Remembered> g_addresses;
std::vector<QosHost> g_qos_hosts;
uint32_t g_qos_pending = 0;
std::set<uint32_t> g_qos_blocks;

// The address the console gives an IPv4 address it has not seen in an
// address: the IPv4 address twice, then the game port.
std::array<uint8_t, kAddressSize> plain_address(uint32_t ip) {
  std::array<uint8_t, kAddressSize> out{};
  for (int i = 0; i < 4; ++i) out[i] = out[4 + i] = static_cast<uint8_t>(ip >> (24 - 8 * i));
  out[8] = static_cast<uint8_t>(kGamePort >> 8);
  out[9] = static_cast<uint8_t>(kGamePort);
  return out;
}

}  // namespace

namespace velra::platform::net {

void SetQosAnswer(std::vector<QosHost> hosts, uint32_t pending) {
  std::lock_guard lock(g_lock);
  g_qos_hosts = std::move(hosts);
  g_qos_pending = pending;
}

namespace detail {

void ResetAddresses() {
  std::lock_guard lock(g_lock);
  g_addresses.clear();
  g_qos_hosts.clear();
  g_qos_pending = 0;
  g_qos_blocks.clear();
}

}  // namespace detail
}  // namespace velra::platform::net

// Own network address: r3 = 36-byte buffer. Writes the console's address
// and answers 1 (known; 0 would mean "still being acquired").
PPC_FUNC_IMPL(__imp__sub_829808D0) {
  const uint32_t out = guest::r32(ctx.r3);
  if (out != 0) {
    const auto address = plain_address(kOwnAddress);
    guest::copy_to_guest(base, out, address.data(), kAddressSize);
  }
  ctx.r3 = kAddressKnown;
}

// Network address to IPv4: r3 = 36-byte address, r4 = session id (8 bytes)
// or 0, r5 = u32 output. Writes the address's IPv4 address and keeps the
// address for the way back; 0, or 87 for a missing argument or an address
// without an IPv4 address.
PPC_FUNC_IMPL(__imp__sub_82980808) {
  const uint32_t address = guest::r32(ctx.r3), session = guest::r32(ctx.r4);
  const uint32_t out = guest::r32(ctx.r5);
  const uint32_t ip = address != 0 ? guest::load_u32(base, address) : 0;
  if (ip == 0 || out == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  Remembered remembered;
  guest::copy_from_guest(base, address, remembered.address.data(), kAddressSize);
  if (session != 0)
    guest::copy_from_guest(base, session, remembered.session.data(), kSessionIdSize);
  {
    std::lock_guard lock(g_lock);
    if (g_addresses.size() >= kMostRememberedAddresses && !g_addresses.count(ip)) {
      g_addresses.clear();
    }
    g_addresses[ip] = remembered;
  }
  guest::store_u32(base, out, ip);
  ctx.r3 = kErrorSuccess;
}

// IPv4 to network address: r3 = IPv4 address, r4 = 36-byte output, r5 =
// 8-byte session id output or 0. The address last converted to this IPv4
// address (with its session id), else the plain address of it (session id
// zero); 0, or 87 for address 0 or no output.
PPC_FUNC_IMPL(__imp__sub_82980820) {
  const uint32_t ip = guest::r32(ctx.r3), out = guest::r32(ctx.r4);
  const uint32_t session_out = guest::r32(ctx.r5);
  if (ip == 0 || out == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  Remembered found{plain_address(ip), {}};
  {
    std::lock_guard lock(g_lock);
    if (const auto it = g_addresses.find(ip); it != g_addresses.end()) found = it->second;
  }
  guest::copy_to_guest(base, out, found.address.data(), kAddressSize);
  if (session_out != 0)
    guest::copy_to_guest(base, session_out, found.session.data(), kSessionIdSize);
  ctx.r3 = kErrorSuccess;
}

// Quality-of-service listen: r3 = session id, r4 = listen data, r5 = its
// size, r6 = bits per second, r7 = flags. Nobody probes the offline console;
// 0, or 87 for listen data above the 512 bytes the start-up allows.
PPC_FUNC_IMPL(__imp__sub_82980838) {
  ctx.r3 = guest::r32(ctx.r5) > kListenDataLimit ? kErrorInvalidParameter : kErrorSuccess;
}

// Quality-of-service lookup: r3 = host count n, r4/r5/r6 = arrays of n
// pointers to the hosts' network addresses, session ids and keys, r7 = IPv4
// count m, r8 = IPv4 addresses, r9 = service ids, r10 = probes per host,
// stack arguments: bits per second, flags, event, address of the word for
// the result block. Builds the result block {u32 count n + m, u32 probes
// pending, then a 24-byte info record per host: +0 flags, +6 u16 data size,
// +8 data address, +14 u16 median round-trip time} from what the host set
// up, stores it in the word, sets the event when nothing is pending, and
// answers 0; 87 for no host, more than 64, a missing array or result word;
// 14 when the heap cannot hold the block.
PPC_FUNC_IMPL(__imp__sub_82980858) {
  const uint32_t hosts = guest::r32(ctx.r3), ips = guest::r32(ctx.r7);
  const bool arrays =
      hosts == 0 || (guest::r32(ctx.r4) != 0 && guest::r32(ctx.r5) != 0 && guest::r32(ctx.r6) != 0);
  const bool ip_array = ips == 0 || guest::r32(ctx.r8) != 0;
  const uint32_t event = guest::stack_arg<uint32_t>(ctx, base, 10);
  const uint32_t result_word = guest::stack_arg<uint32_t>(ctx, base, 11);
  const uint64_t count = uint64_t(hosts) + ips;
  if (count == 0 || count > kMostProbedHosts || !arrays || !ip_array || result_word == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  std::lock_guard lock(g_lock);
  std::vector<QosHost> answers(count);
  for (size_t i = 0; i < answers.size(); ++i) {
    if (i < g_qos_hosts.size()) {
      answers[i] = g_qos_hosts[i];
    } else {
      answers[i].flags = 1;  // probed to the end, no answer
    }
    if (answers[i].data.size() > kListenDataLimit) answers[i].data.resize(kListenDataLimit);
  }
  uint32_t size = kInfoOffset + kInfoSize * static_cast<uint32_t>(count);
  for (const auto& answer : answers) size += static_cast<uint32_t>(answer.data.size());
  const uint32_t block = velra::crt::heap_allocate(base, size);
  if (block == 0) {
    ctx.r3 = kErrorOutOfMemory;
    return;
  }
  guest::fill_guest(base, block, 0, size);
  guest::store_u32(base, block, static_cast<uint32_t>(count));
  guest::store_u32(base, block + 4, g_qos_pending);
  uint32_t data = kInfoOffset + kInfoSize * static_cast<uint32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const QosHost& answer = answers[i];
    const uint32_t info = block + kInfoOffset + kInfoSize * i;
    guest::store_u8(base, info, answer.flags);
    guest::store_u16(base, info + 14, answer.median_ms);
    if (answer.data.empty()) continue;
    guest::store_u16(base, info + 6, static_cast<uint16_t>(answer.data.size()));
    guest::store_u32(base, info + 8, block + data);
    guest::copy_to_guest(base, block + data, answer.data.data(), answer.data.size());
    data += static_cast<uint32_t>(answer.data.size());
  }
  g_qos_blocks.insert(block);
  guest::store_u32(base, result_word, block);
  if (event != 0 && g_qos_pending == 0) velra::platform::kernel::Kernel().SetEvent(event);
  ctx.r3 = kErrorSuccess;
}

// Quality-of-service release: r3 = a lookup's result block. Frees it; 0, or
// 87 for anything that is no live result block.
PPC_FUNC_IMPL(__imp__sub_829808C0) {
  const uint32_t block = guest::r32(ctx.r3);
  std::lock_guard lock(g_lock);
  if (g_qos_blocks.erase(block) == 0 || velra::crt::heap_block_size(base, block) == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  velra::crt::heap_free(base, block);
  ctx.r3 = kErrorSuccess;
}
