// The logging library's sink base over the host lock, for every sink of ours
// that several threads write into or read from.
//
// The library as the Windows build compiles it holds the sink base only for its
// own lock types; over HostMutex the base's members are emitted where this
// header is used. Elsewhere HostMutex is the library's own lock type.
#pragma once

#include <spdlog/sinks/base_sink.h>

#if defined(_WIN32) && defined(SPDLOG_COMPILED_LIB)
#include <spdlog/sinks/base_sink-inl.h>
#endif

#include "orun/host_sync.h"

namespace orun {

using HostSinkBase = spdlog::sinks::base_sink<HostMutex>;

}  // namespace orun
