"""Prints the benchmarks as ratios to their floors, with the goals they are held to. Each figure is
the fastest of its repetitions: on a shared machine the slower ones measure the neighbours."""
import sys

from fastest import fastest as fastest_of

runs = fastest_of(sys.argv[1])
fastest = {name: (b["real_time"], b.get("label", "")) for name, b in runs.items()}

def t(name):
    return fastest[name][0]

rows = []
# The canvas as built (deferred painting, argument 0) and the plain design (every shape painted at
# once, argument 1), side by side; only the first is held to the goals.
for arg, design in (("0", "deferred"), ("1", "plain")):
    start = t(f"StartUpDraw/{arg}")
    rows.append((f"{design}: start-up draw / 4 image clears", start / t("FloorClear4"), 1.2 if arg == "0" else None))
    rows.append((f"{design}: comparison redraw / 1 image clear", t(f"ComparisonRedraw/{arg}") / t("FloorClear1"),
                 1.2 if arg == "0" else None))
    worst = max((v for k, v in fastest.items() if k.startswith("WorstDraw/") and k.endswith("/" + arg)),
                key=lambda v: v[0])
    rows.append((f"{design}: worst draw ({worst[1]}) / start-up", worst[0] / start, 10.0 if arg == "0" else None))
rows.append(("save / write+sync of the same size", t("SaveDefault") / t("FloorFileWrite"), 1.5))
rows.append(("record at 10^6 trials / record into an empty file", t("Record/1000000") / t("Record/0"), 2.0))

above = 0
for name, ratio, goal in rows:
    if goal is None:
        print(f"{name:70s} {ratio:6.2f}x")
        continue
    above += ratio > goal
    mark = "ok" if ratio <= goal else "ABOVE GOAL"
    print(f"{name:70s} {ratio:6.2f}x   goal <= {goal}x   {mark}")
print()
for k, (v, label) in sorted(fastest.items()):
    print(f"  {k:20s} {v:12.1f} {runs[k]['time_unit']}  {label}")
# A figure above its goal fails the run, after every figure has been printed.
sys.exit(1 if above else 0)
