#!/usr/bin/env python3
"""Square plates of rotation-free shell triangles against thin-plate theory.

A square plate of side 100, thickness 1, E 210000, Poisson's ratio 0.3, on
n x n cells split into triangles (every diagonal one way, alternating cell
by cell, or at random with the inner nodes moved by up to a fifth of a
cell), brought to rest under a small load, ramped up over the slowest period, by
mass-proportional damping (five such periods):

  ss-point, ss-pressure       simply supported, central load / pressure
  clamped-point, clamped-pressure  clamped edges (rotation-free code 1)
  twist                       held in z at three corners, loaded at the
                              fourth: a constant twisting moment

The deflection under the load (the centre, or the loaded corner) over the
thin-plate value: 0.01160 P a^2/D, 0.00406 q a^4/D, 0.005612 P a^2/D,
0.0012653 q a^4/D and P a^2 / (2 D (1 - nu)), D = E t^3 / (12 (1 - nu^2)).
(The clamped plate's values to the figures of its series solution; the
three-figure 0.00560 and 0.00126 of the plate tables are 0.2 % and 0.4 %
low.)

Usage:
  plate_bending.py [--vosk PROGRAM] [--families LBST,NBST,BST,BSTQ,RBST]
                   [--cases ss-point,...] [--patterns one,alt,random]
                   [--cells 8,16,32]
Prints one line per run: family, case, pattern, cells, ratio. BSTQ is BST
with its quadratic approach (QUAD).
"""
import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

A, T, E, NU = 100.0, 1.0, 210000.0, 0.3
D = E * T**3 / (12.0 * (1.0 - NU * NU))
P, Q = 0.01, 1.0e-4  # small enough to stay linear (w / t below 0.01)
THEORY = {
    "ss-point": 0.01160 * P * A**2 / D,
    "ss-pressure": 0.00406 * Q * A**4 / D,
    "clamped-point": 0.005612 * P * A**2 / D,
    "clamped-pressure": 0.0012653 * Q * A**4 / D,
    "twist": P * A**2 / (2.0 * D * (1.0 - NU)),
}


def mesh(n, pattern, seed=11):
    rnd = random.Random(seed)
    h = A / n
    nodes = {}
    for j in range(n + 1):
        for i in range(n + 1):
            x, y = i * h, j * h
            if pattern == "random" and 0 < i < n and 0 < j < n:
                x += rnd.uniform(-0.2, 0.2) * h
                y += rnd.uniform(-0.2, 0.2) * h
            nodes[(i, j)] = (len(nodes) + 1, x, y)
    tris = []
    for j in range(n):
        for i in range(n):
            p, q, r, s = (nodes[(i, j)][0], nodes[(i + 1, j)][0], nodes[(i + 1, j + 1)][0], nodes[(i, j + 1)][0])
            if pattern == "one":
                d = 0
            elif pattern == "alt":
                d = (i + j) % 2
            else:
                d = rnd.randint(0, 1)
            tris += [(p, q, s), (q, r, s)] if d == 0 else [(p, q, r), (p, r, s)]
    return nodes, tris


def deck(family, case, pattern, n):
    options = "NREQS = 0"
    if family == "BSTQ":
        family, options = "BST", "NREQS = 0, QUAD"
    nodes, tris = mesh(n, pattern)
    centre = nodes[(n // 2, n // 2)][0]
    corner = nodes[(n, n)][0]
    edge = [v[0] for (i, j), v in nodes.items() if i in (0, n) or j in (0, n)]
    # The slowest mode's period: the plate's first mode, or the corner
    # twist of the plate on three corners (stiffness 2 D (1 - nu) / a^2,
    # a ninth of the mass).
    rho = 7.85e-9
    if case == "twist":
        period = 2 * math.pi / math.sqrt(2 * D * (1 - NU) / A**2 / (rho * T * A * A / 9))
    else:
        period = 2 * math.pi / ((2 if case.startswith("ss") else 3.65) * math.pi**2 / A**2 * math.sqrt(D / (rho * T)))
    end = 5 * period
    out = ["TITLE: Plate bending", "CONTROL: NDIME = 3, NDOFN = 3",
           f"TIME: ENDTM = {end:.6E}, DTSCAL = 0.9", f"OUTPUT: TOUTD = {period / 20:.6E}", "END_CONTROL",
           "GEOMETRY_DEFINITION", "GENERAL", "SET 'PLATE'"]
    for (i, j), (lab, x, y) in sorted(nodes.items(), key=lambda kv: kv[1][0]):
        out.append(f"{lab} {x:.10f} {y:.10f} 0.0")
    # BST takes a SHELL1 section on a plastic law (here one that never
    # yields); RBST takes an elastic one.
    law = {"BST": "HILL48, IHLINE, MATYPE = 2", "RBST": "MATYPE = 1"}.get(family, "MISES, IHLINE, MATYPE = 1")
    out += ["END_SET", "END_GEOMETRY_DEFINITION", "MATERIAL", "DEFINITION: MATNO = 1, " + law,
            f"YOUNG = {E}, POISS = {NU}, DENS = 7.85E-9"]
    if family != "RBST":
        out.append("UNIAX = 1.0E9, HARDS = 1000" + (", RM = 1.0" if family == "BST" else ""))
    out += ["END_MATERIAL",
            "SECTION", f"DEFINITION: SECNO = 1, SECTYP = {'SHELL1' if family == 'BST' else 'SHELL2'}",
            f"NUMAT = 1, THICK = {T}, NLAYR = 5",
            "END_SECTION", "SET_DEFINITION", f"ELM_TYPE: {family}, ELSNAM = 'PLATE'", options]
    for k, (p, q, r) in enumerate(tris, 1):
        out.append(f"{k} 1 {p} {q} {r}")
    out += ["END_ELEMENTS", "END_SET", "KINEMATIC_CONDITIONS", "BOUNDARY_CONDITIONS"]
    if case == "twist":
        for lab in (nodes[(0, 0)][0], nodes[(n, 0)][0], nodes[(0, n)][0]):
            out.append(f"{lab} 1 1 1")
        watch = corner
    else:
        code = " 1" if case.startswith("clamped") else ""
        for lab in sorted(edge):
            out.append(f"{lab} 1 1 1{code}")
        watch = centre
    out += ["END_BOUNDARY_CONDITIONS", "END_KINEMATIC_CONDITIONS", "HISTORY", "DISPLACEMENTS", str(watch),
            "END_DISPLACEMENTS", "END_HISTORY",
            # Mass-proportional damping: the slowest mode to 1 % of its
            # amplitude in each of its periods; the load ramped up over one.
            "DAMPING, DTYPE = 1", "DAMP_SET: 'ALL'", f"AMPLI = 1.0, FREQ = {period:.6E}",
            f"FROM = 1, TO = {len(nodes)}", "END_DAMP_SET", "END_DAMPING",
            "LOAD_DATA", "LOAD_SET 'L', FACTOR = 1.0", "The load",
            "CURVE_DATA, LTYPE = 3, NUMPTS = 3", "0.0 0.0", f"{period:.6E} 1.0", "1.0 1.0"]
    if case.endswith("pressure") and family == "RBST":
        # RBST sets take no follower load: the pressure as nodal loads, a
        # third of each triangle's share at each of its nodes.
        xy = {lab: (x, y) for (lab, x, y) in nodes.values()}
        load = {}
        for p, q, r in tris:
            (x1, y1), (x2, y2), (x3, y3) = xy[p], xy[q], xy[r]
            area = 0.5 * abs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1))
            for lab in (p, q, r):
                load[lab] = load.get(lab, 0.0) + Q * area / 3.0
        out += ["POINT_LOAD"] + [f"{lab} 0.0 0.0 {-f:.10E}" for lab, f in sorted(load.items())] + ["END_POINT_LOAD"]
    elif case.endswith("pressure"):
        out += ["FOLLOWER", f"ELSET = PLATE, PRESS = {-Q}", "END_FOLLOWER"]
    else:
        out += ["POINT_LOAD", f"{watch} 0.0 0.0 {-P}", "END_POINT_LOAD"]
    out += ["END_SET", "END_LOAD_DATA", "END_STRATEGY", "END_DATA"]
    return "\n".join(out) + "\n"


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        yield data[at + 4: at + 4 + n]
        at += 8 + n


def last_deflection(path):
    recs = list(records(path))
    head = recs[0]
    count, nvals = struct.unpack_from("<ii", head, 1)
    vals = struct.unpack_from("<%dd" % (1 + count * nvals), recs[-1], 0)
    return vals[3]  # the z displacement of the one node


def run(vosk, family, case, pattern, n):
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "job.dat"), "w") as f:
            f.write(deck(family, case, pattern, n))
        r = subprocess.run([vosk, "job.dat", "CPU=1"], cwd=tmp, capture_output=True, text=True)
        hist = os.path.join(tmp, "job.@1.p11")
        if r.returncode != 0 or not os.path.exists(hist):
            return None
        return -last_deflection(hist) / THEORY[case]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--vosk", default=os.path.join(here, "..", "..", "build", "release", "vosk"))
    ap.add_argument("--families", default="LBST,NBST,BST,RBST")
    ap.add_argument("--cases", default=",".join(THEORY))
    ap.add_argument("--patterns", default="one,alt,random")
    ap.add_argument("--cells", default="8,16,32")
    ap.add_argument("--deck", action="store_true", help="print the first deck and stop")
    a = ap.parse_args()
    for fam in a.families.split(","):
        for case in a.cases.split(","):
            for pat in a.patterns.split(","):
                for n in (int(c) for c in a.cells.split(",")):
                    if a.deck:
                        sys.stdout.write(deck(fam, case, pat, n))
                        return
                    r = run(a.vosk, fam, case, pat, n)
                    print(f"{fam:5s} {case:17s} {pat:6s} {n:3d} " + ("failed" if r is None else f"{r:.4f}"),
                          flush=True)


if __name__ == "__main__":
    main()
