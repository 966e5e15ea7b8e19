// Each clip is written as a function of time scaled to the clip's length, so a clip asked for at
// another length keeps its shape. Notes start and end at zero amplitude (short attacks and
// releases), so nothing clicks, and the music's notes all end inside the loop, so it repeats
// without a seam. Noise comes from a fixed xorshift sequence: the same clip every start.
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace holdline {
namespace {

constexpr double kTau = 6.283185307179586;

double NoteFrequency(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

class Noise {
 public:
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_ = 0x9E3779B9u;
};

// One-pole low-pass filter; `cutoff` in Hz.
class LowPass {
 public:
  double Step(double x, double cutoff, int rate) {
    const double a = 1.0 - std::exp(-kTau * cutoff / rate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

// Rises over `attack` seconds, then falls exponentially with time constant `decay`.
double Pluck(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  const double rise = attack > 0.0 ? std::min(t / attack, 1.0) : 1.0;
  return rise * std::exp(-t / decay);
}

// Fades the last `seconds` of a clip to silence, so a clip cut at its length never clicks.
void FadeOut(std::span<float> out, int rate, double seconds) {
  const size_t n = std::min(out.size(), static_cast<size_t>(seconds * rate) + 1);
  for (size_t i = 0; i < n; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Normalise(std::span<float> out, float peak) {
  float most = 0.0f;
  for (float s : out) most = std::max(most, std::abs(s));
  if (most <= 0.0f) return;
  for (float& s : out) s *= peak / most;
}

// Runs `sample(t, T)` over the clip (t and the length T in seconds), then fades and normalises.
template <class F>
void Write(std::span<float> out, int rate, float peak, F&& sample) {
  const double length = static_cast<double>(out.size()) / rate;
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(sample(static_cast<double>(i) / rate, length));
  FadeOut(out, rate, 0.01);
  Normalise(out, peak);
}

void Shot(std::span<float> out, int rate) {
  double phase = 0.0;
  Noise noise;
  LowPass lp;
  Write(out, rate, 0.5f, [&](double t, double T) {
    const double x = t / T;
    phase += kTau * 1100.0 * std::pow(350.0 / 1100.0, x) / rate;
    const double tone = std::sin(phase) + 0.25 * std::sin(2.0 * phase);
    const double burst = lp.Step(noise.Next(), 3000.0, rate) * Pluck(t, 0.001, 0.015);
    return tone * Pluck(t, 0.002, 0.25 * T) + 1.5 * burst;
  });
}

void Frost(std::span<float> out, int rate) {
  Noise noise;
  LowPass lp;
  Write(out, rate, 0.4f, [&](double t, double T) {
    const std::array<int, 3> notes{91, 96, 100};  // G6, C7, E7
    double v = 0.0;
    for (size_t i = 0; i < notes.size(); ++i) {
      const double start = 0.12 * T * static_cast<double>(i);
      const double f = NoteFrequency(notes[i]) * (1.0 + 0.004 * std::sin(kTau * 7.0 * t));
      v += std::sin(kTau * f * t) * Pluck(t - start, 0.004, 0.3 * T);
    }
    const double raw = noise.Next();
    const double hiss = (raw - lp.Step(raw, 4000.0, rate)) * Pluck(t, 0.01, 0.2 * T);
    return v + 0.5 * hiss;
  });
}

void Rocket(std::span<float> out, int rate) {
  Noise noise;
  LowPass lp;
  double phase = 0.0;
  Write(out, rate, 0.5f, [&](double t, double T) {
    const double x = t / T;
    const double swell = std::sin(3.14159265 * std::min(x * 1.3, 1.0));
    const double cutoff = 400.0 + 2200.0 * swell;
    const double whoosh = lp.Step(noise.Next(), cutoff, rate);
    phase += kTau * (180.0 - 90.0 * x) / rate;
    return 2.5 * whoosh * swell + 0.35 * std::sin(phase) * Pluck(t, 0.01, 0.4 * T);
  });
}

// The anti-air launch: a brighter, rising hiss with a climbing whistle.
void Missile(std::span<float> out, int rate) {
  Noise noise;
  LowPass lp;
  double phase = 0.0;
  Write(out, rate, 0.45f, [&](double t, double T) {
    const double x = t / T;
    const double swell = std::sin(3.14159265 * std::min(x * 1.5, 1.0));
    const double raw = noise.Next();
    const double hiss = raw - lp.Step(raw, 900.0 + 1500.0 * x, rate);
    phase += kTau * (600.0 + 900.0 * x) / rate;
    return hiss * swell + 0.25 * std::sin(phase) * Pluck(t, 0.02, 0.35 * T);
  });
}

void Quake(std::span<float> out, int rate) {
  Noise noise;
  LowPass lp;
  LowPass lp2;
  Write(out, rate, 0.75f, [&](double t, double T) {
    const double wobble = 0.7 + 0.3 * std::sin(kTau * 9.0 * t);
    const double rumble = std::sin(kTau * 45.0 * t) + 0.6 * std::sin(kTau * 62.0 * t + 1.0);
    const double grit = lp2.Step(lp.Step(noise.Next(), 220.0, rate), 220.0, rate);
    return (rumble * 0.6 + 6.0 * grit) * wobble * Pluck(t, 0.02, 0.45 * T);
  });
}

// A soft square wave: the first odd harmonics only.
double SoftSquare(double phase) {
  return std::sin(phase) + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0;
}

void Miss(std::span<float> out, int rate) {
  Write(out, rate, 0.4f, [&](double t, double T) {
    const double split = 0.4 * T;
    const double first =
        SoftSquare(kTau * NoteFrequency(69) * t) * Pluck(t, 0.005, 0.25 * T) * (t < split ? 1.0 : 0.0);
    const double second = SoftSquare(kTau * NoteFrequency(64) * t) * Pluck(t - split, 0.005, 0.35 * T);
    // The first note is cut at the split: a quick fade keeps the cut soft.
    const double fade = t < split ? std::min((split - t) / 0.01, 1.0) : 1.0;
    return first * fade + second;
  });
}

double Bell(double f, double t) {
  return std::sin(kTau * f * t) + 0.4 * std::sin(kTau * 2.0 * f * t);
}

void Build(std::span<float> out, int rate) {
  Write(out, rate, 0.45f, [&](double t, double T) {
    const double second = 0.35 * T;
    return Bell(NoteFrequency(72), t) * Pluck(t, 0.003, 0.2 * T) +
           Bell(NoteFrequency(79), t) * Pluck(t - second, 0.003, 0.35 * T);
  });
}

void Sell(std::span<float> out, int rate) {
  Write(out, rate, 0.45f, [&](double t, double T) {
    const double split = 0.22 * T;
    const double fade = t < split ? std::min((split - t) / 0.005, 1.0) : 0.0;
    return Bell(NoteFrequency(83), t) * Pluck(t, 0.002, 0.5 * T) * fade +
           Bell(NoteFrequency(88), t) * Pluck(t - split, 0.002, 0.35 * T);
  });
}

// A calm minor loop: a pad breathing once a bar, an arpeggio in eighths and a bass on the first
// and third beats, over Am F C G. The bar count is whole, so the loop ends where it starts.
void Music(std::span<float> out, int rate) {
  struct Chord {
    std::array<int, 3> notes;
    int bass;
  };
  constexpr std::array<Chord, 4> kChords{
      {{{57, 60, 64}, 45}, {{53, 57, 60}, 41}, {{55, 60, 64}, 48}, {{55, 59, 62}, 43}}};
  const double length = static_cast<double>(out.size()) / rate;
  const int beats = std::max(4, static_cast<int>(std::lround(length / 0.5 / 4.0)) * 4);
  const double beat = length / beats;
  const double bar = beat * 4.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const int barIndex = std::min(static_cast<int>(t / bar), beats / 4 - 1);
    const Chord& chord = kChords[static_cast<size_t>(barIndex) % kChords.size()];
    const double inBar = t - barIndex * bar;
    const double x = inBar / bar;
    const double breath = std::min(1.0, x / 0.1) * std::min(1.0, (1.0 - x) / 0.1);
    double pad = 0.0;
    for (int n : chord.notes)
      pad += std::sin(kTau * NoteFrequency(n) * t) + 0.2 * std::sin(kTau * NoteFrequency(n + 12) * t);
    const double eighth = beat * 0.5;
    const int step = static_cast<int>(inBar / eighth);
    constexpr std::array<int, 8> kPattern{0, 1, 2, 1, 0, 2, 1, 2};
    const int arpNote =
        chord.notes[static_cast<size_t>(kPattern[static_cast<size_t>(step) % kPattern.size()])] + 12;
    const double inStep = inBar - step * eighth;
    const double stepLeft = eighth - inStep;
    const double arp = Bell(NoteFrequency(arpNote), t) * Pluck(inStep, 0.004, eighth * 0.5) *
                       std::min(1.0, stepLeft / 0.004);
    const double half = beat * 2.0;
    const double inHalf = std::fmod(inBar, half);
    const double bassEnv = Pluck(inHalf, 0.01, half * 0.45) * std::min(1.0, (half - inHalf) / 0.01);
    const double bassF = NoteFrequency(chord.bass);
    const double bass = (std::sin(kTau * bassF * t) + 0.3 * std::sin(kTau * 2.0 * bassF * t)) * bassEnv;
    out[i] = static_cast<float>(0.12 * pad * breath + 0.35 * arp + 0.5 * bass);
  }
  Normalise(out, 0.35f);
}

}  // namespace

SoundSynth::SoundSynth() {
  Register("shot", 0.15f, Shot);
  Register("frost", 0.3f, Frost);
  Register("rocket", 0.6f, Rocket);
  Register("missile", 0.5f, Missile);
  Register("quake", 0.7f, Quake);
  Register("miss", 0.5f, Miss);
  Register("build", 0.35f, Build);
  Register("sell", 0.4f, Sell);
  Register("music", 16.0f, Music);
  // The names the level file and the scene builder use for the same sounds.
  Register("frostShot", 0.3f, Frost);
  Register("rocketLaunch", 0.6f, Rocket);
  Register("missileLaunch", 0.5f, Missile);
  Register("newTower", 0.35f, Build);
  Register("sellTower", 0.4f, Sell);
}

void SoundSynth::Register(std::string name, float defaultLength, Generator generate) {
  clips_[std::move(name)] = Clip{std::max(defaultLength, 0.01f), std::move(generate)};
}

float SoundSynth::DefaultLength(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.0f : it->second.defaultLength;
}

std::vector<float> SoundSynth::Make(std::string_view name, int sampleRate, float length) const {
  auto it = clips_.find(name);
  if (it == clips_.end() || sampleRate <= 0) return {};
  if (!(length > 0.0f)) length = it->second.defaultLength;
  length = std::min(length, 60.0f);
  std::vector<float> samples(
      std::max<size_t>(1, static_cast<size_t>(std::lround(length * static_cast<float>(sampleRate)))));
  it->second.generate(samples, sampleRate);
  return samples;
}

}  // namespace holdline
