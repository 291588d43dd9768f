// What the initial penetration checks of contacts 1 to 4 write for one
// pair: the report of the slave nodes that start inside the master (screen,
// run log on unit 55, the pair-information file ".pai" on unit 57), the
// NuQ mesh (slave, then the master of a two-surface pair) and gap files
// "<base>-PAIR-<pair>.msh" and ".res" in the output folder, and in a
// thermal analysis the slave's inverse tributary areas and the temperature
// layers of both sides. The pair and surface records of either algorithm
// serve: they share the member names used here. A data check (CHK) runs
// the checks and shows the report on the screen and in the run log, but
// writes neither the pair-information file nor the mesh and gap files.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "auxil/vector_helpers.h"
#include "cont2/csdata.h"
#include "input/fio.h"
#include "input/file_name_part.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace vosk::initial_check {

// Widths of the report (the surface names and the deepest node's label)
// and the geometry of the algorithm: the row of the gap in rssdb, the
// nodes of a segment (3 triangles, 2 lines), the width of a label in the
// gap file, and the coordinates of a mesh node (0: 3 for triangles, 2 for
// lines; lines in space give 3).
struct widths {
  int name;
  int label;
  int gap = 3;
  int nnode = 3;
  int res_label = 10;
  int dim = 0;
  bool blank_after_note = true;  // an empty run-log line after ">>>Please check ..."

  int coordinates() const { return dim > 0 ? dim : nnode == 2 ? 2 : 3; }
};

// The positions an initial check sees: x (the current coordinates, or the
// top or bottom surface built from them) with the initial displacements
// still pending added (npo_db::coorc while ctrl_db::initial_displacements
// is set), as the first results output adds them to coora for good; x
// itself when none are pending or x is not a nodal array. work receives
// the sum.
inline const rmat& start_positions(const rmat& x, rmat& work) {
  const rmat& d = npo_db::coorc;
  const int nd = ctrl_db::ndime, np = ctrl_db::npoin;
  if (!ctrl_db::initial_displacements || d.size(1) != nd || d.size(2) != np || x.size(1) != nd || x.size(2) != np)
    return x;
  work = x;
  for (int n = 1; n <= np; ++n)
    for (int i = 1; i <= nd; ++i) work(i, n) += d(i, n);
  return work;
}

inline std::string base() { return std::string(trim(name_db::rsfprj)) + std::string(trim(name_db::rsfstg)); }

// The report of a pair with np penetrating nodes, the deepest maxi at node
// label; the pair-information file lists the nodes deeper than tol for
// which counted(i) holds (i the position in the slave's node list).
template <class P, class S, class C>
void report(const P& pair, const S& master, const S& slave, int np, double maxi, int label, double tol, widths w,
            C counted) {
  constexpr int runlog = 55, pairinfo = 57;
  fio::screen("");
  fio::screen(std::string(5, ' ') + "*** WARNING Initial Penetrations in pair: " + std::string(trim(pair.pname)));
  const std::string b15(15, ' ');
  const std::string head = std::string(5, ' ') + "*** WARNING: Initial penetrations in pair: " + pad(pair.pname, 30);
  const std::string deepest =
      b15 + "   Max penetration found: " + fmt::ES(maxi, 12, 4) + "  in node:" + fmt::I(label, w.label);
  wline(runlog, head);
  wline(runlog, b15 + "   Master Surface            : " + pad(master.sname, w.name));
  wline(runlog, b15 + "   Slave Surface             : " + pad(slave.sname, w.name));
  wline(runlog, b15 + "   Number of penetrated nodes: " + fmt::I(np, 8));
  wline(runlog, deepest);
  wline(runlog, "");
  wline(runlog, b15 + ">>>Please check post results when first reported!<<<");
  if (w.blank_after_note) wline(runlog, "");
  if (gvar_db::actchk) return;

  std::string name = base();
  c_input::openfi(pairinfo, name);
  wline(pairinfo, head);
  wline(pairinfo, b15 + "   Master Surface            :" + pad(master.sname, w.name));
  wline(pairinfo, b15 + "   Slave Surface             :" + pad(slave.sname, w.name));
  wline(pairinfo, b15 + "   Number of penetrated nodes:" + fmt::I(np, 8));
  wline(pairinfo, deepest);
  wline(pairinfo, "");
  wline(pairinfo, "   Node   Penetration");
  for (int i = 1; i <= slave.ncnod; ++i)
    if (pair.rssdb(w.gap, i) < tol && counted(i))
      wline(pairinfo, fmt::ld(npo_db::label(slave.lcnod(i)), pair.rssdb(w.gap, i)));
  if (fio::close(pairinfo) != 0) runen2("");
}

// The report of every node deeper than tol.
template <class P, class S>
void report(const P& pair, const S& master, const S& slave, int np, double maxi, int label, double tol, widths w) {
  report(pair, master, slave, np, maxi, label, tol, w, [](int) { return true; });
}

// The slave nodes of a searched pair deeper than tol, counted, and the
// report when there are any (the deepest node first found among equals).
template <class P, class S>
void count_and_report(const P& pair, const S& master, const S& slave, double tol, widths w) {
  int np = 0, label = 0;
  double maxi = 0.0;
  for (int i = 1; i <= pair.ncnod && i <= slave.ncnod; ++i) {
    const double g = pair.rssdb(w.gap, i);
    if (!(g < tol)) continue;
    ++np;
    if (-g > maxi) {
      maxi = -g;
      label = npo_db::label(slave.lcnod(i));
    }
  }
  if (np > 0) report(pair, master, slave, np, maxi, label, tol, w);
}

inline int open_file(const std::string& path, std::string_view who) {
  const int unit = fio::free_unit();
  if (fio::open(unit, path, {fio::form::formatted, fio::status::replace, fio::position::rewind, fio::action::write}) !=
      0)
    runen3(std::string(who) + ": THE FILE " + path + " CANNOT BE OPENED: " + fio::last_error());
  return unit;
}

// One mesh block: the surface's nodes (list nodes, coordinates x, dim of
// them a node; 0 as widths::coordinates) and its segments numbered from 1: triangles (nnode 3), or
// lines (nnode 2), where a surface without segments is drawn as the closed
// polygon of its node list.
template <class S>
void mesh_block(int unit, const S& s, const ivec& nodes, int nnodes, const rmat& x, int nnode = 3, int dim = 0) {
  if (dim < 1) dim = widths{0, 0, 3, nnode}.coordinates();
  const std::string name = " MESH \"" + std::string(trim(s.sname)) + "\"";
  wline(unit, name + (nnode == 2 ? "  dimension = " + std::to_string(dim) + " ElemType Linear      Nnode =  2"
                                 : "  dimension = 3 ElemType Triangle    Nnode =  3"));
  wline(unit, " Coordinates");
  for (int i = 1; i <= nnodes; ++i) {
    const int n = nodes(i);
    std::string line = fmt::I(npo_db::label(n), 10);
    for (int k = 1; k <= dim; ++k) line += fmt::E(x(k, n), 15, 6);
    wline(unit, line);
  }
  wline(unit, " End Coordinates");
  wline(unit, " Elements");
  const ivec& label = npo_db::label;
  if (nnode == 2 && !s.lcseg.allocated()) {
    for (int i = 1; i <= nnodes; ++i)
      wline(unit, fmt::I(i, 8) + fmt::I(label(nodes(i)), 8) + fmt::I(label(nodes(i == nnodes ? 1 : i + 1)), 8));
  } else {
    for (int j = 1; j <= s.nsegm; ++j) {
      std::string line = fmt::I(j, 8);
      for (int k = 1; k <= nnode; ++k) line += fmt::I(label(s.lcseg(k, j)), 8);
      wline(unit, line);
    }
  }
  wline(unit, " end elements");
}

// The mesh and gap files of a pair; part is the pair's name as a file-name
// part.
template <class P, class S>
void files(const P& pair, const S& master, const S& slave, const rmat& coors, const rmat& coorm, double ttime,
           const std::string& part, std::string_view who = "CELMN4P", widths w = {30, 8}) {
  if (gvar_db::actchk) return;
  const std::string stem = c_input::dir_prefix() + base() + "-PAIR-" + part;
  const int msh = open_file(stem + ".msh", who);
  const int dim = w.coordinates();
  mesh_block(msh, slave, slave.lcnod, slave.ncnod, coors, w.nnode, dim);
  if (!pair.auto_) {
    if (master.lcnod.allocated()) {
      mesh_block(msh, master, master.lcnod, master.ncnod, coorm, w.nnode, dim);
    } else {
      // A master read as segments only: its nodes for the mesh, then gone.
      const int room = w.nnode * master.nsegm + 2;
      ivec nodes(room);
      int n = 0;
      getnod(n, room, master.nsegm, w.nnode, nodes, master.lcseg);
      mesh_block(msh, master, nodes, n, coorm, w.nnode, dim);
    }
  }
  if (fio::close(msh) != 0) runen2("");

  const int res = open_file(stem + ".res", who);
  const ivec& label = npo_db::label;
  wline(res, " NuQ Post Results File 1.0");
  wline(res, " Result \"Penetration\" \"Time Step \"" + fmt::ld(ttime) + " Scalar OnNodes");
  wline(res, " ComponentNames \"Gap\"");
  wline(res, " Values");
  for (int i = 1; i <= slave.ncnod; ++i)
    wline(res, fmt::I(label(slave.lcnod(i)), w.res_label) + fmt::E(std::min(pair.rssdb(w.gap, i), 0.0), 12, 4));
  wline(res, " End Values");
  wline(res, " Result \"Distance\" \"Time Step \"" + fmt::ld(ttime) + " Scalar OnNodes");
  wline(res, " ComponentNames \"Distance\"");
  wline(res, " Values");
  for (int i = 1; i <= slave.ncnod; ++i)
    wline(res, fmt::I(label(slave.lcnod(i)), w.res_label) + fmt::E(pair.rssdb(w.gap, i), 12, 4));
  wline(res, " End Values");
  if (fio::close(res) != 0) runen2("");
}

// The temperature layer used on a side: the highest layer above the first
// that node has, one lower from a negative side.
inline int layer(int node, int side) {
  int a = 1;
  for (int j = ctrl_db::ndoft; j >= 2; --j)
    if (npo_db::iftmp(j, node) != 0) {
      a = j;
      break;
    }
  return a > 1 && side < 0 ? a - 1 : a;
}

// The inverse tributary area of every slave node: a third of each
// triangle's area (on coord) to each of its nodes, then inverted.
template <class S>
void slave_areas(S& slave, const rmat& coord) {
  slave.area.deallocate();
  slave.area.allocate(slave.ncnod);
  for (int j = 1; j <= slave.nsegm; ++j) {
    const int n1 = slave.lcseg(1, j), n2 = slave.lcseg(2, j), n3 = slave.lcseg(3, j);
    double a[3], b[3], c[3];
    for (int k = 1; k <= 3; ++k) {
      a[k - 1] = coord(k, n2) - coord(k, n1);
      b[k - 1] = coord(k, n3) - coord(k, n1);
    }
    vecpro(a, b, c);
    const double third = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 6.0;
    for (int v = 1; v <= 3; ++v) {
      const int n = slave.lcseg(v, j);
      for (int i = 1; i <= slave.ncnod; ++i)
        if (slave.lcnod(i) == n) {
          slave.area(i) += third;
          break;
        }
    }
  }
  for (int i = 1; i <= slave.ncnod; ++i)
    if (slave.area(i) > 0.0) slave.area(i) = 1.0 / slave.area(i);
}

// The inverse tributary lengths of every slave node of a line surface in a
// plane: half of each segment's length (on coord; in axisymmetry times the
// ring 2 pi r at its mean radius) to each of its nodes, then inverted.
template <class S>
void slave_lengths(S& slave, const rmat& coord) {
  slave.area.deallocate();
  slave.area.allocate(slave.ncnod);
  for (int j = 1; j <= slave.nsegm; ++j) {
    const int n1 = slave.lcseg(1, j), n2 = slave.lcseg(2, j);
    const double dx = coord(1, n2) - coord(1, n1), dy = coord(2, n2) - coord(2, n1);
    double a = std::sqrt(dx * dx + dy * dy) / 2.0;
    if (ctrl_db::ntype == 3) a *= 2.0 * 3.141592653589793 * (coord(1, n1) + coord(1, n2)) / 2.0;
    for (int v = 1; v <= 2; ++v) {
      const int n = slave.lcseg(v, j);
      for (int i = 1; i <= slave.ncnod; ++i)
        if (slave.lcnod(i) == n) {
          slave.area(i) += a;
          break;
        }
    }
  }
  for (int i = 1; i <= slave.ncnod; ++i)
    if (slave.area(i) > 0.0) slave.area(i) = 1.0 / slave.area(i);
}

// The slave's inverse tributary areas (a third of each triangle's area to
// each of its nodes, or half of each line's length in a plane, on coord;
// with areas) and the temperature layers of both sides.
template <class P, class S>
void thermal(P& pair, const S& master, S& slave, const rmat& coord, bool areas = true, int nnode = 3) {
  if (areas) {
    if (nnode == 2)
      slave_lengths(slave, coord);
    else
      slave_areas(slave, coord);
  }
  if (ctrl_db::ndoft < 2) {
    pair.mtdof = pair.sldof = 1;
    return;
  }
  pair.mtdof = master.nsegm > 0 ? layer(master.lcseg(1, 1), pair.mtsur) : 1;
  pair.sldof = slave.ncnod > 0 ? layer(slave.lcnod(1), pair.slsur) : 1;
}

// The check of one pair of contact 2 or 3 after its selection: search(disma)
// runs the pair's search without forces at the search distance from the
// cut-off (-10 cutoff, 1 without a cut-off deeper than -1), with the limit
// on the growth of a gap off, since the search starts from gaps of 0; then
// the report of the slave nodes deeper than tol, with print the pair's
// files (who names the check), and in a thermal analysis the slave's
// inverse areas (with areas) and the temperature layers.
template <class P, class S, class Search>
void check_pair(P& pair, const S& master, S& slave, const rmat& coors, const rmat& coorm, const rmat& coora,
                double ttime, double tol, widths w, bool print, bool areas, std::string_view who, Search search) {
  if (pair.auto_ || slave.ncnod >= 1) {
    const double disma = pair.cutoff > -1.0 ? -10.0 * pair.cutoff : 1.0;
    const double gapinc = pair.gapinc;
    pair.gapinc = std::numeric_limits<double>::lowest();
    search(disma);
    pair.gapinc = gapinc;
    count_and_report(pair, master, slave, tol, w);
  }
  if (print && slave.nsegm > 0) files(pair, master, slave, coors, coorm, ttime, file_name_part(pair.pname, who), who, w);
  if (ctrl_db::therm) thermal(pair, master, slave, coora, areas, w.nnode);
}

}  // namespace vosk::initial_check
