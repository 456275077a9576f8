// The network library of the offline console, seen from the host.
//
// There is no network behind the offline console: datagram sockets run over
// an in-process queue. A host (a test, a diagnostic) queues the datagrams that
// "arrive" at the console, reads back what the game sent, and chooses what a
// quality-of-service lookup finds. Every socket of the console receives from
// the one arrival queue, in arrival order.
//
// Network addresses (the platform's 36-byte form) map to IPv4 addresses and
// back: an address carries its IPv4 address in its first word; an address
// converted once is given back whole for its IPv4 address.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velra::platform::net {

// The console's own IPv4 address (loopback: nothing leaves the process).
constexpr uint32_t kOwnAddress = 0x7F000001;

struct Datagram {
  uint32_t ip = 0;    // sender (queued) or destination (sent)
  uint16_t port = 0;  // the same
  std::vector<uint8_t> bytes;
};

// Queues a datagram from ip:port for the console's sockets.
void QueueDatagram(uint32_t from_ip, uint16_t from_port, std::vector<uint8_t> bytes);
// The datagrams sent since the last call, in order; clears the record.
std::vector<Datagram> TakeSent();
// Calls `observer` with every datagram as it is sent (and recorded); an
// empty function removes it. For hosts that follow sends as they happen.
void ObserveSends(std::function<void(const Datagram&)> observer);
// The next send answers `result` instead of sending everything: a byte count
// below the length is a partial send (those bytes are recorded), -1 a failure
// with `error` as the last error.
void ScriptNextSend(int32_t result, uint32_t error = 0);

// One host's answer to a quality-of-service probe.
struct QosHost {
  uint8_t flags = 0;            // bit 0 complete, bit 2 host disabled, bit 3 data received
  uint16_t median_ms = 0xFFFF;  // median round-trip time
  std::vector<uint8_t> data;    // the host's listen data
};
// What every lookup from now on finds: host i of a lookup gets hosts[i];
// hosts past the list are unreachable (complete, no data, median 0xFFFF).
// `pending` is the lookup's count of probes still pending.
void SetQosAnswer(std::vector<QosHost> hosts, uint32_t pending = 0);

// Back to a fresh console: no sockets, nothing queued or sent, no scripted
// send or observer, no address conversions remembered, every lookup unreachable.
void Reset();

}  // namespace velra::platform::net
