// The runtime object and the installation of the guest function table.
#include "orun/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ppc/ppc_memory.h"
#include "orun/audio/audio_system.h"
#include "orun/filesystem.h"
#include "orun/gpu/graphics_system.h"
#include "orun/host_sync.h"
#include "orun/input/input_system.h"
#include "orun/kernel/kernel_state.h"
#include "orun/logging.h"
#include "orun/ui/app_context.h"
#include "orun/vfs.h"

namespace orun {

namespace {

// The runtime constructed last. A runtime clears it on destruction only if it is still the one
// registered.
std::atomic<Runtime*> g_instance{nullptr};

// The table ResolveIndirectFunction searches: the installed function table,
// without its zero end entry.
struct InstalledTable {
  // Points at the image's own table, not a copy, so that table must stay valid as long as lookups
  // can happen.
  const GuestFunctionEntry* entries = nullptr;
  size_t count = 0;
};
// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// filled-in element without taking the mutex.
std::atomic<const InstalledTable*> g_installed{nullptr};
HostMutex g_install_mutex;

// Every table ever installed, the current one last. An installation never
// frees the one before it (a thread may still be searching it); they all go
// at exit, after the search has been pointed at none.
struct InstalledTables {
  std::deque<InstalledTable> all;  // elements keep their address as it grows
  ~InstalledTables() { g_installed.store(nullptr, std::memory_order_release); }
};
InstalledTables& installed_tables() {  // guarded by g_install_mutex
  static InstalledTables tables;
  return tables;
}

void report(const char* text, uint64_t value) {
  // Logging may not exist yet when the table is installed (tests install it
  // directly); stderr is always there.
  std::fprintf(stderr, "orun: %s (0x%08llX)\n", text, static_cast<unsigned long long>(value));
}

}  // namespace

// Checks the image, fills an array of host pointers in guest memory just behind it, then publishes
// the sorted table for ResolveIndirectFunction. A bad image is refused before anything is written,
// so an earlier installation stays as it was.
Status InstallFunctionTable(Memory& memory, const PPCImageInfo& image) {
  if (!memory.initialized() || !image.function_table || image.code_size == 0 ||
      image.code_size % 4 != 0) {
    report("function table or code range missing", image.code_size);
    return kStatusInvalidParameter;
  }
  // Added in 64 bits so the end cannot wrap: 0xFFFFF000 + 0x2000 gives 0x100001000, not 0x1000.
  const uint64_t code_end = uint64_t(image.code_base) + image.code_size;
  if (image.code_base < image.image_base ||
      code_end > uint64_t(image.image_base) + image.image_size) {
    report("code range lies outside the image", image.code_base);
    return kStatusInvalidParameter;
  }

  // Check the whole table before writing anything.
  size_t count = 0;
  uint64_t previous = 0;
  // Only an entry with both fields zero ends the table. One that merely lacks its function is
  // still checked, and refused.
  for (const GuestFunctionEntry* e = image.function_table;
       e->guest_address != 0 || e->host_function != nullptr; ++e, ++count) {
    const uint64_t address = e->guest_address;
    if (address < image.code_base || address >= code_end || address % 4 != 0 ||
        e->host_function == nullptr) {
      report("function table entry outside the code range or without a function", address);
      return kStatusInvalidParameter;
    }
    // The binary search in ResolveIndirectFunction needs this order, and strictness also rules out
    // duplicate addresses. The first entry has no predecessor to compare with.
    if (count > 0 && address <= previous) {
      report("function table is not in strictly increasing address order", address);
      return kStatusInvalidParameter;
    }
    previous = address;
  }

  const uint32_t table_base = image.image_base + image.image_size;
  // Each 4-byte instruction address has an 8-byte slot, so the table is twice the size of the
  // code: 0x1000 bytes of code need 0x400 slots, or 0x2000 bytes.
  const uint64_t table_bytes = uint64_t(image.code_size) * 2;
  // Passing this check also means table_bytes fits in 32 bits, which the cast in the Commit call
  // relies on.
  if (uint64_t(table_base) + table_bytes > 0xE0000000ull) {
    report("indirect-call table does not fit below the high region", table_base);
    return kStatusInvalidParameter;
  }
  if (!memory.Commit(table_base, static_cast<uint32_t>(table_bytes))) {
    report("cannot commit the indirect-call table", table_base);
    return kStatusNoMemory;
  }
  uint8_t* slots = memory.Translate(table_base);
  // A null slot means no function at that address. Clearing also removes what an earlier
  // installation left in the same place.
  std::memset(slots, 0, table_bytes);
  for (size_t i = 0; i < count; ++i) {
    const GuestFunctionEntry& e = image.function_table[i];
    PPCFunc* fn = e.host_function;
    // Doubling the code offset gives the slot's byte offset: a function at code_base + 0x10 is
    // instruction 4 and goes to byte 0x20, which is slot 4.
    std::memcpy(slots + (e.guest_address - image.code_base) * 2, &fn, sizeof(fn));
  }

  std::lock_guard lock(g_install_mutex);
  const InstalledTable* current = g_installed.load(std::memory_order_acquire);
  // Installing the same table again adds no element, so repeated setups do not make the list grow.
  if (!current || current->entries != image.function_table || current->count != count) {
    std::deque<InstalledTable>& all = installed_tables().all;
    all.push_back(InstalledTable{image.function_table, count});
    g_installed.store(&all.back(), std::memory_order_release);
  }
  // Set after the slots are filled, so a first installation does not announce a table that is
  // still being written.
  guest::g_image_layout = guest::ImageLayout{image.code_base, image.code_size, table_base};
  return kStatusSuccess;
}

// Takes no lock and matches exact entry addresses only. Returns null when no table is installed or
// no function starts at the address.
PPCFunc* ResolveIndirectFunction(uint32_t guest_address) {
  const InstalledTable* table = g_installed.load(std::memory_order_acquire);
  if (!table) return nullptr;
  const GuestFunctionEntry* begin = table->entries;
  const GuestFunctionEntry* end = begin + table->count;
  // Finds the first entry not below the address, which may be a later function. With entries at
  // 0x82000000 and 0x82000010, asking for 0x82000008 lands on the second, and the comparison below
  // rejects it.
  const GuestFunctionEntry* it =
      std::lower_bound(begin, end, uint64_t(guest_address),
                       [](const GuestFunctionEntry& e, uint64_t a) { return e.guest_address < a; });
  if (it != end && it->guest_address == guest_address) return it->host_function;
  return nullptr;
}

Runtime::Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
                 std::filesystem::path update_data_root, std::filesystem::path cache_root,
                 std::filesystem::path metadata_root)
    : game_data_root_(std::move(game_data_root)),
      user_data_root_(std::move(user_data_root)),
      update_data_root_(std::move(update_data_root)),
      cache_root_(std::move(cache_root)),
      metadata_root_(std::move(metadata_root)),
      memory_(&GlobalMemory()) {
  g_instance.store(this);
}

Runtime::~Runtime() {
  Runtime* self = this;
  // The exchange succeeds only while this object is the registered one, so destroying an older
  // runtime does not unregister a newer one.
  g_instance.compare_exchange_strong(self, nullptr);
  // The input system listens to the window, which the app may destroy first.
  if (input_system_) input_system_->AttachWindow(nullptr);
}

Runtime* Runtime::instance() { return g_instance.load(); }

// image_ is stored only after the table is installed; LoadXexImage takes a null function_table in
// it as a sign that setup has not happened.
Status Runtime::Setup(const PPCImageInfo& image) {
  if (!memory_->initialized()) return kStatusNoMemory;
  const Status status = InstallFunctionTable(*memory_, image);
  if (!StatusSucceeded(status)) return status;
  image_ = image;
  return kStatusSuccess;
}

// ---- Configuration, title and guest paths ----

RuntimeConfig::RuntimeConfig() = default;
RuntimeConfig::~RuntimeConfig() = default;
RuntimeConfig::RuntimeConfig(RuntimeConfig&&) noexcept = default;
RuntimeConfig& RuntimeConfig::operator=(RuntimeConfig&&) noexcept = default;

namespace kernel {
Status InitializeKernel(KernelState& kernel, TitleState& title) {
  // The kernel's exports are linked into the executable; what a new module
  // needs is a title state that has not been terminated.
  if (title.terminating()) return kStatusUnsuccessful;
  ORUN_LOG_DEBUG(GetCategoryLogger("kernel"), "Kernel ready for the title");
  return kStatusSuccess;
}
}  // namespace kernel

void TitleState::TerminateTitle() {
  // Only the first caller gets past the exchange, so concurrent or repeated calls log and flush
  // once.
  if (terminating_.exchange(true, std::memory_order_acq_rel)) return;
  ORUN_LOG_INFO(GetCategoryLogger("kernel"), "Title {:08X} terminating", title_id());
  // The counts of reports the title repeated since they were last logged.
  FlushRepeatedReports();
}

// An empty callback is not registered and gets 0. The counter only goes up here, so the id of a
// removed callback is not handed out again.
uint64_t AchievementManager::RegisterNotificationCallback(Callback callback) {
  if (!callback) return 0;
  std::lock_guard lock(mutex_);
  const uint64_t id = next_id_++;
  callbacks_.emplace(id, std::move(callback));
  return id;
}

// An unknown id is ignored. A callback that Unlock has already copied may still run after this
// returns.
void AchievementManager::UnregisterCallback(uint64_t id) {
  std::lock_guard lock(mutex_);
  callbacks_.erase(id);
}

size_t AchievementManager::callback_count() const {
  std::lock_guard lock(mutex_);
  return callbacks_.size();
}

// Returns true only for the first unlock of an id; a repeat is neither stored nor announced.
bool AchievementManager::Unlock(const AchievementEvent& event) {
  std::vector<Callback> callbacks;
  {
    std::lock_guard lock(mutex_);
    for (const AchievementEvent& a : unlocked_) {
      if (a.id == event.id) return false;
    }
    unlocked_.push_back(event);
    // Copied so that the calls happen after the mutex is released. A callback may then register,
    // unregister or unlock without blocking on a mutex its own thread holds.
    for (auto& [id, callback] : callbacks_) callbacks.push_back(callback);
  }
  for (auto& callback : callbacks) callback(event);
  return true;
}

std::vector<AchievementEvent> AchievementManager::unlocked() const {
  std::lock_guard lock(mutex_);
  return unlocked_;
}

// ---- Setup with a configuration, module load and launch ----

namespace {
spdlog::logger* RuntimeLog() { return GetCategoryLogger("runtime"); }

// A console executable is tens of megabytes at most.
constexpr uintmax_t kMaxModuleFileSize = 256ull << 20;
// Stack of the module's main thread when its header names none.
constexpr uint32_t kDefaultMainThreadStack = 256u << 10;
// The largest stack the kernel can give a thread: stack and thread block
// together fill the virtual range at most.
constexpr uint64_t kMaxThreadStack =
    (kVirtualWindowEnd - kVirtualWindowBegin) - XThread::kThreadBlockSize;
// With a limit of whole pages, rounding an accepted stack size up to a page cannot take it past
// the limit.
static_assert(kMaxThreadStack % kPageSize == 0);
}  // namespace

// The order matters: the table must install before the rest is touched, and the file system and
// kernel state are in place before the initializer and the factories run. If the initializer
// fails, no audio or input system is made, but the graphics system has already been taken from
// config.
Status Runtime::Setup(const PPCImageInfo& image, RuntimeConfig config) {
  Status status = Setup(image);
  if (!StatusSucceeded(status)) return status;
  graphics_system_ = std::move(config.graphics_system);
  gpu_plugin_name_ = std::move(config.gpu_plugin_name);
  // Replaces the global file system's roots; LoadXexImage resolves its guest path through them.
  vfs::FileSystem::Global().Reset({game_data_root_, user_data_root_, cache_root_});
  kernel_state_ = &GlobalKernelState();
  if (config.kernel_initializer) {
    status = config.kernel_initializer(*kernel_state_, title_);
    if (!StatusSucceeded(status)) {
      ORUN_LOG_ERROR(RuntimeLog(), "Kernel initialisation failed: {:08X}", status);
      return status;
    }
  }
  if (config.audio_factory) audio_system_ = config.audio_factory(app_context_);
  // The factory is told whether a window exists at this moment, so a window meant for input has to
  // be set before Setup.
  if (config.input_factory) input_system_ = config.input_factory(window_ != nullptr);
  return kStatusSuccess;
}

// Resolves the guest path, reads the file, checks its header against the installed image and only
// then loads it into guest memory. module_ is replaced last, so after a failure
// PrepareModuleLaunch does not see the refused header.
Status Runtime::LoadXexImage(std::string_view guest_path, std::string* reason) {
  spdlog::logger* log = RuntimeLog();
  // Logs, fills the optional reason and passes the status through, so that each error exit is a
  // single return.
  auto fail = [&](Status status, const std::string& why) {
    ORUN_LOG_ERROR(log, "Cannot load {}: {}", guest_path, why);
    if (reason) *reason = why;
    return status;
  };
  if (!image_.function_table) {
    return fail(kStatusUnsuccessful, "the runtime has not been set up");
  }
  vfs::Resolved resolved;
  const vfs::Error resolve_error = vfs::FileSystem::Global().Resolve(guest_path, &resolved);
  if (resolve_error != vfs::Error::kNone) {
    const std::string why(vfs::ErrorName(resolve_error));
    switch (resolve_error) {
      case vfs::Error::kInvalidName: return fail(kStatusObjectNameInvalid, why);
      case vfs::Error::kFileNotFound: return fail(kStatusObjectNameNotFound, why);
      case vfs::Error::kAccessDenied: return fail(kStatusAccessDenied, why);
      default: return fail(kStatusObjectPathNotFound, why);
    }
  }
  const std::filesystem::path* host_path = &resolved.host;
  const std::string host_text = filesystem::PathToUtf8(*host_path);
  std::error_code ec;
  if (resolved.is_root || !std::filesystem::is_regular_file(*host_path, ec)) {
    return fail(kStatusObjectNameNotFound, fmt::format("{} is not a file", host_text));
  }
  const uintmax_t size = std::filesystem::file_size(*host_path, ec);
  // The limit is tested before the buffer is allocated, so a huge file cannot cause a huge
  // allocation.
  if (ec || size > kMaxModuleFileSize) {
    return fail(kStatusInvalidImageFormat,
                fmt::format("{} has no readable size or is too large", host_text));
  }
  std::vector<uint8_t> file(static_cast<size_t>(size));
  std::ifstream in(*host_path, std::ios::binary);
  // A file that became shorter since its size was taken fails here too, because read demands the
  // full count.
  if (!in || !in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(size))) {
    return fail(kStatusAccessDenied, fmt::format("{} cannot be read", host_text));
  }

  xex::Header header;
  std::string error;
  Status status = xex::ParseHeader(file, &header, &error);
  if (StatusSucceeded(status)) {
    const uint64_t code_end = uint64_t(image_.code_base) + image_.code_size;
    // The end is exclusive: with code at 0x82000000 and size 0x1000, an entry at 0x82000FFC passes
    // and one at 0x82001000 is refused.
    if (header.entry_point < image_.code_base || header.entry_point >= code_end) {
      status = kStatusInvalidImageFormat;
      error = fmt::format("entry point {:08X} lies outside the code range {:08X}..{:08X}",
                          header.entry_point, image_.code_base, code_end);
    } else if (header.default_stack_size > kMaxThreadStack) {
      // Refused here, with the reason the user sees, rather than when the
      // main thread cannot be made.
      status = kStatusInvalidImageFormat;
      error = fmt::format("default stack size {:X} is larger than a thread's stack can be ({:X})",
                          header.default_stack_size, kMaxThreadStack);
    }
  }
  // Skipped when a check above failed, so a refused header leads to no write into guest memory.
  if (StatusSucceeded(status)) {
    status =
        xex::LoadModuleImage(file, header, *memory_, image_.image_base, image_.image_size, &error);
  }
  if (!StatusSucceeded(status)) return fail(status, error);
  // A module without execution info gets title id 0 and still loads.
  const uint32_t title_id = header.execution_info ? header.execution_info->title_id : 0;
  title_.set_title_id(title_id);
  ORUN_LOG_INFO(log, "Loaded {}: title {:08X}, entry {:08X}, image {:08X} + {:X}", guest_path,
                title_id, header.entry_point, header.load_address, header.image_size);
  module_ = std::move(header);
  return kStatusSuccess;
}

// Returns true only if it really waited. It returns false at once when pacing is off or when a
// presenter exists.
bool Runtime::WaitForVerticalBlank() {
  if (!display_pacing()) return false;
  if (graphics_system_ && graphics_system_->presenter()) return false;  // presenting paces
  display_clock_.WaitForNextBlank();
  return true;
}

// Needs a successful LoadXexImage and the Setup that takes a configuration, which provides the
// kernel state. On failure the reference is empty. The thread comes back suspended, so no guest
// code runs until the caller resumes it.
ObjectRef<XThread> Runtime::PrepareModuleLaunch() {
  spdlog::logger* log = RuntimeLog();
  if (!module_ || !kernel_state_) {
    ORUN_LOG_ERROR(log, "Cannot launch: no module is loaded");
    return {};
  }
  if (title_.terminating()) {
    ORUN_LOG_ERROR(log, "Cannot launch: the title is terminating");
    return {};
  }
  const uint32_t entry = module_->entry_point;
  PPCFunc** slot = guest::indirect_slot(memory_->base(), entry);
  // The slot is tried first, then the sorted table. Finding neither only warns, and the thread is
  // still created.
  if ((!slot || !*slot) && !ResolveIndirectFunction(entry)) {
    ORUN_LOG_WARN(GetCategoryLogger("cpu"),
                  "The module's entry point {:08X} has no translated function; its main thread "
                  "ends at once",
                  entry);
  }
  // A size of 0 in the header means it names none, giving 256 KB. LoadXexImage has already refused
  // sizes above kMaxThreadStack.
  const uint32_t stack =
      module_->default_stack_size ? module_->default_stack_size : kDefaultMainThreadStack;
  ObjectRef<XThread> thread =
      kernel_state_->CreateThreadObject(stack, entry, 0, XThread::kCreateSuspended);
  if (!thread) ORUN_LOG_ERROR(log, "Cannot create the module's main thread");
  return thread;
}

}  // namespace orun
