#include "shell/settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "ui/menu.hpp"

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

// Each key with its value as the text writes it, in the text's order.
std::vector<std::pair<std::string, std::string>> written_values(const Settings& settings) {
    double volume = std::isfinite(settings.volume) ? settings.volume : DEFAULTS.volume;
    // Repeated +0.1 steps leave values like 0.30000000000000004.
    long tenths = std::lround(std::clamp(volume, 0.0, 1.0) * 10);
    auto yn = [](bool b) { return b ? "yes" : "no"; };
    return {{"volume", std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)},
            {"easy", yn(settings.easy)},
            {"one_key", yn(settings.one_key)},
            {"fullscreen", yn(settings.fullscreen)}};
}

}  // namespace

bool operator==(const Settings& a, const Settings& b) {
    return a.volume == b.volume && a.easy == b.easy && a.one_key == b.one_key &&
           a.fullscreen == b.fullscreen;
}

std::string settings_text(const Settings& settings) {
    std::string text =
        "# Zumbelo settings\n"
        "# volume: 0.0 to 1.0 in steps of 0.1; the others: yes or no\n";
    for (const auto& [key, value] : written_values(settings)) text += key + " = " + value + "\n";
    return text;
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
        // Not its size: a store may hand over only as much as shows it too long.
        return damaged("more than " + std::to_string(MAX_SETTINGS_TEXT) + " bytes");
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

namespace {

// One line of a text, and how it ends: "\n", "\r\n", or "" for a last line
// without a newline.
struct Line {
    std::string text;
    std::string end;
};

std::vector<Line> lines_with_ends(const std::string& text) {
    std::vector<Line> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        std::size_t end = newline;
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back({text.substr(start, end - start), text.substr(end, newline + 1 - end)});
        start = newline + 1;
    }
    return lines;
}

// The key a line of a well-formed text sets; "" for a blank or comment line.
std::string key_of(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') return "";
    return trim(t.substr(0, t.find('=')));
}

// Compared as written, so that a volume a hair off the grid is no change.
bool same_choices(const Settings& a, const Settings& b) {
    return written_values(a) == written_values(b);
}

}  // namespace

namespace {

// Mends a damaged text line by line, as read_settings_text would judge it: a
// known key with a bad value takes the value of `now`; a line that is not
// understood becomes a comment (or goes, when too long for one). Adds what
// was done to `notes`.
void mend(std::vector<Line>& lines, const Settings& now, std::vector<std::string>& notes) {
    const auto values = written_values(now);
    Settings scratch;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string where = "line " + std::to_string(i + 1) + " ";
        Line& line = lines[i];
        const std::string t = trim(line.text);
        if (t.empty() || t[0] == '#') {
            ++i;
            continue;
        }
        const std::size_t eq = t.find('=');
        const std::string key = eq == std::string::npos ? "" : trim(t.substr(0, eq));
        std::string why;
        if (line.text.size() > MAX_SETTINGS_LINE)
            why = "is longer than " + std::to_string(MAX_SETTINGS_LINE) + " bytes";
        else if (eq == std::string::npos)
            why = "is not key = value";
        else if (!is_key(key))
            why = "has no key the game knows the form of";
        else if (const std::string problem = take(key, trim(t.substr(eq + 1)), scratch, seen);
                 !problem.empty()) {
            // Given twice: the later line goes into a comment. A bad value:
            // the value this run plays with.
            const auto value = std::find_if(values.begin(), values.end(),
                                            [&key](const auto& kv) { return kv.first == key; });
            if (problem.find("twice") == std::string::npos && value != values.end()) {
                notes.push_back(where + excerpt(t) + ": " + problem + ", written as " + key +
                                " = " + value->second);
                line.text = key + " = " + value->second;
                seen.insert(key);
                ++i;
                continue;
            }
            why = "gives " + key + " a second time";
        }
        if (why.empty()) {  // a line as it should be
            ++i;
            continue;
        }
        if (line.text.size() + 2 > MAX_SETTINGS_LINE) {
            notes.push_back(where + excerpt(t) + " " + why + ": dropped");
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        notes.push_back(where + excerpt(t) + " " + why + ": kept as a comment");
        line.text = "# " + line.text;
        ++i;
    }
}

std::string joined(const std::vector<Line>& lines, bool bom) {
    std::string text = bom ? "\xEF\xBB\xBF" : "";
    for (const Line& line : lines) text += line.text + line.end;
    return text;
}

}  // namespace

MergedSettings merge_settings(const std::string& stored_now, const Settings& before,
                              const Settings& now) {
    if (stored_now.empty()) return {settings_text(now), ""};
    // Not one the game wrote, and a store may have handed only its start.
    if (stored_now.size() > MAX_SETTINGS_TEXT) {
        return {settings_text(now), "more than " + std::to_string(MAX_SETTINGS_TEXT) +
                                        " bytes: written anew with the choices"};
    }
    const std::string bom = "\xEF\xBB\xBF";
    const bool has_bom = stored_now.compare(0, bom.size(), bom) == 0;
    const std::string body = has_bom ? stored_now.substr(bom.size()) : stored_now;
    // Binary junk has no lines worth keeping.
    for (const std::string& line : split_lines(body)) {
        if (auto c = control_byte(line)) {
            return {settings_text(now),
                    "not a text (control byte " + hex(*c) + "): written anew with the choices"};
        }
    }

    std::vector<std::string> notes;
    std::vector<Line> lines = lines_with_ends(body);
    const bool damaged = !read_settings_text(stored_now).problem.empty();
    if (damaged) mend(lines, now, notes);

    const auto was = written_values(before);
    std::vector<std::pair<std::string, std::string>> changed = written_values(now);
    changed.erase(std::remove_if(changed.begin(), changed.end(),
                                 [&was](const auto& kv) {
                                     return std::find(was.begin(), was.end(), kv) != was.end();
                                 }),
                  changed.end());
    if (changed.empty() && !damaged) return {stored_now, ""};

    std::string newline = "\n";  // for added lines, as the text's own lines end
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            newline = line.end;
            break;
        }
    }
    for (const auto& [key, value] : changed) {
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&key = key](const Line& line) { return key_of(line.text) == key; });
        if (at != lines.end()) {
            at->text = key + " = " + value;
            continue;
        }
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = newline;
        lines.push_back({key + " = " + value, newline});
    }
    // Added lines may take a text near the size limit past it, and the next
    // start would find it damaged: comment and blank lines go, from the end.
    int gone = 0;
    for (std::size_t i = lines.size();
         i-- > 0 && joined(lines, has_bom).size() > MAX_SETTINGS_TEXT;) {
        if (key_of(lines[i].text).empty()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            ++gone;
        }
    }
    if (gone > 0) {
        notes.push_back(std::to_string(gone) +
                        " comment or blank lines dropped from the end to stay within " +
                        std::to_string(MAX_SETTINGS_TEXT) + " bytes");
    }
    std::string merged = joined(lines, has_bom);
    std::string dropped;
    for (const std::string& note : notes) dropped += (dropped.empty() ? "" : "; ") + note;
    if (!read_settings_text(merged).problem.empty()) {
        // Nothing left to give up but keys: the choices in a text of ours,
        // the other instance's included where the stored text was sound.
        const SettingsRead stored = read_settings_text(stored_now);
        const Settings kept = stored.problem.empty() ? stored.settings : now;
        return {merge_settings(settings_text(kept), before, now).text,
                "no room for its lines within " + std::to_string(MAX_SETTINGS_TEXT) +
                    " bytes: written anew with the choices"};
    }
    return {merged, dropped};
}

std::string merge_settings_text(const std::string& stored_now, const Settings& before,
                                const Settings& now) {
    return merge_settings(stored_now, before, now).text;
}

Settings chosen_settings() {
    Settings s;
    s.volume = assets::volume;
    s.easy = notefall::easy_add != 0;
    s.one_key = notefall::one_key_mode;
    return s;
}

void apply_settings(const Settings& settings) {
    ui::set_volume(settings.volume);
    ui::set_easy_mode(settings.easy);
    ui::set_one_key_mode(settings.one_key);
}

namespace {

// The keeper's state; start values in init_settings.
ChoicesStore store;
Settings last_stored;  // as last read or stored: this run's changes are counted from it
Settings last_seen;    // as save_choices last saw them, stored or not
bool told_unsaved = false;

Settings choices_now() {
    Settings now = chosen_settings();
    // Without the edge's part, fullscreen never differs, so is never written.
    now.fullscreen = store.fullscreen ? store.fullscreen() : last_stored.fullscreen;
    return now;
}

}  // namespace

void init_settings() {
    store = {};
    last_stored = {};
    last_seen = {};
    told_unsaved = false;
}

SettingsRead read_choices(const ChoicesStore& store) {
    std::string text, problem;
    if (!store.read) return {};
    if (!store.read(text, problem)) {
        if (problem.empty()) return {};
        return {DEFAULTS, store.where + ": " + problem};
    }
    SettingsRead read = read_settings_text(text);
    if (!read.problem.empty()) read.problem = store.where + ": " + read.problem;
    return read;
}

void load_choices(const ChoicesStore& edge_store) {
    init_settings();
    store = edge_store;
    const SettingsRead read = read_choices(store);
    if (!read.problem.empty())
        std::fprintf(stderr, "zumbelo: %s; using the default settings\n", read.problem.c_str());
    apply_settings(read.settings);
    if (read.settings.fullscreen && store.fullscreen && store.set_fullscreen)
        store.set_fullscreen(true);
    last_stored = read.settings;
    last_seen = read.settings;
}

void save_choices() {
    if (!store.write) return;
    const Settings now = choices_now();
    if (same_choices(now, last_seen)) return;
    // Once per change: a failed store is tried again at the next change, not
    // at every event.
    last_seen = now;
    if (same_choices(now, last_stored)) return;
    std::string problem;
    bool stored = false;
    // What another instance stored since is read again under the store's
    // hold, and merged with this run's change.
    const auto change = [&] {
        std::string stored_now;
        // Nothing readable stored now: the merge writes the text whole.
        if (!store.read || !store.read(stored_now, problem)) stored_now.clear();
        problem.clear();
        const MergedSettings merged = merge_settings(stored_now, last_stored, now);
        stored = store.write(merged.text, problem);
        // Once: the text stored is mended, and says nothing more next time.
        if (stored && !merged.dropped.empty())
            std::fprintf(stderr, "zumbelo: %s: %s\n", store.where.c_str(), merged.dropped.c_str());
    };
    if (store.exclusively)
        store.exclusively(change);
    else
        change();
    if (stored) {
        last_stored = now;
        return;
    }
    if (!told_unsaved)
        std::fprintf(stderr, "zumbelo: %s: %s; your choices will not be kept\n",
                     store.where.c_str(), problem.c_str());
    told_unsaved = true;
}

}  // namespace shell
