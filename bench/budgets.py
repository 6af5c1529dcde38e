"""Prints the analysis benchmarks against their budgets in milliseconds, and the peak memory of
those that count it against theirs in megabytes. Each figure is the fastest of its repetitions: on
a shared machine the slower ones measure the neighbours. Every JSON file given is read."""
import sys

from fastest import fastest as fastest_of

BUDGETS = {
    "OpenLargeFileInWindow": ("opening 100,000 trials in the window: group summary and plot", 1000),
    "ReportOfManyFiles": ("yabane-report over 100 files of 200 trials, without figures", 2000),
    "ReportOfAMillionParticipants": ("yabane-report over 10^6 participants of one trial, without figures", 10000),
    "TrialTableOfALongSession": ("the window's table of a session's 1,000 trials, refilled", 100),
    "FitWithBootstrap": ("a psychometric fit with 1,000 bootstrap resamples, 7 levels x 20", 200),
    "QuestNextLevel": ("QUEST's next level after an answer", 1),
    "ReportOfAMillionTrials": ("yabane-report over 10^6 trials of 20 participants, without figures", 20000),
}
# Peak memory of the process, in megabytes (10^6 bytes), where the benchmark ran alone.
MEMORY = {
    "ReportOfAMillionTrials": ("yabane-report over 10^6 trials of 20 participants: peak memory", 1000),
}

# By the benchmark's own name, without its arguments and iterations ("/1000000/iterations:1").
runs = {}
for path in sys.argv[1:]:
    runs.update({name.split("/")[0]: b for name, b in fastest_of(path).items()})
fastest = {name: b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
           for name, b in runs.items()}
above = 0
for name, (what, budget) in BUDGETS.items():
    if name not in fastest:
        continue  # not run (--benchmark_filter)
    ms = fastest[name]
    above += ms > budget
    mark = "ok" if ms <= budget else "ABOVE BUDGET"
    print(f"{what:70s} {ms:9.3f} ms   budget <= {budget} ms   {mark}")
for name, (what, budget) in MEMORY.items():
    if name not in runs or "peak-MB" not in runs[name]:
        continue
    mb = runs[name]["peak-MB"]
    above += mb > budget
    mark = "ok" if mb <= budget else "ABOVE BUDGET"
    print(f"{what:70s} {mb:9.1f} MB   budget <= {budget} MB   {mark}")
# A figure above its budget fails the run, after every figure has been printed.
sys.exit(1 if above else 0)
