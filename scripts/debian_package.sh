#!/usr/bin/env bash
# The Debian package of one architecture, from the builds scripts/package.sh
# made: the folder marblit~/ (the module for that architecture, the patches
# of patches/, the library metadata, README.md, LICENSE) under
# /usr/lib/pd/extra/, where Debian's Pd looks by default, named as Debian
# names its Pd externals (pd-NAME):
#   scripts/debian_package.sh amd64|arm64|armhf VERSION DEST
# writes DEST/pd-marblit_VERSION-1_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
arch=$1 version=$2 dest=$3
revision=1
case "$arch" in
amd64) build=linux-amd64-32 module=marblit~.l_amd64 strip=strip ;;
arm64) build=linux-arm64-32 module=marblit~.l_arm64 strip=aarch64-linux-gnu-strip ;;
armhf) build=linux-armv7-32 module=marblit~.l_arm strip=arm-linux-gnueabihf-strip ;;
*)
    echo "usage: debian_package.sh amd64|arm64|armhf VERSION DEST" >&2
    exit 2
    ;;
esac
package=pd-marblit
stage=$top/build/debian/$arch
rm -rf "$stage"
folder=$stage/usr/lib/pd/extra/marblit~
doc=$stage/usr/share/doc/$package
mkdir -p "$folder" "$doc" "$stage/DEBIAN"

for file in "$module" "marblit-rta~.${module#marblit~.}"; do
    install -m 0644 "build/cross/$build/objects/$file" "$folder/"
    "$strip" --strip-unneeded --remove-section=.comment --remove-section=.note "$folder/$file"
done
install -m 0644 patches/*.pd patches/*.txt "build/cross/$build/marblit~-meta.pd" README.md LICENSE "$folder/"

# The copyright file in Debian's machine-readable format, the licence text
# from LICENSE.
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: marblit~"
    echo
    echo "Files: *"
    echo "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE | head -n 1)"
    echo "License: BSD-3-clause"
    sed -n '2,$p' LICENSE | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
chmod 0644 "$doc/copyright"
date=$(git log -1 --format=%cD 2>/dev/null || date -R)
printf '%s (%s-%s) unstable; urgency=medium\n\n  * Release %s: the 31-band graphic equalizer for Pd.\n\n -- marblit~ developers <marblit@users.noreply.invalid>  %s\n' \
    "$package" "$version" "$revision" "$version" "$date" | gzip -9n >"$doc/changelog.Debian.gz"
chmod 0644 "$doc/changelog.Debian.gz"

size=$(du -k -s "$stage/usr" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: $package
Version: $version-$revision
Architecture: $arch
Maintainer: marblit~ developers <marblit@users.noreply.invalid>
Installed-Size: $size
Depends: libc6 (>= 2.29), puredata-core | puredata
Enhances: puredata
Section: sound
Priority: optional
Description: 31-band graphic equalizer for Pure Data
 marblit~ is a signal object for Pure Data (Pd): a graphic equalizer of 31
 band-pass filters one third of an octave wide, from 20 Hz to 20 kHz, run in
 parallel in double precision. Each band's level is set in dB by creation
 arguments or messages; in Pd 0.54 and later one object equalizes every
 channel of a multichannel connection. The module also exports a set of
 small numeric utility functions.
 .
 The object, its help patch and a multichannel example are installed under
 /usr/lib/pd/extra/marblit~, where Pd finds them without further setup.
EOF
(cd "$stage" && find usr -type f -exec md5sum {} + | sort -k 2 >DEBIAN/md5sums)
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
mkdir -p "$dest"
deb=$dest/${package}_$version-${revision}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "debian_package.sh: wrote $deb"
