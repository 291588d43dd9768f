// A contact-4 pair set up by hand for the tests of the pair search: nodes,
// a master and a slave surface over them (or one surface for self contact),
// masses 1 on every node, the per-slave-node records and the pair's cut-offs
// and gap limits set from a thickness t as the initial penetration check
// sets them, and one call of the search step.
#pragma once

#include <memory>
#include <vector>

#include "cont4/cont4_pairsearch.h"
#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

namespace vosk::testkit {

// Nodes of a flat or lifted grid: (nx + 1) x (ny + 1) points from (x0, y0)
// with steps hx, hy at height z(x, y); appended to pts, the number of the
// first node returned.
template <class Z>
int grid_points(std::vector<point3>& pts, int nx, int ny, double x0, double y0, double hx, double hy, Z&& z) {
  const int first = int(pts.size()) + 1;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = x0 + i * hx, y = y0 + j * hy;
      pts.push_back({x, y, z(x, y)});
    }
  return first;
}

// Triangles of that grid, each cell split along its rising diagonal; up
// gives normals +z, else -z.
inline void grid_triangles(std::vector<tri3>& t, int first, int nx, int ny, bool up) {
  auto n = [&](int i, int j) { return first + i + (nx + 1) * j; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = n(i, j), b = n(i + 1, j), c = n(i + 1, j + 1), d = n(i, j + 1);
      if (up) {
        t.push_back({a, b, c});
        t.push_back({a, c, d});
      } else {
        t.push_back({a, c, b});
        t.push_back({a, d, c});
      }
    }
}

struct pair_case {
  card_deck deck{""};
  std::unique_ptr<surf3_db> master, slave;  // slave null in self contact
  pair3_db pair;
  cont4_db::cprop4 cprop;
  double surtf[3] = {0.0, 0.0, 0.0};
  double dtime = 0.01;
  int indco = 0;
  bool cmpfr = true, contact = false, press = false, wear = false;
  rmat cu;

  // Nodes pts; master triangles mt; slave triangles st (empty: self
  // contact on the master). Cut-off c, thickness t.
  pair_case(const std::vector<point3>& pts, const std::vector<tri3>& mt, const std::vector<tri3>& st, double c,
            double t) {
    cont4_db::resetsearch();
    cont4_db::npair = 1;
    surface_nodes(pts);
    const int np = ctrl_db::npoin;
    npo_db::coorc = npo_db::coora;
    npo_db::emass.allocate(3, np);
    npo_db::emass.fill(1.0);
    npo_db::fcont.allocate(3, np);
    npo_db::fcont.fill(0.0);
    npo_db::wwear.allocate(np);
    npo_db::wwear.fill(0.0);
    ctrl_db::dtime = dtime;
    ctrl_db::istep = 1;
    gvar_db::updiv = true;
    master = surface_of("MASTER", mt);
    cont4_db::setupsurface_surf3_db(*master, {});
    if (!st.empty()) {
      slave = surface_of("SLAVE", st);
      cont4_db::setupsurface_surf3_db(*slave, {});
    }
    surf3_db& s = slave ? *slave : *master;
    const int n = s.ncnod;
    pair.ncnod = n;
    pair.slsur = pair.mtsur = 1;
    pair.auto_ = !slave;
    pair.cutoff = c;
    pair.cutoffborders = (slave ? -0.75 : -0.7) * t;
    pair.gapdisabledmax = -t / 50.0;
    pair.deltagapadmisible = -t / 200.0;
    pair.issdb.allocate(4, n);
    pair.issdb.fill(0);
    pair.rssdb.allocate(5, n);
    pair.rssdb.fill(0.0);
    pair.prdat.allocate(11, n);
    pair.prdat.fill(0.0);
    pair.presn.allocate(n);
    pair.presn.fill(0.0);
    pair.mingp.allocate(n);
    pair.mingp.fill(1.0e9);
    pair.cutoffnodal.allocate(n);
    pair.cutoffnodal.fill(c);
    pair.isabletocontact.allocate(n);
    pair.isabletocontact.fill(true);
    pair.nodeborderintersection.allocate(2, n);
    pair.nodeborderintersection.fill(0);
    cprop(1) = 1.0;
  }

  surf3_db& slavesurface() { return slave ? *slave : *master; }

  void step() {
    surf3_db& m = *master;
    surf3_db& s = slavesurface();
    if (slave)
      cont4_db::cscf4a(m.lcseg, m.nhseg, m.nhsegside, pair.ncnod, s.lcnod, pair.issdb, pair.rssdb, npo_db::coora,
                       npo_db::coora, 1.0, 1.0, npo_db::fcont, surtf, npo_db::emass, indco, cprop, dtime, m.nsegm,
                       pair.freq, false, false, cu, press, pair.presn, wear, false, pair.mingp, cmpfr, s.area, 1, 1,
                       1.0, pair, m, s, 1, pair.prdat, &contact);
    else
      cont4_db::cscf4aa(m.lcseg, m.nhseg, m.nhsegside, pair.ncnod, m.lcnod, pair.issdb, pair.rssdb, npo_db::coora,
                        1.0, 1.0, 1.0, npo_db::fcont, surtf, npo_db::emass, cprop, dtime, m.nsegm, pair.freq, press,
                        pair.presn, false, pair.mingp, cmpfr, m.area, 1, 1, 1.0, pair, m.nr, m, 1, pair.prdat);
  }

  // Internal node of slave position i.
  int node(int i) { return slavesurface().lcnod(i); }
};

}  // namespace vosk::testkit
