// Words, fixed texts and routine addresses of the library's start-up and
// shut-down: the counted module start-up's own words in guest memory, the
// callback entries it registers and the devices the core set-up installs.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"
#include "sound/streaming/stream_handles.h"

namespace velra::game::streaming {

// ---- Words of the start-up module ------------------------------------------

constexpr uint32_t kStartupIdentWord = 0x82E73850;    // the identification text's address
constexpr uint32_t kStartupCount = 0x82E73854;        // s32 start count
constexpr uint32_t kMovieEntryIndex = 0x82E7385C;     // s32 index of the group-5 entry
constexpr uint32_t kIoEntryIndex = 0x82E73864;        // s32 index of the group-4 entry
constexpr uint32_t kDirectorySetStarts = 0x82E7394C;  // s32, changed atomically

// ---- Service routines registered by the first start-up ----------------------

constexpr uint32_t kServiceGroup = 2;
constexpr uint32_t kServiceEntry = 1;             // a fixed slot
constexpr uint32_t kServiceRoutine = 0x829A54C0;  // stream-handle pass and output tick
constexpr uint32_t kIoGroup = 4;
constexpr uint32_t kIoRoutine = 0x829A54E8;  // the I/O tick
constexpr uint32_t kMovieGroup = 5;
constexpr uint32_t kMovieRoutine = 0x829CBDE0;  // answers 0
constexpr uint32_t kDecoderErrorForwarder = 0x829A54B8;
constexpr uint32_t kDefaultBufferingDivisor = 60;
constexpr uint32_t kDrainRounds = 1024;  // takes of the global lock before its stop

// ---- The core set-up's devices ----------------------------------------------

constexpr uint32_t kRegistryReportForwarder = 0x829A53C8;
constexpr uint32_t kMemoryDeviceSetup = 0x829AC108;
constexpr uint32_t kHostDeviceSetup = 0x829A8990;

// ---- Fixed texts ------------------------------------------------------------

constexpr uint32_t kTextStartupIdent = 0x82046C00;
constexpr uint32_t kTextHostDeviceName = 0x82046BF4;
constexpr uint32_t kTextMemoryDeviceName = 0x82046BFC;
constexpr uint32_t kTextMovieName = 0x82046C4C;
constexpr uint32_t kTextIoName = 0x82046C60;
constexpr uint32_t kTextServiceName = 0x82046C70;
constexpr uint32_t kTextHandleLeftOpen = 0x82046C80;

// Calls each guest routine in turn through the function table.
void run_routines(PPCContext& ctx, uint8_t* base, std::span<const uint32_t> routines);

}  // namespace velra::game::streaming
