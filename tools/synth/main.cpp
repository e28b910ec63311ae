// pairo_synth: writes the game's sound clips as 16-bit mono 44.1 kHz WAV files.
// Usage: pairo_synth OUTDIR. Everything is synthesised from fixed seeds, so the
// output is identical on every run. Reports write failures on stderr and exits 1.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// ---------------------------------------------------------------------------
// Random numbers: our own generator so the noise is the same with any library.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double bipolar() { return uniform() * 2.0 - 1.0; }                          // [-1, 1)

private:
    std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Oscillators. Phases are in cycles [0, 1); the sine comes from a table because
// the music loops need tens of millions of evaluations.

double sineCycle(double phase) {
    constexpr int kSize = 4096;
    static const std::array<double, kSize + 1> table = [] {
        std::array<double, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i) t[i] = std::sin(kTwoPi * i / kSize);
        return t;
    }();
    double pos = phase * kSize;
    int i = static_cast<int>(pos);
    double frac = pos - i;
    i &= kSize - 1;
    return table[i] + (table[i + 1] - table[i]) * frac;
}

struct Phasor {
    double phase = 0.0;

    // Returns the phase for this sample, then advances by one sample at freq.
    double step(double freq) {
        double p = phase;
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
        return p;
    }
};

// Smooths the saw's jump so it does not alias audibly.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double sawWave(double phase, double freq) {
    return 2.0 * phase - 1.0 - polyBlep(phase, freq / kSampleRate);
}

double triangleWave(double phase) { return 1.0 - 4.0 * std::abs(phase - 0.5); }

// ---------------------------------------------------------------------------
// Envelopes. Every shape reaches exactly zero at both ends of the note.

// Raised cosine from 0 to 1 over x in [0, 1].
double smoothStep(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * sineCycle(0.5 * x + 0.25);  // cos(pi x) via the sine table
}

// Attack/release envelope for a note of the given length.
double arEnvelope(double t, double length, double attack, double release) {
    double in = attack > 0.0 ? smoothStep(t / attack) : 1.0;
    double out = release > 0.0 ? smoothStep((length - t) / release) : 1.0;
    return in * out;
}

// Struck envelope: quick attack, exponential decay, short release to zero.
double percEnvelope(double t, double length, double attack, double tau) {
    return arEnvelope(t, length, attack, std::min(0.02, length * 0.25)) * std::exp(-t / tau);
}

// ---------------------------------------------------------------------------
// Filters.

// One-pole low-pass. Retuning costs an exp, so sweeps retune every few samples.
struct OnePoleLowpass {
    double coeff = 1.0;
    double z = 0.0;

    void setCutoff(double cutoff) { coeff = 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate); }

    double process(double x) {
        z += coeff * (x - z);
        return z;
    }
};

// Two cascaded one-poles for a gentler 12 dB/octave slope.
struct TwoPoleLowpass {
    OnePoleLowpass a;
    OnePoleLowpass b;

    explicit TwoPoleLowpass(double cutoff) { setCutoff(cutoff); }

    void setCutoff(double cutoff) {
        a.setCutoff(cutoff);
        b.coeff = a.coeff;
    }

    double process(double x) { return b.process(a.process(x)); }
};

// Trapezoidal state-variable filter: stable under fast cutoff sweeps.
struct StateVariableFilter {
    double ic1 = 0.0;
    double ic2 = 0.0;

    struct Outputs {
        double low;
        double band;
        double high;
    };

    Outputs process(double x, double cutoff, double q) {
        double g = std::tan(std::numbers::pi * std::min(cutoff, kSampleRate * 0.45) / kSampleRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
};

// Small mono room (parallel damped combs into series all-passes).
class Reverb {
public:
    explicit Reverb(double roomSize) {
        for (int length : {1116, 1188, 1277, 1356}) combs_.push_back({Buffer(length), 0, 0.0});
        for (int length : {556, 441}) allpasses_.push_back({Buffer(length), 0});
        feedback_ = roomSize;
    }

    double process(double x) {
        double sum = 0.0;
        for (Comb& c : combs_) {
            double out = c.line[c.pos];
            c.damped = out * (1.0 - kDamp) + c.damped * kDamp;
            c.line[c.pos] = x + c.damped * feedback_;
            if (++c.pos == c.line.size()) c.pos = 0;
            sum += out;
        }
        double y = sum * 0.25;
        for (Allpass& a : allpasses_) {
            double delayed = a.line[a.pos];
            a.line[a.pos] = y + delayed * 0.5;
            if (++a.pos == a.line.size()) a.pos = 0;
            y = delayed - y;
        }
        return y;
    }

private:
    struct Comb {
        Buffer line;
        std::size_t pos;
        double damped;
    };
    struct Allpass {
        Buffer line;
        std::size_t pos;
    };
    static constexpr double kDamp = 0.3;
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
    double feedback_;
};

// Runs a per-sample effect over a buffer. For loops the buffer is treated as a
// ring: one warm-up pass primes the effect's state with the loop's own end, so
// the output joins up at the seam.
enum class Edge { Clip, Wrap };

template <class Effect>
void applyEffect(Buffer& buf, Edge edge, Effect&& effect) {
    if (edge == Edge::Wrap) {
        for (std::size_t i = 0; i < buf.size(); ++i) effect(buf[i], i);
    }
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = effect(buf[i], i);
}

void addReverb(Buffer& buf, double roomSize, double wet, Edge edge) {
    Reverb reverb(roomSize);
    applyEffect(buf, edge, [&](double x, std::size_t) { return x + wet * reverb.process(x); });
}

// ---------------------------------------------------------------------------
// Mixer.

void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain, Edge edge) {
    for (std::size_t i = 0; i < src.size(); ++i) {
        std::size_t at = offset + i;
        if (at >= dst.size()) {
            if (edge == Edge::Clip) break;
            at %= dst.size();
        }
        dst[at] += src[i] * gain;
    }
}

void mixAt(Buffer& dst, const Buffer& src, double startSec, double gain, Edge edge = Edge::Clip) {
    mixInto(dst, src, samplesFor(startSec), gain, edge);
}

void removeDc(Buffer& buf) {
    if (buf.empty()) return;
    double mean = 0.0;
    for (double x : buf) mean += x;
    mean /= static_cast<double>(buf.size());
    for (double& x : buf) x -= mean;
}

// Fades both ends to silence, then takes out what DC is left by subtracting a
// scaled copy of the fade shape, so the clip still starts and ends on zero.
void fadeEdges(Buffer& buf, double fadeInSec, double fadeOutSec) {
    if (buf.empty()) return;
    double length = static_cast<double>(buf.size() - 1) / kSampleRate;
    Buffer shape(buf.size());
    double signalSum = 0.0;
    double shapeSum = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        shape[i] = arEnvelope(static_cast<double>(i) / kSampleRate, length, fadeInSec, fadeOutSec);
        buf[i] *= shape[i];
        signalSum += buf[i];
        shapeSum += shape[i];
    }
    if (shapeSum <= 0.0) return;
    double offset = signalSum / shapeSum;
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] -= offset * shape[i];
}

double peakOf(const Buffer& buf) {
    double peak = 0.0;
    for (double x : buf) peak = std::max(peak, std::abs(x));
    return peak;
}

void normalise(Buffer& buf, double peakDb) {
    double peak = peakOf(buf);
    if (peak <= 0.0) return;
    double scale = dbToGain(peakDb) / peak;
    for (double& x : buf) x *= scale;
}

// One-shot clips: no DC, silent ends, fixed peak.
void finishClip(Buffer& buf, double peakDb, double fadeInSec, double fadeOutSec) {
    removeDc(buf);
    fadeEdges(buf, fadeInSec, fadeOutSec);
    normalise(buf, peakDb);
}

// Loops: no DC, then rotate (keeps the seam continuous) so the file starts on the
// quietest rising zero crossing close to the top of the loop.
void finishLoop(Buffer& buf, double peakDb) {
    removeDc(buf);
    std::size_t n = buf.size();
    std::size_t window = std::min(n / 2, samplesFor(0.02));
    std::size_t best = 0;
    double bestLevel = std::abs(buf[0]);
    for (std::size_t d = 0; d < 2 * window; ++d) {
        std::size_t i = (n - window + d) % n;  // scan from 20 ms before the top to 20 ms after
        double prev = buf[(i + n - 1) % n];
        double level = std::abs(buf[i]) + std::abs(prev);
        if (prev < 0.0 && buf[i] >= 0.0 && level < bestLevel) {
            best = i;
            bestLevel = level;
        }
    }
    std::rotate(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(best), buf.end());
    normalise(buf, peakDb);
}

// ---------------------------------------------------------------------------
// Instruments: each renders one note into its own buffer for the mixer.

struct Partial {
    double ratio;  // frequency relative to the note
    double gain;
    double tau;  // decay time constant in seconds
};

// Sum of decaying sine partials: bells, mallets, plucks.
Buffer partialsNote(double freq, double length, std::span<const Partial> partials, double attack) {
    Buffer out(samplesFor(length));
    const double release = std::min(0.02, length * 0.25);
    for (const Partial& p : partials) {
        double f = freq * p.ratio;
        if (f > kSampleRate * 0.45) continue;
        Phasor osc;
        double decay = p.gain;
        const double decayStep = std::exp(-1.0 / (p.tau * kSampleRate));
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            out[i] += decay * sineCycle(osc.step(f)) * arEnvelope(t, length, attack, release);
            decay *= decayStep;
            if (decay < 1e-6) break;  // inaudible; the rest of the note stays silent
        }
    }
    return out;
}

// Warm pad: two saws detuned by +-7 cents for movement, plus a sine body.
Buffer sawPadNote(double freq, double length, double attack, double release) {
    Buffer out(samplesFor(length));
    double detune = std::pow(2.0, 7.0 / 1200.0);
    Phasor a, b, body;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double fa = freq * detune;
        double fb = freq / detune;
        double x = 0.35 * sawWave(a.step(fa), fa) + 0.35 * sawWave(b.step(fb), fb) +
                   0.5 * sineCycle(body.step(freq));
        out[i] = x * arEnvelope(t, length, attack, release);
    }
    return out;
}

// Soft pad: a triangle with gentle vibrato.
Buffer trianglePadNote(double freq, double length, double attack, double release) {
    Buffer out(samplesFor(length));
    Phasor osc, vibrato;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = freq * (1.0 + 0.002 * sineCycle(vibrato.step(4.5)));
        out[i] = triangleWave(osc.step(f)) * arEnvelope(t, length, attack, release);
    }
    return out;
}

// Plain sine with attack/release: bass and sub layers.
Buffer sineNote(double freq, double length, double attack, double release) {
    Buffer out(samplesFor(length));
    Phasor osc;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        out[i] = sineCycle(osc.step(freq)) * arEnvelope(t, length, attack, release);
    }
    return out;
}

// Two-operator FM electric piano: the bright attack fades into a pure tone.
Buffer fmPianoNote(double freq, double length, double tau) {
    Buffer out(samplesFor(length));
    Phasor carrier, modulator;
    double brightness = 0.9;
    double level = 1.0;
    const double brightnessStep = std::exp(-1.0 / (0.25 * kSampleRate));
    const double levelStep = std::exp(-1.0 / (tau * kSampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double mod = (brightness + 0.08) * sineCycle(modulator.step(freq));
        double phase = carrier.step(freq) + mod / kTwoPi;
        out[i] = sineCycle(phase - std::floor(phase)) * level * arEnvelope(t, length, 0.004, 0.02);
        brightness *= brightnessStep;
        level *= levelStep;
    }
    return out;
}

// White noise with a fixed seed.
Buffer noise(double length, std::uint64_t seed) {
    Buffer out(samplesFor(length));
    Rng rng(seed);
    for (double& x : out) x = rng.bipolar();
    return out;
}

// Short band-passed noise burst: the "contact" part of clicks and ticks.
Buffer noiseClick(double length, double centre, double q, double tau, std::uint64_t seed) {
    Buffer out = noise(length, seed);
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        out[i] = filter.process(out[i], centre, q).band * percEnvelope(t, length, 0.0005, tau);
    }
    return out;
}

constexpr std::array<Partial, 4> kBell{{
    {1.0, 1.0, 0.30},
    {2.0, 0.35, 0.14},
    {3.0, 0.12, 0.08},
    {4.16, 0.06, 0.05},
}};

constexpr std::array<Partial, 3> kSoftBell{{
    {1.0, 1.0, 0.55},
    {2.0, 0.18, 0.25},
    {3.0, 0.05, 0.12},
}};

constexpr std::array<Partial, 3> kMarimba{{
    {1.0, 1.0, 0.40},
    {3.93, 0.10, 0.06},
    {10.7, 0.02, 0.02},
}};

// ---------------------------------------------------------------------------
// Sound effects.

Buffer makePick() {
    const double length = 0.08;
    Buffer out(samplesFor(length));
    Buffer tone(out.size());
    Phasor fundamental, overtone;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 1050.0 * (1.0 + 0.25 * std::exp(-t / 0.01));  // slight downward pluck
        tone[i] = (sineCycle(fundamental.step(f)) + 0.2 * sineCycle(overtone.step(2.0 * f))) *
                  percEnvelope(t, length, 0.0015, 0.018);
    }
    mixAt(out, tone, 0.0, 1.0);
    mixAt(out, noiseClick(0.02, 3000.0, 1.2, 0.003, 11), 0.0, 0.25);
    finishClip(out, -4.0, 0.0015, 0.02);
    return out;
}

Buffer makeClick() {
    const double length = 0.06;
    Buffer out(samplesFor(length));
    constexpr std::array<Partial, 2> body{{{1.0, 1.0, 0.009}, {1.5, 0.3, 0.006}}};
    mixAt(out, partialsNote(1500.0, length, body, 0.0008), 0.0, 1.0);
    mixAt(out, noiseClick(0.02, 2200.0, 1.5, 0.0025, 12), 0.0, 0.4);
    finishClip(out, -5.0, 0.0005, 0.02);
    return out;
}

Buffer makeCorrect() {
    const double length = 0.35;
    Buffer out(samplesFor(length));
    mixAt(out, partialsNote(midiToHz(88), 0.35, kBell, 0.002), 0.0, 0.8);   // E6
    mixAt(out, partialsNote(midiToHz(95), 0.26, kBell, 0.002), 0.09, 1.0);  // B6
    addReverb(out, 0.7, 0.18, Edge::Clip);
    finishClip(out, -3.0, 0.001, 0.06);
    return out;
}

Buffer makeWrong() {
    const double length = 0.3;
    Buffer out(samplesFor(length));
    Phasor a, b;
    TwoPoleLowpass filter(800.0);
    double detune = std::pow(2.0, 10.0 / 1200.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 98.0 * (1.0 - 0.06 * t / length);  // sags a little
        double x = sawWave(a.step(f), f) + sawWave(b.step(f * detune), f * detune);
        filter.setCutoff(300.0 + 500.0 * std::exp(-t / 0.08));  // opens briefly, then darkens
        out[i] = filter.process(x) * arEnvelope(t, length, 0.015, 0.12);
    }
    // Sustained, so it sits lower than the struck clips to match their loudness.
    finishClip(out, -7.0, 0.005, 0.03);
    return out;
}

Buffer makeSwap() {
    const double length = 0.4;
    Buffer out = noise(length, 21);
    StateVariableFilter band;
    OnePoleLowpass soften;
    soften.setCutoff(4000.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double x = t / length;
        double cutoff = 350.0 * std::pow(2500.0 / 350.0, std::sin(std::numbers::pi * x * 0.8));
        double swell = std::pow(std::sin(std::numbers::pi * std::pow(x, 0.8)), 2.0);
        out[i] = soften.process(band.process(out[i], cutoff, 1.4).band) * swell;
    }
    finishClip(out, -4.0, 0.01, 0.04);
    return out;
}

Buffer makeUnlock() {
    const double length = 0.15;
    Buffer out(samplesFor(length));
    // Inharmonic ratios of a struck bar give the metallic colour.
    constexpr std::array<Partial, 4> metal{{
        {1.0, 1.0, 0.045},
        {2.76, 0.5, 0.03},
        {5.40, 0.25, 0.018},
        {8.93, 0.12, 0.01},
    }};
    mixAt(out, partialsNote(1400.0, length, metal, 0.0006), 0.0, 1.0);
    mixAt(out, noiseClick(0.015, 5000.0, 2.0, 0.002, 31), 0.0, 0.3);
    finishClip(out, -4.0, 0.0005, 0.03);
    return out;
}

Buffer makeWinning() {
    const double length = 1.2;
    Buffer out(samplesFor(length));
    const std::array<int, 5> notes{72, 76, 79, 84, 88};  // C major, rising
    for (std::size_t i = 0; i < notes.size(); ++i) {
        double start = 0.1 * static_cast<double>(i);
        mixAt(out, partialsNote(midiToHz(notes[i]), length - start, kSoftBell, 0.003), start, 0.7);
    }
    // A soft chord blooms under the top note.
    for (int note : {72, 76, 79}) {
        mixAt(out, sineNote(midiToHz(note), 0.8, 0.15, 0.45), 0.4, 0.18);
    }
    addReverb(out, 0.8, 0.25, Edge::Clip);
    finishClip(out, -3.0, 0.002, 0.25);
    return out;
}

Buffer makeGameOver() {
    const double length = 1.4;
    Buffer out(samplesFor(length));
    const std::array<int, 4> notes{69, 64, 60, 57};  // A minor, falling
    for (std::size_t i = 0; i < notes.size(); ++i) {
        double start = 0.22 * static_cast<double>(i);
        double f = midiToHz(notes[i]);
        Buffer voice = trianglePadNote(f, length - start, 0.02, 0.4);
        TwoPoleLowpass filter(1400.0);
        for (std::size_t s = 0; s < voice.size(); ++s) {
            double t = static_cast<double>(s) / kSampleRate;
            voice[s] = filter.process(voice[s]) * std::exp(-t / 0.45);
        }
        mixAt(out, voice, start, 0.8);
        mixAt(out, sineNote(f * 0.5, length - start, 0.03, 0.4), start, 0.2);
    }
    addReverb(out, 0.8, 0.25, Edge::Clip);
    finishClip(out, -4.0, 0.003, 0.3);
    return out;
}

// Exactly one second: a tick and a lower tock that loop without a seam.
Buffer makeTimerOut() {
    Buffer out(static_cast<std::size_t>(kSampleRate));
    constexpr std::array<Partial, 2> wood{{{1.0, 1.0, 0.014}, {2.3, 0.3, 0.008}}};
    mixAt(out, partialsNote(1760.0, 0.08, wood, 0.0008), 0.01, 1.0, Edge::Wrap);
    mixAt(out, noiseClick(0.02, 3500.0, 1.5, 0.003, 41), 0.01, 0.3, Edge::Wrap);
    mixAt(out, partialsNote(1320.0, 0.08, wood, 0.0008), 0.51, 0.9, Edge::Wrap);
    mixAt(out, noiseClick(0.02, 3000.0, 1.5, 0.003, 42), 0.51, 0.3, Edge::Wrap);
    finishLoop(out, -5.0);
    return out;
}

// ---------------------------------------------------------------------------
// Music loops. Notes are laid on a bar grid and their tails wrap to the top of the
// loop, so the last bar rings into the first exactly as it does when playing.

struct Meter {
    double bpm;
    int beatsPerBar;
    int bars;

    double beat() const { return 60.0 / bpm; }
    double bar() const { return beat() * beatsPerBar; }
    std::size_t loopSamples() const { return samplesFor(bar() * bars); }
};

struct Chord {
    std::vector<int> pad;  // MIDI notes of the pad voicing
    int bass;
};

// Low-pass a bus with a slow filter sweep that completes whole cycles per loop.
void sweepLowpass(Buffer& bus, double low, double high, double cycles) {
    TwoPoleLowpass filter(low);
    double n = static_cast<double>(bus.size());
    applyEffect(bus, Edge::Wrap, [&](double x, std::size_t i) {
        if (i % 32 == 0) {
            double lfo = 0.5 - 0.5 * std::cos(kTwoPi * cycles * static_cast<double>(i) / n);
            filter.setCutoff(low * std::pow(high / low, lfo));
        }
        return filter.process(x);
    });
}

// Sums the buses of a loop, adds the room and brings it to the music level.
Buffer mixLoop(std::size_t samples, std::initializer_list<const Buffer*> buses, double roomSize, double wet) {
    Buffer mix(samples);
    for (const Buffer* bus : buses) mixInto(mix, *bus, 0, 1.0, Edge::Clip);
    addReverb(mix, roomSize, wet, Edge::Wrap);
    finishLoop(mix, -12.0);
    return mix;
}

// Music 1: F major, 96 BPM in 4/4, warm saw pad with a bell arpeggio.
Buffer makeMusic1() {
    const Meter m{96.0, 4, 8};
    const std::vector<Chord> chords{
        {{53, 57, 60, 64}, 41}, {{52, 57, 60, 64}, 45}, {{50, 53, 58, 60}, 46}, {{52, 55, 60, 62}, 48},
        {{53, 57, 60, 64}, 41}, {{53, 57, 60, 62}, 38}, {{50, 53, 58, 62}, 46}, {{52, 55, 60, 64}, 48},
    };
    const std::array<int, 8> arpPattern{0, 1, 2, 3, 2, 1, 3, 2};
    Buffer pad(m.loopSamples()), arp(m.loopSamples()), bass(m.loopSamples());
    Rng rng(101);
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        double start = m.bar() * static_cast<double>(bar);
        for (int note : c.pad) {
            mixAt(pad, sawPadNote(midiToHz(note), m.bar() + 1.0, 0.8, 1.2), start, 0.18, Edge::Wrap);
        }
        mixAt(bass, sineNote(midiToHz(c.bass), m.bar() + 0.3, 0.08, 0.6), start, 0.25, Edge::Wrap);
        for (std::size_t step = 0; step < arpPattern.size(); ++step) {
            int note = c.pad[arpPattern[step]] + 12;
            double velocity = 0.75 + 0.25 * rng.uniform();
            double at = start + m.beat() * 0.5 * static_cast<double>(step);
            mixAt(arp, partialsNote(midiToHz(note), 1.2, kSoftBell, 0.004), at, 0.32 * velocity, Edge::Wrap);
        }
    }
    sweepLowpass(pad, 700.0, 1600.0, 2.0);
    return mixLoop(m.loopSamples(), {&pad, &arp, &bass}, 0.84, 0.35);
}

// Music 2: D major, 84 BPM waltz, marimba over a soft triangle pad.
Buffer makeMusic2() {
    const Meter m{84.0, 3, 8};
    const std::vector<Chord> chords{
        {{54, 57, 62}, 38}, {{54, 59, 62}, 35}, {{55, 59, 62}, 43}, {{52, 57, 61}, 45},
        {{54, 57, 62}, 38}, {{54, 57, 61}, 42}, {{55, 59, 62}, 43}, {{52, 57, 61}, 45},
    };
    // Eighth notes across the bar; the last step reaches up an octave.
    const std::array<int, 6> arpPattern{0, 1, 2, 1, 2, 3};
    Buffer pad(m.loopSamples()), mallet(m.loopSamples()), bass(m.loopSamples());
    Rng rng(202);
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        double start = m.bar() * static_cast<double>(bar);
        for (int note : c.pad) {
            mixAt(pad, trianglePadNote(midiToHz(note), m.bar() + 0.8, 0.5, 0.9), start, 0.3, Edge::Wrap);
        }
        mixAt(bass, sineNote(midiToHz(c.bass), m.bar() * 0.9, 0.05, 0.5), start, 0.28, Edge::Wrap);
        for (std::size_t step = 0; step < arpPattern.size(); ++step) {
            int idx = arpPattern[step];
            int note = (idx < 3 ? c.pad[idx] : c.pad[0] + 12) + 12;
            double velocity = (step == 0 ? 1.0 : 0.7) + 0.15 * rng.uniform();
            double at = start + m.beat() * 0.5 * static_cast<double>(step);
            mixAt(mallet, partialsNote(midiToHz(note), 0.9, kMarimba, 0.002), at, 0.3 * velocity, Edge::Wrap);
        }
    }
    sweepLowpass(pad, 900.0, 1400.0, 1.0);
    return mixLoop(m.loopSamples(), {&pad, &mallet, &bass}, 0.8, 0.3);
}

// Music 3: A minor, 80 BPM in 4/4, broken FM piano chords over a sine pad.
Buffer makeMusic3() {
    const Meter m{80.0, 4, 6};
    const std::vector<Chord> chords{
        {{57, 60, 64}, 45}, {{57, 60, 65}, 41}, {{55, 60, 64}, 48},
        {{55, 59, 62}, 43}, {{57, 62, 65}, 38}, {{56, 59, 64}, 40},
    };
    const std::array<int, 4> brokenChord{0, 1, 2, 1};
    Buffer pad(m.loopSamples()), keys(m.loopSamples()), bass(m.loopSamples()), bell(m.loopSamples());
    Rng rng(303);
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        double start = m.bar() * static_cast<double>(bar);
        for (int note : c.pad) {
            mixAt(pad, sineNote(midiToHz(note), m.bar() + 1.0, 1.0, 1.2), start, 0.15, Edge::Wrap);
        }
        mixAt(bass, sineNote(midiToHz(c.bass), m.bar(), 0.1, 0.7), start, 0.22, Edge::Wrap);
        for (std::size_t beat = 0; beat < brokenChord.size(); ++beat) {
            int note = c.pad[brokenChord[beat]] + 12;
            double velocity = (beat == 0 ? 1.0 : 0.75) + 0.15 * rng.uniform();
            double at = start + m.beat() * static_cast<double>(beat);
            mixAt(keys, fmPianoNote(midiToHz(note), 1.6, 0.7), at, 0.3 * velocity, Edge::Wrap);
        }
        // A high bell answers on beat three of every other bar.
        if (bar % 2 == 1) {
            int note = c.pad.back() + 24;
            mixAt(bell, partialsNote(midiToHz(note), 2.0, kSoftBell, 0.01), start + 2.0 * m.beat(), 0.15,
                  Edge::Wrap);
        }
    }
    sweepLowpass(keys, 1800.0, 3000.0, 3.0);
    return mixLoop(m.loopSamples(), {&pad, &keys, &bass, &bell}, 0.86, 0.4);
}

// ---------------------------------------------------------------------------
// WAV output.

void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string encodeWav(const Buffer& buf) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buf.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);  // fmt chunk size
    putLe(out, 1, 2);   // PCM
    putLe(out, 1, 2);   // mono
    putLe(out, static_cast<std::uint32_t>(kSampleRate), 4);
    putLe(out, static_cast<std::uint32_t>(kSampleRate) * 2, 4);  // byte rate
    putLe(out, 2, 2);                                             // block align
    putLe(out, 16, 2);                                            // bits per sample
    out += "data";
    putLe(out, dataBytes, 4);
    for (double x : buf) {
        long s = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
        putLe(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))), 2);
    }
    return out;
}

bool writeWav(const std::filesystem::path& path, const Buffer& buf) {
    std::string bytes = encodeWav(buf);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

struct Clip {
    const char* name;
    Buffer (*make)();
};

constexpr std::array<Clip, 12> kClips{{
    {"pick", makePick},
    {"correct", makeCorrect},
    {"wrong", makeWrong},
    {"swap", makeSwap},
    {"unlock", makeUnlock},
    {"winning", makeWinning},
    {"gameover", makeGameOver},
    {"timerOut", makeTimerOut},
    {"click", makeClick},
    {"music1", makeMusic1},
    {"music2", makeMusic2},
    {"music3", makeMusic3},
}};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pairo_synth OUTDIR\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec || !std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "pairo_synth: cannot create output directory '%s': %s\n", outDir.string().c_str(),
                     ec ? ec.message().c_str() : "not a directory");
        return 1;
    }
    for (const Clip& clip : kClips) {
        Buffer samples = clip.make();
        std::filesystem::path path = outDir / (std::string(clip.name) + ".wav");
        if (!writeWav(path, samples)) {
            std::fprintf(stderr, "pairo_synth: cannot write '%s'\n", path.string().c_str());
            return 1;
        }
        double peakDb = 20.0 * std::log10(std::max(peakOf(samples), 1e-9));
        std::printf("wrote %s (%.3f s, peak %.1f dBFS)\n", path.string().c_str(),
                    static_cast<double>(samples.size()) / kSampleRate, peakDb);
    }
    return 0;
}
