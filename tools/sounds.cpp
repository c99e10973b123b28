#include "tools/sounds.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio {

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double A4 = 440.0;
constexpr float VORBIS_QUALITY = 0.5f;
constexpr long OGG_SERIAL = 0x5A6B;  // fixed, so every run writes the same bytes

constexpr double NOTE_SECONDS = 2.0;
// Quick enough that a note answers its key at once (-20 dB within about 1.5 ms),
// and still a smooth rise from silence, so it starts without a click.
constexpr double NOTE_ATTACK = 0.004;
constexpr double NOTE_RELEASE = 0.45;
constexpr double MUSETTE_CENTS = 5;  // the second reed's detune: the accordion's shimmer
constexpr double MUSETTE_LEVEL = 0.45;
constexpr double NOTE_RMS = 0.16;
// The notes were balanced when they faded in over 60 ms; their level is still
// measured through that fade, so the quick onset leaves each note's level and
// peak where they were.
constexpr double NOTE_LEVEL_FADE_IN = 0.06;
// Vorbis may overshoot the input a little; stay well clear of -1 dBFS.
constexpr double PEAK_LIMIT = 0.63;
constexpr double PAUSE_SECONDS = 0.25;

using Samples = std::vector<float>;

// Semitones from A4 of each note the melody uses.
struct NoteName {
    const char* name;
    int semitones;
};
constexpr NoteName NOTES[] = {{"a#3", -11}, {"c4", -9}, {"d4", -7}, {"d#4", -6},
                              {"e4", -5},   {"f4", -4}, {"g4", -2}, {"g#4", -1},
                              {"a4", 0},    {"a#4", 1}, {"c5", 3}};

double pitch(int semitones_from_a4) {
    return A4 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// Smooth 0 -> 1 over [0, 1].
double ease(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(PI * t);
}

// A free reed: a bright harmonic series with a gentle presence bump, as in
// an accordion. Brightness 0..1 tilts the upper harmonics.
double reed_harmonic(int n, double freq, double brightness) {
    double formant = std::exp(-std::pow((n * freq - 1500) / 900, 2));
    return std::pow(n, -1.15 + 0.35 * brightness) * (1 + 0.9 * brightness * formant);
}

struct Tone {
    double start = 0;   // seconds
    double length = 1;  // seconds, release included
    double freq = 440;  // Hz at the start
    double glide = 0;   // semitones reached by the end
    double level = 1;
    double attack = 0.03;
    double release = 0.1;
    double brightness = 0.7;
    double vibrato = 0;  // depth in semitones, towards the end
    bool musette = false;
};

// Adds one reed tone into `out`, phase-accurate so the pitch is exact.
void add_reed(Samples& out, const Tone& tone, uint32_t phase_seed) {
    constexpr double HIGHEST_PARTIAL = 7000;
    int first = static_cast<int>(tone.start * SAMPLE_RATE);
    int count = static_cast<int>(tone.length * SAMPLE_RATE);
    if (first + count > static_cast<int>(out.size())) out.resize(first + count, 0.0f);
    int partials = std::max(1, static_cast<int>(HIGHEST_PARTIAL / tone.freq));
    std::vector<double> amps(partials), phase(partials), detuned(partials);
    for (int n = 1; n <= partials; ++n) {
        amps[n - 1] = reed_harmonic(n, tone.freq, tone.brightness);
        // Fixed pseudo-random starting phases keep the crest factor low.
        phase_seed = phase_seed * 1664525u + 1013904223u;
        phase[n - 1] = 2 * PI * (phase_seed >> 8) / 16777216.0;
        detuned[n - 1] = phase[n - 1] + 1.3;
    }
    double musette_ratio = std::pow(2.0, MUSETTE_CENTS / 1200);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double progress = t / tone.length;
        double semis = tone.glide * ease(progress * 1.4 - 0.4) +
                       tone.vibrato * progress * std::sin(2 * PI * 5.2 * t);
        double f = tone.freq * std::pow(2.0, semis / 12);
        double env = ease(t / tone.attack) * ease((tone.length - t) / tone.release);
        double sum = 0;
        for (int n = 1; n <= partials; ++n) {
            double step = 2 * PI * n * f / SAMPLE_RATE;
            if (n * f < SAMPLE_RATE / 2.2) {
                sum += amps[n - 1] * std::sin(phase[n - 1]);
                if (tone.musette) sum += MUSETTE_LEVEL * amps[n - 1] * std::sin(detuned[n - 1]);
            }
            phase[n - 1] += step;
            detuned[n - 1] += step * musette_ratio;
        }
        out[first + i] += static_cast<float>(tone.level * env * sum);
    }
}

// A small glockenspiel strike: inharmonic partials dying away quickly.
void add_bell(Samples& out, double start, double freq, double level) {
    constexpr double LENGTH = 1.2;
    constexpr double RATIOS[] = {1.0, 2.76, 5.4};
    constexpr double LEVELS[] = {1.0, 0.4, 0.15};
    int first = static_cast<int>(start * SAMPLE_RATE);
    int count = static_cast<int>(LENGTH * SAMPLE_RATE);
    if (first + count > static_cast<int>(out.size())) out.resize(first + count, 0.0f);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double env = ease(t / 0.004) * std::exp(-t * 4.5) * ease((LENGTH - t) / 0.2);
        double sum = 0;
        for (int k = 0; k < 3; ++k)
            sum += LEVELS[k] * std::exp(-t * k * 3) * std::sin(2 * PI * freq * RATIOS[k] * t);
        out[first + i] += static_cast<float>(level * env * sum);
    }
}

double rms(const Samples& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / std::max<size_t>(1, s.size()));
}

double peak(const Samples& s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

void scale(Samples& s, double gain) {
    for (float& v : s) v = static_cast<float>(v * gain);
}

double note_level(const Samples& s) {
    Samples heard = s;
    for (size_t i = 0; i < heard.size(); ++i)
        heard[i] = static_cast<float>(
            heard[i] * ease(static_cast<double>(i) / SAMPLE_RATE / NOTE_LEVEL_FADE_IN));
    return rms(heard);
}

Samples synth_note(int semitones, uint32_t seed) {
    Tone tone;
    tone.length = NOTE_SECONDS;
    tone.freq = pitch(semitones);
    tone.attack = NOTE_ATTACK;
    tone.release = NOTE_RELEASE;
    tone.musette = true;
    Samples out(static_cast<size_t>(NOTE_SECONDS * SAMPLE_RATE), 0.0f);
    add_reed(out, tone, seed);
    return out;
}

// Win: a bright polka flourish up the B-flat major chord over an oom-pah
// bass, ending on a ringing chord with glockenspiel sparkle.
Samples synth_win() {
    constexpr double BEAT = 0.19;  // one eighth at a lively polka tempo
    constexpr int Bb2 = -23, F2 = -28, D4 = -7, F4 = -4, Bb4 = 1, D5 = 5, F5 = 8, Bb5 = 13;
    Samples out;
    struct Step {
        int note;
        double at, beats;
    };
    const Step tune[] = {{F4, 0, 1}, {Bb4, 1, 1}, {D5, 2, 1}, {F5, 3, 1},
                         {D5, 4, 1}, {F5, 5, 1},  {Bb5, 6, 7}};
    for (const Step& s : tune) {
        Tone t;
        t.start = s.at * BEAT;
        t.length = s.beats * BEAT + (s.beats > 1 ? 0.5 : 0.05);
        t.freq = pitch(s.note);
        t.level = 0.9;
        t.attack = 0.015;
        t.release = s.beats > 1 ? 0.6 : 0.06;
        t.brightness = 1.0;
        t.musette = true;
        add_reed(out, t, 11u + s.note);
    }
    // The final chord under the top note.
    for (int note : {D5, F5}) {
        Tone t;
        t.start = 6 * BEAT;
        t.length = 7 * BEAT + 0.5;
        t.freq = pitch(note);
        t.level = 0.45;
        t.attack = 0.02;
        t.release = 0.6;
        add_reed(out, t, 23u + note);
    }
    // Oom-pah: bass on the beat, a short chord after it.
    for (int beat = 0; beat < 7; ++beat) {
        bool oom = beat % 2 == 0;
        const int* chord = nullptr;
        static const int PAH[] = {D4, F4};
        if (!oom) chord = PAH;
        if (oom) {
            Tone t;
            t.start = beat * BEAT;
            t.length = beat == 6 ? 7 * BEAT + 0.5 : BEAT * 0.9;
            t.freq = pitch(beat == 2 ? F2 : Bb2);
            t.level = 0.55;
            t.attack = 0.01;
            t.release = beat == 6 ? 0.6 : 0.05;
            t.brightness = 0.4;
            add_reed(out, t, 31u + beat);
        } else {
            for (int k = 0; k < 2; ++k) {
                Tone t;
                t.start = beat * BEAT;
                t.length = BEAT * 0.6;
                t.freq = pitch(chord[k]);
                t.level = 0.3;
                t.attack = 0.01;
                t.release = 0.05;
                add_reed(out, t, 41u + beat * 2 + k);
            }
        }
    }
    constexpr int SPARKLE[] = {Bb5, Bb5 + 4, Bb5 + 7};  // B-flat, D, F
    for (int i = 0; i < 3; ++i) add_bell(out, 6 * BEAT + i * 0.08, pitch(SPARKLE[i]), 0.5);
    return out;
}

// Lose: a sad falling "wah, wah, wah, waaah", the last note sagging and
// wobbling as it dies.
Samples synth_lose() {
    constexpr int F4 = -4, E4 = -5, Eb4 = -6, D4 = -7, Bb2 = -23;
    Samples out;
    const int tune[] = {F4, E4, Eb4};
    constexpr double STEP = 0.5;
    for (int i = 0; i < 3; ++i) {
        Tone t;
        t.start = i * STEP;
        t.length = STEP * 0.95;
        t.freq = pitch(tune[i]);
        t.attack = 0.09;
        t.release = 0.2;
        t.brightness = 0.25;
        t.glide = -0.25;
        add_reed(out, t, 51u + i);
    }
    Tone last;
    last.start = 3 * STEP;
    last.length = 1.6;
    last.freq = pitch(D4);
    last.attack = 0.1;
    last.release = 0.8;
    last.brightness = 0.25;
    last.glide = -1.0;
    last.vibrato = 0.35;
    add_reed(out, last, 57u);
    Tone bass;
    bass.start = 3 * STEP;
    bass.length = 1.6;
    bass.freq = pitch(Bb2);
    bass.level = 0.5;
    bass.attack = 0.1;
    bass.release = 0.8;
    bass.brightness = 0.1;
    add_reed(out, bass, 59u);
    return out;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Owns the libvorbis encoder state for one mono stream.
class VorbisWriter {
public:
    explicit VorbisWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) throw std::runtime_error("cannot write " + path);
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 1, SAMPLE_RATE, VORBIS_QUALITY) != 0)
            throw std::runtime_error("vorbis encoder refused its settings");
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, OGG_SERIAL);
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The audio starts on a fresh page, as players expect.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page)) write_page(page);
    }
    VorbisWriter(const VorbisWriter&) = delete;
    VorbisWriter& operator=(const VorbisWriter&) = delete;
    ~VorbisWriter() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }

    void write(const Samples& samples) {
        constexpr size_t CHUNK = 4096;
        for (size_t done = 0; done < samples.size(); done += CHUNK) {
            size_t n = std::min(CHUNK, samples.size() - done);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            std::copy(samples.begin() + done, samples.begin() + done + n, buffer[0]);
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            drain();
        }
        vorbis_analysis_wrote(&dsp_, 0);
        drain();
    }

private:
    void drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet)) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page)) write_page(page);
            }
        }
        while (ogg_stream_flush(&stream_, &page)) write_page(page);
    }

    void write_page(const ogg_page& page) {
        std::fwrite(page.header, 1, page.header_len, file_.get());
        std::fwrite(page.body, 1, page.body_len, file_.get());
    }

    std::unique_ptr<FILE, FileCloser> file_;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

void write_ogg(const std::filesystem::path& path, const Samples& samples) {
    VorbisWriter writer(path.string());
    writer.write(samples);
}

// A jingle must stand out from the notes around it: 3 to 6 dB louder than
// one note yet still clear of -1 dBFS, so its loud moments are evened out
// (a compressor whose gain follows a held peak) and the last few peaks are
// rounded off softly rather than clipped.
constexpr double JINGLE_LIFT_DB = 4.5;
constexpr double JINGLE_PEAK = 0.8;         // -1.9 dBFS, room for Vorbis' overshoot
constexpr double COMPRESS_THRESHOLD = 0.3;  // of the jingle's own peak
constexpr double COMPRESS_RATIO = 3;
constexpr double COMPRESS_RELEASE = 0.12;  // seconds

void compress(Samples& s) {
    const double top = peak(s);
    if (top <= 0) return;
    const double fall = std::exp(-1.0 / (COMPRESS_RELEASE * SAMPLE_RATE));
    double held = 0;
    for (float& v : s) {
        held = std::max(std::fabs(v) / top, held * fall);
        if (held > COMPRESS_THRESHOLD)
            v = static_cast<float>(v * std::pow(COMPRESS_THRESHOLD / held, 1 - 1 / COMPRESS_RATIO));
    }
}

void soft_limit(Samples& s, double ceiling) {
    for (float& v : s) v = static_cast<float>(ceiling * std::tanh(v / ceiling));
}

void level_jingle(Samples& s, double note_rms) {
    compress(s);
    const double target = note_rms * std::pow(10.0, JINGLE_LIFT_DB / 20);
    // The limiter takes a little loudness back; find the gain that lands on
    // the target after it.
    double gain = target / rms(s);
    Samples out;
    for (int i = 0; i < 6; ++i) {
        out = s;
        scale(out, gain);
        soft_limit(out, JINGLE_PEAK);
        gain *= target / rms(out);
    }
    s = std::move(out);
}

}  // namespace

void make_sounds(const std::filesystem::path& folder) {
    // Equal loudness: every note gets the same RMS, then one common gain
    // keeps the loudest peak under the limit.
    std::vector<Samples> notes;
    double gain = 1;
    for (const NoteName& n : NOTES) {
        Samples s = synth_note(n.semitones, 1234u + static_cast<uint32_t>(n.semitones + 20));
        scale(s, NOTE_RMS / note_level(s));
        gain = std::min(gain, PEAK_LIMIT / peak(s));
        notes.push_back(std::move(s));
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        scale(notes[i], gain);
        write_ogg(folder / (std::string(NOTES[i].name) + ".ogg"), notes[i]);
    }
    write_ogg(folder / "pause.ogg",
              Samples(static_cast<size_t>(PAUSE_SECONDS * SAMPLE_RATE), 0.0f));
    const double note_rms = NOTE_RMS * gain;
    Samples win = synth_win();
    level_jingle(win, note_rms);
    write_ogg(folder / "win.ogg", win);
    Samples lose = synth_lose();
    level_jingle(lose, note_rms);
    write_ogg(folder / "lose.ogg", lose);
}

}  // namespace audio
