// A small forming model for the tests of the tool closing: flat contact-4
// surfaces over grids of nodes, put into the surface list with their
// properties and set up as the surface input leaves them, pairs between
// them with their per-slave-node arrays, and trapezoidal movement curves.
//
// The default model is that of the whole-run case: a punch [2, 8]^2 facing
// down at height zp, a blank [0, 10]^2 (4 x 4 cells) facing up at 0, a die
// [-5, 15]^2 facing up at -zd; pairs PUNCHP (blank on the punch) and DIEP
// (blank on the die); t = 1.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "cont4/pair_search_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

namespace vosk::testkit {

struct closing_grid {
  std::string name;
  int nx, ny;
  double x0, y0, hx, hy, z;
  bool up;
  std::string type = "TOOL", movement = "FIXED";
};

// A surface over nodes already given: its name, triangles and properties.
struct closing_surface {
  std::string name;
  std::vector<tri3> tris;
  std::string type = "TOOL", movement = "FIXED";
};

class closing_model {
 public:
  card_deck deck{""};  // resets the modules, opens the listing and the run log

  // Surfaces over the nodes pts.
  closing_model(const std::vector<point3>& pts, const std::vector<closing_surface>& surfaces, double t = 1.0) {
    build(pts, surfaces, t);
  }
  // Surfaces over grids of their own nodes.
  explicit closing_model(const std::vector<closing_grid>& grids, double t = 1.0) {
    std::vector<point3> pts;
    std::vector<closing_surface> surfaces;
    for (const closing_grid& g : grids) {
      const int first = grid_points(pts, g.nx, g.ny, g.x0, g.y0, g.hx, g.hy, [&](double, double) { return g.z; });
      closing_surface c{g.name, {}, g.type, g.movement};
      grid_triangles(c.tris, first, g.nx, g.ny, g.up);
      surfaces.push_back(c);
    }
    build(pts, surfaces, t);
  }

  static surf3_db& surface(const std::string& name) { return *mautoclosing::surfacenamed(name); }

  // A pair of the list: the slave's nodes on the master, cut-off -0.3 for
  // every slave node.
  pair3_db& pair(const std::string& name, const std::string& slave, const std::string& master) {
    std::unique_ptr<pair3_db> p;
    cont4_db::new_pair3(p);
    p->pname = name;
    p->slave = slave;
    p->master = master;
    p->imast = position(master);
    p->islav = position(slave);
    p->mtsur = p->slsur = 1;
    p->npenal = p->tpenal = 0.3;
    p->cutoff = -0.3;
    p->start = 0.0;
    p->end = 1.0e9;
    cont4_db::slavearrays_pair3_db(*p, surface(slave).ncnod, p->cutoff);
    pair3_db* raw = p.get();
    cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
    ++cont4_db::npair;
    return *raw;
  }

  // A trapezoidal velocity curve: 0 at t1, v from t2 to t3, 0 at t4, along
  // the unit direction dir.
  static void curve(const std::string& name, double t1, double t2, double t3, double t4, double v,
                    std::array<double, 3> dir, int represents = -1) {
    surfacemovementcurve& c = surface(name).movementcurve;
    c.curvetype = 3;
    c.curverepresents = represents;
    c.numberofpoints = 4;
    c.isanycurveactive = true;
    c.movementcurve.allocate(8);
    const double p[8] = {t1, 0.0, t2, v, t3, v, t4, 0.0};
    for (int i = 1; i <= 8; ++i) c.movementcurve(i) = p[i - 1];
    c.vectordirector = dir;
  }

  // Height of the first node of a surface.
  static double z(const std::string& name) { return npo_db::coora(3, surface(name).lcnod(1)); }

  void build(const std::vector<point3>& pts, const std::vector<closing_surface>& surfaces, double t) {
    surface_nodes(pts);
    const int np = ctrl_db::npoin;
    npo_db::coorc = npo_db::coora;
    npo_db::emass.allocate(3, np);
    npo_db::emass.fill(1.0);
    npo_db::fcont.allocate(3, np);
    npo_db::fcont.fill(0.0);
    ctrl_db::initialminthickness = t;
    ctrl_db::dtime = 1.0e-3;
    ctrl_db::ttime = 0.0;
    ctrl_db::endtm = 100.0;
    ctrl_db::istep = 1;
    for (const closing_surface& c : surfaces) {
      std::unique_ptr<surf3_db> s = surface_of(c.name, c.tris);
      cont4_db::setupsurface_surf3_db(*s, {});
      s->surfacetype = c.type;
      s->movement = c.movement;
      cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
      ++cont4_db::nsurf;
    }
  }

  static int position(const std::string& name) {
    int k = 0;
    for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
      ++k;
      if (s->sname == name) return k;
    }
    return 0;
  }
};

// Punch, blank and die; the punch closes down along its curve (0 at 0, 1
// from 1 to 9, 0 at 10: a stroke of 9), dt 1e-3.
struct closing_press : closing_model {
  explicit closing_press(double zp = 5.02, double zd = 3.03, double t = 1.0, const std::string& punch = "PUNCH")
      : closing_model({{punch, 1, 1, 2.0, 2.0, 6.0, 6.0, zp, false, "TOOL", "TRANSLATION"},
                       {"BLANK", 4, 4, 0.0, 0.0, 2.5, 2.5, 0.0, true, "BLANK", "FREE"},
                       {"DIE", 1, 1, -5.0, -5.0, 20.0, 20.0, -zd, true, "TOOL", "FIXED"}},
                      t) {
    pair("PUNCHP", "BLANK", punch);
    pair("DIEP", "BLANK", "DIE");
    curve(punch, 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
  }
};

}  // namespace vosk::testkit
