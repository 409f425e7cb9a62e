#!/usr/bin/env bash
# Installs the built game into a temporary prefix and plays the installed binary headless from an
# unrelated working folder, with no hint of where the sources or the build are.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/mechshift bin/mechshift-save lib/mechshift/mechshift-desktop.so share/mechshift/levels.json share/mechshift/translations.json \
         share/applications/mechshift.desktop share/icons/hicolor/256x256/apps/mechshift.png; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
desktop-file-validate "$prefix/share/applications/mechshift.desktop" || fail "the desktop entry is not valid"
head -c 8 "$prefix/share/icons/hicolor/256x256/apps/mechshift.png" | od -An -c | grep -q 'P   N   G' ||
  fail "the icon is not a PNG"

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
run() { env -u MECHSHIFT_CONTENT_DIR -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/mechshift" "$@"; }

version=$(run --version)
[[ $version =~ ^mechshift\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"

# The installed game reads its own content: level selection lists the installed level table.
run --headless --scene LevelSelection --frames 5 --data-dir "$tmp/data" --report report.json 2>err.txt ||
  fail "headless run failed: $(cat err.txt)"
[ -s err.txt ] && fail "headless run complained: $(cat err.txt)"
grep -q '"activeScene": *"LevelSelection"' report.json || fail "the report does not show level selection"
[ -e "$tmp/data/prefs.sqlite" ] || fail "no preference store in the data directory"

# The installed game opens its window with the front end it installed (on a private display, when the
# machine has one to offer). The session bus and GL driver keep allocations for the life of a window
# process that a sanitizer build's leak checker would report; the headless runs above check our own.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 640x360x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$tmp"' EXIT
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start"
  env -u MECHSHIFT_CONTENT_DIR DISPLAY=":$(head -n1 "$tmp/display")" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$prefix/bin/mechshift" --frames 2 --data-dir "$tmp/data" --screenshot "0:$tmp/window.png" 2>err.txt ||
    fail "window run failed: $(cat err.txt)"
  head -c 8 "$tmp/window.png" 2>/dev/null | od -An -c | grep -q 'P   N   G' ||
    fail "the installed game showed no window: $(cat err.txt)"
fi

# Without its window front end (or a library the front end needs) the game says why in one line and
# plays headless.
rm "$prefix/lib/mechshift/mechshift-desktop.so"
run --frames 2 --data-dir "$tmp/data" --report report.json 2>err.txt || fail "run without the front end failed: $(cat err.txt)"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "expected one line, got: $(cat err.txt)"
grep -q 'mechshift-desktop.so.*headless' err.txt || fail "the message does not name the front end: $(cat err.txt)"
grep -q '"frame": *2' report.json || fail "the headless game did not play its frames"

# A content folder that lost a file stops the game with one line naming it.
rm "$prefix/share/mechshift/levels.json"
if run --headless --frames 1 --data-dir "$tmp/data" 2>err.txt; then fail "ran without its level table"; fi
[ "$(wc -l <err.txt)" -eq 1 ] || fail "expected one line, got: $(cat err.txt)"
grep -q 'levels.json' err.txt || fail "the message does not name levels.json: $(cat err.txt)"
echo "installed game runs from $PWD"
