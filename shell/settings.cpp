#include "shell/settings.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace shell {

namespace {

const Settings DEFAULTS{};

// Lowercase, as written; a key in any other form is damage, not a new key.
bool is_key(const std::string& s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string trim(const std::string& s) {
    const char* space = " \t";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A piece of the text for a message: short, quoted, and with anything but
// printable ASCII shown as '?', so junk never reaches the terminal.
std::string excerpt(const std::string& s) {
    constexpr std::size_t MAX = 20;
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size() && i < MAX; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (s.size() > MAX) out += "...";
    return out + "\"";
}

// The text's lines without their ends ("\n" or "\r\n"); no empty last line
// after a final newline.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The byte that makes a line binary rather than text, if any. Tabs are
// whitespace; a CR was already taken off the line's end.
std::optional<unsigned char> control_byte(const std::string& line) {
    for (char ch : line) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7f) return c;
    }
    return std::nullopt;
}

std::string hex(unsigned char c) {
    const char* digits = "0123456789abcdef";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xf];
}

// The volume in tenths, from "0", "1", "0.5", "0.50"... Parsed by hand rather
// than with strtod, which follows the locale's decimal point and accepts
// "nan", "inf", signs and exponents. A value off the 0.1 grid (a hand edit)
// is rounded to it, halves up; a value above 1 or below 0 is damage.
std::optional<int> volume_tenths(const std::string& s) {
    std::size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
    auto digits = [](const std::string& d) {
        return !d.empty() &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || (point != std::string::npos && !digits(fraction))) return std::nullopt;

    std::size_t lead = whole.find_first_not_of('0');
    std::string units = lead == std::string::npos ? "0" : whole.substr(lead);
    if (units != "0" && units != "1") return std::nullopt;
    bool fraction_zero = fraction.find_first_not_of('0') == std::string::npos;
    if (units == "1") return fraction_zero ? std::optional<int>(10) : std::nullopt;

    int tenths = fraction.empty() ? 0 : fraction[0] - '0';
    if (fraction.size() > 1 && fraction[1] >= '5') ++tenths;
    return tenths;
}

std::optional<bool> yes_no(const std::string& s) {
    if (s == "yes") return true;
    if (s == "no") return false;
    return std::nullopt;
}

// Sets the field a known key names; returns why the line is damaged, or "".
// Unknown keys are left alone (see read_settings_text).
std::string take(const std::string& key, const std::string& value, Settings& read,
                 std::set<std::string>& seen) {
    bool* field = nullptr;  // the switch the key names, if it names one
    if (key == "easy") field = &read.easy;
    if (key == "one_key") field = &read.one_key;
    if (key == "fullscreen") field = &read.fullscreen;
    if (!field && key != "volume") return "";
    if (!seen.insert(key).second) return key + " is given twice";
    if (field) {
        std::optional<bool> b = yes_no(value);
        if (!b) return key + " must be yes or no, not " + excerpt(value);
        *field = *b;
        return "";
    }
    std::optional<int> tenths = volume_tenths(value);
    if (!tenths) return "volume must be a number from 0 to 1, not " + excerpt(value);
    read.volume = *tenths / 10.0;
    return "";
}

}  // namespace

bool operator==(const Settings& a, const Settings& b) {
    return a.volume == b.volume && a.easy == b.easy && a.one_key == b.one_key &&
           a.fullscreen == b.fullscreen;
}

std::string settings_text(const Settings& settings) {
    double volume = std::isfinite(settings.volume) ? settings.volume : DEFAULTS.volume;
    // Repeated +0.1 steps leave values like 0.30000000000000004.
    long tenths = std::lround(std::clamp(volume, 0.0, 1.0) * 10);
    auto yn = [](bool b) { return b ? "yes" : "no"; };
    return std::string("# Zumbelo settings\n") +
           "# volume: 0.0 to 1.0 in steps of 0.1; the others: yes or no\n" +
           "volume = " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\n" +
           "easy = " + yn(settings.easy) + "\n" + "one_key = " + yn(settings.one_key) + "\n" +
           "fullscreen = " + yn(settings.fullscreen) + "\n";
}

// Damage: a text over MAX_SETTINGS_TEXT, a line over MAX_SETTINGS_LINE, a
// control byte (binary data, NUL), a line that is not blank, a '#' comment or
// "key = value", a key not in lowercase letters, digits and '_', a known key
// given twice or with a value out of its range. Any damage discards the whole
// text: half of a damaged file is no better guess than the defaults.
//
// Unknown well-formed keys are skipped without a word, so that settings
// written by a newer version still load here (keeping what this version
// knows); the price is that a misspelt key goes unnoticed and takes its default.
SettingsRead read_settings_text(const std::string& text) {
    auto damaged = [](std::string why) { return SettingsRead{DEFAULTS, std::move(why)}; };
    if (text.size() > MAX_SETTINGS_TEXT) {
        return damaged("the text is " + std::to_string(text.size()) + " bytes, more than " +
                       std::to_string(MAX_SETTINGS_TEXT));
    }

    // Editors on some systems start a UTF-8 file with a byte-order mark.
    const std::string bom = "\xEF\xBB\xBF";
    std::vector<std::string> lines =
        split_lines(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    // Binary data first, so that junk is called junk rather than a bad line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string where = "line " + std::to_string(i + 1) + ": ";
        if (auto c = control_byte(lines[i])) {
            return damaged(where + "control byte " + hex(*c) + ", not a text file");
        }
        if (lines[i].size() > MAX_SETTINGS_LINE) {
            return damaged(where + "longer than " + std::to_string(MAX_SETTINGS_LINE) + " bytes");
        }
    }

    Settings read;
    std::set<std::string> seen;  // known keys met so far
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string where = "line " + std::to_string(i + 1) + ": ";
        std::string line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;

        std::size_t eq = line.find('=');
        if (eq == std::string::npos) return damaged(where + excerpt(line) + " is not key = value");
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (!is_key(key)) return damaged(where + excerpt(key) + " is not a key");

        std::string problem = take(key, value, read, seen);
        if (!problem.empty()) return damaged(where + problem);
    }
    return {read, ""};
}

}  // namespace shell

// Placeholder keeper (replaced by the settings branch).
#include <cstdio>
namespace shell {
Settings chosen_settings();
void apply_settings(const Settings& settings);
namespace {
ChoicesStore store;
Settings saved;
}  // namespace
void keep_choices_from_last_run(const ChoicesStore& s) {
    store = s;
    std::string text, problem;
    if (store.read(text, problem)) {
        SettingsRead r = read_settings_text(text);
        if (!r.problem.empty()) std::fprintf(stderr, "zumbelo: %s\n", r.problem.c_str());
        apply_settings(r.settings);
        if (store.set_fullscreen && r.settings.fullscreen) store.set_fullscreen(true);
    } else if (!problem.empty()) {
        std::fprintf(stderr, "zumbelo: %s\n", problem.c_str());
    }
    saved = chosen_settings();
    if (store.fullscreen) saved.fullscreen = store.fullscreen();
}
void keep_choices() {
    if (!store.write) return;
    Settings now = chosen_settings();
    if (store.fullscreen) now.fullscreen = store.fullscreen();
    if (now == saved) return;
    saved = now;
    std::string problem;
    store.write(settings_text(now), problem);
}
void init_settings() {
    store = {};
    saved = {};
}
}  // namespace shell
