#!/usr/bin/env python3
"""Prints the ratios the targets are stated in, from one run of zarn_bench in JSON:

    build/release/bench/zarn_bench --benchmark_repetitions=5 --benchmark_format=json > run.json
    bench/ratios.py run.json

(the same for a run of zarn_bench_bytes or zarn_bench_memory, whose targets are counters)

Each ratio divides two medians of the same run. On a machine loaded by other work, wall times are
mostly waiting for a core: the "cpu" column gives the same ratio of CPU-time medians for the cases
that run on the benchmark's own thread, and the launch is also compared by the launched process's
own CPU (counter cpu_ms_per_launch).
"""
import json
import sys

PAIRS = [
    ("RoundTripZMRequestAsync", "RoundTripBareCurl", 1.5),
    ("RoundTripZMRequestSync", "RoundTripBareCurl", 1.2),
    ("RoundTripURLLoaderSend", "RoundTripBareCurl", 1.1),
    ("RoundTripURLLoaderAsync", "RoundTripBareCurl", None),
    ("EightKeptInFlightZMRequestAsync", "EightKeptInFlightBareCurlThreads", 1.3),
    ("EightKeptInFlightURLLoaderAsync", "EightKeptInFlightBareCurlThreads", None),
    ("ListDecodeIntoVideos", "ListParseOnly", 1.3),
    ("TableScrollStepAtRow9999", "TableScrollStepAtRow0", 2.0),
    ("PlaylistFileWrite200x50", "PlaylistFileBytesWrite200x50", None),
    ("PlaylistStoreSaveInto200x50", "PlaylistFileBytesWrite200x50", None),
    ("JSONReadList40", "JSONSimdjsonList40", 3.0),
    ("JSONRead1MB", "JSONSimdjson1MB", 3.0),
    ("JSONWideObjectTree80000", "JSONWideObjectTree40000", 2.2),
    ("JSONWideObjectTree160000", "JSONWideObjectTree80000", 2.2),
    ("JSONWideObjectTree320000", "JSONWideObjectTree160000", 2.2),
    ("PlaylistFileRead200x50", "PlaylistFilePugixmlParse200x50", 3.0),
    ("SearchMergePageAt1000", "SearchMergeFirstPage", 1.5),
    ("SearchTableFullReloadAt1000", "SearchTableFullReloadAt25", None),
    ("BannerLayoutShrinkingToFit", "BannerMeasureTextsOnce", None),
    ("ScheduleTrimDay", "ScheduleReadStartTimes", None),
    ("MatcherFullRun20000", "MatcherFullRun10000", 2.2),
    ("MatcherFullRun40000", "MatcherFullRun20000", 2.2),
    ("TVLiveCueAfter10000", "TVLiveCueAfter10", 1.2),
    ("ListAppendPageAt4000", "ListAppendPageAt40", 1.5),
    ("LaunchToFirstScreen", "LaunchBareProcess", 8.0),
]

# Cases that do all their work on the benchmark's thread: their CPU-time ratio is meaningful too.
ONE_THREAD = {
    "ListDecodeIntoVideos", "TableScrollStepAtRow9999", "JSONReadList40", "JSONRead1MB",
    "PlaylistFileRead200x50", "SearchMergePageAt1000", "SearchTableFullReloadAt1000",
    "BannerLayoutShrinkingToFit", "ScheduleTrimDay", "ListAppendPageAt4000", "JSONWideObjectTree80000",
    "JSONWideObjectTree160000", "JSONWideObjectTree320000",
}

# Ratios of a counter's medians: (measured, reference, counter, target).
COUNTER_PAIRS = [
    ("LaunchToFirstScreen", "LaunchBareProcess", "cpu_ms_per_launch", 8.0),
    ("MatcherFullRun20000", "MatcherFullRun10000", "process_cpu_ms_per_run", 2.2),
    ("MatcherFullRun40000", "MatcherFullRun20000", "process_cpu_ms_per_run", 2.2),
]

# Targets stated as counters: the value must stay at or below the limit.
COUNTER_LIMITS = [
    ("EntityBytesPerVideo", "entity_bytes_per_video", 2048),
    ("EntityBytesPerVideo", "bytes_with_reply_per_video", 3072),
    ("AppWalkScreens", "rss_growth_kb", 1024),
    ("JSONResidentAfter20MB", "rss_after_held_kb", 1024),
    ("JSONResidentAfter20MB", "rss_after_at_once_kb", 1024),
    ("AppArtistScreenLargeReply/20", "rss_over_small_kb", 1024),
    ("AppArtistScreenLargeReply/4", "rss_over_small_kb", 1024),
    ("AppVideosScreenWideReply/12", "rss_over_small_kb", 1024),
    ("AppVideosScreenWideReply/4", "rss_over_small_kb", 1024),
]

# Targets stated as a time: the median in milliseconds must stay below the limit.
LIMITS_MS = [
    ("PlaylistFileWrite200x50", 50.0),
    ("DateRead", 0.005),
]

# Ratios from the paired timer (bench/Paired.h): the median of per-iteration ratios, which load
# moves least. (benchmark, counter, target)
PAIRED = [
    ("PairedJSONList40", "ratio_readJSON", 3.0),
    ("PairedJSON1MB", "ratio_readJSON", 3.0),
    ("PairedListDecode", "ratio_decode", 1.3),
    ("PairedRoundTrip", "ratio_zmrequest_async", 1.5),
    ("PairedEightInFlight", "ratio_zmrequest_async", 1.3),
    ("PairedJSONWideObjectTree", "ratio_m80000", 2.2),
    ("PairedJSONWideObjectTree", "ratio_m160000", 2.2**2),
    ("PairedJSONWideObjectTree", "ratio_m320000", 2.2**3),
    ("PairedLaunch", "ratio_help", None),
    ("PairedLaunch", "ratio_launch", 10.0),
]

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def case_name(benchmark):
    """The benchmark's name with its arguments (AppVideosScreenWideReply/12), without the run's
    settings (iterations:1, real_time, repeats:9)."""
    parts = benchmark.get("run_name", benchmark["name"]).split("/")
    return "/".join([parts[0]] + [part for part in parts[1:] if part.lstrip("-").isdigit()])


def medians(run):
    found, cpu, counters = {}, {}, {}
    for b in run["benchmarks"]:
        name = case_name(b)
        if b.get("aggregate_name") == "median" or ("aggregate_name" not in b and name not in found):
            found[name] = b["real_time"] * TO_MS[b.get("time_unit", "ns")]
            cpu[name] = b["cpu_time"] * TO_MS[b.get("time_unit", "ns")]
            counters[name] = {
                k: v
                for k, v in b.items()
                if k.endswith(("_per_video", "_kb", "_per_walk", "_per_launch", "_per_run", "_us"))
                or k.startswith("ratio_")
            }
    return found, cpu, counters


def main():
    with open(sys.argv[1]) as f:
        run = json.load(f)
    times, cpu, counters = medians(run)
    print(f"{'measured':32} {'reference':30} {'ratio':>6} {'target':>7}")
    for measured, reference, target in PAIRS:
        if measured in times and reference in times:
            ratio = times[measured] / times[reference]
            mark = "" if target is None else (" met" if ratio <= target else " MISSED")
            limit = "" if target is None else f"<={target}"
            cpu_ratio = f"  cpu {cpu[measured] / cpu[reference]:.2f}" if measured in ONE_THREAD else ""
            print(f"{measured:32} {reference:30} {ratio:6.2f} {limit:>7}{mark}{cpu_ratio}")
    for measured, reference, key, target in COUNTER_PAIRS:
        values, references = counters.get(measured, {}), counters.get(reference, {})
        if values.get(key) and references.get(key):
            ratio = values[key] / references[key]
            mark = " met" if ratio <= target else " MISSED"
            print(f"{measured + ' (' + key + ')':63} {ratio:6.2f} {'<=' + str(target):>7}{mark}")
    for name, key, target in PAIRED:
        value = counters.get(name, {}).get(key)
        if value is not None:
            mark = "" if target is None else (" met" if value <= target else " MISSED")
            limit = "" if target is None else f"<={target}"
            print(f"{name + ' (' + key + ', paired)':63} {value:6.2f} {limit:>7}{mark}")
    for name, limit in LIMITS_MS:
        if name in times:
            mark = "met" if times[name] < limit else "MISSED"
            print(f"{name:32} {times[name]:10.4f} ms  <{limit} ms {mark}")
    for name, values in counters.items():
        for key, value in values.items():
            print(f"{name}: {key} = {value:.2f}")
    for name, key, limit in COUNTER_LIMITS:
        if key in counters.get(name, {}):
            mark = "met" if counters[name][key] <= limit else "MISSED"
            print(f"{name}: {key} <= {limit} {mark}")


if __name__ == "__main__":
    main()
