"""Reads what vosk-post wrote for a run with the VTK library and checks it
against the run's own files, read here without any of the system's code:
the node history .p11 (its records taken apart with struct) and the listing
(.rsn).

    check_series.py DIR RUN [--nodes N] [--elements M] [--cell T] [--node L]
                    [--thickness T0] [--stress]

DIR/RUN.pvd must list one .vtu a complete output of the first strategy
(RUN.@1), in increasing time; each .vtu must read into N nodes and M cells
of the VTK type T (without them: some cells of the types vosk-post writes,
every array a value a point or cell), whose points less their displacement are the same in
every step of a stage; node L (3) must have in every step the displacement of the
.p11 record of the same time, and RUN.@1.p11.csv must hold the header and
every value of the .p11 file. With --thickness, the cell array thickness of
every element must be T0 times the thickness ratio that the listing's table
of shell results gives it at that output (and the table must list M
elements); with --stress the cell array stress must be a six-component
tensor. Prints what it checked; exits 1 with the faults found.
"""
import argparse
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET

import vtk


def tuples(array):
    """The tuples of a VTK array as lists."""
    n = array.GetNumberOfComponents()
    return [[array.GetComponent(i, c) for c in range(n)] for i in range(array.GetNumberOfTuples())]


def records(path):
    data = open(path, "rb").read()
    out, p = [], 0
    while p < len(data):
        (n,) = struct.unpack_from("<i", data, p)
        (m,) = struct.unpack_from("<i", data, p + 4 + n)
        if n != m:
            raise ValueError("%s: broken frame at byte %d" % (path, p))
        out.append(data[p + 4 : p + 4 + n])
        p += n + 8
    return out


def p11(path):
    recs = records(path)
    head = recs[0]
    count, nvals = struct.unpack_from("<ii", head, 1)
    labels = list(struct.unpack_from("<%di" % count, head, 9))
    rows = []
    for r in recs[1 + count :]:
        v = struct.unpack("<%dd" % (len(r) // 8), r)
        rows.append((v[0], [v[1 + k * nvals : 1 + (k + 1) * nvals] for k in range(count)]))
    return labels, rows


def check_table(path, labels, hist):
    """The CSV table of the .p11 file: its header and every value."""
    faults = []
    lines = open(path).read().splitlines()
    nvals = len(hist[0][1][0]) if hist else 0
    head = lines[0].split(",")
    if head[0] != "time" or len(head) != 1 + len(labels) * nvals:
        faults.append("%s: header %s" % (path, lines[0]))
    if head[1:2] and not head[1].startswith("node%d_u" % labels[0]):
        faults.append("%s: first column %s" % (path, head[1]))
    if len(lines) != 1 + len(hist):
        faults.append("%s: %d rows for %d records" % (path, len(lines) - 1, len(hist)))
    for line, (t, vals) in zip(lines[1:], hist):
        row = [float(w) for w in line.split(",")]
        if row != [t] + [x for v in vals for x in v]:
            faults.append("%s: the row at time %r differs from the record" % (path, t))
            break
    return faults


def listing_tables(path):
    """Per table of shell results: {element label: its thickness ratio}."""
    tables, cur = [], None
    for line in open(path, errors="replace"):
        if "STRESSES FOR SHELL ELEMENTS" in line:
            cur = {}
            tables.append(cur)
            continue
        if cur is None:
            continue
        w = line.split()
        if w and w[0] == "ELEM":
            continue
        if len(w) >= 10 and w[0].isdigit():
            cur[int(w[0])] = float(w[9])
        elif cur:
            cur = None
    return tables


def check_nodal(g, where):
    """The cells whose points all carry a nodal stress hold the mean of their
    points' stresses, and each point's equivalent stress is the von Mises
    value of its own stress."""
    pd, cd = g.GetPointData(), g.GetCellData()
    ns, nv = pd.GetArray("nodal_stress"), pd.GetArray("nodal_equivalent_stress")
    if ns is None or nv is None or pd.GetArray("nodal_plastic_strain") is None:
        return ["%s: no nodal stress arrays" % where]
    ns, nv, cs = tuples(ns), tuples(nv), tuples(cd.GetArray("stress"))
    faults, cells = [], 0
    for p, (s, v) in enumerate(zip(ns, nv)):
        if math.isnan(s[0]):
            continue
        # VTK's order XX, YY, ZZ, XY, YZ, XZ
        m = (s[0] + s[1] + s[2]) / 3.0
        vm = math.sqrt(1.5 * ((s[0] - m) ** 2 + (s[1] - m) ** 2 + (s[2] - m) ** 2 + 2 * (s[3] ** 2 + s[4] ** 2 + s[5] ** 2)))
        if abs(vm - v[0]) > 1e-6 * max(vm, 1e-30):
            faults.append("%s: point %d equivalent stress %r, its stress gives %r" % (where, p, v[0], vm))
            break
    for c in range(g.GetNumberOfCells()):
        ids = g.GetCell(c).GetPointIds()
        pts = [ids.GetId(k) for k in range(ids.GetNumberOfIds())]
        if any(math.isnan(ns[p][0]) for p in pts):
            continue
        cells += 1
        for k in range(6):
            mean = sum(ns[p][k] for p in pts) / len(pts)
            size = max(abs(ns[p][j]) for p in pts for j in range(6)) + 1e-30
            if abs(cs[c][k] - mean) > 1e-6 * size:
                faults.append("%s: cell %d stress %d is %r, the mean of its points %r" % (where, c, k, cs[c][k], mean))
                return faults
    if cells == 0:
        faults.append("%s: no cell carries nodal stresses" % where)
    return faults


def main():
    a = argparse.ArgumentParser()
    a.add_argument("dir")
    a.add_argument("run")
    a.add_argument("--nodes", type=int, default=0)  # 0: any count
    a.add_argument("--elements", type=int, default=0)
    a.add_argument("--cell", type=int, default=0)
    a.add_argument("--node", type=int, default=3)  # 0: the run keeps no .p11
    a.add_argument("--thickness", type=float, default=0.0)
    a.add_argument("--stress", action="store_true")
    a.add_argument("--nodal", action="store_true")  # a set keeps its stresses at the nodes
    o = a.parse_args()
    faults = []
    base = os.path.join(o.dir, o.run)
    col = ET.parse(base + ".pvd").getroot().find("Collection")
    sets = [(float(d.get("timestep")), d.get("file")) for d in col.findall("DataSet")]
    if not sets:
        faults.append("the series is empty")
    if any(t1 >= t2 for (t1, _), (t2, _) in zip(sets, sets[1:])):
        faults.append("the times do not increase")
    labels, hist = p11(base + ".@1.p11") if o.node else ([], [])
    k3 = labels.index(o.node) if o.node else -1
    scale = max([max(abs(x) for x in r[1][k3][:3]) for r in hist] + [1e-30]) if o.node else 1.0
    if o.node:
        faults += check_table(base + ".@1.p11.csv", labels, hist)
    tables = listing_tables(base + ".rsn") if o.thickness else []
    if o.thickness and len(tables) != len(sets):
        faults.append("%d shell tables in the listing for %d outputs" % (len(tables), len(sets)))
    reference, reference_stage = None, None
    for i, (t, f) in enumerate(sets):
        r = vtk.vtkXMLUnstructuredGridReader()
        r.SetFileName(os.path.join(o.dir, f))
        r.Update()
        g = r.GetOutput()
        where = "%s (time %g)" % (f, t)
        pd, cd = g.GetPointData(), g.GetCellData()
        node = [int(v[0]) for v in tuples(pd.GetArray("node"))]
        # a node of two sets is a point of each set's piece
        if g.GetNumberOfCells() == 0 or (o.nodes and len(set(node)) != o.nodes) or (
                o.elements and g.GetNumberOfCells() != o.elements):
            faults.append("%s: %d nodes and %d cells" % (where, len(set(node)), g.GetNumberOfCells()))
            continue
        types = {g.GetCellType(c) for c in range(g.GetNumberOfCells())}
        if (o.cell and types != {o.cell}) or not types <= {1, 2, 3, 4, 5, 9, 10, 12, 13, 22}:
            faults.append("%s: cell types %s" % (where, sorted(types)))
        for arrays, n in ((cd, g.GetNumberOfCells()), (pd, g.GetNumberOfPoints())):
            for k in range(arrays.GetNumberOfArrays()):
                if arrays.GetArray(k).GetNumberOfTuples() != n:
                    faults.append("%s: array %s of %d tuples" % (where, arrays.GetArrayName(k), arrays.GetArray(k).GetNumberOfTuples()))
        u = tuples(pd.GetArray("displacement"))
        x = tuples(g.GetPoints().GetData())
        x0 = [[x[i][c] - u[i][c] for c in range(3)] for i in range(len(x))]
        stage = f.rsplit("_", 1)[0]  # each stage's mesh is its own
        if reference is None or stage != reference_stage:
            reference, reference_stage = x0, stage
        else:
            size = max([1.0] + [abs(v) for p in reference for v in p])
            if len(x0) != len(reference) or max(abs(a - b) for p, q in zip(x0, reference) for a, b in zip(p, q)) > 1e-5 * size:
                faults.append("%s: the points less their displacement moved" % where)
        print("%s: %d nodes, %d cells" % (where, len(set(node)), g.GetNumberOfCells()))
        if o.nodal:
            faults += check_nodal(g, where)
        if not o.node:
            continue
        t_h, vals = min(hist, key=lambda h: abs(h[0] - t))
        if abs(t_h - t) > 1e-9 * max(abs(t), 1e-30):
            faults.append("%s: no .p11 record at this time (nearest %g)" % (where, t_h))
        n3 = node.index(o.node)
        for c in range(3):
            want = vals[k3][c] if c < len(vals[k3]) else 0.0
            if abs(u[n3][c] - want) > 1e-6 * scale:
                faults.append("%s: node %d displacement %d is %r, the .p11 history %r" % (where, o.node, c, u[n3][c], want))
        print("  node %d at %s" % (o.node, u[n3]))
        if o.stress:
            s = cd.GetArray("stress")
            if s is None or s.GetNumberOfComponents() != 6:
                faults.append("%s: no six-component stress" % where)
        if o.thickness:
            th = [v[0] for v in tuples(cd.GetArray("thickness"))]
            table = tables[i] if i < len(tables) else {}
            if len(table) != o.elements:
                faults.append("%s: the listing's table lists %d elements" % (where, len(table)))
            for e, ratio in table.items():
                if e - 1 < len(th) and abs(th[e - 1] - ratio * o.thickness) > 6e-4 * o.thickness:
                    faults.append("%s: element %d thickness %r, the listing %r" % (where, e, th[e - 1], ratio * o.thickness))
                    break
    for f in faults:
        print("FAULT:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
