#!/usr/bin/env bash
# Runs a test patch in the real host, offline, in a scratch folder:
#   run_patch.sh OBJECTS_DIR WORK_DIR PATCH [pd options...]
# The patch is copied into WORK_DIR so that what it writes lands there, and
# with it the files MARBLIT_PATCH_FILES names (separated by spaces), which it
# may read; the console goes to WORK_DIR/console.log (and is shown).
set -euo pipefail
objects=$1 work=$2 patch=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
cp "$patch" "$work/"
for file in ${MARBLIT_PATCH_FILES:-}; do
    cp "$file" "$work/"
done
cd "$work"
status=0
timeout "${MARBLIT_PD_TIMEOUT:-120}" pd -nogui -noaudio -batch -noprefs -path "$objects" "$@" \
    -open "$(basename "$patch")" >console.log 2>&1 || status=$?
cat console.log
if [ "$status" -ne 0 ]; then
    echo "pd ended with status $status" >&2
    exit 1
fi
