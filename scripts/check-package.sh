#!/usr/bin/env bash
# check-package.sh DIR: makes the .deb in the build folder DIR with CPack and checks it as a
# distribution would: its control data and file list, the desktop entry, the AppStream metainfo
# and lintian. Lintian errors fail; its warnings are printed.
set -euo pipefail
dir=$1
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/tarvik-mouse_*.deb)
echo "Package: $deb"

dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Architecture|Depends):'
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
app_id=$(sed -n 's/^Icon=//p' "$dir"/packaging/*.desktop)
for file in ./usr/bin/tarvik-mouse ./usr/bin/tarvikctl ./usr/lib/udev/rules.d/70-tarvik-mouse.rules \
  "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" "./usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  ./usr/share/man/man1/tarvik-mouse.1.gz ./usr/share/man/man1/tarvikctl.1.gz \
  ./usr/share/bash-completion/completions/tarvikctl ./usr/share/zsh/vendor-completions/_tarvikctl \
  ./usr/share/doc/tarvik-mouse/copyright; do
  grep -qxF "$file" <<<"$contents" || { echo "The package lacks $file" >&2; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -qw udev || { echo "The package does not depend on udev" >&2; exit 1; }
dpkg-deb --info "$deb" postinst | grep -q 'udevadm trigger' || { echo "postinst does not trigger udev" >&2; exit 1; }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "Package checks passed."
