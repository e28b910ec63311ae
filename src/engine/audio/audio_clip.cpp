// Clip loading: plain names resolve to <soundDir>/<name>.wav, or <name>.ogg (Ogg Vorbis, the music); the
// file is read (readAssetFile) for its header alone (the length is all the engine needs; the mixer loads
// samples itself). Loaded clips are cached by file path.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/asset_file.h"
#include "engine/core/world.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Accepts 1 to 128 characters and no leading dot. Slashes and backslashes are refused, so a name
// always stays a single file name directly under the sound folder: "..", "a/b" and an empty name
// fail, while "step.1" passes.
bool isPlainClipName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Builds the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: 44 AC 00 00 (hex) gives 44100. The caller must have checked that four bytes are there.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Reads the RIFF/WAVE chunk headers of a file's bytes; returns an empty string and the length in seconds, or
// the reason.
std::string readWavLength(const std::string& path, const std::string& bytes, double& seconds) {
    const uint64_t fileSize = bytes.size();
    auto readAt = [&](uint64_t at, unsigned char* buf, size_t n) {
        // Compares n with what is left instead of forming at + n, which could wrap. With 100
        // bytes, a read of 8 at 96 fails because only 4 remain.
        if (at > fileSize || n > fileSize - at) return false;
        std::copy_n(bytes.data() + at, n, reinterpret_cast<char*>(buf));
        return true;
    };
    unsigned char head[12];
    if (fileSize < 12 || !readAt(0, head, 12)) return path + " is too short for a WAV file";
    if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
        return path + " is not a RIFF/WAVE file";

    bool haveFormat = false;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint64_t pos = 12;
    // Each pass needs a whole 8-byte chunk header. A shorter tail ends the walk and falls through
    // to the messages at the bottom.
    while (pos + 8 <= fileSize) {
        unsigned char chunk[8];
        if (!readAt(pos, chunk, 8)) break;
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const uint64_t size = le32(chunk + 4);
        const uint64_t body = pos + 8;
        // The sum is done in 64 bits, so even the largest 32-bit chunk size cannot wrap past this
        // check.
        if (body + size > fileSize) return path + " is truncated (chunk \"" + id + "\" runs past the end)";
        if (id == "fmt ") {
            unsigned char fmt[40] = {};
            // Reads either the 16 basic bytes or the full 40 of the extensible form. A chunk of 18
            // bytes yields just the first 16, so the sub-format at byte 24 is looked at only when
            // 40 were read.
            if (size < 16 || !readAt(body, fmt, size >= 40 ? 40 : 16)) return path + " has a bad format chunk";
            uint16_t encoding = le16(fmt);
            if (encoding == 0xFFFE && size >= 40) encoding = le16(fmt + 24);  // extensible: sub-format GUID
            const uint16_t channels = le16(fmt + 2);
            sampleRate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            // 1 is integer PCM and 3 is floating point.
            if (encoding != 1 && encoding != 3) return path + ": unsupported sample encoding " + std::to_string(encoding);
            // The rate and block size are divisors once the data chunk is reached, so zero must
            // stop here.
            if (channels == 0 || sampleRate == 0 || blockAlign == 0) return path + " has a bad format chunk";
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return path + ": data comes before the format chunk";
            // The integer division drops an incomplete last frame. For example, 176400 bytes at 4
            // bytes a frame are 44100 frames, which at 44100 Hz last 1 second. The first data
            // chunk decides; later chunks are not read.
            seconds = static_cast<double>(size / blockAlign) / sampleRate;
            return {};
        }
        // An odd chunk of 5 bytes moves the position on by 6 after its header. Without the padding
        // byte, the next header would be read one byte early.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    return haveFormat ? path + " has no data chunk" : path + " has no format chunk";
}

// Ogg Vorbis: the rate from the identification header of the first page, the length from the last
// page's granule position (its count of samples).
std::string readOggLength(const std::string& path, const std::string& data, double& seconds) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Page header: "OggS", version, type, granule (8), serial (4), sequence (4), checksum (4), segments.
    if (data.size() < 28 || data.compare(0, 4, "OggS") != 0) return path + " is not an Ogg file";
    // The page header is 27 bytes plus one table byte per segment, so with one segment the packet
    // starts at byte 28.
    const size_t segments = bytes[26];
    const size_t packet = 27 + segments;
    // The 16 bytes cover the rate field, which ends at packet + 15. Type 1 followed by "vorbis"
    // marks the identification header.
    if (data.size() < packet + 16 || bytes[packet] != 1 || data.compare(packet + 1, 6, "vorbis") != 0)
        return path + " is not Ogg Vorbis";
    const uint32_t rate = le32(bytes + packet + 12);
    if (rate == 0) return path + " has a bad Vorbis header";
    // Searching from the end finds the last page, or the first one again in a single-page file.
    // The 14 bytes reach to the end of the granule position.
    const size_t last = data.rfind("OggS");
    if (last == std::string::npos || last + 14 > data.size()) return path + " is truncated";
    uint64_t granule = 0;
    // The granule is little-endian in bytes 6 to 13, so it is gathered from the highest byte down.
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | bytes[last + 6 + i];
    // All bits set is Ogg's mark for a page on which no packet ends, so it is not a sample count.
    if (granule == ~uint64_t{0} || granule == 0) return path + " has no samples";
    seconds = static_cast<double>(granule) / rate;
    return {};
}

// The mutex guards the map alone. The clips are const and shared, so a handed-out clip stays valid
// after its entry is replaced.
struct ClipCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ClipData>> byPath;
};
ClipCache& cache() {
    static ClipCache c;
    return c;
}

// The clip or the reason it cannot be had (not logged here).
AudioClip loadClip(const std::string& name, std::string& problem) {
    if (!isPlainClipName(name)) {
        problem = "\"" + name + "\" is not a plain clip name (letters, digits, _ - . only)";
        return {};
    }
    if (!World::exists() || World::current().soundDir().empty()) {
        problem = "no sound folder configured";
        return {};
    }
    const std::filesystem::path base = std::filesystem::path(World::current().soundDir()) / name;
    std::error_code ec;
    ClipCache& c = cache();
    {
        // Held for the lookup only, so the file is read without blocking other users of the cache.
        // An announced clip is found here too, with length 0, before the disk is asked.
        std::lock_guard lock(c.mutex);
        for (const char* suffix : {".wav", ".ogg"})
            if (auto it = c.byPath.find(base.string() + suffix); it != c.byPath.end()) return AudioClip(it->second);
    }
    // The .wav wins when both files exist. When neither does, the path falls back to .wav, and
    // that is the name the error shows.
    const bool ogg = !std::filesystem::exists(base.string() + ".wav", ec) && std::filesystem::exists(base.string() + ".ogg", ec);
    const std::string path = base.string() + (ogg ? ".ogg" : ".wav");
    // The sound folder is ours too: a link in it may not lead a read outside.
    std::string bytes;
    const AssetRead read = readAssetFile(path, World::current().soundDir(), maxClipBytes, bytes, problem, "the sound folder");
    if (read == AssetRead::Missing) problem = "no file " + path;
    if (read != AssetRead::Read) return {};
    double seconds = 0;
    problem = ogg ? readOggLength(path, bytes, seconds) : readWavLength(path, bytes, seconds);
    if (!problem.empty()) return {};  // failures are not cached: the file may appear later
    auto data = std::make_shared<const ClipData>(ClipData{name, path, seconds});
    std::lock_guard lock(c.mutex);
    // If another thread cached the same path meanwhile, emplace keeps that entry and this call
    // returns it. Clips compare by pointer, so both callers get equal clips.
    return AudioClip(c.byPath.emplace(path, data).first->second);
}

}  // namespace

void AudioClip::announce(const std::string& name) {
    if (!isPlainClipName(name) || !World::exists() || World::current().soundDir().empty()) {
        Log::error("sound clip \"" + name + "\": cannot be announced");
        return;
    }
    const std::string path = (std::filesystem::path(World::current().soundDir()) / (name + ".ogg")).string();
    ClipCache& c = cache();
    std::lock_guard lock(c.mutex);
    // An entry already cached is kept, so announcing again after the file arrived does not reset
    // its length to 0.
    c.byPath.emplace(path, std::make_shared<const ClipData>(ClipData{name, path, 0, true}));
}

std::string AudioClip::arrived(const std::string& name) {
    if (!isPlainClipName(name) || !World::exists() || World::current().soundDir().empty()) return {};
    const std::string path = (std::filesystem::path(World::current().soundDir()) / (name + ".ogg")).string();
    std::string bytes, problem;
    // Reads the file without consulting the cache, which may hold just the announced entry.
    const AssetRead read = readAssetFile(path, World::current().soundDir(), maxClipBytes, bytes, problem, "the sound folder");
    if (read == AssetRead::Missing) problem = "no file " + path;
    double seconds = 0;
    if (read == AssetRead::Read) problem = readOggLength(path, bytes, seconds);
    if (!problem.empty()) {
        Log::error("sound clip \"" + name + "\": " + problem);
        return {};
    }
    // Scenes loaded from now on see the length; the ones holding the announced clip play it all the same.
    ClipCache& c = cache();
    std::lock_guard lock(c.mutex);
    // Assignment replaces the announced entry, where emplace would keep it. Clips already handed
    // out still point to the old data, with length 0 and arriving set.
    c.byPath[path] = std::make_shared<const ClipData>(ClipData{name, path, seconds, false});
    // The path is built just as in announce, so a backend can match it against the path of its
    // waiting voices.
    return path;
}

AudioClip AudioClip::load(const std::string& name) {
    std::string problem;
    AudioClip clip = loadClip(name, problem);
    if (!clip) Log::error("sound clip \"" + name + "\": " + problem);
    return clip;
}

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

bool FieldCodec<AudioClip>::decode(const Json& j, AudioClip& out, DecodeContext&, std::string& problem) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    const Json* name = &j;
    if (j.is_object()) {
        auto it = j.find("clip");
        if (it == j.end()) {
            problem = "expected {\"clip\": name}";
            return false;
        }
        // Both spellings share the checks below from here on.
        name = &*it;
        if (name->is_null()) {
            out = {};
            return true;
        }
    }
    if (!name->is_string()) {
        problem = "expected a clip name, got " + jsonKindName(*name);
        return false;
    }
    std::string why;
    // Uses loadClip rather than load, so the reason goes back to the caller instead of the log. On
    // failure, out keeps its former value.
    AudioClip clip = loadClip(name->get<std::string>(), why);
    if (!clip) {
        problem = "no sound clip \"" + name->get<std::string>() + "\" (" + why + ")";
        return false;
    }
    out = clip;
    return true;
}

}  // namespace engine
