// Checks the SDL2 family cross-built for Windows (scripts/windows_libs.sh) the
// way the game uses it, run under Wine by tests/windows_libs_check.sh:
//   smoke.exe picture.png picture.jpg tone.ogg font.ttf
// The fixtures' contents are the script's: a 4 x 2 PNG whose first pixel is
// (255, 0, 0, 128), a 16 x 16 JPEG of (200, 100, 50), one second of a
// 440 Hz mono tone at 44.1 kHz peaking at half scale. Prints OK, or what
// failed and exits 1.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
template <typename T>
using Owned = std::unique_ptr<T, SdlDeleter>;

// For a library call that failed: SDL's error says why.
void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + SDL_GetError());
}

// For a result that is wrong though every call succeeded.
void expect(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// The picture in RGBA byte order, whatever the decoder handed back.
Owned<SDL_Surface> load_rgba(const char* path) {
    Owned<SDL_Surface> loaded(IMG_Load(path));
    require(loaded != nullptr, std::string("cannot load ") + path);
    Owned<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    require(rgba != nullptr, std::string("cannot convert ") + path);
    return rgba;
}

const Uint8* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

bool within(int got, int want, int tolerance) {
    return std::abs(got - want) <= tolerance;
}

void check_pictures(const char* png_path, const char* jpg_path) {
    auto png = load_rgba(png_path);
    const Uint8* p = pixel(png.get(), 0, 0);
    expect(png->w == 4 && png->h == 2 && p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 128,
           "the PNG decoded wrong (size or first pixel)");
    // JPEG is lossy; a flat colour comes back within a step or two.
    auto jpg = load_rgba(jpg_path);
    const Uint8* j = pixel(jpg.get(), 8, 8);
    expect(jpg->w == 16 && jpg->h == 16 && within(j[0], 200, 4) && within(j[1], 100, 4) &&
               within(j[2], 50, 4) && j[3] == 255,
           "the JPEG decoded wrong (size or middle pixel)");
}

void check_sound(const char* ogg_path) {
    require(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0, "cannot open the audio");
    Owned<Mix_Chunk> tone(Mix_LoadWAV(ogg_path));
    require(tone != nullptr, std::string("cannot load ") + ogg_path);
    // One second in the device's format: stereo, 16 bits.
    expect(tone->alen == 44100 * 2 * 2,
           "the Ogg decoded to " + std::to_string(tone->alen) + " bytes, not one second of stereo");
    const auto* samples = reinterpret_cast<const Sint16*>(tone->abuf);
    int peak = 0;
    for (Uint32 i = 0; i < tone->alen / 2; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    expect(within(peak, 16384, 1200), "the Ogg's peak is " + std::to_string(peak) + ", not half");
    require(Mix_PlayChannel(-1, tone.get(), 0) >= 0, "cannot play the Ogg");
    SDL_Delay(50);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
}

void check_text(SDL_Renderer* renderer, const char* font_path) {
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    expect(major > 0, "SDL_ttf was built without HarfBuzz");
    Owned<TTF_Font> font(TTF_OpenFont(font_path, 32));
    require(font != nullptr, std::string("cannot open ") + font_path);
    expect(TTF_GlyphIsProvided32(font.get(), U'ж') != 0, "the font has no Cyrillic");
    require(TTF_SetFontScriptName(font.get(), "Cyrl") == 0, "HarfBuzz refused the script");
    Owned<SDL_Surface> text(
        TTF_RenderUTF8_Blended(font.get(), "Звонград спасён!", SDL_Color{255, 255, 255, 255}));
    require(text != nullptr, "cannot render Cyrillic text");
    expect(text->w > 4 * text->h, "the text is too narrow to hold its letters");
    // Blended text is ARGB8888: its letters are where it is opaque.
    int inked = 0;
    for (int y = 0; y < text->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text->pixels) +
                                                          y * text->pitch);
        for (int x = 0; x < text->w; ++x) inked += (row[x] >> 24) > 128;
    }
    expect(inked > text->w, "the text has hardly any ink");
    Owned<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, text.get()));
    require(texture != nullptr, "cannot make a texture of the text");
    require(SDL_RenderCopy(renderer, texture.get(), nullptr, nullptr) == 0, "cannot draw the text");
    SDL_RenderPresent(renderer);
}

void report_versions() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* img = IMG_Linked_Version();
    const SDL_version* mix = Mix_Linked_Version();
    const SDL_version* ttf = TTF_Linked_Version();
    int ft[3], hb[3];
    TTF_GetFreeTypeVersion(&ft[0], &ft[1], &ft[2]);
    TTF_GetHarfBuzzVersion(&hb[0], &hb[1], &hb[2]);
    std::printf(
        "SDL %d.%d.%d, SDL_image %d.%d.%d, SDL_mixer %d.%d.%d, SDL_ttf %d.%d.%d "
        "(FreeType %d.%d.%d, HarfBuzz %d.%d.%d), video %s, audio %s\n",
        sdl.major, sdl.minor, sdl.patch, img->major, img->minor, img->patch, mix->major, mix->minor,
        mix->patch, ttf->major, ttf->minor, ttf->patch, ft[0], ft[1], ft[2], hb[0], hb[1], hb[2],
        SDL_GetCurrentVideoDriver(), SDL_GetCurrentAudioDriver());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: smoke picture.png picture.jpg tone.ogg font.ttf\n");
        return 2;
    }
    // Headless: no window on any screen, no sound card.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
        require(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) == 0, "cannot start SDL");
        {
            Owned<SDL_Window> window(SDL_CreateWindow("smoke", 0, 0, 320, 200, 0));
            require(window != nullptr, "cannot make a window");
            Owned<SDL_Renderer> renderer(
                SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
            require(renderer != nullptr, "cannot make a renderer");
            check_pictures(argv[1], argv[2]);
            check_sound(argv[3]);
            require(TTF_Init() == 0, "cannot start SDL_ttf");
            check_text(renderer.get(), argv[4]);  // its font closed before TTF_Quit ends FreeType
            report_versions();
            TTF_Quit();
        }
        SDL_Quit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "smoke: %s\n", e.what());
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
