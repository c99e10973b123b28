"""Splits the page's copy of the game's files in two: what its first frame
needs, packed into zumbelo.data by the build (the window's icon, the
menu's background, the font the buttons are drawn with, and the sounds,
which the start-up hands to the browser to decode), and the rest, in the
catalogue's order (the other backgrounds, the help pictures, the
characters, the aura), into pieces of at most PIECE_BYTES that the page
fetches after its first frame.

    python3 scripts/web_pieces.py DATA_DIR FIRST_DIR PIECES_DIR

DATA_DIR holds images/, sounds/ and fonts/; FIRST_DIR is made anew with the
first frame's files; PIECES_DIR gets zumbelo-1.data, zumbelo-2.data... and
pieces.json, which lists each piece's files in order as [path, bytes]: a
piece is those files one after the other.
"""
import json
import pathlib
import shutil
import sys

# The largest piece: a phone fetches each in a few seconds even on a slow
# network, and the page writes each into the game's files as it comes.
PIECE_BYTES = 512 * 1024

FIRST = ["images/icon.png", "images/main_menu.jpg", "fonts/*", "sounds/*"]
# The catalogue's order; whatever else the asset tool wrote comes last.
REST = ["images/background.jpg", "images/background_mask.png", "images/win_screen.jpg",
        "images/lose_screen.jpg", "images/curtain.jpg", "images/instruction*.jpg",
        "images/zindi_*.png", "images/munchbug_*.png",
        *[f"images/{stem}{i}.png" for stem in ("vignette", "vignette_push", "vignette_shrink")
          for i in range(1, 9)],
        "**/*"]


def in_order(data, patterns, taken):
    """The files of `data` matching each pattern in turn, sorted within a
    pattern, each once."""
    for pattern in patterns:
        for path in sorted(data.glob(pattern)):
            name = path.relative_to(data).as_posix()
            if path.is_file() and name not in taken:
                taken.add(name)
                yield name


def main():
    data, first, pieces_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    taken = set()
    shutil.rmtree(first, ignore_errors=True)
    for name in in_order(data, FIRST, taken):
        (first / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(data / name, first / name)

    pieces, piece = [], []
    for name in in_order(data, REST, taken):
        size = (data / name).stat().st_size
        if piece and sum(s for _, s in piece) + size > PIECE_BYTES:
            pieces.append(piece)
            piece = []
        piece.append([name, size])
    if piece:
        pieces.append(piece)

    pieces_dir.mkdir(parents=True, exist_ok=True)
    listed = []
    for number, files in enumerate(pieces, 1):
        name = f"zumbelo-{number}.data"
        with open(pieces_dir / name, "wb") as out:
            for path, _ in files:
                out.write((data / path).read_bytes())
        listed.append({"name": name, "files": files})
    (pieces_dir / "pieces.json").write_text(json.dumps(listed, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
