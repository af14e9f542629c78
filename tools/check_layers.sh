#!/usr/bin/env bash
# Checks the layering of the sources over their #include lines:
#   platform < filters < settings < filterlist < run < app < cli, ui
# A folder may include its own headers and those of the folders below it,
# never those above it or beside it (cli and ui stand side by side). Only ui/
# includes Qt. tests/ may include anything; bench/ anything but Qt, since the
# benchmarks build without it (a driver that needs Qt lives in ui/).
# Exits 1 and names every offending line when a rule is broken.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform filters settings filterlist run app cli ui)
rank() {
    case "$1" in
        platform) echo 0 ;;
        filters) echo 1 ;;
        settings) echo 2 ;;
        filterlist) echo 3 ;;
        run) echo 4 ;;
        app) echo 5 ;;
        cli | ui) echo 6 ;;
        *) echo -1 ;;
    esac
}

failures=0
fail() {
    echo "check_layers: $1" >&2
    failures=$((failures + 1))
}

for folder in "${layers[@]}"; do
    [ -d "$folder" ] || continue
    own=$(rank "$folder")
    while IFS= read -r hit; do
        [ -n "$hit" ] || continue
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest#*:}
        if [[ $line =~ \#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*|qt[a-z]*)[/\>] ]]; then
            [ "$folder" = ui ] || fail "$file includes Qt: $line"
            continue
        fi
        if [[ $line =~ \#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
            target=${BASH_REMATCH[1]}
            theirs=$(rank "$target")
            if [ "$theirs" -lt 0 ]; then
                [ "$target" = tests ] && fail "$file includes test code: $line"
                continue
            fi
            if [ "$target" != "$folder" ] && [ "$theirs" -ge "$own" ]; then
                fail "$file ($folder) includes $target, which is not below it: $line"
            fi
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$folder" --include='*.h' --include='*.cpp' || true)
done

while IFS= read -r hit; do
    [ -n "$hit" ] && fail "bench includes Qt: $hit"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]*|qt[a-z]*)[/>]' bench \
    --include='*.h' --include='*.cpp' || true)

if [ "$failures" -gt 0 ]; then
    echo "check_layers: $failures include(s) break the layering" >&2
    exit 1
fi
echo "check_layers: layering holds"
