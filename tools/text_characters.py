"""Prints every character the game may draw as text: printable ASCII, and
every other character of the string literals in the game's own folders.
The browser's font is cut down to these (scripts/web_assets.sh).

    python3 tools/text_characters.py SOURCE_ROOT
"""
import pathlib
import re
import sys

GAME_FOLDERS = ("base", "notefall", "world", "ui", "shell")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def characters(root):
    found = {chr(c) for c in range(0x20, 0x7F)}
    for folder in GAME_FOLDERS:
        for path in sorted((root / folder).glob("*.[ch]pp")):
            for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
                found.update(c for c in literal if ord(c) > 0x7E)
    return "".join(sorted(found))


if __name__ == "__main__":
    sys.stdout.write(characters(pathlib.Path(sys.argv[1])) + "\n")
