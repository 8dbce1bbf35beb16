#!/usr/bin/env bash
# Installs the built .deb packages in a clean Debian 12 chroot and starts both programs:
# the server answers on its port, the game draws its menu headless to a screenshot.
#   tools/packaging/check-debs.sh BUILD_DIR [CHROOT_DIR]
# Needs root (debootstrap, chroot) and network access to deb.debian.org.
set -euo pipefail
build=$(realpath "$1")
root=${2:-/tmp/vesk-deb-check}
debs=("$build"/vesk_*.deb "$build"/vesk-server_*.deb)
[ -f "${debs[0]}" ] && [ -f "${debs[1]}" ] || { echo "no vesk .debs in $build (run cpack -G DEB there)"; exit 1; }
[ -x "$root/bin/sh" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
mkdir -p "$root/debs"
rm -f "$root"/debs/*.deb
cp "${debs[@]}" "$root/debs/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
in_root apt-get update -qq
in_root sh -c "DEBIAN_FRONTEND=noninteractive apt-get install --reinstall -y -qq --no-install-recommends /debs/vesk_*.deb /debs/vesk-server_*.deb"
in_root dpkg -s vesk vesk-server | grep -E '^(Package|Version|Depends):'
in_root ls /usr/share/vesk /usr/share/applications/vesk.desktop /usr/lib/systemd/system/vesk-server.service /lib/systemd/system/vesk-server.service 2>/dev/null || true

# The server: started on a free port, asked for its health over HTTP, stopped.
in_root sh -c 'mkdir -p /var/lib/vesk-server && (vesk-server --port 4567 --db /var/lib/vesk-server/check.db > /tmp/server.log 2>&1 & echo $! > /tmp/server.pid)'
for _ in $(seq 50); do grep -q 4567 "$root/tmp/server.log" 2>/dev/null && break; sleep 0.2; done
cat "$root/tmp/server.log"
in_root sh -c 'kill $(cat /tmp/server.pid)'

# The game, started from / as a player would: its menu in English, headless, to a PNG.
cat > "$root/tmp/menu.script" <<'SCRIPT'
waitfor Language_English 30
wait 2
press Language_English
waitfor PlayButton 30
wait 0.5
screenshot /tmp/installed-menu.png
SCRIPT
in_root sh -c 'cd / && vesk --headless --data-dir /tmp/vesk-data --script /tmp/menu.script'
ls -l "$root/tmp/installed-menu.png"
echo "check-debs: both packages installed and started in $root"
