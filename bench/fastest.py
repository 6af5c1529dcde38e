"""The fastest repetition of each benchmark in a Google Benchmark JSON file: on a shared machine
the slower ones measure the neighbours."""
import json


def fastest(path):
    """{name: benchmark} of each name's fastest repetition, the name without "/real_time"."""
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].replace("/real_time", "")
        if name not in out or b["real_time"] < out[name]["real_time"]:
            out[name] = b
    return out
