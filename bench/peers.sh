#!/usr/bin/env bash
# Throughput of sieveworks-cli beside the everyday Debian tool for the same
# conversion, both run as whole processes on one generated corpus.
#
#   bench/peers.sh [MiB [runs]]    corpus size (256 by default), best of
#                                  runs (3 by default)
#
# The corpus is mixed text with CRLF lines of 0-200 bytes: words (with "cat",
# "Cat" and "CAT" among them), tabs, runs of blanks, ANSI colour sequences,
# overstruck letters ("_\bx", "x\bx") and a few Windows-1252 letters above
# 127. Every command reads it on standard input and writes to /dev/null; the
# figure kept is the best wall time of the runs, and MB/s is corpus bytes
# (10^6) per second. Two rows read the same corpus with LF line ends: Unix to
# DOS, since a CRLF input leaves nothing to convert, and ANSI codes, since
# ansi2txt drops the CR of every CRLF. The UTF-8 rows read a second corpus of
# the same make whose words above 127 are UTF-8 (accented Latin, Greek,
# Cyrillic and CJK, about a word in four); sieveworks-cli reads it in its
# default encoding, UTF-8, and its peer runs in the C.UTF-8 locale.
#
# Before timing, both sides of each row convert the first lines of the corpus
# and the outputs are compared: a row whose outputs are not byte-identical is
# marked "(differs)" and its first difference is shown under the table. Some
# pairs differ by design (word wrap rules, col's tab output); the mark says
# so rather than hiding it.
#
# Missing peers are installed from Debian (through sudo when not root), and
# build/sieveworks-cli is built when it is missing. SIEVEWORKS_CLI=path times
# another build of the console program instead.
#
# The row functions are called by name; tr works on ASCII letters on purpose.
# shellcheck disable=SC2317,SC2018,SC2019
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

MIB=${1:-256}
RUNS=${2:-3}
SAMPLE_LINES=2000
CLI=${SIEVEWORKS_CLI:-$PWD/build/sieveworks-cli}

die() {
    echo "peers.sh: $*" >&2
    exit 1
}
note() { echo "$*" >&2; }

[[ $MIB =~ ^[1-9][0-9]*$ ]] || die "the corpus size is a whole number of MiB, not '$MIB'"
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "the number of runs is a whole number, not '$RUNS'"

# The peers work on bytes: the corpus is not UTF-8, and a user converting
# such text runs them in the C locale. The UTF-8 row's peer sets its own.
export LC_ALL=C

# ---------------------------------------------------------------------------
# Setup

have() { command -v "$1" >/dev/null 2>&1; }

install_peers() {
    local missing=()
    { have dos2unix && have unix2dos; } || missing+=(dos2unix)
    have uuencode || missing+=(sharutils)
    have ansi2txt || missing+=(colorized-logs)
    have col || missing+=(bsdextrautils)
    [ -x /usr/bin/time ] || missing+=(time)
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    note "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2
}

build_cli() {
    [ -x "$CLI" ] && return 0
    note "Building sieveworks-cli"
    ./dev run --help >/dev/null || true
    if [ ! -x "$CLI" ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build build --target sieveworks-cli --parallel "$(nproc)" >&2
    fi
    [ -x "$CLI" ] || die "no $CLI after the build"
}

# make_corpus BYTES FILE [utf8]: CRLF lines until FILE holds at least BYTES
# bytes. The seed is fixed, so every run times the same text.
make_corpus() {
    perl -e '
        use strict; use warnings;
        my ($target, $flavour) = @ARGV;
        srand(20261222);
        my @words = qw(the a cat Cat CAT concatenate scatter dog and of to in
            is it that was for on are with as his they be at one have this
            from or had by word but what some we can out other were all there
            when up use your how said an each she which do their time if will
            way about many then them write would like so these her long make
            thing see him two has look more day could go come did number sound
            no most people my over know water than call first who may down
            side been now find any new work part take get place made live where
            after back little only round man year came show every good me give
            our under name very through just form sentence great think say help
            low line differ turn cause much mean before move right boy old too
            same tell does set three want air well also play small end put home
            read hand port large spell add even land here must big high such
            follow act why ask men change went light kind off need house picture
            try us again animal point mother world near build self earth father);
        # Windows-1252 letters and signs, all of them defined in that code
        # page; or, for the UTF-8 corpus, words of several scripts in UTF-8,
        # a word in four rather than one in a hundred.
        my @high = ("caf\xe9", "na\xefve", "\xfcber", "M\xfcller", "se\xf1or",
            "\xa35", "20\xb0C", "\x8010", "\x93quoted\x94", "en\x96dash",
            "gar\xe7on");
        my $highShare = 1;
        if ($flavour eq "utf8") {
            @high = ("caf\xc3\xa9", "na\xc3\xafve", "\xc3\xbcber", "se\xc3\xb1or",
                "\xc5\x93uvre", "\xe2\x82\xac10",
                "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
                "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82",
                "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
                "\xd0\x96\xd1\x91\xd0\xbb\xd1\x82\xd1\x8b\xd0\xb9",
                "\xe4\xb8\xad\xe6\x96\x87", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                "\xe3\x81\x8b\xe3\x81\xaa", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4");
            $highShare = 25;
        }
        my ($out, $total) = ("", 0);
        while ($total + length($out) < $target) {
            my $want = int(rand(201));
            my $line = "";
            while (1) {
                my $r = rand(100);
                my $w = $words[rand @words];
                my $token =
                    $r < 2   ? "\e[1;31m$w\e[0m"
                  : $r < 2.5 ? join("", map { "_\b$_" } split //, $w)
                  : $r < 3   ? join("", map { "$_\b$_" } split //, $w)
                  : $r < 3 + $highShare ? $high[rand @high]
                  :            $w;
                my $s = rand(100);
                my $sep = $s < 85 ? " " : $s < 93 ? "\t" : " " x (2 + int(rand(6)));
                $sep = "" if $line eq "";
                # Whole tokens only, so that no escape sequence is cut.
                last if length($line) + length($sep) + length($token) > $want;
                $line .= $sep . $token;
            }
            $line = "\t$line" if $line ne "" && rand(100) < 10;
            $out .= "$line\r\n";
            if (length($out) >= 1 << 20) {
                print $out;
                $total += length($out);
                $out = "";
            }
        }
        print $out;
    ' "$1" "${3:-cp1252}" >"$2"
}

# ---------------------------------------------------------------------------
# Rows: row_KIND sw|peer converts standard input to standard output, with
# sieveworks-cli or with the peer. They are called by name from the loop.

cli() { "$CLI" "$@" - /G; }

row_dos2unix() { if [ "$1" = sw ]; then cli /EDU; else dos2unix -f; fi; }
row_unix2dos() { if [ "$1" = sw ]; then cli /EUD; else unix2dos -f; fi; }
row_upper() { if [ "$1" = sw ]; then cli /CU; else tr a-z A-Z; fi; }
row_expand() { if [ "$1" = sw ]; then cli /TS8; else expand -t 8; fi; }
row_wrap() { if [ "$1" = sw ]; then cli /WW80; else fold -s -w 80; fi; }
row_replace() { if [ "$1" = sw ]; then cli /SC=cat /R=dog; else sed 's/cat/dog/g'; fi; }
row_replace_nocase() { if [ "$1" = sw ]; then cli /S=cat /R=dog; else sed 's/cat/dog/gI'; fi; }
row_numbers() { if [ "$1" = sw ]; then cli /AL1,1; else nl -ba -nrz -w5 -s' '; fi; }
row_prefix() { if [ "$1" = sw ]; then cli "/AS=> "; else sed 's/^/> /'; fi; }
row_ansi() { if [ "$1" = sw ]; then cli /DA; else ansi2txt; fi; }
row_backspaces() { if [ "$1" = sw ]; then cli /DR; else col -b; fi; }
row_uuencode() { if [ "$1" = sw ]; then cli "$UU_SWITCH"; else uuencode corpus.txt; fi; }
row_ebcdic() { if [ "$1" = sw ]; then cli /PA; else dd conv=ebcdic bs=1M status=none; fi; }
row_oem() { if [ "$1" = sw ]; then cli /HA; else iconv -f CP1252 -t CP437//TRANSLIT; fi; }
row_cp1252_utf8() { if [ "$1" = sw ]; then cli /XU; else iconv -f CP1252 -t UTF-8; fi; }
# In UTF-8, OEM to ANSI writes every code page 437 byte as its character.
row_cp437_utf8() { if [ "$1" = sw ]; then cli /HO; else iconv -f CP437 -t UTF-8; fi; }
row_upper_utf8() { if [ "$1" = sw ]; then cli /CU; else LC_ALL=C.UTF-8 sed 's/.*/\U&/'; fi; }
# The peer pipeline replaces case-sensitively where /S= does not; on this
# corpus that spares sed the "Cat" and "CAT" matches.
row_chain() {
    if [ "$1" = sw ]; then
        cli /EDU /TS8 /S=cat /R=dog /CU /WW80
    else
        tr -d '\r' | expand | sed s/cat/dog/g | tr a-z A-Z | fold -s
    fi
}

# kind | input line ends | conversion | peer as shown
ROWS=(
    "dos2unix|crlf|DOS to Unix line ends|dos2unix -f"
    "unix2dos|lf|Unix to DOS line ends|unix2dos -f"
    "upper|crlf|upper case|tr a-z A-Z"
    "expand|crlf|tabs to spaces (8)|expand -t 8"
    "wrap|crlf|word wrap (80)|fold -s -w 80"
    "replace|crlf|replace, case-sensitive|sed 's/cat/dog/g'"
    "replace_nocase|crlf|replace, any case|sed 's/cat/dog/gI'"
    "numbers|crlf|line numbers|nl -ba -nrz -w5 -s' '"
    "prefix|crlf|line prefix|sed 's/^/> /'"
    "ansi|lf|remove ANSI codes|ansi2txt"
    "backspaces|crlf|resolve backspaces|col -b"
    "uuencode|crlf|uuencode|uuencode corpus.txt"
    "ebcdic|crlf|ASCII to EBCDIC|dd conv=ebcdic"
    "oem|crlf|ANSI to OEM (1252 to 437)|iconv -f CP1252 -t CP437//TRANSLIT"
    "cp1252_utf8|crlf|Windows-1252 to UTF-8|iconv -f CP1252 -t UTF-8"
    "cp437_utf8|crlf|OEM to UTF-8 (437 to UTF-8)|iconv -f CP437 -t UTF-8"
    "upper_utf8|utf8|upper case, UTF-8 text|LC_ALL=C.UTF-8 sed 's/.*/\\U&/'"
    "chain|crlf|5 filters: EDU TS8 S/R CU WW80|tr -d '\\r'|expand|sed|tr|fold -s"
)

# The uuencode row runs only when sieveworks-cli --help lists a switch for it:
# the first "/..." on a line that names uuencode.
uuencode_switch() {
    { "$CLI" --help 2>&1 || true; } | grep -i uuencode | grep -o '/[A-Za-z][A-Za-z0-9]*' | head -n 1 || true
}

# ---------------------------------------------------------------------------
# Measuring

# best_ns KIND SIDE INPUT: the best wall time of RUNS runs, in nanoseconds;
# fails with the command's own message when a run fails.
best_ns() {
    local kind=$1 side=$2 input=$3 best='' start end i status
    for ((i = 0; i < RUNS; i++)); do
        start=$(date +%s%N)
        status=0
        "row_$kind" "$side" <"$input" >/dev/null 2>"$WORK/err" || status=$?
        if [ "$status" -ne 0 ]; then
            note "$kind ($side) failed with exit status $status: $(head -c 300 "$WORK/err")"
            return 1
        fi
        end=$(date +%s%N)
        if [ -z "$best" ] || ((end - start < best)); then best=$((end - start)); fi
    done
    echo "$best"
}

# same_output KIND INPUT: compares both sides on INPUT; prints the first
# difference when they are not byte-identical.
same_output() {
    local kind=$1 input=$2
    "row_$kind" sw <"$input" >"$WORK/sw.out" 2>/dev/null || true
    "row_$kind" peer <"$input" >"$WORK/peer.out" 2>/dev/null || true
    cmp -s "$WORK/sw.out" "$WORK/peer.out" && return 0
    local at
    at=$(cmp "$WORK/sw.out" "$WORK/peer.out" 2>&1 | sed 's/.* differ: /first difference at /
        s#^cmp: EOF on .*/sw\.out#sieveworks output#
        s#^cmp: EOF on .*/peer\.out#peer output#
        s/output which is empty/output is empty/; s/output after/output ends after/
        s/char \([0-9]\)/byte \1/' || true)
    echo "$at; $(stat -c %s "$WORK/sw.out") vs $(stat -c %s "$WORK/peer.out") bytes"
    return 1
}

mbs() { awk -v b="$1" -v ns="$2" 'BEGIN { printf "%.1f", b * 1000 / ns }'; }

peak_rss_kib() {
    /usr/bin/time -f %M -o "$WORK/rss" "$CLI" /EDU /TS8 /S=cat /R=dog /CU /WW80 - /G <"$1" >/dev/null
    tail -n 1 "$WORK/rss"
}

# ---------------------------------------------------------------------------

install_peers
build_cli

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sieveworks-peers.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM HUP

note "Generating a $MIB MiB corpus"
make_corpus $((MIB << 20)) "$WORK/corpus.crlf"
tr -d '\r' <"$WORK/corpus.crlf" >"$WORK/corpus.lf"
head -n "$SAMPLE_LINES" "$WORK/corpus.crlf" >"$WORK/sample.crlf"
tr -d '\r' <"$WORK/sample.crlf" >"$WORK/sample.lf"
make_corpus $((1 << 20)) "$WORK/small.crlf"
make_corpus $((MIB << 20)) "$WORK/corpus.utf8" utf8
head -n "$SAMPLE_LINES" "$WORK/corpus.utf8" >"$WORK/sample.utf8"

UU_SWITCH=$(uuencode_switch)

printf 'sieveworks-cli %s beside Debian peers; corpus %s MiB (%s bytes, %s lines), best of %s runs, LC_ALL=C\n' \
    "$(git describe --always --dirty 2>/dev/null || echo '?')" "$MIB" \
    "$(stat -c %s "$WORK/corpus.crlf")" "$(wc -l <"$WORK/corpus.crlf")" "$RUNS"
printf '%s, %s cores\n\n' "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)" "$(nproc)"

table_row() { printf '%-32s %10s  %-40s %10s  %7s  %s\n' "$@"; }
table_row conversion "sieveworks" peer "peer" "ratio" "sample output"
table_row "" "MB/s" "" "MB/s" "sw/peer" ""
failed=0
notes=()
for row in "${ROWS[@]}"; do
    IFS='|' read -r kind ends label peer <<<"$row"
    if [ "$kind" = uuencode ] && [ -z "$UU_SWITCH" ]; then
        notes+=("uuencode: skipped, sieveworks-cli --help lists no switch for it")
        continue
    fi
    note "Timing $label"
    input=$WORK/corpus.$ends
    bytes=$(stat -c %s "$input")
    mark=same
    if ! diff_at=$(same_output "$kind" "$WORK/sample.$ends"); then
        mark="(differs)"
        notes+=("$label: $diff_at")
    fi
    if sw_ns=$(best_ns "$kind" sw "$input") && peer_ns=$(best_ns "$kind" peer "$input"); then
        ratio=$(awk -v s="$sw_ns" -v p="$peer_ns" 'BEGIN { printf "%.2f", p / s }')
        table_row "$label" "$(mbs "$bytes" "$sw_ns")" "$peer" "$(mbs "$bytes" "$peer_ns")" "$ratio" "$mark"
    else
        table_row "$label" "-" "$peer" "-" "-" "(failed)"
        failed=1
    fi
done

note "Measuring peak memory"
printf '\nsieveworks-cli peak memory (max RSS) for the 5-filter chain: %s KiB on the %s MiB corpus, %s KiB on a 1 MiB corpus\n' \
    "$(peak_rss_kib "$WORK/corpus.crlf")" "$MIB" "$(peak_rss_kib "$WORK/small.crlf")"

if [ ${#notes[@]} -gt 0 ]; then
    printf '\nOn the first %s lines:\n' "$SAMPLE_LINES"
    printf '  %s\n' "${notes[@]}"
fi
exit "$failed"
