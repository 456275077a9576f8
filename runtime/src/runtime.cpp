// The runtime object and the installation of the guest function table.
#include "orun/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "guest.h"

namespace orun {

namespace {

std::atomic<Runtime*> g_instance{nullptr};

// The table ResolveIndirectFunction searches: the installed function table,
// without its zero end entry.
struct InstalledTable {
  const GuestFunctionEntry* entries = nullptr;
  size_t count = 0;
};
std::atomic<const InstalledTable*> g_installed{nullptr};
std::mutex g_install_mutex;

void report(const char* text, uint64_t value) {
  // Logging may not exist yet when the table is installed (tests install it
  // directly); stderr is always there.
  std::fprintf(stderr, "orun: %s (0x%08llX)\n", text, static_cast<unsigned long long>(value));
}

}  // namespace

Status InstallFunctionTable(Memory& memory, const PPCImageInfo& image) {
  if (!memory.initialized() || !image.function_table || image.code_size == 0 ||
      image.code_size % 4 != 0) {
    report("function table or code range missing", image.code_size);
    return kStatusInvalidParameter;
  }
  const uint64_t code_end = uint64_t(image.code_base) + image.code_size;
  if (image.code_base < image.image_base || code_end > uint64_t(image.image_base) + image.image_size) {
    report("code range lies outside the image", image.code_base);
    return kStatusInvalidParameter;
  }

  // Check the whole table before writing anything.
  size_t count = 0;
  uint64_t previous = 0;
  for (const GuestFunctionEntry* e = image.function_table;
       e->guest_address != 0 || e->host_function != nullptr; ++e, ++count) {
    const uint64_t address = e->guest_address;
    if (address < image.code_base || address >= code_end || address % 4 != 0 ||
        e->host_function == nullptr) {
      report("function table entry outside the code range or without a function", address);
      return kStatusInvalidParameter;
    }
    if (count > 0 && address <= previous) {
      report("function table is not in strictly increasing address order", address);
      return kStatusInvalidParameter;
    }
    previous = address;
  }

  const uint32_t table_base = image.image_base + image.image_size;
  const uint64_t table_bytes = uint64_t(image.code_size) * 2;
  if (uint64_t(table_base) + table_bytes > 0xE0000000ull) {
    report("indirect-call table does not fit below the high region", table_base);
    return kStatusInvalidParameter;
  }
  if (!memory.Commit(table_base, static_cast<uint32_t>(table_bytes))) {
    report("cannot commit the indirect-call table", table_base);
    return kStatusNoMemory;
  }
  uint8_t* slots = memory.Translate(table_base);
  std::memset(slots, 0, table_bytes);
  for (size_t i = 0; i < count; ++i) {
    const GuestFunctionEntry& e = image.function_table[i];
    PPCFunc* fn = e.host_function;
    std::memcpy(slots + (e.guest_address - image.code_base) * 2, &fn, sizeof(fn));
  }

  std::lock_guard lock(g_install_mutex);
  const InstalledTable* current = g_installed.load(std::memory_order_acquire);
  if (!current || current->entries != image.function_table || current->count != count) {
    // Earlier tables stay alive: a thread may still be searching one.
    g_installed.store(new InstalledTable{image.function_table, count}, std::memory_order_release);
  }
  guest::g_image_layout = guest::ImageLayout{image.code_base, image.code_size, table_base};
  return kStatusSuccess;
}

PPCFunc* ResolveIndirectFunction(uint32_t guest_address) {
  const InstalledTable* table = g_installed.load(std::memory_order_acquire);
  if (!table) return nullptr;
  const GuestFunctionEntry* begin = table->entries;
  const GuestFunctionEntry* end = begin + table->count;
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
  g_instance.compare_exchange_strong(self, nullptr);
}

Runtime* Runtime::instance() { return g_instance.load(); }

Status Runtime::Setup(const PPCImageInfo& image) {
  if (!memory_->initialized()) return kStatusNoMemory;
  const Status status = InstallFunctionTable(*memory_, image);
  if (!StatusSucceeded(status)) return status;
  image_ = image;
  return kStatusSuccess;
}

}  // namespace orun
