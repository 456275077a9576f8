// Pieces the network library's files share: the socket error numbers and the
// reset of the address and quality-of-service state.
#pragma once

#include <cstdint>

namespace velra::platform::net::detail {

constexpr uint32_t kErrorFault = 10014;         // a bad buffer or length
constexpr uint32_t kErrorInvalid = 10022;       // an invalid argument
constexpr uint32_t kErrorWouldBlock = 10035;    // nothing waiting on a non-blocking socket
constexpr uint32_t kErrorNotSocket = 10038;     // a handle that is no open socket
constexpr uint32_t kErrorMessageSize = 10040;   // a datagram larger than the buffer
constexpr uint32_t kErrorProtocol = 10043;      // a protocol the console does not offer
constexpr uint32_t kErrorSocketType = 10044;    // a socket type the console does not offer
constexpr uint32_t kErrorFamily = 10047;        // an address family other than 2
constexpr uint32_t kErrorAddressInUse = 10048;  // a port another socket is bound to

constexpr uint16_t kFamilyInternet = 2;
constexpr uint32_t kSocketAddressSize = 16;

void ResetAddresses();

}  // namespace velra::platform::net::detail
