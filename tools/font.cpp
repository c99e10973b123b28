#include "tools/font.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace art {

namespace {

// A TrueType file held in memory; numbers in it are big-endian.
class FontBytes {
public:
    explicit FontBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read font " + path.string());
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes_.size() < 12) throw std::runtime_error("not a TrueType font: " + path.string());
        int tables = u16(4);
        for (int i = 0; i < tables; ++i) {
            size_t record = 12 + 16 * static_cast<size_t>(i);
            std::string tag(bytes_.begin() + record, bytes_.begin() + record + 4);
            tables_[tag] = {record, u32(record + 8), u32(record + 12)};
        }
    }

    uint32_t u16(size_t at) const {
        check(at + 2);
        return static_cast<uint32_t>(byte(at) << 8 | byte(at + 1));
    }
    uint32_t u32(size_t at) const { return u16(at) << 16 | u16(at + 2); }
    void put16(size_t at, uint32_t v) {
        check(at + 2);
        bytes_[at] = static_cast<char>(v >> 8 & 0xFF);
        bytes_[at + 1] = static_cast<char>(v & 0xFF);
    }
    void put32(size_t at, uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    }
    void put8(size_t at, uint32_t v) {
        check(at + 1);
        bytes_[at] = static_cast<char>(v & 0xFF);
    }

    bool has(const std::string& tag) const { return tables_.count(tag) != 0; }
    size_t table(const std::string& tag) const {
        auto t = tables_.find(tag);
        if (t == tables_.end()) throw std::runtime_error("font has no " + tag + " table");
        return t->second.offset;
    }

    // Table checksums, then the whole file's adjustment in the head table,
    // as the TrueType format defines them.
    void update_checksums() {
        put32(table("head") + 8, 0);
        for (const auto& [tag, t] : tables_) put32(t.record + 4, sum(t.offset, t.length));
        put32(table("head") + 8, 0xB1B0AFBAu - sum(0, bytes_.size()));
    }

    void save(const std::filesystem::path& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        if (!out) throw std::runtime_error("cannot write font " + path.string());
    }

private:
    struct Table {
        size_t record;
        uint32_t offset, length;
    };

    uint32_t byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    void check(size_t end) const {
        if (end > bytes_.size()) throw std::runtime_error("font file is cut short");
    }
    uint32_t sum(size_t from, size_t length) const {
        uint32_t total = 0;
        for (size_t i = 0; i < length; i += 4) {
            uint32_t word = 0;
            for (size_t k = 0; k < 4; ++k)
                word = word << 8 |
                       (from + i + k < bytes_.size() && i + k < length ? byte(from + i + k) : 0);
            total += word;
        }
        return total;
    }

    std::vector<char> bytes_;
    std::map<std::string, Table> tables_;
};

// The glyph of a character from the Unicode BMP subtable (format 4).
uint32_t glyph_of(const FontBytes& font, uint32_t ch) {
    size_t cmap = font.table("cmap");
    uint32_t count = font.u16(cmap + 2);
    for (uint32_t i = 0; i < count; ++i) {
        size_t rec = cmap + 4 + 8 * i;
        uint32_t platform = font.u16(rec), encoding = font.u16(rec + 2);
        size_t sub = cmap + font.u32(rec + 4);
        if (platform != 3 || encoding != 1 || font.u16(sub) != 4) continue;
        uint32_t segments = font.u16(sub + 6) / 2;
        size_t ends = sub + 14, starts = ends + 2 * segments + 2;
        size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        for (uint32_t s = 0; s < segments; ++s) {
            if (ch > font.u16(ends + 2 * s)) continue;
            uint32_t start = font.u16(starts + 2 * s);
            if (ch < start) return 0;
            uint32_t delta = font.u16(deltas + 2 * s), range = font.u16(ranges + 2 * s);
            if (range == 0) return (ch + delta) & 0xFFFF;
            uint32_t g = font.u16(ranges + 2 * s + range + 2 * (ch - start));
            return g == 0 ? 0 : (g + delta) & 0xFFFF;
        }
    }
    return 0;
}

}  // namespace

void copy_font_with_space(const std::filesystem::path& from, const std::filesystem::path& to,
                          double space_em) {
    FontBytes font(from);
    uint32_t space = glyph_of(font, ' ');
    uint32_t metrics = font.u16(font.table("hhea") + 34);
    if (space == 0 || space >= metrics)
        throw std::runtime_error("font " + from.string() + ": no space glyph of its own width");
    uint32_t units = font.u16(font.table("head") + 18);
    uint32_t advance = static_cast<uint32_t>(std::lround(space_em * units));
    font.put16(font.table("hmtx") + 4 * static_cast<size_t>(space), advance);
    // Hinted renderers may take widths from the per-size table instead.
    if (font.has("hdmx")) {
        size_t hdmx = font.table("hdmx");
        uint32_t records = font.u16(hdmx + 2), record_size = font.u32(hdmx + 4);
        for (uint32_t r = 0; r < records; ++r) {
            size_t rec = hdmx + 8 + static_cast<size_t>(r) * record_size;
            uint32_t ppem = font.u16(rec) >> 8;
            font.put8(
                rec + 2 + space,
                static_cast<uint32_t>(std::lround(static_cast<double>(advance) * ppem / units)));
        }
    }
    font.update_checksums();
    font.save(to);
}

}  // namespace art
