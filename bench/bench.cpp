// Frame benchmark: builds each scene through the game's own functions and
// times update + draw per frame. Run from the build folder (it needs images/,
// sounds/ and fonts/):  ./bench/zumbelo_bench
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/assets.hpp"
#include "main/shell.hpp"
#include "notefall/notefall.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double DT = 1.0 / 60;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double median, p99, max;
};

Stats stats_of(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
    return {at(0.5), at(0.99), samples.back()};
}

double memcpy_floor_ms() {
    std::vector<unsigned char> from(WIDTH * HEIGHT * 4, 7), to(WIDTH * HEIGHT * 4);
    std::vector<double> samples;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        samples.push_back(ms_since(start));
        from[i] = to[i + 1];  // keep the copies observable
    }
    return stats_of(samples).median;
}

// One frame as the loop runs it, without pacing or events.
void frame(shell::Program& program) {
    shell::update(DT);
    shell::draw();
    program.present();
}

// prepare() runs before every timed frame (untimed); the frame itself is timed.
Stats time_frames(shell::Program& program, int frames, const std::function<void()>& prepare) {
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        if (prepare) prepare();
        auto start = Clock::now();
        frame(program);
        samples.push_back(ms_since(start));
    }
    return stats_of(samples);
}

void to_menu() {
    if (shell::game_state == "Game") shell::stop_game();
    shell::init_shell();
    ui::show_instruction = false;
    ui::autoplay = false;
    notefall::reset_notefall();
}

void start_full_game() {
    to_menu();
    ui::autoplay = true;  // a full lane and the score at 100
    shell::start_game();
    shell::game_state = "Game";
    for (int wave = 0; wave < 5; ++wave) {
        auto more = world::set_munchbugs(10);
        world::munchbugs->insert(world::munchbugs->end(), more.begin(), more.end());
    }
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The menu through the real pacer: frame intervals and the share of one core.
void paced_menu(shell::Program& program) {
    to_menu();
    const int frames = 600;
    std::vector<double> intervals;
    shell::Pacer pacer;
    auto wall_start = Clock::now();
    double cpu_start = cpu_seconds();
    auto last = Clock::now();
    for (int i = 0; i < frames; ++i) {
        double dt = pacer.tick();
        auto now = Clock::now();
        if (i > 0)
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        shell::update(dt);
        shell::draw();
        program.present();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    double wall = ms_since(wall_start) / 1000;
    double cpu = cpu_seconds() - cpu_start;
    Stats s = stats_of(intervals);
    std::printf(
        "\npaced menu (%s video): %.1f frames/s, frame interval median %.2f ms, p99 %.2f ms, "
        "max %.2f ms; %.1f %% of one core\n",
        SDL_GetCurrentVideoDriver(), frames / wall, s.median, s.p99, s.max, 100 * cpu / wall);
}

void print_row(const char* name, Stats s, double floor) {
    std::printf("| %-34s | %8.3f | %8.3f | %8.3f | %7.1f |\n", name, s.median, s.p99, s.max,
                s.median / floor);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // Start-up to the first presented frame, through the real entry.
    std::vector<double> startups;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        if (shell::run_program(1) != 0) return 1;
        startups.push_back(ms_since(start));
    }

    try {
        shell::Program program;
        double floor = memcpy_floor_ms();
        const int N = 600;

        std::printf("| %-34s | %8s | %8s | %8s | %7s |\n", "scene (ms per update + draw)", "median",
                    "p99", "max", "x floor");
        std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(),
                    std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                    std::string(10, '-').c_str(), std::string(9, '-').c_str());
        std::printf("| %-34s | %8.3f | %8s | %8s | %7.1f |\n", "memcpy of one 1000x800x4 frame",
                    floor, "", "", 1.0);

        to_menu();
        print_row("menu at rest", time_frames(program, N, nullptr), floor);

        to_menu();
        ui::show_instruction = true;
        ui::instruction_page = 4;
        ui::autoplay = true;
        notefall::create_notefall();
        print_row("menu, help page 4, full lane", time_frames(program, N, nullptr), floor);

        start_full_game();
        for (int i = 0; i < 120; ++i) frame(program);  // the aura reaches its loop
        print_row("game: 60 creatures, aura, lane",
                  time_frames(program, N,
                              [] {
                                  world::time_left = 130;  // no wave, no time-out
                              }),
                  floor);

        print_row("game under the moving curtain",
                  time_frames(program, N,
                              [] {
                                  world::time_left = 130;
                                  shell::curtain_direction = -1;
                                  shell::curtain_position_x = 800;
                                  shell::curtain_speed = 300;
                              }),
                  floor);
        shell::curtain_direction = 0;
        shell::curtain_position_x = WIDTH;

        start_full_game();
        world::munchbugs->resize(10, world::munchbugs->front());
        print_row("wave frame (ten new creatures)",
                  time_frames(program, 100,
                              [] {
                                  world::munchbugs->resize(10, world::munchbugs->front());
                                  world::time_left = 140.5;
                              }),
                  floor);

        print_row("game-start frame",
                  time_frames(program, 100,
                              [] {
                                  to_menu();
                                  shell::curtain_direction = -1;
                                  shell::curtain_position_x = 401;
                                  shell::curtain_speed = 100;
                              }),
                  floor);
        to_menu();

        Stats s = stats_of(startups);
        std::printf("| %-34s | %8.1f | %8s | %8.1f | %7s |\n", "start-up to first frame", s.median,
                    "", s.max, "");
        paced_menu(program);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
