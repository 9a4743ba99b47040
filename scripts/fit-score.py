#!/usr/bin/env python3
"""Fits parameters of the score model on the "fit" half of the MassBank development set.

    scripts/fit-score.py [--cli build/bin/formivex-cli] [--rounds 2] PARAM=STEP...

A coordinate search: each named parameter (scoring/ScoreModel.h) is moved up and down by its
step while the objective improves; the objective is top-1 plus half of top-3 of the MS2
records with fragments, in the box with the record's halogens and in the default box. Only the
fit half is read; report on the test half with scripts/evaluate-massbank.py. Prints the best
values as --score-parameter arguments.
"""
import argparse
import concurrent.futures
import importlib.util
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("evaluate", os.path.join(here, "evaluate-massbank.py"))
evaluate = importlib.util.module_from_spec(spec)
spec.loader.exec_module(evaluate)


def objective(cli, data, records, values, pool, tmp):
    extra = []
    for name, value in values.items():
        extra += ["--score-parameter", f"{name}={value}"]
    method = ("fit", extra, True)
    total = 0.0
    for box in ["record's halogens", "default"]:
        try:
            ranks = list(pool.map(lambda r: evaluate.ms2_job(cli, data, r, box, method, tmp),
                                  records))
        except RuntimeError as e:  # a value outside the parameter's range is refused
            print(f"  refused: {str(e).splitlines()[-1]}", file=sys.stderr)
            return float("-inf")
        n = len(ranks)
        total += sum(1 for r in ranks if r == 1) / n + 0.5 * sum(1 for r in ranks if r and r <= 3) / n
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(here, "..", "build", "bin", "formivex-cli"))
    parser.add_argument("--data", default=os.path.join(here, "..", "data", "massbank-dev"))
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--start", default="", help="starting values, NAME=VALUE,...")
    parser.add_argument("steps", nargs="+", help="PARAM=STEP")
    a = parser.parse_args()
    records = [r for r in evaluate.read_index(os.path.join(a.data, "index.tsv"))
               if evaluate.part_of(r["accession"]) == "fit"]
    steps = dict((s.split("=")[0], float(s.split("=")[1])) for s in a.steps)
    values = {}
    for item in filter(None, a.start.split(",")):
        name, value = item.split("=")
        values[name] = float(value)
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        best = objective(a.cli, a.data, records, values, pool, tmp)
        print(f"start {best:.4f} {values}", flush=True)
        for _ in range(a.rounds):
            for name, step in steps.items():
                for direction in (1, -1):
                    while True:
                        trial = dict(values)
                        trial[name] = round(values.get(name, 0.0) + direction * step, 4) \
                            if name in values else None
                        if trial[name] is None:
                            print(f"give a start value for {name}", file=sys.stderr)
                            return 2
                        score = objective(a.cli, a.data, records, trial, pool, tmp)
                        print(f"  {name}={trial[name]}: {score:.4f}", flush=True)
                        if score <= best:
                            break
                        best, values = score, trial
            print(f"round {best:.4f} {values}", flush=True)
    print(" ".join(f"--score-parameter {k}={v}" for k, v in values.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
