// Frame benchmark: builds each scene through the game's own functions and
// times update + draw per frame; times start-up to the first frame step by
// step; opens the six help pages in a fresh program through the real frame
// loop. Run from the build folder (it needs images/, sounds/ and fonts/):
//   ./bench/zumbelo_bench
// With --gamepad-play it is instead the game with a virtual gamepad, for
// bench/key_to_sound.py (bench/gamepad_play.hpp).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/assets.hpp"
#include "bench/gamepad_play.hpp"
#include "bench/scenes.hpp"
#include "desktop/desktop.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "ui/prerender.hpp"
#include "world/swarm.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double DT = 1.0 / 60;
constexpr int STARTUP_RUNS = 9;
constexpr int N_FRAMES = 600;  // timed frames per scene
constexpr auto FRAME_TIME = std::chrono::microseconds(16667);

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

// Shows the frame just drawn.
using Present = std::function<void()>;

// The game frame, presented by the program unless another way is given.
shell::GameFrame game_frame(desktop::Program& program, const Present& present) {
    if (!present) return program.game_frame();
    shell::FrameHooks hooks;
    hooks.present = present;
    return shell::GameFrame(hooks);
}

// One game frame as the loop runs it, without pacing or events.
void frame(desktop::Program& program, const Present& present = nullptr) {
    game_frame(program, present).frame(DT);
}

// prepare() runs before every timed frame (untimed); the frame itself is timed.
// After it, the idle work gets what the pacer would leave of a 60 Hz frame,
// untimed, as in the game.
Stats time_frames(desktop::Program& program, int frames, const std::function<void()>& prepare,
                  const Present& present = nullptr) {
    std::vector<double> samples;
    const shell::GameFrame game = game_frame(program, present);
    for (int i = 0; i < frames; ++i) {
        if (prepare) prepare();
        auto start = Clock::now();
        game.frame(DT);
        samples.push_back(ms_since(start));
        desktop::spend_idle(start + FRAME_TIME, ui::prerender_next);
    }
    return stats_of(samples);
}

// A fresh program through the real frame loop and pacer, the pointer and the
// clicks pushed as events: the pointer goes to "Как играть" and clicks it
// after OPEN_AFTER frames, then "Дальше" every TURN_EVERY frames. The first
// frame of each page is timed on its own (update + draw + present).
constexpr int OPEN_AFTER = 30;  // half a second
constexpr int TURN_EVERY = 15;  // a quarter of a second

void push_mouse(Uint32 type, SDL_Point at) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = at.x;
        event.motion.y = at.y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = at.x;
        event.button.y = at.y;
    }
    SDL_PushEvent(&event);
}

SDL_Point middle_of(const std::string& key) {
    const SDL_Rect r = ui::button(key).collision;
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The child's side of startup_in_fresh_process: start-up up to the first
// presented frame, each step on stdout as its name, a tab and its ms.
int report_startup() {
    auto last = Clock::now();
    return desktop::run_program(1, [&](const char* name) {
        std::printf("%s\t%.3f\n", name, ms_since(last));
        last = Clock::now();
    });
}

// Runs this benchmark again as a new process, started as the game is, up to
// its first presented frame; gives each start-up step with its time in ms,
// empty when the child failed.
std::vector<std::pair<std::string, double>> startup_in_fresh_process() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    self[length] = '\0';
    FILE* child = popen(("'" + std::string(self) + "' --report-startup").c_str(), "r");
    if (!child) return {};
    std::vector<std::pair<std::string, double>> run;
    char line[256];
    while (std::fgets(line, sizeof line, child)) {
        const std::string text(line);
        const std::size_t tab = text.find('\t');
        if (tab != std::string::npos)
            run.emplace_back(text.substr(0, tab), std::stod(text.substr(tab + 1)));
    }
    if (pclose(child) != 0) return {};
    return run;
}

struct FirstPages {
    std::vector<double> page_ms;  // the first frame of pages 1 to 6
    double worst = 0;             // the slowest frame after the first
    double worst_interval = 0;    // the longest time from one frame to the next
    int texts_ready_at = 0;       // the frame after which nothing was left to render
};

FirstPages first_help_pages() {
    desktop::Program program;
    shell::running = true;
    Clock::time_point paced;
    double frame_ms = 0, worst = 0, worst_interval = 0;
    int frame_number = 0, texts_ready_at = 0;
    auto last = Clock::now();
    std::vector<double> page_ms;
    int shown = 0;  // the page the last frame showed, 0 for none
    const shell::GameFrame game = program.game_frame();
    desktop::LoopIo io = desktop::game_loop_io(game);
    io.idle_step = [&] {
        const bool more = ui::prerender_next();
        if (!more && texts_ready_at == 0) texts_ready_at = frame_number;
        return more;
    };
    io.frame = [&](double dt) {
        paced = Clock::now();
        worst_interval = std::max(worst_interval,
                                  std::chrono::duration<double, std::milli>(paced - last).count());
        last = paced;
        // What a frame shows is what the events before it left.
        const int showing = ui::show_instruction ? ui::instruction_page : 0;
        game.frame(dt);
        frame_ms = ms_since(paced);
        if (frame_number > 0) worst = std::max(worst, frame_ms);  // the first is start-up's
        if (showing != shown) page_ms.push_back(frame_ms);
        shown = showing;
    };
    const int frames = OPEN_AFTER + 6 * TURN_EVERY;
    desktop::run_loop(io, frames, [&](int frame) {
        frame_number = frame;
        if (frame == frames) return;  // no frame would show it
        const int i = frame_number - OPEN_AFTER;
        if (i == -5) push_mouse(SDL_MOUSEMOTION, middle_of("INSTRUCTION"));
        if (i == 0) push_mouse(SDL_MOUSEBUTTONDOWN, middle_of("INSTRUCTION"));
        if (i > 0 && i % TURN_EVERY == TURN_EVERY - 5)
            push_mouse(SDL_MOUSEMOTION, middle_of("NEXT_PAGE"));
        if (i > 0 && i % TURN_EVERY == 0) push_mouse(SDL_MOUSEBUTTONDOWN, middle_of("NEXT_PAGE"));
    });
    if (page_ms.size() != 6 || ui::instruction_page != 6)
        throw std::runtime_error("the help pages did not open as planned");
    return {page_ms, worst, worst_interval, texts_ready_at};
}

void print_first_pages(const FirstPages& f) {
    std::printf(
        "\nA fresh program through the real loop; help opened after %d frames, "
        "\"Дальше\" every %d:\n\n",
        OPEN_AFTER, TURN_EVERY);
    std::printf("| %-34s | %8s |\n", "first frame of (ms update + draw)", "ms");
    std::printf("|%s|%s|\n", std::string(36, '-').c_str(), std::string(10, '-').c_str());
    for (int page = 1; page <= 6; ++page)
        std::printf("| %-34s | %8.3f |\n", ("help page " + std::to_string(page)).c_str(),
                    f.page_ms[page - 1]);
    std::printf("\nslowest frame but the first %.3f ms, longest frame interval %.2f ms; ", f.worst,
                f.worst_interval);
    if (f.texts_ready_at > 0)
        std::printf("every text rendered ahead by frame %d\n", f.texts_ready_at);
    else
        std::printf("texts still to render after the last frame\n");
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The menu through the real pacer: frame intervals and the share of one core.
void paced_menu(desktop::Program& program) {
    bench::to_menu();
    const int frames = 600;
    std::vector<double> intervals;
    desktop::Pacer pacer;
    auto wall_start = Clock::now();
    double cpu_start = cpu_seconds();
    auto last = Clock::now();
    const shell::GameFrame game = program.game_frame();
    for (int i = 0; i < frames; ++i) {
        double dt = pacer.tick(ui::prerender_next);
        auto now = Clock::now();
        if (i > 0)
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        game.frame(dt);
        SDL_Event event;
        while (SDL_PollEvent(&event)) game.event(event);
    }
    double wall = ms_since(wall_start) / 1000;
    double cpu = cpu_seconds() - cpu_start;
    Stats s = stats_of(intervals);
    std::printf(
        "\npaced menu (%s video): %.1f frames/s, frame interval median %.2f ms, p99 %.2f ms, "
        "max %.2f ms; %.1f %% of one core\n",
        SDL_GetCurrentVideoDriver(), frames / wall, s.median, s.p99, s.max, 100 * cpu / wall);
}

void print_row(const std::string& name, Stats s, double floor) {
    std::printf("| %-42s | %8.3f | %8.3f | %8.3f | %7.1f |\n", name.c_str(), s.median, s.p99, s.max,
                s.median / floor);
}

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// The other way to show the frame in a large window, for comparison with
// the program's own: each frame uploaded into a streaming texture and drawn
// scaled, with linear filtering, by the SDL_Renderer SDL picks for this
// video driver (its software renderer where there is no other), in a
// window of its own. The program's window keeps the frame's size, so the
// game draws straight into its surface as at 1000x800.
void renderer_scenes(desktop::Program& program, double floor) {
    SDL_SetWindowSize(program.window(), WIDTH, HEIGHT);
    bench::to_menu();
    for (int i = 0; i < 2; ++i) frame(program);  // back to drawing into the window
    for (const SDL_Point size : {SDL_Point{1920, 1080}, SDL_Point{3840, 2160}}) {
        std::unique_ptr<SDL_Window, WindowDeleter> window(
            SDL_CreateWindow("renderer", 0, 0, size.x, size.y, 0));
        if (!window) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
        std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
            SDL_CreateRenderer(window.get(), -1, 0));
        if (!renderer) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
        std::unique_ptr<SDL_Texture, TextureDeleter> texture(
            SDL_CreateTexture(renderer.get(), base::screen->format->format,
                              SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT));
        if (!texture || SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear) != 0)
            throw std::runtime_error(std::string("no texture: ") + SDL_GetError());
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer.get(), &info);
        const shell::Rect fit = shell::fit_frame(size.x, size.y);
        const SDL_Rect to{fit.x, fit.y, fit.w, fit.h};
        const Present present = [&] {
            SDL_UpdateTexture(texture.get(), nullptr, base::screen->pixels, base::screen->pitch);
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &to);
            SDL_RenderPresent(renderer.get());
        };
        frame(program, present);  // the first, which sets the renderer up, untimed
        const std::string in =
            ", " + std::to_string(size.x) + "x" + std::to_string(size.y) + ", " + info.name;
        bench::to_menu();
        print_row("menu at rest" + in, time_frames(program, N_FRAMES, nullptr, present), floor);
        bench::start_full_game();
        print_row("game: 60 creatures" + in,
                  time_frames(
                      program, N_FRAMES, [] { world::time_left = 130; }, present),
                  floor);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A real window and sound output, for the key-to-sound benchmark.
    if (argc == 2 && std::strcmp(argv[1], "--gamepad-play") == 0) return bench::gamepad_play();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The player's kept choices neither shape the scenes nor change.
    char settings[] = "/tmp/zumbelo-bench-XXXXXX";
    if (mkdtemp(settings)) setenv("XDG_CONFIG_HOME", settings, 1);
    if (argc == 2 && std::strcmp(argv[1], "--report-startup") == 0) return report_startup();

    // Start-up to the first presented frame, through the real entry, step by
    // step, each time in a new process, as when a player starts the game.
    std::vector<double> startups;
    std::vector<std::pair<std::string, std::vector<double>>> steps;
    for (int i = 0; i < STARTUP_RUNS; ++i) {
        std::vector<std::pair<std::string, double>> run = startup_in_fresh_process();
        if (run.empty()) return 1;
        for (std::size_t k = 0; k < run.size(); ++k) {
            if (k == steps.size()) steps.emplace_back(run[k].first, std::vector<double>());
            steps[k].second.push_back(run[k].second);
        }
        double total = 0;
        for (const auto& step : run) total += step.second;
        startups.push_back(total);
    }

    try {
        const FirstPages first_pages = first_help_pages();
        desktop::Program program;
        double floor = memcpy_floor_ms();

        std::printf("| %-42s | %8s | %8s | %8s | %7s |\n", "scene (ms per update + draw)", "median",
                    "p99", "max", "x floor");
        std::printf("|%s|%s|%s|%s|%s|\n", std::string(44, '-').c_str(),
                    std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                    std::string(10, '-').c_str(), std::string(9, '-').c_str());
        std::printf("| %-42s | %8.3f | %8s | %8s | %7.1f |\n", "memcpy of one 1000x800x4 frame",
                    floor, "", "", 1.0);

        bench::to_menu();
        print_row("menu at rest", time_frames(program, N_FRAMES, nullptr), floor);

        // A window as wide as a full-HD screen but no taller than the frame:
        // the frame unscaled between black bars, which are painted once.
        SDL_SetWindowSize(program.window(), 1920, HEIGHT);
        frame(program);  // the one frame that paints the bars, untimed
        bench::to_menu();
        print_row("menu at rest, 1920x800, bars", time_frames(program, N_FRAMES, nullptr), floor);

        // The menu and a full game in large windows: the frame scaled up to
        // fit, smoothly, with black bars at the sides.
        for (const SDL_Point size : {SDL_Point{1920, 1080}, SDL_Point{3840, 2160}}) {
            SDL_SetWindowSize(program.window(), size.x, size.y);
            frame(program);  // the one frame that paints the new bars, untimed
            const std::string in = ", " + std::to_string(size.x) + "x" + std::to_string(size.y);
            bench::to_menu();
            print_row("menu at rest" + in, time_frames(program, N_FRAMES, nullptr), floor);
            bench::start_full_game();
            print_row("game: 60 creatures" + in,
                      time_frames(program, N_FRAMES, [] { world::time_left = 130; }), floor);
        }
        renderer_scenes(program, floor);

        bench::help_page();
        print_row("menu, help page 4, full lane", time_frames(program, N_FRAMES, nullptr), floor);

        bench::start_full_game();
        for (int i = 0; i < 120; ++i) frame(program);  // the aura reaches its loop
        print_row("game: 60 creatures, aura, lane",
                  time_frames(program, N_FRAMES,
                              [] {
                                  world::time_left = 130;  // no wave, no time-out
                              }),
                  floor);

        print_row("game under the moving curtain",
                  time_frames(program, N_FRAMES,
                              [] {
                                  world::time_left = 130;
                                  shell::curtain_direction = -1;
                                  shell::curtain_position_x = 800;
                                  shell::curtain_speed = 300;
                              }),
                  floor);
        shell::curtain_direction = 0;
        shell::curtain_position_x = WIDTH;

        bench::start_full_game();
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
                                  bench::to_menu();
                                  shell::curtain_direction = -1;
                                  shell::curtain_position_x = 401;
                                  shell::curtain_speed = 100;
                              }),
                  floor);
        bench::to_menu();

        Stats s = stats_of(startups);
        std::printf("| %-42s | %8.1f | %8s | %8.1f | %7s |\n", "start-up to first frame", s.median,
                    "", s.max, "");
        for (const auto& [name, times] : steps) {
            Stats t = stats_of(times);
            std::printf("| %-42s | %8.1f | %8s | %8.1f | %7s |\n", ("  " + name).c_str(), t.median,
                        "", t.max, "");
        }
        print_first_pages(first_pages);
        paced_menu(program);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
