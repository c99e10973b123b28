#!/usr/bin/env bash
# Makes a folder holding the browser build's game files into the page a host
# serves: adds the page's own files from web/ (index.html, its script and
# style, the touch controls, the web app manifest, the service worker),
# names the build for its content, writes that name and the sizes and
# SHA-256 of its files where the page and the service worker check them,
# and zips it all for sites that take a zip.
#
#   bash scripts/web_pack.sh DIR
#
# DIR holds zumbelo.js, zumbelo.wasm, zumbelo.data (from emcc), icon.png,
# icon-192.png and icon-512.png (from the asset tool), and the pieces that
# follow the first frame with their list, pieces.json
# (scripts/web_pieces.py); scripts/web.sh calls this, and so does the
# browser test to make a second build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: web_pack.sh DIR}
game=(zumbelo.js zumbelo.wasm zumbelo.data icon.png icon-192.png icon-512.png)
[[ -f $dir/pieces.json ]] || { echo "web_pack: $dir/pieces.json is missing" >&2; exit 1; }
mapfile -t pieces < <(/usr/bin/python3 -c 'import json, sys
for piece in json.load(open(sys.argv[1])): print(piece["name"])' "$dir/pieces.json")
game+=("${pieces[@]}")
for file in "${game[@]}"; do
  [[ -f $dir/$file ]] || { echo "web_pack: $dir/$file is missing" >&2; exit 1; }
done
cp "$root/web/shell.html" "$dir/index.html"
cp "$root"/web/{page.js,touch.js,page.css,sw.js,manifest.webmanifest} "$dir/"
cd "$dir"
# What the service worker keeps; sw.js itself is the browser's to fetch.
kept=(index.html page.js touch.js page.css manifest.webmanifest "${game[@]}")

# The build's name: from every file's content, the page's and the service
# worker's before their blanks are filled.
id=$(sha256sum "${kept[@]}" sw.js | sha256sum | cut -c1-16)
# The sizes the page checks every file it fetches against: the code, the
# data and each piece; and the pieces' lists of files.
sizes=$(for file in zumbelo.wasm zumbelo.data "${pieces[@]}"; do
          printf '"%s": %s, ' "$file" "$(stat -c %s "$file")"
        done)
build_json="{\"id\": \"$id\", \"sizes\": {${sizes%, }}, \"pieces\": $(tr -d '\n' <pieces.json)}"
sed -i "s|@BUILD_JSON@|$build_json|; s|@BUILD@|$id|g" index.html

files_json=$(for file in "${kept[@]}"; do
               printf '  "%s": "%s",\n' "$file" "$(sha256sum "$file" | cut -d' ' -f1)"
             done)
files_json="{
${files_json%,}
}"
python3 - "$id" "$files_json" <<'PY'
import sys
build, files = sys.argv[1:]
text = open('sw.js').read().replace('@BUILD@', build).replace('@FILES_JSON@', files)
open('sw.js', 'w').write(text)
PY

rm -f zumbelo-web.zip
zip -q -X zumbelo-web.zip sw.js "${kept[@]}"
echo "$id"
