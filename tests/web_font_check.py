"""The browser's font, cut down to the game's characters by
scripts/web_assets.sh, draws every text as the whole font does: each string
literal of the game's folders and every character alone, at every size from
8 to 72 points, rendered by SDL2_ttf (with HarfBuzz, as in both builds) from
both fonts, compared pixel by pixel. Also: it keeps its name and is smaller.

    python3 tests/web_font_check.py DESKTOP_BUILD_DIR

Runs scripts/web_assets.sh on the desktop build's files into a scratch
folder. Prints one line per check ("ok - ..." or "not ok - ...") and exits
non-zero if any failed.
"""
import ctypes
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
from text_characters import GAME_FOLDERS, LITERAL, characters  # noqa: E402

SIZES = range(8, 73)
WHITE = (255, 255, 255, 255)


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


sdl = ctypes.CDLL("libSDL2-2.0.so.0")
ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
ttf.TTF_OpenFont.restype = ctypes.c_void_p
ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
ttf.TTF_CloseFont.argtypes = [ctypes.c_void_p]
ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(Surface)
ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, Color]
ttf.TTF_FontFaceFamilyName.restype = ctypes.c_char_p
ttf.TTF_FontFaceFamilyName.argtypes = [ctypes.c_void_p]
sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(Surface)]


def game_texts():
    """Every string literal of the game with a letter in it, and every
    character alone."""
    texts = set(characters(ROOT).replace(" ", ""))
    for folder in GAME_FOLDERS:
        for path in sorted((ROOT / folder).glob("*.[ch]pp")):
            for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
                if any(c.isalpha() for c in literal) and "\\" not in literal:
                    texts.add(literal)
    return sorted(texts)


def rendered(font, text):
    """The text's pixels as SDL2_ttf renders it, with the size; None when
    it renders nothing."""
    surface = ttf.TTF_RenderUTF8_Blended(font, text.encode("utf-8"), Color(*WHITE))
    if not surface:
        return None
    s = surface.contents
    rows = ctypes.string_at(s.pixels, s.pitch * s.h)
    pixels = b"".join(rows[y * s.pitch:y * s.pitch + 4 * s.w] for y in range(s.h))
    result = (s.w, s.h, pixels)
    sdl.SDL_FreeSurface(surface)
    return result


def main():
    build = pathlib.Path(sys.argv[1])
    whole = build / "fonts" / "wellwaitfree.ttf"
    failed = 0

    def report(name, problem):
        nonlocal failed
        if problem:
            failed += 1
            print(f"not ok - {name}: {problem}")
        else:
            print(f"ok - {name}")

    if ttf.TTF_Init() != 0:
        print("not ok - TTF_Init")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "web"
        subprocess.run(["bash", str(ROOT / "scripts" / "web_assets.sh"), str(build), str(out)], check=True)
        cut = out / "fonts" / "wellwaitfree.ttf"
        report("the cut font is at most half the whole one's size",
               None if cut.stat().st_size * 2 <= whole.stat().st_size
               else f"{cut.stat().st_size} of {whole.stat().st_size} bytes")

        texts = game_texts()
        differ = []
        name = None
        for size in SIZES:
            fonts = [ttf.TTF_OpenFont(str(path).encode(), size) for path in (whole, cut)]
            if not all(fonts):
                report("both fonts open", f"at {size} pt")
                return 1
            name = ttf.TTF_FontFaceFamilyName(fonts[1])
            for text in texts:
                if rendered(fonts[0], text) != rendered(fonts[1], text):
                    differ.append(f"{text!r} at {size} pt")
            for font in fonts:
                ttf.TTF_CloseFont(font)
        report(f"{len(texts)} texts at {len(SIZES)} sizes draw the same pixels from the cut font",
               f"{len(differ)} differ, first {', '.join(differ[:5])}" if differ else None)
        report("the cut font keeps its own name, Zumbelo Text",
               None if name == b"Zumbelo Text" else f"it is named {name!r}")
    ttf.TTF_Quit()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
