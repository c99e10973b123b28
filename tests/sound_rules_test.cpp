// The sound rules' table (sound_rules.txt), played through the game's own
// functions: what the sound module is asked must be exactly the table's
// calls, and on the desktop's mixer every channel must show what those calls
// mean. The page's tests play the same table in the browser.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/assets.hpp"
#include "players/sound_player.hpp"
#include "test_support.hpp"

namespace {

struct SoundRule {
    std::string what;
    std::vector<std::string> actions;
    std::vector<std::string> calls;  // "start NAME VOLUME", "fade NAME MS"
};

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::istringstream in(s);
    for (std::string part; std::getline(in, part, by);) parts.push_back(trimmed(part));
    return parts;
}

std::vector<SoundRule> sound_rules() {
    std::ifstream file(SOUND_RULES_PATH);
    EXPECT_TRUE(file) << "cannot read " << SOUND_RULES_PATH;
    std::vector<SoundRule> rules;
    for (std::string line; std::getline(file, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split(line, '|');
        EXPECT_EQ(fields.size(), 3u) << line;
        if (fields.size() != 3) continue;
        rules.push_back({fields[0], split(fields[1], ','), split(fields[2], ',')});
    }
    return rules;
}

// "start 7 0.5" with the catalogue's name for 7: "start d4 0.5".
std::string named(const std::string& call) {
    std::istringstream words(call);
    std::string verb, id, rest;
    words >> verb >> id >> rest;
    return verb + " " + sound_player::name_of(std::stoi(id)) + " " + rest;
}

class SoundRulesTest : public ::testing::Test {
protected:
    test_support::ProgramState state;
};

TEST_F(SoundRulesTest, TheModuleIsAskedForExactlyTheTablesCalls) {
    test_support::RecordingSounds recording;
    sound::use(&recording);
    assets::load_catalogue(nullptr, false);
    const std::vector<SoundRule> rules = sound_rules();
    ASSERT_FALSE(rules.empty());
    for (const SoundRule& rule : rules) {
        SCOPED_TRACE(rule.what);
        shell::reset_program();
        recording.calls.clear();
        for (const std::string& action : rule.actions) sound_player::play(action);
        std::vector<std::string> calls;
        for (const std::string& call : recording.calls)
            if (call.rfind("music ", 0) != 0) calls.push_back(named(call));
        EXPECT_EQ(calls, rule.calls);
    }
    assets::unload_catalogue();
    sound::use(nullptr);
}

// What a channel shows: the sound, its mixer volume, and whether it fades.
using Instance = std::tuple<std::string, int, bool>;

int mixer_volume(double v) {
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5);
}

// The instances the table's calls leave sounding. The mixer cannot fade a
// silent channel (the module lets it expire instead, which it does not
// report), so a silent instance counts as not fading.
std::vector<Instance> expected_instances(const std::vector<std::string>& calls) {
    std::vector<Instance> instances;
    for (const std::string& call : calls) {
        std::istringstream words(call);
        std::string verb, name;
        double value = 0;
        words >> verb >> name >> value;
        if (verb == "start") instances.emplace_back(name, mixer_volume(value), false);
        for (auto& [sound, volume, fading] : instances)
            if (verb == "fade" && sound == name) fading = volume > 0;
    }
    std::sort(instances.begin(), instances.end());
    return instances;
}

TEST_F(SoundRulesTest, TheMixersChannelsSoundWhatTheCallsAskFor) {
    test_support::Mixer mixer;
    ASSERT_TRUE(mixer.ok());
    assets::load_catalogue(nullptr, false);
    std::map<const Mix_Chunk*, sound::SoundId> ids;
    for (const auto& [name, sound] : assets::notes)
        ids[mixer.sounds().chunk(sound->id())] = sound->id();
    for (const assets::Sound* sound : {assets::hover_sound.get(), assets::click_sound.get(),
                                       assets::win_sound.get(), assets::lose_sound.get()})
        ids[mixer.sounds().chunk(sound->id())] = sound->id();
    for (const SoundRule& rule : sound_rules()) {
        SCOPED_TRACE(rule.what);
        Mix_HaltChannel(-1);
        shell::reset_program();
        for (const std::string& action : rule.actions) sound_player::play(action);
        std::vector<Instance> sounding;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c))
                sounding.emplace_back(sound_player::name_of(ids.at(Mix_GetChunk(c))),
                                      Mix_Volume(c, -1), Mix_FadingChannel(c) == MIX_FADING_OUT);
        std::sort(sounding.begin(), sounding.end());
        EXPECT_EQ(sounding, expected_instances(rule.calls));
    }
    Mix_HaltChannel(-1);
    assets::unload_catalogue();
}

}  // namespace
