// What the initial penetration checks of contacts 3 and 4 write for one
// pair: the report of the slave nodes that start inside the master (screen,
// run log on unit 55, the pair-information file ".pai" on unit 57), the
// NuQ mesh (slave, then the master of a two-surface pair) and gap files
// "<base>-PAIR-<pair>.msh" and ".res" in the output folder, and in a
// thermal analysis the slave's inverse tributary areas and the temperature
// layers of both sides. The pair and surface records of either algorithm
// serve: they share the member names used here.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "auxil/vector_helpers.h"
#include "cont2/csdata.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::initial_check {

// Widths of the report: the surface names and the deepest node's label.
struct widths {
  int name;
  int label;
};

inline std::string base() { return std::string(trim(name_db::rsfprj)) + std::string(trim(name_db::rsfstg)); }

// The report of a pair with np nodes deeper than tol, the deepest maxi at
// node label.
template <class P, class S>
void report(const P& pair, const S& master, const S& slave, int np, double maxi, int label, double tol, widths w) {
  constexpr int runlog = 55, pairinfo = 57;
  fio::screen("");
  fio::screen(std::string(5, ' ') + "*** WARNING Initial Penetrations in pair: " + std::string(trim(pair.pname)));
  const std::string b15(15, ' ');
  const std::string head = std::string(5, ' ') + "*** WARNING: Initial penetrations in pair: " + pad(pair.pname, 30);
  const std::string deepest =
      b15 + "   Max penetration found: " + fmt::F(1000.0 * maxi, 12, 4) + "(mm)  in node:" + fmt::I(label, w.label);
  wline(runlog, head);
  wline(runlog, b15 + "   Master Surface            : " + pad(master.sname, w.name));
  wline(runlog, b15 + "   Slave Surface             : " + pad(slave.sname, w.name));
  wline(runlog, b15 + "   Number of penetrated nodes: " + fmt::I(np, 8));
  wline(runlog, deepest);
  wline(runlog, "");
  wline(runlog, b15 + ">>>Please check post results when first reported!<<<");
  wline(runlog, "");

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
    if (pair.rssdb(3, i) < tol) wline(pairinfo, fmt::ld(npo_db::label(slave.lcnod(i)), pair.rssdb(3, i)));
  if (fio::close(pairinfo) != 0) runen2("");
}

inline int open_file(const std::string& path, std::string_view who) {
  const int unit = fio::free_unit();
  if (fio::open(unit, path, {fio::form::formatted, fio::status::replace, fio::position::rewind, fio::action::write}) !=
      0)
    runen3(std::string(who) + ": THE FILE " + path + " CANNOT BE OPENED: " + fio::last_error());
  return unit;
}

// One mesh block: the surface's nodes (list nodes, coordinates x) and its
// triangles numbered from 1.
template <class S>
void mesh_block(int unit, const S& s, const ivec& nodes, int nnodes, const rmat& x) {
  wline(unit, " MESH \"" + std::string(trim(s.sname)) + "\"  dimension = 3 ElemType Triangle    Nnode =  3");
  wline(unit, " Coordinates");
  for (int i = 1; i <= nnodes; ++i) {
    const int n = nodes(i);
    wline(unit, fmt::I(npo_db::label(n), 10) + fmt::E(x(1, n), 15, 6) + fmt::E(x(2, n), 15, 6) +
                    fmt::E(x(3, n), 15, 6));
  }
  wline(unit, " End Coordinates");
  wline(unit, " Elements");
  const ivec& label = npo_db::label;
  for (int j = 1; j <= s.nsegm; ++j)
    wline(unit, fmt::I(j, 8) + fmt::I(label(s.lcseg(1, j)), 8) + fmt::I(label(s.lcseg(2, j)), 8) +
                    fmt::I(label(s.lcseg(3, j)), 8));
  wline(unit, " end elements");
}

// The mesh and gap files of a pair; part is the pair's name as a file-name
// part.
template <class P, class S>
void files(const P& pair, const S& master, const S& slave, const rmat& coors, const rmat& coorm, double ttime,
           const std::string& part, std::string_view who = "CELMN4P") {
  const std::string stem = c_input::dir_prefix() + base() + "-PAIR-" + part;
  const int msh = open_file(stem + ".msh", who);
  mesh_block(msh, slave, slave.lcnod, slave.ncnod, coors);
  if (!pair.auto_) {
    if (master.lcnod.allocated()) {
      mesh_block(msh, master, master.lcnod, master.ncnod, coorm);
    } else {
      // A master read as triangles only: its nodes for the mesh, then gone.
      ivec nodes(3 * master.nsegm);
      int n = 0;
      getnod(n, 3 * master.nsegm, master.nsegm, 3, nodes, master.lcseg);
      mesh_block(msh, master, nodes, n, coorm);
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
    wline(res, fmt::I(label(slave.lcnod(i)), 10) + fmt::E(std::min(pair.rssdb(3, i), 0.0), 12, 4));
  wline(res, " End Values");
  wline(res, " Result \"Distance\" \"Time Step \"" + fmt::ld(ttime) + " Scalar OnNodes");
  wline(res, " ComponentNames \"Distance\"");
  wline(res, " Values");
  for (int i = 1; i <= slave.ncnod; ++i) wline(res, fmt::I(label(slave.lcnod(i)), 10) + fmt::E(pair.rssdb(3, i), 12, 4));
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

// The slave's inverse tributary areas (a third of each triangle's area to
// each of its nodes, on coord; with areas) and the temperature layers of
// both sides.
template <class P, class S>
void thermal(P& pair, const S& master, S& slave, const rmat& coord, bool areas = true) {
  if (areas) slave_areas(slave, coord);
  if (ctrl_db::ndoft < 2) {
    pair.mtdof = pair.sldof = 1;
    return;
  }
  pair.mtdof = master.nsegm > 0 ? layer(master.lcseg(1, 1), pair.mtsur) : 1;
  pair.sldof = slave.ncnod > 0 ? layer(slave.lcnod(1), pair.slsur) : 1;
}

}  // namespace vosk::initial_check
