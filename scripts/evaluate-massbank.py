#!/usr/bin/env python3
"""Ranks the true formula of real MassBank spectra with formivex-cli find, as a chemist would.

    scripts/evaluate-massbank.py [--cli build/bin/formivex-cli] [--data data/massbank-dev]
                                 [--part all|fit|test] [--jobs N] [--only NAME,...]

MS2 records: each is one query at its measured_mz (never the stated precursor of an ms2peak
record), the record's adduct, 10 ppm, its own PK$PEAK list as the fragments. CH$FORMULA and
PK$ANNOTATION are never read; the true formula from index.tsv only scores a finished ranking.
Boxes: the tool's default, and C0-100 H0-200 N0-20 O0-30 P0-5 S0-5 plus each halogen of the true
formula (Cl0-5 Br0-3 F0-10 I0-3: a chemist who knows the compound class).

MS1 records, as the set's README says: the cluster around the protonated (positive mode) or
deprotonated (negative mode) molecule; tool's default box, 10 ppm, --spectrum, that adduct. The
molecule's peak is the most intense peak within 10 mDa of the ion's theoretical m/z, as
index.tsv gives the measured_mz of an ms2peak record: the true formula says only which measured
peak is the molecule's; the cluster (that peak and the peaks about 1, 2, 3, 4 u above it) and
the ranking come from the measured peaks and the tool alone. Further lines give [M+Na]+ beside
[M+H]+ in positive mode (the peak the more intense of the two, the lists merged by score), as a
chemist who does not know which ion the base peak is; then the record's whole peak list with
--mz at that peak, as a chemist exports a spectrum (the tool cuts the cluster itself, and the
molecule's other ions weigh for their reading); then the cluster around the base peak, knowing
nothing (walked down while a peak 1.0034 or 1.997 u below holds at least 20 % of the base
peak): there the base peak is often a fragment or another ion.

Parts: records are split by their accession (crc32 even: "fit", odd: "test"); parameters of the
score were chosen on "fit" only, and "test" is what the README reports.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import zlib

DEFAULT_BOX = None  # the tool's own default
KNOWN_BOX = "C0-100 H0-200 N0-20 O0-30 P0-5 S0-5"
HALOGEN_RANGES = {"Cl": "Cl0-5", "Br": "Br0-3", "F": "F0-10", "I": "I0-3"}

# (name, extra arguments, uses fragments): |ppm| alone, the score without and with the MS/MS peaks
MS2_METHODS = [
    ("ppm", ["--sort", "abs-ppm"], False),
    ("score", [], False),
    ("score+fragments", [], True),
]


def part_of(accession):
    return "fit" if zlib.crc32(accession.encode()) % 2 == 0 else "test"


def read_index(path):
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def record_peaks(path):
    """The PK$PEAK list of a MassBank record: (m/z, intensity) pairs."""
    peaks, reading = [], False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("PK$PEAK:"):
                reading = True
                continue
            if reading:
                if not line.startswith("  "):
                    break
                fields = line.split()
                peaks.append((float(fields[0]), float(fields[1])))
    return peaks


def record_field(path, prefix):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(prefix):
                return line[len(prefix):].strip()
    return ""


def elements_of(formula):
    return set(re.findall(r"[A-Z][a-z]?", formula))


# Monoisotopic masses (u) of the elements of the set's formulas and of the adducts' parts.
MONOISOTOPIC = {"C": 12.0, "H": 1.00782503207, "N": 14.0030740048, "O": 15.99491461956,
                "P": 30.97376163, "S": 31.97207100, "F": 18.99840322, "Cl": 34.96885268,
                "Br": 78.9183371, "I": 126.904473, "Na": 22.9897692809}
ELECTRON = 0.00054857990946
ION_CHANGE = {"[M+H]+": MONOISOTOPIC["H"] - ELECTRON, "[M+Na]+": MONOISOTOPIC["Na"] - ELECTRON,
              "[M-H]-": -MONOISOTOPIC["H"] + ELECTRON}


def near_peak(peaks, mz, tol):
    found = [p for p in peaks if abs(p[0] - mz) <= tol]
    return max(found, key=lambda p: p[1]) if found else None


def molecule_peak(peaks, formula, adducts):
    """The measured peak of the molecule's ion: the most intense within 10 mDa of one of the
    adducts' theoretical m/z (see the docstring: it only picks which measured peak to read)."""
    mass = sum(MONOISOTOPIC[e] * int(n or 1) for e, n in re.findall(r"([A-Z][a-z]?)(\d*)", formula))
    found = [p for a in adducts if (p := near_peak(peaks, mass + ION_CHANGE[a], 0.010))]
    return max(found, key=lambda p: p[1]) if found else None


def base_peak_mono(peaks):
    """The monoisotopic peak of the cluster around the base peak, found without the answer."""
    base = max(peaks, key=lambda p: p[1])
    mono = base
    while True:
        lower = [p for p in (near_peak(peaks, mono[0] - 1.00336, 0.015),
                             near_peak(peaks, mono[0] - 1.99705, 0.015)) if p]
        lower = [p for p in lower if p[1] >= 0.2 * base[1]]
        if not lower:
            break
        mono = max(lower, key=lambda p: p[1])
    return mono


def cluster_of(peaks, mono):
    """The peaks about 1 to 4 u above `mono`, with it: its isotope cluster."""
    peaks = sorted(peaks)
    cluster = [mono]
    for k in range(1, 5):
        p = near_peak(peaks, mono[0] + k * 1.0017, 0.02)
        if p:
            cluster.append(p)
    return cluster


def ranked_formulas(cli, args):
    """The formulas in the tool's order; with several adducts, their lists merged by score (or
    by |ppm| when sorted so), as a chemist reads one ranking of the query."""
    out = subprocess.run([cli, "find"] + args, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(" ".join(args) + ": " + out.stderr.strip())
    lines = out.stdout.splitlines()
    if not lines:
        return []
    header = lines[0].split("\t")
    rows = [line.split("\t") for line in lines[1:]]
    if "abs-ppm" in args:
        rows.sort(key=lambda row: abs(float(row[header.index("ppm")])))
    else:
        rows.sort(key=lambda row: -float(row[header.index("score")] or "-inf"))
    return [row[header.index("formula")] for row in rows]


def rank_of(truth, ranking):
    return ranking.index(truth) + 1 if truth in ranking else None


def ms2_job(cli, data, rec, box_name, method, tmp):
    path = os.path.join(data, rec["file"])
    args = ["--mz", rec["measured_mz"], "--adduct", rec["adduct"], "--ppm", "10"]
    if box_name == "record's halogens":
        args += ["--elements", box_with_halogens(rec["formula"])]
    name, extra, fragments = method
    args += extra
    if fragments:
        msms = os.path.join(tmp, rec["accession"] + ".msms")
        with open(msms, "w") as f:
            for mz, intensity in record_peaks(path):
                f.write(f"{mz}\t{intensity}\n")
        args += ["--msms", msms]
    ranking = ranked_formulas(cli, args)
    return Rank(rank_of(rec["formula"], ranking), ranking[:3])


class Rank(int):
    """A rank (None as 0 when not listed) with the first formulas of its ranking."""

    def __new__(cls, rank, first):
        r = super().__new__(cls, rank or 0)
        r.first = first
        return r


# How an MS1 record is read: (line label, cluster at the base peak instead of the molecule,
# [M+Na]+ given beside [M+H]+, the whole peak list given with --mz)
MS1_READINGS = [
    ("MS1 clusters ({n}), [M+H]+ or [M-H]-", False, False, False),
    ("MS1 clusters ({n}), [M+Na]+ too", False, True, False),
    ("MS1 spectra ({n}), whole, [M+Na]+ too", False, True, True),
    ("MS1 clusters ({n}), at the base peak, [M+Na]+ too", True, True, False),
]


def ms1_job(cli, data, rec, box, reading, tmp):
    name, at_base_peak, sodium, whole = reading
    path = os.path.join(data, "ms1", rec["file"])
    mode = record_field(path, "AC$MASS_SPECTROMETRY: ION_MODE")
    adducts = ["[M-H]-"] if mode.upper().startswith("NEG") else \
        ["[M+H]+", "[M+Na]+"] if sodium else ["[M+H]+"]
    peaks = record_peaks(path)
    mono = base_peak_mono(peaks) if at_base_peak else \
        molecule_peak(peaks, rec["formula"], adducts)
    if mono is None:
        return Rank(None, [])
    spectrum = os.path.join(tmp, f"{rec['accession']}-{zlib.crc32(name.encode())}.ms1")
    with open(spectrum, "w") as f:
        for mz, intensity in peaks if whole else cluster_of(peaks, mono):
            f.write(f"{mz}\t{intensity}\n")
    args = ["--spectrum", spectrum, "--ppm", "10"]
    if whole:
        args += ["--mz", str(mono[0])]
    for adduct in adducts:
        args += ["--adduct", adduct]
    if box == "record's halogens":
        args += ["--elements", box_with_halogens(rec["formula"])]
    ranking = ranked_formulas(cli, args)
    return Rank(rank_of(rec["formula"], ranking), ranking[:3])


# Unknowns as a file brings them (an MGF of PEPMASS, CHARGE and the peaks alone): (line label,
# the record's halogens in --elements, the record's ion type given). Each counts the formula and
# the ion type together.
UNKNOWN_CASES = [
    ("MS2 as it comes: PEPMASS, CHARGE, peaks; --ppm 10 only", False, False),
    ("MS2, ion type unknown: record's halogens in --elements", True, False),
    ("MS2, halogens unknown: ion type given, no --elements", False, True),
]


def charge_of(adduct):
    sign = adduct.rstrip(".")[-1]
    return "1-" if sign == "-" else "1+"


def ranked_ions(cli, args):
    """(formula, adduct, share) of query 1 in the tool's own order."""
    out = subprocess.run([cli, "find"] + args, capture_output=True, text=True)
    if out.returncode not in (0, 3):
        raise RuntimeError(" ".join(args) + ": " + out.stderr.strip())
    lines = out.stdout.splitlines()
    if not lines:
        return []
    header = lines[0].split("\t")
    rows = [line.split("\t") for line in lines[1:]]
    f, a, sh = header.index("formula"), header.index("adduct"), header.index("share")
    return [(r[f], r[a], float(r[sh] or 0) / 100) for r in rows]


def unknown_job(cli, data, rec, case, tmp):
    _, halogens, ion_given = case
    path = os.path.join(data, rec["file"])
    mgf = os.path.join(tmp, f"{rec['accession']}-{int(halogens)}{int(ion_given)}.mgf")
    with open(mgf, "w") as f:
        f.write(f"BEGIN IONS\nPEPMASS={rec['measured_mz']}\nCHARGE={charge_of(rec['adduct'])}\n")
        for mz, intensity in record_peaks(path):
            f.write(f"{mz} {intensity}\n")
        f.write("END IONS\n")
    args = ["--input", mgf, "--ppm", "10", "--limit", "0"]
    if halogens:
        args += ["--elements", box_with_halogens(rec["formula"])]
    if ion_given:
        args += ["--adduct", rec["adduct"]]
    ranking = ranked_ions(cli, args)
    hits = [k for k, (formula, adduct, _) in enumerate(ranking)
            if formula == rec["formula"] and adduct == rec["adduct"]]
    r = Rank(hits[0] + 1 if hits else None, [f"{x[0]} {x[1]}" for x in ranking[:3]])
    r.top_share = ranking[0][2] if ranking else None
    return r


# Bins of the top candidate's share, percent: how often the top candidate is right in each.
CALIBRATION_BINS = [(0, 50), (50, 80), (80, 95), (95, 99), (99, 100.001)]


def calibration(ranks):
    """Rows (bin, n, mean share, right) and the expected calibration error, points."""
    rows, error, n = [], 0.0, sum(1 for r in ranks if r.top_share is not None)
    for lo, hi in CALIBRATION_BINS:
        inside = [r for r in ranks if r.top_share is not None and lo <= 100 * r.top_share < hi]
        if not inside:
            rows.append((lo, hi, 0, None, None))
            continue
        share = sum(r.top_share for r in inside) / len(inside)
        right = sum(1 for r in inside if r == 1) / len(inside)
        error += len(inside) / n * abs(share - right)
        rows.append((lo, hi, len(inside), share, right))
    return rows, 100 * error


def brier(ranks):
    """Mean squared gap between the top share and whether the top candidate is right."""
    scored = [r for r in ranks if r.top_share is not None]
    return sum((r.top_share - (1.0 if r == 1 else 0.0)) ** 2 for r in scored) / max(len(scored), 1)


def print_misses(ranks, records, joiner=" "):
    """The records not first, each with its rank and the tool's first answers."""
    for rk, r in zip(ranks, records):
        if rk != 1:
            adduct = f" {r['adduct']}" if "adduct" in r else ""
            print(f"  miss {r['accession']} {r['formula']}{adduct} "
                  f"rank {rk or 'none'}, first {joiner.join(rk.first)}")


def box_with_halogens(formula):
    box = KNOWN_BOX
    for halogen, rng in HALOGEN_RANGES.items():
        if halogen in elements_of(formula):
            box += " " + rng
    return box


def summary(ranks):
    n = len(ranks)
    if n == 0:
        return "no records"

    def share(k):
        hits = sum(1 for r in ranks if r and (k is None or r <= k))
        return f"{100.0 * hits / n:5.1f} %"

    return f"{share(1)} | {share(3)} | {share(10)} | {share(None)}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(here, "..", "build", "bin", "formivex-cli"))
    parser.add_argument("--data", default=os.path.join(here, "..", "data", "massbank-dev"))
    parser.add_argument("--part", choices=["all", "fit", "test"], default="test")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--only", default="", help="methods to run, by name, comma-separated")
    parser.add_argument("--misses", action="store_true", help="list the records not first")
    a = parser.parse_args()
    if not os.path.isdir(a.data):
        print(f"evaluate-massbank: no development set at {a.data}; skipped", file=sys.stderr)
        return 0

    records = [r for r in read_index(os.path.join(a.data, "index.tsv"))
               if a.part == "all" or part_of(r["accession"]) == a.part]
    ms1 = [r for r in read_index(os.path.join(a.data, "ms1", "index.tsv"))
           if a.part == "all" or part_of(r["accession"]) == a.part]
    only = [s.strip() for s in a.only.split(",") if s.strip()]
    methods = [m for m in MS2_METHODS if not only or m[0] in only]

    print(f"MassBank development set, part {a.part}: {len(records)} MS2 records, "
          f"{len(ms1)} MS1 clusters")
    print("| Records | Box | Method | top-1 | top-3 | top-10 | found |")
    print("|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        no_halogen = [r for r in records if not elements_of(r["formula"]) & set(HALOGEN_RANGES)]
        for box in ["default", "record's halogens"]:
            for method in methods:
                ranks = list(pool.map(lambda r: ms2_job(a.cli, a.data, r, box, method, tmp),
                                      records))
                print(f"| MS2, all ({len(records)}) | {box} | {method[0]} | "
                      f"{summary(ranks).replace(' | ', ' | ')} |", flush=True)
                if box == "default":
                    sub = [rk for rk, r in zip(ranks, records) if r in no_halogen]
                    print(f"| MS2, no halogen ({len(sub)}) | {box} | {method[0]} | "
                          f"{summary(sub)} |", flush=True)
                if a.misses and method[2]:
                    print_misses(ranks, records)
        for case in UNKNOWN_CASES:
            if only and "unknown" not in only:
                break
            ranks = list(pool.map(lambda r: unknown_job(a.cli, a.data, r, case, tmp), records))
            print(f"| MS2, all ({len(records)}) | {case[0]} | formula and ion type | "
                  f"{summary(ranks)} |", flush=True)
            if a.misses:
                print_misses(ranks, records, ", ")
            if case is UNKNOWN_CASES[0]:
                calibration_rows, ece = calibration(ranks)
                brier_score = brier(ranks)
        if not only or "unknown" in only:
            print()
            print("Calibration of the top share, as it comes:")
            print("| top share | spectra | mean share | right |")
            print("|---|---|---|---|")
            for lo, hi, count, share, right in calibration_rows:
                shown = f"{100 * share:.1f} % | {100 * right:.1f} %" if count else "- | -"
                print(f"| {lo:g}-{min(hi, 100):g} % | {count} | {shown} |")
            print(f"Expected calibration error: {ece:.1f} points; Brier score {brier_score:.3f}")
            print()
        print_halogens_unknown(a, records, pool, tmp)
        for reading in MS1_READINGS:
            if only and "ms1" not in only:
                break
            for box in ["default", "record's halogens"]:
                ms1_ranks = list(pool.map(
                    lambda r: ms1_job(a.cli, a.data, r, box, reading, tmp), ms1))
                print(f"| {reading[0].format(n=len(ms1))} | {box} | "
                      f"score with --spectrum | {summary(ms1_ranks)} |", flush=True)
                if a.misses:
                    print_misses(ms1_ranks, ms1)
    return 0


# Halogens unknown: the record's ion type and its MS/MS peaks, no halogen given. "auto": the
# tool's --elements auto, which reads the halogens from the MS/MS peaks; "all halogens": the
# known box plus Cl0-5 Br0-3 F0-10 I0-3 for every record, as a chemist who cannot tell.
HALOGENS_UNKNOWN = [
    ("auto", ["--elements", "auto"]),
    ("all halogens", ["--elements", KNOWN_BOX + " " + " ".join(HALOGEN_RANGES.values())]),
]


def halogens_unknown_job(cli, data, rec, extra, tmp):
    path = os.path.join(data, rec["file"])
    msms = os.path.join(tmp, rec["accession"] + "-unknown.msms")
    with open(msms, "w") as f:
        for mz, intensity in record_peaks(path):
            f.write(f"{mz}\t{intensity}\n")
    args = ["--mz", rec["measured_mz"], "--adduct", rec["adduct"], "--ppm", "10",
            "--msms", msms] + extra
    ranking = ranked_formulas(cli, args)
    return Rank(rank_of(rec["formula"], ranking), ranking[:3])


def print_halogens_unknown(a, records, pool, tmp):
    """The rows of the halogens-unknown case, all records and those with a halogen."""
    only = [s.strip() for s in a.only.split(",") if s.strip()]
    if only and "halogens-unknown" not in only:
        return
    with_halogen = [r for r in records if elements_of(r["formula"]) & set(HALOGEN_RANGES)]
    for name, extra in HALOGENS_UNKNOWN:
        ranks = list(pool.map(lambda r: halogens_unknown_job(a.cli, a.data, r, extra, tmp),
                              records))
        print(f"| MS2, all ({len(records)}) | halogens unknown, {name} | score+fragments | "
              f"{summary(ranks)} |", flush=True)
        sub = [rk for rk, r in zip(ranks, records) if r in with_halogen]
        print(f"| MS2, halogen ({len(sub)}) | halogens unknown, {name} | score+fragments | "
              f"{summary(sub)} |", flush=True)
        if a.misses:
            print_misses(ranks, records)


if __name__ == "__main__":
    sys.exit(main())
