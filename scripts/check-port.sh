#!/usr/bin/env bash
# Packs the ARM game for the handhelds' port managers and checks the package: the common
# port layout (a launcher script beside a folder of the port's own name, holding the game,
# its data, port.json, a README, a screenshot and the licences), then the launcher itself,
# started under qemu as a port manager starts it, with a stand-in for its control files.
#
# usage: scripts/check-port.sh [arm64|armhf]   (after scripts/check-arm.sh built build-ARCH)
# Makes build-ARCH/zestrel-ARCH.zip, to be unpacked into the firmware's ports folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

ARCH="${1:-arm64}"
case "$ARCH" in
    arm64) DEVICE_ARCH=aarch64 ;;
    armhf) DEVICE_ARCH=armhf ;;
    *) echo "usage: $0 [arm64|armhf]" >&2; exit 2 ;;
esac
BUILD="$ROOT/build-$ARCH"
RUN="$BUILD/run"
SYSROOT="$ROOT/sysroots/$ARCH"
ZIP="$BUILD/zestrel-$ARCH.zip"
fail() { echo "check-port: $*" >&2; exit 1; }
[ -x "$RUN/zestrel" ] || fail "no $ARCH game in $RUN: run scripts/check-arm.sh $ARCH first"

# --- The package.
STAGE="$BUILD/port"
rm -rf "$STAGE" "$ZIP"
mkdir -p "$STAGE/zestrel/licenses"
cp "$ROOT/packaging/port/Zestrel.sh" "$STAGE/"
cp "$RUN/zestrel" "$STAGE/zestrel/zestrel.$DEVICE_ARCH"
cp -r "$RUN/data" "$STAGE/zestrel/data"
cp "$ROOT/packaging/port/README.md" "$STAGE/zestrel/README.md"
cp "$ROOT/docs/game-screen.png" "$STAGE/zestrel/screenshot.png"
cp "$ROOT/packaging/copyright" "$STAGE/zestrel/licenses/LICENSE.zestrel.txt"
python3 - "$STAGE/zestrel/port.json" "$DEVICE_ARCH" <<'EOF'
import json, sys
path, arch = sys.argv[1], sys.argv[2]
port = {
    "version": 4,
    "name": "zestrel.zip",
    "items": ["Zestrel.sh", "zestrel"],
    "items_opt": [],
    "attr": {
        "title": "Zestrel",
        "porter": ["The Zestrel developers"],
        "desc": "A fruit puzzle: make the left board like the right one by picking fruits. "
                "Every picture, sound, tune and level is made by the game's own code.",
        "desc_md": None,
        "inst": "Ready to run.",
        "inst_md": None,
        "genres": ["puzzle"],
        "image": {"screenshot": "screenshot.png"},
        "rtr": True,
        "exp": False,
        "runtime": [],
        "store": [],
        "availability": "free",
        "reqs": [],
        "arch": [arch],
    },
}
with open(path, "w") as f:
    json.dump(port, f, indent=4)
    f.write("\n")
EOF
chmod 755 "$STAGE/Zestrel.sh" "$STAGE/zestrel/zestrel.$DEVICE_ARCH"
(cd "$STAGE" && zip -qr "$ZIP" Zestrel.sh zestrel)

# --- Its layout: exactly these files, the launcher and the game executable.
expected="Zestrel.sh
zestrel/
zestrel/README.md
zestrel/data/
$(cd "$RUN" && find data -type f | sort | sed 's|^|zestrel/|')
zestrel/licenses/
zestrel/licenses/LICENSE.zestrel.txt
zestrel/port.json
zestrel/screenshot.png
zestrel/zestrel.$DEVICE_ARCH"
listed=$(unzip -Z1 "$ZIP" | sort)
[ "$listed" = "$(sort <<<"$expected")" ] || fail "the package holds
$listed
instead of
$expected"
unzip -Z "$ZIP" Zestrel.sh "zestrel/zestrel.$DEVICE_ARCH" | grep -c '^-rwx' | grep -qx 2 \
    || fail "the launcher or the game is not executable in the package"
file "$STAGE/zestrel/zestrel.$DEVICE_ARCH" | grep -q "ELF.*ARM" || fail "the game in the package is not an ARM program"
file "$STAGE/zestrel/screenshot.png" | grep -q "PNG image data, 640 x 480" || fail "the screenshot is not the game's 640x480 picture"
python3 - "$STAGE/zestrel/port.json" "$DEVICE_ARCH" <<'EOF' || fail "port.json does not describe the package"
import json, os, sys
port = json.load(open(sys.argv[1]))
folder = os.path.dirname(sys.argv[1])
assert port["name"] == "zestrel.zip" and port["items"] == ["Zestrel.sh", "zestrel"], port
attr = port["attr"]
assert attr["title"] and attr["desc"] and attr["rtr"] is True and attr["arch"] == [sys.argv[2]], attr
assert os.path.isfile(os.path.join(folder, attr["image"]["screenshot"])), attr["image"]
EOF

# --- The launcher, as a port manager starts it: its control files (a stand-in with the
# functions and settings a launcher relies on) under XDG_DATA_HOME, the ports folder
# under /$directory/ports. The game runs under qemu with SDL's dummy drivers.
WORK="$(mktemp -d)"
LAUNCHER_PID=""
trap '[ -n "$LAUNCHER_PID" ] && kill "$LAUNCHER_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/roms/ports" "$WORK/share/PortMaster"
unzip -q "$ZIP" -d "$WORK/roms/ports"
MAPPING="03000000deadbeef0000000000000000,Handheld pad,a:b0,b:b1,start:b7,back:b6,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
cat >"$WORK/share/PortMaster/control.txt" <<EOF
directory="${WORK#/}/roms"
CFW_NAME=check
DEVICE_ARCH=$DEVICE_ARCH
get_controls() { sdl_controllerconfig="$MAPPING"; }
pm_platform_helper() { :; }
pm_finish() { :; }
EOF
GAMEDIR="$WORK/roms/ports/zestrel"
XDG_DATA_HOME="$WORK/share" HOME="$WORK" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    QEMU_LD_PREFIX="$SYSROOT" bash "$WORK/roms/ports/Zestrel.sh" >"$WORK/launcher.out" 2>&1 &
LAUNCHER_PID=$!
game=""
for _ in $(seq 100); do
    game=$(pgrep -P "$LAUNCHER_PID" -f "zestrel\.$DEVICE_ARCH" || true)
    [ -n "$game" ] && break
    sleep 0.2
done
[ -n "$game" ] || fail "the launcher started no game: $(cat "$WORK/launcher.out")"
sleep 4   # start-up under qemu
kill -0 "$game" 2>/dev/null || fail "the game ended at once: $(cat "$WORK/launcher.out")"
[ "$(readlink "/proc/$game/cwd")" = "$GAMEDIR" ] || fail "the game does not run in its port folder, where its saves belong"
args=$(tr '\0' ' ' <"/proc/$game/cmdline")
[[ " $args " == *" -fd -lp "* ]] || fail "the game was not started full screen with the low-power pacer: $args"
environment=$(tr '\0' '\n' <"/proc/$game/environ")
grep -qx "SDL12COMPAT_USE_GAME_CONTROLLERS=1" <<<"$environment" || fail "the game does not get the controller layout"
grep -qxF "SDL_GAMECONTROLLERCONFIG=$MAPPING" <<<"$environment" || fail "the game does not get the firmware's pad mapping"
kill -TERM "$game"   # SDL turns it into a close request: the usual shut-down
status=0
wait "$LAUNCHER_PID" || status=$?
LAUNCHER_PID=""
[ "$status" -eq 0 ] || fail "the launcher ended with status $status: $(cat "$WORK/launcher.out")"
[ -f "$GAMEDIR/log.txt" ] || fail "the launcher kept no log.txt in the port folder"
echo "check-port: ${ZIP##*/}: $(unzip -Z1 "$ZIP" | wc -l) entries; the launcher starts '$args' in its folder"
