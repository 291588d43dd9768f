// Follower pressures of a step: every load set's segments get the pressure of
// their model on their current area, shared equally among their nodes along
// their current normal. The fluid models (inflation, tube hydroforming, water
// bag) first measure the volume the segments enclose and find the pressure
// from it.
#include "loads/loadfl.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "loads/waterb.h"
#include "mainp/ctrl_db.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"

namespace vosk {

// ---- segment geometry ----

void area2d(const double* x, double& area, double* vn, int ntype) {
  const double dx = x[2] - x[0], dy = x[3] - x[1];
  area = std::sqrt(dx * dx + dy * dy);
  vn[0] = 0.0;
  vn[1] = 0.0;
  if (area > 0.0) {
    vn[0] = -dy / area;
    vn[1] = dx / area;
  }
  if (ntype == 3) area = area * 2.0 * std::numbers::pi * (x[0] + x[2]) / 2.0;
}

void areaq(const double* x, double& area, double* vn) {
  double g1[3], g2[3];
  for (int i = 0; i < 3; ++i) {
    g1[i] = (x[3 + i] + x[6 + i] - x[i] - x[9 + i]) / 2.0;
    g2[i] = (x[6 + i] + x[9 + i] - x[i] - x[3 + i]) / 2.0;
  }
  vn[0] = g1[1] * g2[2] - g1[2] * g2[1];
  vn[1] = g1[2] * g2[0] - g1[0] * g2[2];
  vn[2] = g1[0] * g2[1] - g1[1] * g2[0];
  area = std::sqrt(vn[0] * vn[0] + vn[1] * vn[1] + vn[2] * vn[2]);
  if (area > 0.0)
    for (int i = 0; i < 3; ++i) vn[i] /= area;
}

namespace {

[[noreturn]] void axepld_distorted(const double* coorn) {
  const auto line = [](const double* p) { return fmt::ES(p[0], 15, 6) + fmt::ES(p[1], 15, 6) + fmt::ES(p[2], 15, 6); };
  fio::screen("ERROR: AREA2 == 0 ");
  wline(55, "ERROR: AREA2 == 0 ");
  for (int k = 0; k < 3; ++k) {
    fio::screen(line(coorn + 3 * k));
    wline(55, line(coorn + 3 * k));
  }
  runen3("AXEPLD: ELEMENT DISTORTION OCCURRED");
}

// The unit normal t3 of the triangle coorn(3, 3), (X2 - X1) x (X3 - X1)
// normalised, and its doubled area area2; a triangle of area 0 stops the
// run. The frame of axepld and the step's triangle forces share it.
inline void axepld_normal(const double* coorn, double* a, double* b, double* t3, double& area2) {
  for (int i = 0; i < 3; ++i) {
    a[i] = coorn[3 + i] - coorn[i];
    b[i] = coorn[6 + i] - coorn[i];
  }
  t3[0] = a[1] * b[2] - a[2] * b[1];
  t3[1] = a[2] * b[0] - a[0] * b[2];
  t3[2] = a[0] * b[1] - a[1] * b[0];
  area2 = std::sqrt(t3[0] * t3[0] + t3[1] * t3[1] + t3[2] * t3[2]);
  if (area2 == 0.0) axepld_distorted(coorn);
  for (int i = 0; i < 3; ++i) t3[i] /= area2;
}

}  // namespace

void axepld(const double* coorn, double* trans, double* x, double* y, double& area2, bool flag) {
  double a[3], b[3];
  double* t1 = trans;
  double* t2 = trans + 3;
  double* t3 = trans + 6;
  axepld_normal(coorn, a, b, t3, area2);
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (int i = 0; i < 3; ++i) t1[i] = a[i] / la;
  t2[0] = t3[1] * t1[2] - t3[2] * t1[1];
  t2[1] = t3[2] * t1[0] - t3[0] * t1[2];
  t2[2] = t3[0] * t1[1] - t3[1] * t1[0];
  if (flag && x && y) {
    // Vertex coordinates in the frame (t1, t2) with the first vertex at 0.
    x[0] = y[0] = 0.0;
    x[1] = la;
    y[1] = 0.0;
    x[2] = b[0] * t1[0] + b[1] * t1[1] + b[2] * t1[2];
    y[2] = b[0] * t2[0] + b[1] * t2[1] + b[2] * t2[2];
  }
}

void vol2d(double& dvol, const double* x, const double* xcen, int ntype) {
  dvol = ((x[2] - x[0]) * (xcen[1] - x[1]) - (x[3] - x[1]) * (xcen[0] - x[0])) / 2.0;
  if (ntype == 3) dvol = dvol * 2.0 * std::numbers::pi * (x[0] + x[2]) / 3.0;
}

void tetr(double& dvol, const double* x, const double* xcen) {
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = x[3 + i] - x[i];
    b[i] = x[6 + i] - x[i];
  }
  const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  dvol = (n[0] * (x[0] - xcen[0]) + n[1] * (x[1] - xcen[1]) + n[2] * (x[2] - xcen[2])) / 6.0;
}

void pyrmd4(double& dvol, const double* x, const double* xcen) {
  double g1[3], g2[3], xm[3];
  for (int i = 0; i < 3; ++i) {
    g1[i] = x[3 + i] + x[6 + i] - x[i] - x[9 + i];
    g2[i] = x[6 + i] + x[9 + i] - x[i] - x[3 + i];
    xm[i] = (x[i] + x[3 + i] + x[6 + i] + x[9 + i]) / 4.0;
  }
  const double n[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2], g1[0] * g2[1] - g1[1] * g2[0]};
  dvol = (n[0] * (xm[0] - xcen[0]) + n[1] * (xm[1] - xcen[1]) + n[2] * (xm[2] - xcen[2])) / 12.0;
}

// ---- the forces of one set ----

namespace {

[[noreturn]] void aplfol_zero(std::string_view what, std::string_view lbl) {
  runen3("APLFOL: " + std::string(what) + " OF LOAD SET " + std::string(trim(lbl)) + " IS ZERO");
}

// The level update of a water bag at the start of a step (V_old the volume
// of the last call, f the time factor): open bags move the level towards the
// reference volume (a volume-restoring step caps it), full bags raise it
// with compression, filling bags take in f dt of volume first.
void waterb_level(loa_db::flpar& fp, double dtime, double f, std::string_view lbl) {
  const int mode = fp.nodcen;
  const double gamma = fp.qref, k = fp.kvol, vold = fp.vol;
  if (mode >= 21) fp.volin += dtime * f;
  if (fp.volin == 0.0) aplfol_zero("THE REFERENCE VOLUME", lbl);
  double dy = 0.0;
  if (mode < 4) {
    const double dy1 = fp.pext > 0.0 ? (fp.volin - vold) / fp.pext : 0.0;
    const double dy2 = f > 0.0 ? (1.0 - vold / fp.volin) * k * dtime / gamma : 0.0;
    dy = dy2;
    if (dy1 != 0.0 && std::abs(dy1) < std::abs(dy2)) dy = dy1;
  } else if (mode < 21) {
    dy = f > 0.0 ? (1.0 - vold / fp.volin) * k * dtime / gamma : 0.0;
  } else {
    const double r = 1.0 - vold / fp.volin;
    dy = f > 0.0 ? r * (100.0 * std::abs(r) + 1.0) * k * dtime / gamma : r * k * dtime / gamma;
  }
  fp.press += dy;
}

}  // namespace

void aplfol(int ndime, const rmat& coora, rmat& resid, int lcurv, double dtime, double ttime, int ntype,
            std::string_view fltype, loa_db::flpar& fp, loa_db::foll_flat& segs, double factor,
            std::string_view lbl) {
  using namespace loa_db;
  const int kind = fol_kind_of(fltype);
  const bool fluid = kind == fol_inflat || kind == fol_tubhyd;
  const bool bag = kind == fol_waterb;
  const double facts = functs(lcurv, ttime) * factor;
  const int n = segs.n;
  const int npoin = int(coora.size(2));
  const double* c = coora.data();
  double* r = resid.data();
  const std::ptrdiff_t ldr = resid.size(1);
  const int* lnofl = segs.lnofl.data();
  const int* nnode = segs.nnode.data();
  double* fload = segs.fload.data();

  // Coordinates of segment k (0-based) as x(3, 4), the third row 0 in 2-D.
  double x[12] = {};
  const auto gather = [&](int k) {
    const int nn = nnode[k];
    for (int j = 0; j < nn; ++j) {
      const double* p = c + std::ptrdiff_t(lnofl[4 * k + j] - 1) * ndime;
      for (int i = 0; i < ndime; ++i) x[3 * j + i] = p[i];
    }
  };

  double timin = 0.0, vol = 0.0, q = 0.0, temp = 0.0, temp0 = 1.0, dp = 0.0;
  if (fluid) {
    timin = fp.timini;
    if (fp.nodcen < 1 || fp.nodcen > npoin)
      runen3("APLFOL: THE CENTRE NODE OF LOAD SET " + std::string(trim(lbl)) + " DOES NOT EXIST");
    double xcen[3] = {};
    for (int i = 0; i < ndime; ++i) xcen[i] = c[std::ptrdiff_t(fp.nodcen - 1) * ndime + i];
    for (int k = 0; k < n; ++k) {
      gather(k);
      double dvol = 0.0;
      if (nnode[k] == 2) {
        const double x2[4] = {x[0], x[1], x[3], x[4]};
        vol2d(dvol, x2, xcen, ntype);
      } else if (nnode[k] == 3) {
        tetr(dvol, x, xcen);
      } else {
        pyrmd4(dvol, x, xcen);
      }
      vol += dvol;
    }
    if (ttime >= timin) {
      if (vol == 0.0) aplfol_zero("THE ENCLOSED VOLUME", lbl);
      if (kind == fol_inflat) {
        temp0 = functs(fp.lc, 0.0);
        temp = functs(fp.lc, ttime);
        if (temp0 == 0.0) aplfol_zero("THE TIME CURVE AT TIME 0", lbl);
        if (fp.volin == 0.0) fp.volin = vol;
        q = functs(lcurv, timin) * factor;
      } else {
        const double flux = functs(fp.lc, ttime) * factor * fp.qref;
        if (fp.vol == 0.0) fp.vol = vol;
        const double dvol = vol - fp.vol;
        dp = (flux * dtime - dvol) * fp.kvol / vol;
      }
    }
  }

  waterb::pass wb;
  if (bag) {
    waterb_level(fp, dtime, facts, lbl);
    wb = waterb::start(fp, fp.qref);
  }
  const bool filling = bag && fp.nodcen >= 21;

  double press = 0.0;
  for (int k = 0; k < n; ++k) {
    gather(k);
    if (bag) {
      double fl;
      if (ndime == 2) {
        const double x2[4] = {x[0], x[1], x[3], x[4]};
        fl = waterb::segment2d(wb, x2, false);
      } else {
        fl = waterb::segment3d(wb, x, false);
      }
      fload[k] = fl;
      segs.seg[std::size_t(k)]->fload = fl;
    }
    if (ttime < timin)
      press = fload[k] * facts;
    else if (kind == fol_inflat)
      press = (fload[k] * q + fp.pext) * temp * fp.volin / (vol * temp0) - fp.pext;
    else if (kind == fol_tubhyd)
      press = fp.press + dp;
    else if (filling)
      press = fload[k];
    else
      press = fload[k] * facts;

    const int nn = nnode[k];
    double px[3] = {};
    if (nn == 2) {
      const double x2[4] = {x[0], x[1], x[3], x[4]};
      double area = 0.0, vn[2];
      area2d(x2, area, vn, ntype);
      px[0] = press * area / 2.0 * vn[0];
      px[1] = press * area / 2.0 * vn[1];
    } else if (nn == 3) {
      // The normal of axepld's frame (its in-plane axes are not needed).
      double a[3], b[3], t3[3], area2 = 0.0;
      axepld_normal(x, a, b, t3, area2);
      for (int i = 0; i < 3; ++i) px[i] = press * area2 * 0.5 / 3.0 * t3[i];
    } else {
      double area = 0.0, vn[3];
      areaq(x, area, vn);
      for (int i = 0; i < 3; ++i) px[i] = press * area / 4.0 * vn[i];
    }
    for (int j = 0; j < nn; ++j) {
      double* rn = r + std::ptrdiff_t(lnofl[4 * k + j] - 1) * ldr;
      for (int i = 0; i < ndime; ++i) rn[i] -= px[i];
    }
  }

  if (fluid) {
    fp.vol = vol;
    fp.press = press;
  } else if (bag) {
    fp.vol = wb.v;
    if (fp.nodcen == 1) fp.pext = wb.xmax;
    if (fp.nodcen == 2) fp.pext = wb.xmax - wb.xmin;
  }
}

void loadfl(double ttime, int& istop) {
  (void)istop;
  int il = 0;
  for (loa_db::loa_set* s = loa_db::headls.get(); s && il < ctrl_db::nload; s = s->next.get()) {
    ++il;
    if (s->numfl > 0) {
      if (s->flat.n != s->numfl) loa_db::flat_foll(*s);
      aplfol(ctrl_db::ndime, npo_db::coora, npo_db::resid, npo_db::loass(il), ctrl_db::dtime, ttime,
             ctrl_db::ntype, s->fltype, s->flpar, s->flat, s->factor, s->lbl);
    }
    // Hydroforming takes its curve at the start of the step (ctrl_db::ttime).
    if (s->hydfl) hydf_db::hydflo(*s->hydfl, npo_db::loass(il), s->factor);
  }
}

}  // namespace vosk
