#!/usr/bin/env bash
# Runs a test program under a virtual X display of its own, on Qt's xcb
# platform. Without xvfb-run, xauth or xclip (./dev's screenshot packages)
# it reports a skip to CTest (status 77) rather than a failure.
set -euo pipefail
for tool in xvfb-run xauth xclip; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (./dev screenshots installs it)"
        exit 77
    fi
done
# Under AddressSanitizer: the xcb platform's own leaks are not the program's.
supp="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/xcb_leaks.supp"
export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$@"
