#!/usr/bin/python3
"""Writes the element catalogue elements.txt from published isotope data.

Usage:  tools/generate_elements.py [OUTPUT]        (default: elements.txt at the repository root)
        tools/generate_elements.py --check [FILE]  (exit status 1 when FILE differs from a fresh run)

Needs Debian's python3-periodictable (isotopic compositions, element symbols). The exact masses
are typed in below from the AME2020 atomic mass evaluation, because the mass table shipped with
python3-periodictable (AME 1995) gives fewer than ten significant digits for most isotopes; every
typed mass is checked against that older table so that a typing slip cannot pass unnoticed.
"""

import re
import sys
from pathlib import Path

import periodictable
import periodictable.mass

ENTRY_COUNT = 346

# Atomic masses (u) from the AME2020 mass table: W.J. Huang, M. Wang, F.G. Kondev, G. Audi and
# S. Naimi, Chinese Physics C 45 (2021) 030002, and M. Wang et al., Chinese Physics C 45 (2021)
# 030003, file mass.mas20 (column "ATOMIC MASS", micro-u, written here in u).
# Each triple: element symbol, mass number, atomic mass.
AME2020 = """
H 1 1.007825031898  H 2 2.014101777844  H 3 3.01604928132
He 3 3.01602932197  He 4 4.00260325413
Li 6 6.01512288742  Li 7 7.01600343426
Be 7 7.016928714  Be 9 9.012183062  Be 10 10.013534692
B 10 10.012936862  B 11 11.009305166
C 11 11.011432597  C 12 12.0  C 13 13.00335483534  C 14 14.00324198862
N 13 13.005738609  N 14 14.00307400425  N 15 15.00010889827
O 15 15.003065636  O 16 15.99491461926  O 17 16.99913175595  O 18 17.99915961214
F 18 18.000937324  F 19 18.99840316207
Ne 20 19.99244017525  Ne 21 20.993846685  Ne 22 21.991385113
Na 22 21.994437547  Na 23 22.98976928195
Mg 24 23.985041689  Mg 25 24.985836966  Mg 26 25.982592972
Al 26 25.986891876  Al 27 26.981538408
Si 28 27.97692653442  Si 29 28.97649466434  Si 30 29.973770137
P 31 30.97376199768  P 32 31.973907643  P 33 32.971725692
S 32 31.97207117354  S 33 32.97145890862  S 34 33.967867011  S 35 34.969032321
S 36 35.967080692
Cl 35 34.968852694  Cl 36 35.968306822  Cl 37 36.965902573
Ar 36 35.967545106  Ar 38 37.962732102  Ar 40 39.96238312204
K 39 38.96370648482  K 40 39.963998165  K 41 40.96182525611
Ca 40 39.962590850  Ca 42 41.958617780  Ca 43 42.958766381  Ca 44 43.955481489
Ca 45 44.956186270  Ca 46 45.953687726  Ca 48 47.952522654
Sc 45 44.955907051
Ti 46 45.952626356  Ti 47 46.951757491  Ti 48 47.947940677  Ti 49 48.947864391
Ti 50 49.944785622
V 50 49.947156681  V 51 50.943957664
Cr 50 49.946042209  Cr 51 50.944765388  Cr 52 51.940504714  Cr 53 52.940646304
Cr 54 53.938877359
Mn 55 54.938043040
Fe 54 53.939608189  Fe 55 54.938291158  Fe 56 55.934935537  Fe 57 56.935391950
Fe 58 57.933273575  Fe 59 58.934873492
Co 57 56.936289819  Co 59 58.933193524  Co 60 59.933815536
Ni 58 57.935341650  Ni 60 59.930785129  Ni 61 60.931054819  Ni 62 61.928344753
Ni 63 62.929669021  Ni 64 63.927966228
Cu 63 62.929597119  Cu 64 63.929764001  Cu 65 64.927789476
Zn 64 63.929141776  Zn 66 65.926033639  Zn 67 66.927127422  Zn 68 67.924844232
Zn 70 69.925319175
Ga 67 66.928202276  Ga 68 67.927980161  Ga 69 68.925573528  Ga 71 70.924702554
Ge 70 69.924248542  Ge 72 71.922075824  Ge 73 72.923458954  Ge 74 73.921177760
Ge 76 75.921402725
As 75 74.921594562
Se 74 73.922475933  Se 75 74.922522870  Se 76 75.919213702  Se 77 76.919914150
Se 78 77.917309244  Se 80 79.916521761  Se 82 81.916699531
Br 79 78.918337574  Br 81 80.916288197
Kr 78 77.920366341  Kr 80 79.916377940  Kr 82 81.91348115368  Kr 83 82.914126516
Kr 84 83.91149772708  Kr 86 85.91061062468
Rb 85 84.91178973604  Rb 87 86.909180529
Sr 84 83.913419118  Sr 86 85.90926072473  Sr 87 86.90887749454  Sr 88 87.905612253
Sr 89 88.907450808  Sr 90 89.907727870
Y 89 88.905838156
Zr 89 88.908879751  Zr 90 89.904698755  Zr 91 90.905640205  Zr 92 91.905035336
Zr 94 93.906312523  Zr 96 95.908277615
Nb 93 92.906373170
Mo 92 91.906807153  Mo 94 93.905083586  Mo 95 94.905837436  Mo 96 95.904674770
Mo 97 96.906016903  Mo 98 97.905403609  Mo 99 98.907707299  Mo 100 99.907467982
Tc 97 96.906360720  Tc 99 98.906249681
Ru 96 95.907588910  Ru 98 97.905286709  Ru 99 98.905930284  Ru 100 99.904210460
Ru 101 100.905573086  Ru 102 101.904340312  Ru 104 103.905425312
Rh 103 102.905494081
Pd 102 101.905632292  Pd 104 103.904030393  Pd 105 104.905079479  Pd 106 105.903480287
Pd 108 107.903891806  Pd 110 109.905172878
Ag 107 106.905091509  Ag 109 108.904755778
Cd 106 105.906459791  Cd 108 107.904183588  Cd 110 109.903007470  Cd 111 110.904183776
Cd 112 111.902763896  Cd 113 112.904408105  Cd 114 113.903364998  Cd 116 115.904763230
In 111 110.905107236  In 113 112.904060451  In 115 114.903878772
Sn 112 111.904824894  Sn 114 113.902780130  Sn 115 114.903344695  Sn 116 115.901742825
Sn 117 116.902954036  Sn 118 117.901606630  Sn 119 118.903311266  Sn 120 119.902202557
Sn 122 121.903445494  Sn 124 123.905279619
Sb 121 120.903811353  Sb 123 122.904215292
Te 120 119.904065779  Te 122 121.903044708  Te 123 122.904271022  Te 124 123.902818341
Te 125 124.904431178  Te 126 125.903312144  Te 128 127.904461237  Te 130 129.906222745
I 123 122.905589753  I 124 123.906210297  I 125 124.904630610  I 127 126.904472592
I 129 128.904983643  I 131 130.906126375
Xe 124 123.905885174  Xe 126 125.904297422  Xe 128 127.90353075341  Xe 129 128.90478085742
Xe 130 129.903509346  Xe 131 130.90508412808  Xe 132 131.90415508346  Xe 134 133.905393030
Xe 136 135.907214474
Cs 133 132.905451958  Cs 137 136.907089296
Ba 130 129.906326002  Ba 132 131.905061231  Ba 134 133.904508249  Ba 135 134.905688447
Ba 136 135.904575800  Ba 137 136.905827207  Ba 138 137.905247059
La 138 137.907124041  La 139 138.906362927
Ce 136 135.907129256  Ce 138 137.905994180  Ce 140 139.905448433  Ce 142 141.909250208
Pr 141 140.907659604
Nd 142 141.907728824  Nd 143 142.909819815  Nd 144 143.910092798  Nd 145 144.912579151
Nd 146 145.913122459  Nd 148 147.916899027  Nd 150 149.920901322
Pm 145 144.912755748
Sm 144 143.912006285  Sm 147 146.914904401  Sm 148 147.914829233  Sm 149 148.917191211
Sm 150 149.917281993  Sm 152 151.919738646  Sm 154 153.922215756
Eu 151 150.919856606  Eu 153 152.921236789
Gd 152 151.919798414  Gd 154 153.920872974  Gd 155 154.922629356  Gd 156 155.922130120
Gd 157 156.923967424  Gd 158 157.924111200  Gd 160 159.927061202
Tb 159 158.925353707
Dy 156 155.924283593  Dy 158 157.924414817  Dy 160 159.925203578  Dy 161 160.926939425
Dy 162 161.926804507  Dy 163 162.928737221  Dy 164 163.929180819
Ho 165 164.930329116
Er 162 161.928787299  Er 164 163.929207739  Er 166 165.930301067  Er 167 166.932056192
Er 168 167.932378282  Er 170 169.935471933
Tm 169 168.934218956
Yb 168 167.933891297  Yb 170 169.934767242  Yb 171 170.936331515  Yb 172 171.936386654
Yb 173 172.938216211  Yb 174 173.938867545  Yb 176 175.942574706
Lu 175 174.940777211  Lu 176 175.942691711
Hf 174 173.940048377  Hf 176 175.941409797  Hf 177 176.943230187  Hf 178 177.943708322
Hf 179 178.945825705  Hf 180 179.946559537
Ta 180 179.947467589  Ta 181 180.947998528
W 180 179.946713304  W 182 181.948205636  W 183 182.950224416  W 184 183.950933180
W 186 185.954365140
Re 185 184.952958320  Re 187 186.955752217
Os 184 183.952492919  Os 186 185.953837569  Os 187 186.955749569  Os 188 187.955837292
Os 189 188.958145949  Os 190 189.958445442  Os 192 191.961478765
Ir 191 190.960591455  Ir 193 192.962923753
Pt 190 189.959949823  Pt 192 191.961042667  Pt 194 193.962683498  Pt 195 194.964794325
Pt 196 195.964954648  Pt 198 197.967896718
Au 197 196.966570103
Hg 196 195.965833445  Hg 198 197.966769177  Hg 199 198.968280994  Hg 200 199.968326941
Hg 201 200.970303054  Hg 202 201.970643604  Hg 204 203.973494037
Tl 201 200.970820235  Tl 203 202.972344098  Tl 205 204.974427318
Pb 204 203.973043506  Pb 206 205.974465210  Pb 207 206.975896821  Pb 208 207.976652005
Bi 209 208.980398599
Po 209 208.982430361
At 210 209.987147423
Rn 222 222.017576017
Fr 223 223.019734241
Ra 226 226.025408186
Ac 227 227.027750594
Th 232 232.038053606
Pa 231 231.035882500
U 234 234.040950296  U 235 235.043928117  U 238 238.050786936
Np 237 237.048171640
Pu 239 239.052161596  Pu 244 244.064204401
Am 243 243.061379889
Cm 247 247.070352678
Bk 247 247.070305889
Cf 251 251.079587171
Es 252 252.082979173
Fm 257 257.095105419
Md 258 258.098433634
No 259 259.100998364
Lr 266 266.119874
"""

# The calculator's 14 built-in slots carry these masses (AME 1995 values). The catalogue uses the
# same numbers for those isotopes so that choosing one of them in the picker changes nothing.
BUILT_IN_MASSES = {
    ("C", 12): "12.0000000000",
    ("C", 13): "13.0033548378",
    ("H", 1): "1.0078250321",
    ("H", 2): "2.014101778",
    ("N", 14): "14.0030740052",
    ("N", 15): "15.000108898",
    ("O", 16): "15.9949146221",
    ("F", 19): "18.99840320",
    ("Na", 23): "22.98976967",
    ("Si", 28): "27.9769265327",
    ("P", 31): "30.97376151",
    ("S", 32): "31.97207069",
    ("Cl", 35): "34.96885271",
    ("Br", 79): "78.91833760",
}

# Elements without a natural isotopic composition, up to lawrencium: the isotope with the longest
# half-life according to NUBASE2020 (F.G. Kondev et al., Chinese Physics C 45 (2021) 030001).
LONGEST_LIVED = {
    "Tc": 97, "Pm": 145, "Po": 209, "At": 210, "Rn": 222, "Fr": 223, "Ra": 226, "Ac": 227,
    "Np": 237, "Pu": 244, "Am": 243, "Cm": 247, "Bk": 247, "Cf": 251, "Es": 252, "Fm": 257,
    "Md": 258, "No": 259, "Lr": 266,
}

# Labels and tracers of chemistry, biology, medicine and dating (abundance 0).
TRACERS = [
    ("H", 3), ("Be", 7), ("Be", 10), ("C", 11), ("C", 14), ("N", 13), ("O", 15), ("F", 18),
    ("Na", 22), ("Al", 26), ("P", 32), ("P", 33), ("S", 35), ("Cl", 36), ("Ca", 45), ("Cr", 51),
    ("Fe", 55), ("Fe", 59), ("Co", 57), ("Co", 60), ("Ni", 63), ("Cu", 64), ("Ga", 67),
    ("Ga", 68), ("Se", 75), ("Sr", 89), ("Sr", 90), ("Zr", 89), ("Mo", 99), ("Tc", 99),
    ("In", 111), ("I", 123), ("I", 124), ("I", 125), ("I", 129), ("I", 131), ("Cs", 137),
    ("Tl", 201), ("Pu", 239),
]

# Valence used for RDB = 1 + sum n(v - 2)/2. Main-group elements: the classical valence of their
# group (1, 2, 3, 4, 3, 2, 1, 0 for groups 1, 2, 13, 14, 15, 16, 17, 18); transition metals,
# lanthanides and actinides: their most common oxidation state.
VALENCE = {
    "H": 1, "He": 0, "Li": 1, "Be": 2, "B": 3, "C": 4, "N": 3, "O": 2, "F": 1, "Ne": 0,
    "Na": 1, "Mg": 2, "Al": 3, "Si": 4, "P": 3, "S": 2, "Cl": 1, "Ar": 0,
    "K": 1, "Ca": 2, "Sc": 3, "Ti": 4, "V": 5, "Cr": 3, "Mn": 2, "Fe": 3, "Co": 2, "Ni": 2,
    "Cu": 2, "Zn": 2, "Ga": 3, "Ge": 4, "As": 3, "Se": 2, "Br": 1, "Kr": 0,
    "Rb": 1, "Sr": 2, "Y": 3, "Zr": 4, "Nb": 5, "Mo": 6, "Tc": 7, "Ru": 3, "Rh": 3, "Pd": 2,
    "Ag": 1, "Cd": 2, "In": 3, "Sn": 4, "Sb": 3, "Te": 2, "I": 1, "Xe": 0,
    "Cs": 1, "Ba": 2, "La": 3, "Ce": 3, "Pr": 3, "Nd": 3, "Pm": 3, "Sm": 3, "Eu": 3, "Gd": 3,
    "Tb": 3, "Dy": 3, "Ho": 3, "Er": 3, "Tm": 3, "Yb": 3, "Lu": 3, "Hf": 4, "Ta": 5, "W": 6,
    "Re": 7, "Os": 4, "Ir": 3, "Pt": 2, "Au": 1, "Hg": 2, "Tl": 3, "Pb": 4, "Bi": 3, "Po": 2,
    "At": 1, "Rn": 0, "Fr": 1, "Ra": 2, "Ac": 3, "Th": 4, "Pa": 5, "U": 6, "Np": 5, "Pu": 4,
    "Am": 3, "Cm": 3, "Bk": 3, "Cf": 3, "Es": 3, "Fm": 3, "Md": 3, "No": 2, "Lr": 3,
}

MAIN_GROUP = set(
    "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Ga Ge As Se Br Kr Rb Sr In Sn Sb Te I Xe "
    "Cs Ba Tl Pb Bi Po At Rn Fr Ra".split())

COMMENTS = """\
; Formivex element catalogue: the elements and isotopes that an element slot of the calculator can hold.
; Each entry is one line of five fields separated by blanks, in this order:
;   1  atomic weight  whole-number mass number A of the isotope
;   2  symbol         as written in formulas and on the element button, 1 to 7 characters without blanks:
;                     the element symbol for its most abundant isotope, "[A]X" for its other isotopes,
;                     D for hydrogen 2
;   3  exact mass     mass of the neutral atom in unified atomic mass units (u)
;   4  abundance      natural relative abundance in atom percent; 0 for isotopes not found in nature
;   5  valence        valence for the ring-plus-double-bond count, RDB = 1 + sum of n(v - 2)/2
; Text after the fifth field of a line is ignored. Only the lines at the top of the file may begin with ";".
; The program reads the first 346 entries and ignores any after them. To add an element, replace an entry
;   that you do not need by a line with the same five fields; the picker shows the change when it next opens.
; Contents: the 288 naturally occurring isotopes of the 84 elements that have a natural isotopic composition;
;   for Tc, Pm, Po, At, Rn, Fr, Ra, Ac, Np, Pu, Am, Cm, Bk, Cf, Es, Fm, Md, No and Lr, which have none,
;   the longest-lived isotope under the element symbol (abundance 0); and 39 labels and tracers:
;   {tracers}.
; Exact masses: AME2020 atomic mass evaluation, W.J. Huang et al. and M. Wang et al.,
;   Chinese Physics C 45 (2021) 030002 and 030003. The 14 built-in elements of the calculator
;   (C, [13]C, H, D, N, [15]N, O, F, Na, Si, P, S, Cl, Br) carry the calculator's own built-in masses
;   (AME 1995 values, within 0.000001 u of AME2020), so that choosing one of them changes nothing.
; Abundances: isotopic compositions of the elements 1997, K.J.R. Rosman and P.D.P. Taylor,
;   Pure Appl. Chem. 70 (1998) 217, as given by the NIST Atomic Weights and Isotopic Compositions database.
; Longest-lived isotopes: NUBASE2020, F.G. Kondev et al., Chinese Physics C 45 (2021) 030001.
; Valences: H, D, alkali metals and halogens 1; Be, Mg and the alkaline earths 2; B, Al, Ga, In, Tl 3;
;   C, Si, Ge, Sn, Pb 4; N, P, As, Sb, Bi 3; O, S, Se, Te, Po 2; noble gases 0 (P 3 and S 2, not 5 or 6,
;   as for the built-in slots). Transition metals, lanthanides and actinides take their most common
;   oxidation state: {metals}.
; Generated by tools/generate_elements.py; edit that script rather than this file to change the catalogue.
;
{ruler}
"""


def fail(message):
    sys.exit(f"generate_elements.py: {message}")


def read_masses():
    tokens = AME2020.split()
    if len(tokens) % 3:
        fail("the AME2020 table is not a list of triples")
    masses = {}
    for i in range(0, len(tokens), 3):
        key = (tokens[i], int(tokens[i + 1]))
        if key in masses:
            fail(f"{key} is typed twice")
        masses[key] = tokens[i + 2]
    return masses


def old_masses():
    """The AME 1995 masses and their uncertainties from python3-periodictable's own table."""
    table = {}
    for line in periodictable.mass.massdata.split("\n"):
        isotope, mass, _, _ = line.split(",")
        _, symbol, number = isotope.split("-")
        match = re.match(r"([0-9.]+)\((\d+)\)$", mass)
        if match:
            value, digits = match.groups()
            decimals = len(value.split(".")[1]) if "." in value else 0
            table[(symbol, int(number))] = (float(value), int(digits) * 10.0 ** -decimals)
    return table


def check_typing(masses):
    """Every typed mass must lie near the independent AME 1995 value: a slip in the integer part or
    the first four decimals lies far beyond the revisions between the two evaluations."""
    old = old_masses()
    for key, text in masses.items():
        if key not in old:
            continue
        value, uncertainty = old[key]
        if abs(float(text) - value) > 10 * uncertainty + 3e-5:
            fail(f"typed mass {text} of {key} is far from the AME 1995 value {value}")


def abundance_text(value):
    text = repr(float(value))
    if "e" in text:
        text = f"{value:.10f}".rstrip("0")
    return text[:-2] if text.endswith(".0") else text


def significant_digits(text):
    return len(text.replace(".", "").lstrip("0"))


def build_entries():
    masses = read_masses()
    check_typing(masses)
    entries = []
    used = set()
    for element in periodictable.elements:
        if element.number == 0 or element.number > 103:
            continue
        symbol = element.symbol
        natural = {a: element[a].abundance for a in element.isotopes if element[a].abundance > 0}
        wanted = set(natural)
        wanted.update(a for s, a in TRACERS if s == symbol)
        if symbol in LONGEST_LIVED:
            if natural:
                fail(f"{symbol} has a natural composition and a longest-lived isotope")
            wanted.add(LONGEST_LIVED[symbol])
        if not wanted:
            continue
        main = max(natural, key=lambda a: natural[a]) if natural else LONGEST_LIVED[symbol]
        for a in sorted(wanted):
            key = (symbol, a)
            if key not in masses:
                fail(f"no AME2020 mass typed for {key}")
            used.add(key)
            mass = BUILT_IN_MASSES.get(key, masses[key])
            if abs(float(mass) - float(masses[key])) > 1e-6:
                fail(f"built-in mass of {key} is far from AME2020")
            if a in natural and significant_digits(mass) < 10:
                fail(f"mass of {key} has fewer than 10 significant digits")
            if key == ("H", 2):
                name = "D"
            elif a == main:
                name = symbol
            else:
                name = f"[{a}]{symbol}"
            if len(name) > 7:
                fail(f"symbol {name} is longer than 7 characters")
            entries.append((a, name, mass, abundance_text(natural.get(a, 0)), VALENCE[symbol]))
    unused = set(masses) - used
    if unused:
        fail(f"typed masses not used: {sorted(unused)}")
    if len(entries) != ENTRY_COUNT:
        fail(f"{len(entries)} entries instead of {ENTRY_COUNT}")
    return entries


def render(entries):
    tracers = ", ".join(f"[{a}]{s}" for s, a in TRACERS)
    metals = ", ".join(f"{s} {v}" for s, v in VALENCE.items() if s not in MAIN_GROUP)
    ruler = f";{'A':>2s}  {'symbol':<7s}  {'exact mass (u)':>16s}  {'abundance (%)':>13s}  {'valence':>7s}"
    comment_text = (COMMENTS.replace("{tracers}", tracers).replace("{metals}", metals)
                    .replace("{ruler}", ruler))
    comments = []
    for line in comment_text.splitlines():
        # Long lists are wrapped so that every comment line stays well under 255 characters.
        while len(line) > 110:
            cut = line.rfind(", ", 0, 110) + 1 or line.rfind(" ", 0, 110)
            comments.append(line[:cut])
            line = ";   " + line[cut + 1:]
        comments.append(line)
    rows = [f"{a:3d}  {name:<7s}  {mass:>16s}  {abundance:>13s}  {valence:7d}"
            for a, name, mass, abundance, valence in entries]
    return "\n".join(comments + rows) + "\n"


def main(argv):
    root = Path(__file__).resolve().parent.parent
    check = len(argv) > 1 and argv[1] == "--check"
    args = argv[2:] if check else argv[1:]
    path = Path(args[0]) if args else root / "elements.txt"
    text = render(build_entries())
    if check:
        if not path.exists() or path.read_text(encoding="ascii") != text:
            print(f"{path} differs from what tools/generate_elements.py writes", file=sys.stderr)
            return 1
        return 0
    temporary = path.with_name(path.name + ".tmp")
    temporary.write_text(text, encoding="ascii")
    temporary.replace(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
