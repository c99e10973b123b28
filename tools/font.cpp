/*
 * Copies a TrueType font while giving it a wider space and new naming entries. The font is split
 * into tables held in memory, the tables are edited in place by tag, and the result is laid out as
 * a new file. Numbers in the tables go through small big-endian helpers that throw when an offset
 * lies past the end. The edits must come before the header's table count is worked out, and that
 * before writing, because the writer copies the header as it stands. The output is opened only at
 * the very end, so a font that fails to parse leaves an existing target untouched.
 */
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

using Bytes = std::vector<char>;

// Big-endian numbers inside a table.
uint32_t u8(const Bytes& b, size_t at) {
    if (at >= b.size()) throw std::runtime_error("font table is cut short");
    // Plain char may be signed, so the cast keeps bytes from 0x80 up from turning into huge values
    // when widened.
    return static_cast<unsigned char>(b[at]);
}
uint32_t u16(const Bytes& b, size_t at) {
    return u8(b, at) << 8 | u8(b, at + 1);
}
uint32_t u32(const Bytes& b, size_t at) {
    return u16(b, at) << 16 | u16(b, at + 2);
}
void put8(Bytes& b, size_t at, uint32_t v) {
    if (at >= b.size()) throw std::runtime_error("font table is cut short");
    b[at] = static_cast<char>(v & 0xFF);
}
void put16(Bytes& b, size_t at, uint32_t v) {
    // put8 masks to the low byte, so higher bits of v are dropped here: 0x12345 is stored as
    // 0x2345.
    put8(b, at, v >> 8);
    put8(b, at + 1, v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}
void append16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<char>(v >> 8 & 0xFF));
    b.push_back(static_cast<char>(v & 0xFF));
}

// The TrueType checksum: the sum of the big-endian 32-bit words, the last
// one padded with zeros.
uint32_t checksum(const Bytes& b) {
    uint32_t total = 0;
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < b.size() ? static_cast<unsigned char>(b[i + k]) : 0u);
        // Unsigned overflow wraps modulo 2^32, which is what the checksum format expects.
        total += word;
    }
    return total;
}

// A TrueType font as its tables, keyed by tag in the file's (sorted) order.
struct Font {
    Bytes header;  // the offset table's 12 bytes
    std::map<std::string, Bytes> tables;

    // Hands out a reference into the map, so edits through it change the font itself. It stays
    // valid while other tables are added or erased.
    Bytes& table(const std::string& tag) {
        auto t = tables.find(tag);
        if (t == tables.end()) throw std::runtime_error("font has no " + tag + " table");
        return t->second;
    }
};

Font read_font(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read font " + path.string());
    Bytes file{std::istreambuf_iterator<char>(in), {}};
    Font font;
    // Takes fewer than 12 bytes from a tiny file; if the table count is not among them, the u16
    // below throws.
    font.header.assign(file.begin(), file.begin() + std::min<size_t>(12, file.size()));
    uint32_t count = u16(font.header, 4);
    for (uint32_t i = 0; i < count; ++i) {
        size_t record = 12 + 16 * static_cast<size_t>(i);
        std::string tag(file.begin() + static_cast<long>(record),
                        file.begin() + static_cast<long>(record + 4));
        uint32_t offset = u32(file, record + 8), length = u32(file, record + 12);
        // Widened to size_t before adding, so that where size_t has 64 bits a huge offset plus
        // length cannot wrap round and pass the test.
        if (static_cast<size_t>(offset) + length > file.size())
            throw std::runtime_error("font " + path.string() + ": table " + tag + " is cut short");
        font.tables[tag].assign(file.begin() + offset, file.begin() + offset + length);
    }
    return font;
}

// Lays the tables out again one after another on 4-byte boundaries, with
// fresh checksums and the whole-file adjustment in the head table.
void write_font(Font& font, const std::filesystem::path& path) {
    Bytes& head = font.table("head");
    // The adjustment field has to be zero while both the head table's own checksum and the
    // whole-file sum are taken.
    put32(head, 8, 0);
    Bytes file = font.header;
    // Table data starts after the 12-byte header and one 16-byte directory record per table: 10
    // tables put the first at 172.
    size_t offset = 12 + 16 * font.tables.size();
    file.resize(offset, 0);
    size_t index = 0, head_offset = 0;
    for (const auto& [tag, bytes] : font.tables) {
        if (tag == "head") head_offset = offset;
        size_t record = 12 + 16 * index++;
        for (size_t k = 0; k < 4; ++k) file[record + k] = tag[k];
        put32(file, record + 4, checksum(bytes));
        put32(file, record + 8, static_cast<uint32_t>(offset));
        // The directory holds the unpadded length; the zeros added below only move the next table,
        // as when 13 bytes grow to 16.
        put32(file, record + 12, static_cast<uint32_t>(bytes.size()));
        file.insert(file.end(), bytes.begin(), bytes.end());
        file.resize((file.size() + 3) / 4 * 4, 0);
        offset = file.size();
    }
    // Makes the finished file's words sum to 0xB1B0AFBA modulo 2^32. The field was zero until now,
    // so the sum needs no correction for it.
    put32(file, head_offset + 8, 0xB1B0AFBAu - checksum(file));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) throw std::runtime_error("cannot write font " + path.string());
}

// The glyph of a character from the Unicode BMP subtable (format 4).
uint32_t glyph_of(const Bytes& cmap, uint32_t ch) {
    uint32_t count = u16(cmap, 2);
    for (uint32_t i = 0; i < count; ++i) {
        size_t rec = 4 + 8 * i;
        size_t sub = u32(cmap, rec + 4);
        if (u16(cmap, rec) != 3 || u16(cmap, rec + 2) != 1 || u16(cmap, sub) != 4) continue;
        uint32_t segments = u16(cmap, sub + 6) / 2;
        // Four parallel arrays of 16-bit values follow one another; the extra 2 skips a padding
        // word after the end codes.
        size_t ends = sub + 14, starts = ends + 2 * segments + 2;
        size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        for (uint32_t s = 0; s < segments; ++s) {
            // Segments are sorted by end code, so the first one ending at or after ch is the only
            // one that can hold it. If it starts later, ch falls in a gap and has no glyph.
            if (ch > u16(cmap, ends + 2 * s)) continue;
            uint32_t start = u16(cmap, starts + 2 * s);
            if (ch < start) return 0;
            uint32_t delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
            // The delta works modulo 65536, so it can act as a negative number: 32 with delta
            // 0xFFE3 gives glyph 3.
            if (range == 0) return (ch + delta) & 0xFFFF;
            // A non-zero range is a byte distance counted from its own place in the ranges array,
            // hence the address of that entry in the sum.
            uint32_t g = u16(cmap, ranges + 2 * s + range + 2 * (ch - start));
            return g == 0 ? 0 : (g + delta) & 0xFFFF;
        }
    }
    return 0;
}

void widen_space(Font& font, double space_em) {
    uint32_t space = glyph_of(font.table("cmap"), ' ');
    uint32_t metrics = u16(font.table("hhea"), 34);
    // Glyphs from `metrics` on share the last advance in hmtx, so such a space could not be
    // widened alone. Glyph 0 means the character is missing.
    if (space == 0 || space >= metrics)
        throw std::runtime_error("font has no space glyph of its own width");
    uint32_t units = u16(font.table("head"), 18);
    uint32_t advance = static_cast<uint32_t>(std::lround(space_em * units));
    // Each hmtx entry is 4 bytes, advance first; the side bearing in the other two stays as it
    // was.
    put16(font.table("hmtx"), 4 * static_cast<size_t>(space), advance);
    // Hinted renderers may take widths from the per-size table instead.
    if (font.tables.count("hdmx")) {
        Bytes& hdmx = font.table("hdmx");
        uint32_t records = u16(hdmx, 2), record_size = u32(hdmx, 4);
        for (uint32_t r = 0; r < records; ++r) {
            size_t rec = 8 + static_cast<size_t>(r) * record_size;
            // A record begins with its pixel size, and its glyph widths start two bytes in. An
            // advance of 400 in a 1000-unit em at 12 pixels gives 4.8, stored as 5.
            double pixels = static_cast<double>(advance) * u8(hdmx, rec) / units;
            put8(hdmx, rec + 2 + space, static_cast<uint32_t>(std::lround(pixels)));
        }
    }
}

// A modified copy may not carry the original's name: the naming entries
// get the game's own, everything else (copyright, licence, trademark
// notice) stays. Only Unicode (Windows) records are kept, which is what
// FreeType and every current system read.
void rename(Font& font, const std::string& family) {
    // This refers to the table being replaced, so the new one is built apart and moved in only
    // after the last read from here.
    const Bytes& old = font.table("name");
    const std::map<uint32_t, std::string> renamed = {
        {1, family},
        {3, family + " Bold: widened word space"},
        {4, family + " Bold"},
        {6, "Zumbelo-TextBold"},
        {10,
         "The text face of the game Zumbelo: a copy of a ParaType font with a wider "
         "word space, so that words stay apart under an outline."},
        {16, family},
        {18, family + " Bold"}};
    struct Record {
        uint32_t platform, encoding, language, id;
        Bytes text;
    };
    std::vector<Record> records;
    uint32_t count = u16(old, 2), strings = u16(old, 4);
    for (uint32_t i = 0; i < count; ++i) {
        size_t rec = 6 + 12 * static_cast<size_t>(i);
        Record r{u16(old, rec), u16(old, rec + 2), u16(old, rec + 4), u16(old, rec + 6), {}};
        if (r.platform != 3) continue;
        auto name = renamed.find(r.id);
        if (name != renamed.end()) {
            // Plain ASCII, so UTF-16BE is a zero byte before each letter.
            for (char c : name->second) append16(r.text, static_cast<unsigned char>(c));
        } else {
            // String offsets count from the start of the string storage, not from the table.
            size_t from = strings + u16(old, rec + 10);
            size_t length = u16(old, rec + 8);
            if (from + length > old.size())
                throw std::runtime_error("font name table is cut short");
            r.text.assign(old.begin() + static_cast<long>(from),
                          old.begin() + static_cast<long>(from + length));
        }
        // Records keep their original order, which preserves the sorting the format asks for.
        records.push_back(std::move(r));
    }
    Bytes name;
    append16(name, 0);
    append16(name, static_cast<uint32_t>(records.size()));
    append16(name, static_cast<uint32_t>(6 + 12 * records.size()));
    // Running offset of each string within the storage; the strings are appended below in the same
    // order, so the two must stay in step.
    uint32_t at = 0;
    for (const Record& r : records) {
        for (uint32_t v :
             {r.platform, r.encoding, r.language, r.id, static_cast<uint32_t>(r.text.size()), at})
            append16(name, v);
        at += static_cast<uint32_t>(r.text.size());
    }
    for (const Record& r : records) name.insert(name.end(), r.text.begin(), r.text.end());
    font.tables["name"] = std::move(name);
}

}  // namespace

void copy_font_with_space(const std::filesystem::path& from, const std::filesystem::path& to,
                          double space_em) {
    Font font = read_font(from);
    widen_space(font, space_em);
    rename(font, "Zumbelo Text");
    // The original's digital signature no longer matches; a copy goes without.
    font.tables.erase("DSIG");
    // Counted after the signature is dropped, so that the header agrees with the directory
    // write_font lays out.
    uint32_t count = static_cast<uint32_t>(font.tables.size());
    uint32_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    // The header's binary search fields follow from the largest power of two not above the count.
    // For 18 tables that is 16, giving 256, 4 and 288 - 256 = 32.
    put16(font.header, 4, count);
    put16(font.header, 6, power * 16);
    put16(font.header, 8, log2);
    put16(font.header, 10, count * 16 - power * 16);
    write_font(font, to);
}

}  // namespace art
