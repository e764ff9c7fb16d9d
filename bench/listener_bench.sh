#!/bin/sh
# The whole listen on 2, 8 and all of the machine's processors: a CSV line each, under one
# header. Usage: bench/listener_bench.sh [build folder]  (VELLORY_LISTENER_BENCH_MEMOS passes on)
bench="${1:-build}/bin/listener_bench"
all=$(nproc)
header=
for cores in 2 8 "$all"; do
    [ "$cores" -gt "$all" ] && continue
    out=$(VELLORY_LISTENER_BENCH_CORES=$cores "$bench" --benchmark_format=csv 2>/dev/null)
    if [ -z "$header" ]; then
        header=1
        echo "cores,$(echo "$out" | grep '^name,')"
    fi
    echo "$cores,$(echo "$out" | tail -n 1)"
done
