// The slide audio capture and the hook of the voice library's mix call.
#include "slide_audio_capture.h"

#include <array>
#include <atomic>
#include <bit>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "slide_smoothing.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kFirstPointer = 0x40000000;
constexpr int32_t kMaxCaptures = 8;
constexpr int32_t kIdleCallsToClose = 401;
constexpr uint32_t kChannels = 6;
constexpr uint32_t kBlockFrames = 256;
constexpr uint32_t kPlaneBytes = 1024;
constexpr uint32_t kBlockBytes = kChannels * kBlockFrames * 4;  // 6,144
constexpr uint32_t kBytesPerSecond = 48'000 * kChannels * 4;    // 1,152,000
// A capture ends after 30 s of audio, far below what the header's 32-bit
// sizes can count.
constexpr uint32_t kMaxDataBytes = 30 * kBytesPerSecond;

struct CaptureState {
  orun::HostMutex lock;  // slide_capture_lock
  std::FILE* wav = nullptr;
  std::FILE* frames = nullptr;
  uint32_t data_bytes = 0;
  int32_t number = 0;
  int32_t idle_calls = 0;
};
CaptureState& state() {
  static CaptureState s;
  return s;
}
std::atomic<bool> g_write_error_logged{false};

void put_u16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void put_u32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::FILE* open_for_writing(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

void close_locked(CaptureState& s) {
  if (s.wav == nullptr) return;
  WriteSlideAudioWavHeader(s.wav, s.data_bytes);
  std::fclose(s.wav);
  std::fclose(s.frames);
  s.wav = s.frames = nullptr;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide audio capture {} closed: {:.1f} s", s.number,
                static_cast<double>(s.data_bytes) / kBytesPerSecond);
}

// A failed write ends the capture (its header then counts what was written
// before): a full disk must not turn every mix call into a failing write.
void write_failed_locked(CaptureState& s) {
  if (!g_write_error_logged.exchange(true)) {
    ORUN_LOG_WARN(CoreLog(), "VELRA native60 slide audio capture {}: write failed, capture closed",
                  s.number);
  }
  close_locked(s);
}

// One block: the 256 sample frames of the six planes interleaved, channel 0
// first, and the frame record.
void write_block_locked(CaptureState& s, const uint8_t* base, uint32_t buffer) {
  std::array<uint8_t, kBlockBytes> samples;
  for (uint32_t frame = 0; frame < kBlockFrames; ++frame) {
    for (uint32_t channel = 0; channel < kChannels; ++channel) {
      put_u32(&samples[4 * (kChannels * frame + channel)],
              guest::load_u32(base, buffer + kPlaneBytes * channel + 4 * frame));
    }
  }
  const uint64_t engine_frame = EngineFrame();
  std::array<uint8_t, 9> record;
  put_u32(&record[0], static_cast<uint32_t>(engine_frame));
  put_u32(&record[4], static_cast<uint32_t>(engine_frame >> 32));
  record[8] = slide_sim_frame.load() == engine_frame ? 1 : 0;
  if (std::fwrite(samples.data(), 1, samples.size(), s.wav) != samples.size() ||
      std::fwrite(record.data(), 1, record.size(), s.frames) != record.size()) {
    write_failed_locked(s);
    return;
  }
  s.data_bytes += kBlockBytes;
  if (s.data_bytes >= kMaxDataBytes) close_locked(s);
}

void open_locked(CaptureState& s) {
  ++s.number;
  const std::filesystem::path folder = seam::DiagnosticsFolder();
  std::error_code ignored;  // a folder that cannot be made fails the opens below
  std::filesystem::create_directories(folder, ignored);
  const std::string stem = fmt::format("slide_audio_{}", s.number);
  std::FILE* wav = open_for_writing(folder / (stem + ".wav"));
  std::FILE* frames = open_for_writing(folder / (stem + ".frames"));
  if (wav == nullptr || frames == nullptr) {
    if (wav != nullptr) std::fclose(wav);
    if (frames != nullptr) std::fclose(frames);
    return;
  }
  s.wav = wav;
  s.frames = frames;
  s.data_bytes = 0;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide audio capture {} opened at engine_frame={}",
                s.number, EngineFrame());
  if (!WriteSlideAudioWavHeader(wav, 0)) write_failed_locked(s);
}

void reset_state() {
  CaptureState& s = state();
  std::lock_guard lock(s.lock);
  if (s.wav != nullptr) {
    std::fclose(s.wav);
    std::fclose(s.frames);
  }
  s.wav = s.frames = nullptr;
  s.data_bytes = 0;
  s.number = 0;
  s.idle_calls = 0;
  g_write_error_logged.store(false);
}
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

bool WriteSlideAudioWavHeader(std::FILE* file, uint32_t data_bytes) {
  std::array<uint8_t, 44> h{};
  const auto text = [&h](size_t at, const char* four) {
    for (size_t i = 0; i < 4; ++i) h[at + i] = static_cast<uint8_t>(four[i]);
  };
  text(0, "RIFF");
  put_u32(&h[4], data_bytes + 36);
  text(8, "WAVE");
  text(12, "fmt ");
  put_u32(&h[16], 16);
  put_u16(&h[20], 3);  // IEEE float samples
  put_u16(&h[22], kChannels);
  put_u32(&h[24], 48'000);
  put_u32(&h[28], kBytesPerSecond);
  put_u16(&h[32], kChannels * 4);
  put_u16(&h[34], 32);
  text(36, "data");
  put_u32(&h[40], data_bytes);
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  const bool written = std::fwrite(h.data(), 1, h.size(), file) == h.size();
  return std::fseek(file, 0, SEEK_END) == 0 && written;
}

void native60_audio_capture::Capture(const uint8_t* base, uint32_t buffer) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  const bool active = SlideRunInProgress();
  CaptureState& s = state();
  std::lock_guard lock(s.lock);
  if (!active) {
    if (s.wav != nullptr && ++s.idle_calls >= kIdleCallsToClose) close_locked(s);
    return;
  }
  s.idle_calls = 0;
  if (s.wav == nullptr) {
    if (s.number >= kMaxCaptures) return;
    open_locked(s);
    if (s.wav == nullptr) return;
  }
  if (buffer >= kFirstPointer) write_block_locked(s, base, buffer);
}

void native60_audio_capture::Close() {
  CaptureState& s = state();
  std::lock_guard lock(s.lock);
  close_locked(s);
}

}  // namespace velra::native60

// The voice library's mix call: r4's record holds at +20 the guest address of
// the six-channel mix buffer, which the slide audio capture takes before the
// body runs unchanged.
PPC_FUNC(sub_827147F8) {
  const auto record = static_cast<uint32_t>(ctx.r4);
  if (record != 0) {
    velra::native60::native60_audio_capture::Capture(base, guest::load_u32(base, record + 20));
  }
  __imp__sub_827147F8(ctx, base);
}
