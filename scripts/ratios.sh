# The rows of bench/startwatch's figures for a program and its bare reference,
# measured in interleaved pairs (one line of columns per run in each file):
# the medians, their ratio, and the lowest and highest ratio of a single pair.
# Sourced by bench.sh and wine-bench.sh.

median() { # FILE COLUMN
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio_row() { # WHAT UNIT COLUMN PROGRAM BARE LABEL_WIDTH NUMBER_WIDTH
    local ma mb
    ma=$(median "$4" "$3") mb=$(median "$5" "$3")
    paste -d' ' "$4" "$5" | awk -v c="$3" -v n="$(head -1 "$4" | wc -w)" \
        -v what="$1" -v unit="$2" -v ma="$ma" -v mb="$mb" -v lw="$6" -v nw="$7" '
        { r = $c / $(c + n); if (NR == 1 || r < lo) lo = r; if (NR == 1 || r > hi) hi = r }
        END { f = "%" nw "." (unit == "kB" ? 0 : 1) "f"
              printf "%-" lw "s " f " %s " f " %s   ratio %.3f  (pairs %.2f to %.2f)\n", what, ma, unit, mb, unit, ma / mb, lo, hi }'
}

startwatch_rows() { # PROGRAM BARE LABEL_WIDTH NUMBER_WIDTH
    ratio_row "start to mapped window" ms 1 "$@"
    ratio_row "private memory at idle" kB 3 "$@"
    ratio_row "close request to end of process" ms 4 "$@"
    ratio_row "peak memory" kB 2 "$@"
}
