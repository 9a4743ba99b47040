#!/usr/bin/env python3
"""Times formivex-cli as a whole process, as pipelines call it: the median CPU time (user +
system) of each command over many runs, beside /bin/true for the floor of the measurement.

    scripts/cli-timing.py [--cli build/bin/formivex-cli] [--runs 41]
"""
import argparse
import atexit
import os
import resource
import statistics
import subprocess
import sys
import tempfile

# The 520.2 u search is bench_search's "mass520" case.
COMMANDS = [
    ("/bin/true (floor)", None),
    ("formivex-cli --version", ["--version"]),
    ("formivex-cli find --mz 195.0877", ["find", "--mz", "195.0877"]),
    ("formivex-cli --mass 520.2 (mass520)",
     ["--mass", "520.2", "--tolerance", "5", "--max", "C=45", "--max", "H=90", "--max", "N=8",
      "--max", "O=14", "--max", "F=4", "--max", "Na=1", "--max", "Si=1", "--max", "P=2",
      "--max", "S=2", "--max", "Cl=2", "--max", "Br=1"]),
]


# Run from a folder without a catalogue of its own, as a pipeline's data folder is: the tool
# reads the one beside it.
WORK_DIR = tempfile.mkdtemp(prefix="formivex-cli-timing-")
atexit.register(os.rmdir, WORK_DIR)


def cpu_ms(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   cwd=WORK_DIR)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return 1000 * (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(here, "..", "build", "bin", "formivex-cli"))
    parser.add_argument("--runs", type=int, default=41)
    a = parser.parse_args()
    print("| Command | median CPU (user + system) |")
    print("|---|---|")
    for name, args in COMMANDS:
        argv = ["/bin/true"] if args is None else [os.path.abspath(a.cli)] + args
        times = [cpu_ms(argv) for _ in range(a.runs)]
        print(f"| `{name}` | {statistics.median(times):.1f} ms |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
