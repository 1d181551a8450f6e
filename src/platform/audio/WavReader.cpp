/*
 * Walks the chunks of a RIFF/WAVE buffer until it meets the sample data. A format chunk must come
 * first, since its checked fields decide how the data is split into frames and widened to 16 bits;
 * other chunks are skipped. The output is filled only once every check has passed, so a failed
 * read leaves it untouched and sets the error message instead.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>

namespace platform::audio {

namespace {
// Builds the value byte by byte, lowest first, so neither host byte order nor alignment matters.
// The top byte is widened before its shift, as 128 or more would not fit a signed int. The caller
// must have checked that four bytes are there.
uint32_t U32(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
bool Is(std::string_view b, size_t at, const char* id) { return b.compare(at, 4, id) == 0; }

constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;
}  // namespace

bool ReadWav(std::string_view bytes, WavData& out, std::string& error) {
    if (bytes.size() < 12 || !Is(bytes, 0, "RIFF") || !Is(bytes, 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    // Chunk sizes come from the file: all arithmetic in 64 bits, every size checked
    // against what is left before anything is read.
    size_t at = 12;
    // Needs a whole 8-byte chunk header, so a shorter tail ends the search; it also keeps the
    // subtraction for left from wrapping.
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        const uint64_t left = bytes.size() - body;
        if (id == "fmt ") {
            // 16 bytes cover every field read below, the last being bits at offset 14.
            if (size < 16 || size > left) {
                error = size > left ? "truncated: the format chunk is cut off" : "the format chunk is too short";
                return false;
            }
            uint16_t format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            rate = U32(bytes, body + 4);
            blockAlign = U16(bytes, body + 12);
            bits = U16(bytes, body + 14);
            // The sub-format starts at offset 24, so its two bytes need a chunk of at least 26.
            if (format == kExtensible && size >= 26) format = U16(bytes, body + 24);  // the sub-format's first field
            if (format != kPcm) {
                error = "unsupported encoding (format " + std::to_string(format) + "); only PCM is read";
                return false;
            }
            if (channels != 1 && channels != 2) {
                error = "unsupported channel count " + std::to_string(channels) + "; only mono and stereo are read";
                return false;
            }
            if (bits != 8 && bits != 16) {
                error = "unsupported sample size of " + std::to_string(bits) + " bits; only 8 and 16 are read";
                return false;
            }
            if (rate == 0 || rate > 384000) {
                error = "implausible sample rate " + std::to_string(rate);
                return false;
            }
            // 16-bit stereo must give 2 * 16 / 8 = 4. With the checks above, this also means
            // blockAlign is not zero when the data size is divided by it.
            if (blockAlign != channels * bits / 8) {
                error = "inconsistent format chunk (block size " + std::to_string(blockAlign) + ")";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "the data chunk comes before any format chunk";
                return false;
            }
            if (size > left) {
                error = "truncated: the data chunk declares " + std::to_string(size) + " bytes but only " +
                        std::to_string(left) + " follow";
                return false;
            }
            // A partial last frame (a writer's slip) is left out rather than read half.
            const size_t frames = static_cast<size_t>(size / blockAlign);
            const size_t count = frames * channels;
            out.frequency = static_cast<int>(rate);
            out.channels = channels;
            out.bitsPerSample = bits;
            out.samples.resize(count);
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + body);
            // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            if (bits == 8) {
                // 8-bit WAV is unsigned around 128.
                for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>((p[i] - 128) * 256);
            } else {
                // The two bytes are joined as unsigned and then reread as signed, so FF FF is
                // 65535 and ends up as -1.
                for (size_t i = 0; i < count; ++i)
                    out.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
            }
            return true;
        }
        // Chunks are padded to an even size.
        at = body + static_cast<size_t>(std::min<uint64_t>(size + (size & 1), left));
        // A skipped chunk that claims more than is left ends the search, and the message then
        // depends on whether a format was found.
        if (size > left) break;
    }
    error = haveFormat ? "truncated: no data chunk" : "no format chunk";
    return false;
}

}  // namespace platform::audio
