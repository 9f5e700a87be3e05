#!/usr/bin/env bash
# The demo: one whole update of a demo installation from version 1.0 to 2.0.
#
#   ./scripts/demo.sh [--headless] [--example-skin]
#
# Installs what is missing, builds, lays out an installation of version 1.0
# (the main program "Ravelto.exe" is our sample program), makes a release
# store with versions 1.0 and 2.0, makes a signing key, serves the store with
# ravelto-publish on a free loopback port with every answer signed, gives the
# installation the public key, starts the main program and then the updater.
# On a desktop (DISPLAY set, no --headless) you press the button yourself and
# watch. Otherwise everything runs on a private Xvfb server: the demo presses
# the button itself, saves a screenshot of each stage, and prints what
# changed. Either way it ends every process it started.
#
# Everything goes below build/demo (RAVELTO_DEMO_DIR), the build into
# build/demo-build (RAVELTO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

headless=0
example_skin=0  # --example-skin: the updater wears skin/example_dark instead
for arg in "$@"; do
  case "$arg" in
    --headless) headless=1 ;;
    --example-skin) example_skin=1 ;;
    *) echo "usage: $0 [--headless] [--example-skin]" >&2; exit 2 ;;
  esac
done
if [ -z "${DISPLAY:-}" ]; then headless=1; fi

demo=${RAVELTO_DEMO_DIR:-build/demo}
build=${RAVELTO_BUILD_DIR:-build/demo-build}
case "$demo" in /*) ;; *) demo=$repo/$demo ;; esac
case "$build" in /*) ;; *) build=$repo/$build ;; esac
# A blank in the folder name, as installations often have.
inst="$demo/Ravelto Demo"
store=$demo/store
# The publisher's private key: never beside the store on a real server.
keys=$demo/keys
logs=$demo/logs
shots=$demo/screenshots

say() { printf '\n== %s\n' "$*"; }
fail() { printf 'demo: %s\n' "$*" >&2; exit 1; }

# Processes this script started, ended on the way out.
pids=()
cleanup() {
  local pid
  for pid in $(main_pids) "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Main programs of the demo installation only: any other Ravelto.exe on the
# machine is none of our business.
main_pids() {
  local pid
  for pid in $(pgrep -x Ravelto.exe 2>/dev/null || true); do
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$inst/Ravelto.exe" ]; then
      echo "$pid"
    fi
  done
}

window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }
# The updater's title is not Latin-1, so it has no WM_NAME for the name
# search; its process finds it instead.
window_of_pid() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
has_window_of_pid() { [ -n "$(window_of_pid "$1")" ]; }

# A picture of the screen once it is painted and still; with "changed", once
# it also differs from the picture before; with "now", at once (the pictures
# taken while the update moves). A picture that never settles is saved all
# the same, with a word on the error output.
shot_number=0
last_shot=
screenshot() {
  [ "$headless" = 1 ] || return 0
  local wait=(--settled)
  case "${2:-}" in
    changed) [ -z "$last_shot" ] || wait=(--changed-from "$last_shot") ;;
    now) wait=() ;;
  esac
  shot_number=$((shot_number + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$shots" "$shot_number" "$1")
  "$build/tools/screenshot/ravelto-screenshot" "${wait[@]}" "$file" || true
  [ -f "$file" ] || return 0
  last_shot=$file
  echo "screenshot: ${file#"$repo"/}"
}

# ---------------------------------------------------------------- build
say "Installing what is missing and building"
./scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELTO_BUILD_TESTS=OFF -DRAVELTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target RaveltoUpdater ravelto_skin_package ravelto-publish \
  ravelto_sample_main ravelto_screenshot ravelto_example_skin_package
sample=$build/tools/sample-main/Ravelto.exe
publish=$build/tools/publish/ravelto-publish

# The folder is emptied on every run: only one that this script made (and
# marked) is, never whatever RAVELTO_DEMO_DIR happens to name.
marker="$demo/.ravelto-demo"
if [ -e "$demo" ] && [ ! -e "$marker" ]; then
  fail "$demo exists and is not a demo folder made by this script; name another with RAVELTO_DEMO_DIR"
fi
rm -rf "$demo"
mkdir -p "$store" "$logs" "$shots" "$keys"
touch "$marker"

# ---------------------------------------------------------------- store
say "Making a release store with versions 1.0 and 2.0"
random_file() { mkdir -p "$(dirname "$1")"; head -c "$2" /dev/urandom >"$1"; }
text_file() { mkdir -p "$(dirname "$1")"; printf '%s\n' "$2" >"$1"; }

v1=$store/1.0
v2=$store/2.0
mkdir -p "$v1" "$v2"
# Kept as they are.
cp "$sample" "$v1/Ravelto.exe"
random_file "$v1/lib/codec.dat" 300000
random_file "$v1/sounds/classic.pak" 400000
# Changed, removed, and new in 2.0.
text_file "$v1/version.txt" "1.0"
text_file "$v1/readme.txt" "Ravelto 1.0: ringtones for every day."
text_file "$v1/data/config.ini" $'[sound]\nvolume=70'
random_file "$v1/sounds/ring.pak" 1200000
random_file "$v1/sounds/old_bell.pak" 200000
random_file "$v1/legacy.dll" 50000

cp -R "$v1/." "$v2/"
rm "$v2/sounds/old_bell.pak" "$v2/legacy.dll"
text_file "$v2/version.txt" "2.0"
text_file "$v2/readme.txt" "Ravelto 2.0: new marimba ringtones and a night theme."
text_file "$v2/data/config.ini" $'[sound]\nvolume=80\nfade_in=yes'
random_file "$v2/sounds/ring.pak" 1300000
random_file "$v2/sounds/marimba.pak" 1000000
text_file "$v2/themes/night/theme.ini" $'[theme]\nname=Night'
random_file "$v2/themes/night/background.pak" 600000

cat >"$store/releases.json" <<'EOF'
{"releases": [{"version": "1.0", "name": "Ravelto 1.0"}, {"version": "2.0", "name": "Ravelto 2.0"}]}
EOF
"$publish" check "$store"

say "Making the publisher's signing key"
public_key=$("$publish" keygen "$keys/publisher.pem")
echo "public key: $public_key"

# ---------------------------------------------------------------- installation
say "Laying out the installation of version 1.0"
cmake --install "$build" --prefix "$inst" --component updater >/dev/null
cp -R "$v1/." "$inst/"
mkdir -p "$inst/Users"
cat >"$inst/Users/Users.xml" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<users Version="1.0">
  <user name="Ravelto 1.0" version="1.0"/>
</users>
EOF
[ -x "$inst/RaveltoUpdater" ] && [ -f "$inst/skinfiles/update_skin.zip" ] || fail "the updater did not install"
[ "$example_skin" = 0 ] || cp "$build/skinfiles/example_dark.zip" "$inst/skinfiles/update_skin.zip"

# ---------------------------------------------------------------- service
say "Starting the update service"
# Port 0: the system picks a free port, and the service names it.
"$publish" serve "$store" --listen 127.0.0.1:0 --quiet \
  --signing-key "$keys/publisher.pem" --expires-in 7 >"$logs/publish.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "listening on" "$logs/publish.log" ||
  fail "ravelto-publish did not start (see ${logs#"$repo"/}/publish.log)"
port=$(sed -nE 's|^listening on http://127\.0\.0\.1:([0-9]+),.*|\1|p' "$logs/publish.log")
[ -n "$port" ] || fail "ravelto-publish named no port (see ${logs#"$repo"/}/publish.log)"
cat "$logs/publish.log"
# The updater acts only on answers that this key signed.
printf '[service]\nhost=127.0.0.1:%s\n[security]\npublic_keys=%s\n' "$port" "$public_key" >"$inst/updater.ini"
sed 's/^/  | /' "$inst/updater.ini"

# ---------------------------------------------------------------- display
if [ "$headless" = 1 ]; then
  say "Starting a private X server"
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$logs/xvfb.display" 2>"$logs/xvfb.log" &
  pids+=($!)
  wait_for 10 grep -q '[0-9]' "$logs/xvfb.display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$logs/xvfb.display")"
  echo "DISPLAY=$DISPLAY"
fi

# ---------------------------------------------------------------- run
say "Starting the main program, then the updater"
(cd "$inst" && exec ./Ravelto.exe) >>"$logs/main.log" 2>&1 &
pids+=($!)
wait_for 20 has_window "Ravelto 1.0" || fail "the main program shows no window"
old_main=$(main_pids)
[ "$headless" = 1 ] && xdotool windowmove "$(window_of "Ravelto 1.0")" 600 60
"$inst/RaveltoUpdater" >"$logs/updater.log" 2>&1 &
updater=$!
pids+=("$updater")
wait_for 20 has_window_of_pid "$updater" || fail "the updater shows no window (see ${logs#"$repo"/}/updater.log)"
updater_window=$(window_of_pid "$updater")
screenshot "started"

if [ "$headless" = 1 ]; then
  # The button's place in the window, as the skin gives it.
  entry=$(unzip -p "$inst/skinfiles/update_skin.zip" skin.xml | grep -o '<button_up [^>]*')
  read -r bx by <<<"$(sed -E 's/.* pos="([0-9]+),([0-9]+)".*/\1 \2/' <<<"$entry")"
  read -r bw bh <<<"$(sed -E 's/.* size="([0-9]+),([0-9]+)".*/\1 \2/' <<<"$entry")"
  say "Pressing the button at ($((bx + bw / 2)), $((by + bh / 2))) of the updater window"
  xdotool mousemove --window "$updater_window" $((bx + bw / 2)) $((by + bh / 2))
  screenshot "button-under-the-mouse" changed
  xdotool click 1
else
  say "Press the button in the updater window and watch the update"
fi

# A picture every 3 seconds while it works (the worker paces itself at a
# second per step), until the updater has ended.
progress=0
for _ in $(seq 1800); do
  kill -0 "$updater" 2>/dev/null || break
  if [ "$headless" = 1 ] && [ $((progress % 30)) -eq 0 ] && [ "$progress" -lt 360 ]; then
    screenshot "updating" now
  fi
  progress=$((progress + 1))
  sleep 0.1
done
kill -0 "$updater" 2>/dev/null && fail "the updater has not ended after 3 minutes (see ${logs#"$repo"/}/updater.log)"
wait "$updater" || true

wait_for 20 has_window "Ravelto 2.0" || true
screenshot "finished" changed

# ---------------------------------------------------------------- summary
say "Summary"
status=0
check() { # what, then the command that must succeed
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "  ok    $what"; else echo "  WRONG $what"; status=1; fi
}
same_file() { cmp -s "$1" "$2"; }
(cd "$v1" && find . -type f | sed 's|^\./||') | sort >"$logs/files-1.0"
(cd "$v2" && find . -type f | sed 's|^\./||') | sort >"$logs/files-2.0"

echo "Files updated:"
while read -r f; do
  same_file "$v1/$f" "$v2/$f" || check "$f" same_file "$inst/$f" "$v2/$f"
done < <(comm -12 "$logs/files-1.0" "$logs/files-2.0")
echo "Files added:"
while read -r f; do check "$f" same_file "$inst/$f" "$v2/$f"; done < <(comm -13 "$logs/files-1.0" "$logs/files-2.0")
echo "Files removed:"
while read -r f; do check "$f" test ! -e "$inst/$f"; done < <(comm -23 "$logs/files-1.0" "$logs/files-2.0")

echo "Version recorded in Users/Users.xml:"
sed 's/^/  | /' "$inst/Users/Users.xml"
printf '<?xml version="1.0" encoding="utf-8"?>\n<users Version="1.0">\n  <user name="Ravelto 2.0" version="2.0"/>\n</users>\n' \
  >"$logs/Users.xml.expected"
check "byte for byte: Ravelto 2.0, version 2.0" same_file "$inst/Users/Users.xml" "$logs/Users.xml.expected"

echo "Main program:"
new_main=$(main_pids)
check "the main program of 1.0 (pid $old_main) was asked to quit" grep -q "quitting on SIGTERM, pid $old_main" "$logs/main.log"
check "started again (pid ${new_main:-none}) and shows version 2.0" has_window "Ravelto 2.0"
check "the updater has ended" test ! -e "/proc/$updater"

if [ "$headless" = 1 ]; then
  echo "Screenshots in ${shots#"$repo"/}, logs in ${logs#"$repo"/}"
elif [ -t 0 ]; then
  read -r -p "Press Enter to end the demo and close its programs. " _
fi
exit "$status"
