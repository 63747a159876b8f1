#!/usr/bin/env bash
# Installs the build into a scratch folder, as a package would, and checks
# what lands there: the file list, stripped programs, the licence the
# metainfo names, valid desktop and metainfo files, and a game that starts
# from the installed tree.
#   install_test.sh BUILD_DIR
set -uo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0
problem() { echo "FAIL: $*"; fail=1; }

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr > "$root/install.log" 2>&1 ||
  { cat "$root/install.log"; exit 1; }
cd "$root/dest/usr"

expected="bin/sandtomb
bin/sandtomb-cli
share/applications/net.sandtomb.Sandtomb.desktop
share/doc/sandtomb/LICENSE
share/icons/hicolor/128x128/apps/net.sandtomb.Sandtomb.png
share/icons/hicolor/256x256/apps/net.sandtomb.Sandtomb.png
share/icons/hicolor/48x48/apps/net.sandtomb.Sandtomb.png
share/icons/hicolor/scalable/apps/net.sandtomb.Sandtomb.svg
share/metainfo/net.sandtomb.Sandtomb.metainfo.xml
share/sandtomb/assets/fonts/DejaVuSans-Bold.ttf
share/sandtomb/assets/fonts/DejaVuSans.ttf
share/sandtomb/assets/fonts/LICENSE-DejaVu.txt
share/sandtomb/assets/fonts/LICENSE-RobotoSlab.txt
share/sandtomb/assets/fonts/RobotoSlab-Bold.otf"
got=$(find . -type f ! -path './share/sandtomb/levels/*' | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$(LC_ALL=C sort <<<"$expected")" ] || problem "installed files differ:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$got"))"

# Only the game's levels, ten pyramids of sixteen.
levels=$(find share/sandtomb/levels -type f | sed 's|^share/sandtomb/levels/||')
others=$(grep -Ev '^pyramid-(0[1-9]|10)/(0[1-9]|1[0-6])\.level$' <<<"$levels")
[ -z "$others" ] || problem "not a level of the game: $others"
[ "$(wc -l <<<"$levels")" = 160 ] || problem "$(wc -l <<<"$levels") levels installed, not 160"

for exe in bin/sandtomb bin/sandtomb-cli; do
  readelf -S --wide "$exe" | grep -Eq '\.(symtab|debug_info)' && problem "$exe is not stripped"
done

# The licence file is the one the metainfo names.
licence=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' share/metainfo/net.sandtomb.Sandtomb.metainfo.xml)
[ "$(head -1 share/doc/sandtomb/LICENSE)" = "$licence License" ] ||
  problem "the metainfo says '$licence' but LICENSE begins '$(head -1 share/doc/sandtomb/LICENSE)'"

desktop-file-validate share/applications/net.sandtomb.Sandtomb.desktop || problem "desktop entry"
appstreamcli validate --no-net share/metainfo/net.sandtomb.Sandtomb.metainfo.xml > "$root/appstream.log" 2>&1 ||
  { cat "$root/appstream.log"; problem "metainfo"; }

# The installed game finds its fonts and levels next to itself.
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a bin/sandtomb --level 1-1 --data-dir "$root/data" --mute --size 320x180 \
  --frames 2 --screenshot "$root/shot.png" > "$root/game.log" 2>&1 || { cat "$root/game.log"; problem "the installed game"; }
[ -s "$root/shot.png" ] || problem "the installed game drew nothing"
exit "$fail"
