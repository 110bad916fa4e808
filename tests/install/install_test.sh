#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree elsewhere and checks that
# it runs there on its own content: the runner on a scenario, the game in a window (SDL's dummy
# driver) until it is told to close. usage: install_test.sh BUILD_DIR THIS_DIR
set -euo pipefail
build=$1
here=$2
work=$(mktemp -d)
game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/stage" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
id=org.wrapple.Wrapple
for f in bin/wrapple bin/wrapple-sim bin/wrapple-tool share/wrapple/config/Languages.json \
  share/wrapple/TextAsset/Level.json share/wrapple/fonts/DejaVuSans.ttf share/wrapple/fonts/LICENSE \
  share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/256x256/apps/$id.png share/metainfo/$id.metainfo.xml; do
  [[ -e $work/stage/$f ]] || fail "not installed: $f"
done
# A PNG of 256 x 256: the header's width and height words.
size=$(od -An -tx1 -j16 -N8 "$work/stage/share/icons/hicolor/256x256/apps/$id.png" | tr -d ' \n')
[[ $size == 0000010000000100 ]] || fail "the PNG icon is not 256 x 256 ($size)"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/stage/share/applications/$id.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$work/stage/share/metainfo/$id.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || fail "metainfo: $(cat "$work/appstream.log")"
fi

# Moved whole: nothing may point back at the prefix or the source tree.
mv "$work/stage" "$work/moved"
root=$work/moved
unset WRAPPLE_CONTENT
# The installed copy says it is the installed one: its logger is switched on.
sed -i 's/"debug": *false/"debug": true/' "$root/share/wrapple/config/Datacontroller.json"

"$root/bin/wrapple" --version | grep -q '^wrapple [0-9]' || fail "wrapple --version"
"$root/bin/wrapple-sim" "$here/one_second.json" --trace "$work/trace.jsonl" 2>"$work/sim.err" ||
  fail "the installed runner: $(cat "$work/sim.err")"
grep -q '"type":"scene","name":"Startup"' "$work/trace.jsonl" || fail "no start-up scene"
grep -q '"type":"log"' "$work/trace.jsonl" || fail "the runner did not read the installed content"

# The game itself, in a window nobody sees, on a save folder of its own.
export XDG_DATA_HOME=$work/data SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$root/bin/wrapple" >"$work/game.out" 2>&1 &
game_pid=$!
log=$XDG_DATA_HOME/Wrapple/wrapple/wrapple.log
for _ in $(seq 300); do
  grep -q 'window open' "$log" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.out")"
  sleep 0.1
done
grep -q 'window open' "$log" || fail "the game did not open its window: $(cat "$work/game.out")"
sleep 1  # a few frames of the start-up scene
kill -TERM "$game_pid"  # as a desktop session closing the window
status=0
wait "$game_pid" || status=$?
game_pid=
[[ $status -eq 0 ]] || fail "the game exited with $status: $(cat "$work/game.out")"
grep -q 'wrapple closed' "$log" || fail "no closing line in the log"
[[ -s $XDG_DATA_HOME/Wrapple/wrapple/store.sqlite3 ]] || fail "the game saved nothing"
[[ -s $XDG_DATA_HOME/Wrapple/wrapple/window.json ]] || fail "the window's place was not kept"
echo "installed tree runs from $root"
