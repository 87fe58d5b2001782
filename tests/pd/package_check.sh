#!/usr/bin/env bash
# Installs the built module the two ways a user would, each into a scratch
# folder, and loads it from there in the real host:
#   package_check.sh install BUILD_DIR WORK_DIR MODULE_NAME   (cmake --install with DESTDIR)
#   package_check.sh dek BUILD_DIR WORK_DIR MODULE_NAME       (the deken package, unpacked)
# MODULE_NAME: the module's file name (marblit~.l_amd64 on Linux x86-64).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=$1 build=$2 work=$3 module=$4
rm -rf "$work"
mkdir -p "$work"
case "$mode" in
install)
    DESTDIR="$work" cmake --install "$build" >/dev/null
    extra=$(cmake -L -N "$build" | sed -n 's/^MARBLIT_PD_EXTRA_DIR:PATH=//p')
    folder="$work$extra/marblit~"
    ;;
dek)
    cmake --build "$build" --target dek >/dev/null
    dek=$(ls "$build"/marblit~*.dek)
    (cd "$(dirname "$dek")" && sha256sum -c "$(basename "$dek").sha256")
    (cd "$work" && cmake -E tar xf "$dek")
    [ "$(ls "$work")" = "marblit~" ] || { echo "FAIL: the package holds more than marblit~/" >&2; exit 1; }
    folder="$work/marblit~"
    ;;
*)
    echo "usage: package_check.sh install|dek BUILD_DIR WORK_DIR MODULE_NAME" >&2
    exit 2
    ;;
esac
patches=$(cd "$here/../../patches" && ls ./*.pd ./*.txt | sed 's#^\./##')
for f in "$module" "marblit-rta~.${module#marblit~.}" $patches marblit~-meta.pd README.md LICENSE; do
    [ -f "$folder/$f" ] || { echo "FAIL: $f missing from $folder" >&2; exit 1; }
done
# Pd finds the object in the folder and the help patch beside it.
"$here/load_check.sh" "$folder" "$here/create.pd" "$folder/marblit~-help.pd"
