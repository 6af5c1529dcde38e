"""Prints the benchmarks as ratios to their floors, with the goals they are held to. Each figure is
the fastest of its repetitions: on a shared machine the slower ones measure the neighbours."""
import json
import sys

data = json.load(open(sys.argv[1]))
fastest = {}
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"].replace("/real_time", "")
    if name not in fastest or b["real_time"] < fastest[name][0]:
        fastest[name] = (b["real_time"], b.get("label", ""))

def t(name):
    return fastest[name][0]

rows = [
    ("start-up draw / 4 image clears", t("StartUpDraw") / t("FloorClear4"), 1.2),
    ("comparison redraw / 1 image clear", t("ComparisonRedraw") / t("FloorClear1"), 1.2),
]
worst = max((v for k, v in fastest.items() if k.startswith("WorstDraw/")), key=lambda v: v[0])
rows.append((f"worst draw ({worst[1]}) / start-up draw", worst[0] / t("StartUpDraw"), 3.0))
rows.append(("save / write+sync of the same size", t("SaveDefault") / t("FloorFileWrite"), 1.5))

for name, ratio, goal in rows:
    mark = "ok" if ratio <= goal else "ABOVE GOAL"
    print(f"{name:55s} {ratio:6.2f}x   goal <= {goal}x   {mark}")
print()
for k, (v, label) in sorted(fastest.items()):
    print(f"  {k:20s} {v:12.1f} {data['benchmarks'][0]['time_unit']}  {label}")
