// The water slide's final mix as WAV files, while velra_native60_counter_scan
// is on: the voice library's mix call hands over a six-channel buffer of 256
// sample frames (six planes of big-endian float samples, 1,024 bytes apart);
// near a slide update each buffer is appended, interleaved and little-endian,
// to logs/slide_audio_<n>.wav (48 kHz, 32-bit float), and a 9-byte record
// (the engine frame and whether the slide simulated in it) to
// logs/slide_audio_<n>.frames beside it. A capture opens at the first buffer
// near a slide update and closes after 401 calls away from one, after 30 s of
// audio or on a write error; at most 8 captures per process.
#pragma once

#include <cstdint>
#include <cstdio>

namespace velra::native60 {

namespace native60_audio_capture {

// One call of the mix routine with the guest address of its buffer (0x40000000
// and above: a buffer; below: nothing to write, the capture stays open).
void Capture(const uint8_t* base, uint32_t buffer);
// Writes the final header and closes the capture that is open, if any.
void Close();

}  // namespace native60_audio_capture

// The 44-byte header of a capture's WAV file with the given data byte count,
// written at the start; the file is left positioned at its end. False when
// the header could not be written.
bool WriteSlideAudioWavHeader(std::FILE* file, uint32_t data_bytes);

}  // namespace velra::native60
