#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "tools/demodata/DemoData.h"

namespace demodata {

namespace {

constexpr uint32_t kRate = 8000;

// The voice folders under Data\Effects\Voice, native and English variants.
const char* const kVoiceFolders[] = {"Amr", "Brit", "Can", "Fr", "FrEng", "Ger", "GerEng"};
// Interface sounds the screens play by name.
const char* const kInterfaceSounds[] = {"ClickA.wav", "ClickB.wav",   "ClickD.wav",
                                        "ClickF.wav", "highbeep.wav", "quickstatic.wav"};

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// An 8-bit mono PCM .wav of samples in -1..1.
std::vector<uint8_t> WaveFile(const std::vector<double>& samples) {
  std::vector<uint8_t> out;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size());
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataBytes + (dataBytes & 1));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kRate);
  PutU32(out, kRate);  // bytes per second
  PutU16(out, 1);      // block size
  PutU16(out, 8);      // bits per sample
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (double s : samples) {
    double clamped = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
    out.push_back(static_cast<uint8_t>(std::lround(128.0 + clamped * 127.0)));
  }
  if (dataBytes & 1) out.push_back(0);
  return out;
}

// A small deterministic noise source of its own.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Rises over the first 5 ms and falls away to the end, so nothing clicks.
double Envelope(size_t i, size_t count) {
  double t = static_cast<double>(i) / static_cast<double>(count);
  double attack = std::min(1.0, static_cast<double>(i) / (kRate * 0.005));
  return attack * (1.0 - t);
}

std::vector<double> Tone(double seconds, double hz, double level) {
  size_t n = static_cast<size_t>(seconds * kRate);
  std::vector<double> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = level * Envelope(i, n) * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
  return s;
}

std::vector<double> NoiseBurst(double seconds, uint32_t seed, double level) {
  size_t n = static_cast<size_t>(seconds * kRate);
  Noise noise(seed);
  std::vector<double> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = level * Envelope(i, n) * noise.Next();
  return s;
}

// Effects: alternately tones and noise bursts, each number its own pitch.
std::vector<double> Effect(int32_t number) {
  if (number % 3 == 0) return NoiseBurst(0.08, static_cast<uint32_t>(number), 0.6);
  return Tone(0.08, 200.0 + (number * 37) % 1800, 0.6);
}

// Voices: two tones a fifth apart, like a short syllable.
std::vector<double> Voice(int32_t number) {
  double base = 110.0 + (number % 64) * 3.0;
  std::vector<double> a = Tone(0.15, base, 0.4);
  std::vector<double> b = Tone(0.15, base * 1.5, 0.3);
  for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

// Menu music: a short loop of four notes.
std::vector<double> Music() {
  std::vector<double> out;
  for (double hz : {261.63, 329.63, 392.0, 329.63}) {
    std::vector<double> note = Tone(0.125, hz, 0.5);
    out.insert(out.end(), note.begin(), note.end());
  }
  return out;
}

// Ambience loops: birds chirp over quiet air; the other adds far shots.
std::vector<double> Birds() {
  std::vector<double> out = NoiseBurst(0.5, 7, 0.05);
  for (size_t start : {400u, 2000u}) {
    std::vector<double> chirp = Tone(0.06, 2400.0, 0.4);
    for (size_t i = 0; i < chirp.size() && start + i < out.size(); ++i) out[start + i] += chirp[i];
  }
  return out;
}

std::vector<double> Gunshots() {
  std::vector<double> out = NoiseBurst(0.5, 11, 0.05);
  for (size_t start : {300u, 2600u}) {
    std::vector<double> shot = NoiseBurst(0.05, static_cast<uint32_t>(start), 0.7);
    for (size_t i = 0; i < shot.size() && start + i < out.size(); ++i) out[start + i] += shot[i];
  }
  return out;
}

// The sound numbers of the sound player's voice table.
std::vector<int32_t> VoiceNumbers() {
  std::vector<int32_t> numbers;
  for (int32_t n = 1000; n <= 1047; ++n) numbers.push_back(n);
  for (int32_t n = 1100; n <= 1137; ++n) numbers.push_back(n);
  for (int32_t n = 1200; n <= 1206; ++n) numbers.push_back(n);
  return numbers;
}

}  // namespace

bool WriteSounds(const InstallDir& dir) {
  bool ok = true;
  ok = dir.WriteBytes("Data/Music/music0.wav", WaveFile(Music())) && ok;
  ok = dir.WriteBytes("Data/Music/birds.wav", WaveFile(Birds())) && ok;
  ok = dir.WriteBytes("Data/Music/amb_gunshotsnobirds(lower).wav", WaveFile(Gunshots())) && ok;

  for (size_t i = 0; i < std::size(kInterfaceSounds); ++i) {
    std::vector<double> s = i == 5 ? NoiseBurst(0.1, 5, 0.4) : Tone(0.05, 600.0 + 250.0 * i, 0.5);
    ok = dir.WriteBytes(std::string("Data/Effects/") + kInterfaceSounds[i], WaveFile(s)) && ok;
  }

  char name[64];
  for (int32_t n = 1; n <= 999; ++n) {
    std::snprintf(name, sizeof(name), "Data/Effects/Snd%03d.wav", n);
    ok = dir.WriteBytes(name, WaveFile(Effect(n))) && ok;
  }

  for (int32_t n : VoiceNumbers()) {
    std::vector<uint8_t> bytes = WaveFile(Voice(n));
    for (const char* folder : kVoiceFolders) {
      std::snprintf(name, sizeof(name), "Data/Effects/Voice/%s/%d.wav", folder, n);
      ok = dir.WriteBytes(name, bytes) && ok;
    }
  }
  return ok;
}

}  // namespace demodata
