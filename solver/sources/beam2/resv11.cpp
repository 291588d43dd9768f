// Internal forces of a BEAM2 set (task RESVPL).
//
// Per element: the kind of each side, a transverse shear estimate from the
// moments kept at the last evaluation, the stretches and bending measures,
// the layer stresses of the section's material integrated through the
// thickness into forces and moments (kept in stint per unit length or
// circumference), and the nodal forces of those resultants. The rotations
// of the branching nodes are updated first, and each branching side adds
// the forces of the node's rotation afterwards.
//
// stint, per point g, from row b = 1 + (g - 1)(2 ns + 1), ns = nstre / 2:
// the ns forces, the ns moments, the shear estimate.
//
// The loop runs in parallel over the elements (loop_grains::beam2): each
// element writes its nodal forces (and its surface offsets) into its own
// slots, which the nodes gather in element order, so that the residual is
// the same on any thread count and in every run; what depends on the
// elements before one (the branching nodes' turns, the one-point rule's
// shear estimate from the neighbours' moments) is added after the loop in
// element order. Its work arrays are of fixed size.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "auxil/shape_functions.h"
#include "beam2/beam2_ends.h"
#include "beam2/ele11_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/rubber.h"
#include "truss/stre02.h"

namespace vosk::ele11_db {

namespace {

constexpr double twopi = 2.0 * std::numbers::pi;

// What the stresses of an element need of its section and material, read
// when the section position changes from one element to the next.
struct r11sec {
  int matno = -1;
  const mat_dba::mater* mat = nullptr;
  int nlayr = 1, mtype = 0, model = 0, numpt = 0;
  double thick = 0.0, min_tr = 0.0, max_tr = 0.0, width = 0.0, ei = 0.0;
  bool elast = true, natst = true, shell = false, plast = false;
  double c[3] = {}, propi[5] = {}, chi[12] = {};
  const rmat* val = nullptr;
  double thf[7] = {}, wei[7] = {};  // layer positions (-1/2 .. 1/2) and weights (adding up to 1)

  void load(int m, double ttime) {
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    mat = s.mtbas;
    const rvec& r = s.rprop;
    nlayr = s.iprop(1);
    thick = r(1);
    min_tr = r(2);
    max_tr = r(3);
    width = r(10);
    ei = r(12);
    mtype = mat->mtype;
    elast = mat->matdef(3) == 1;
    natst = mtype != 6;
    shell = nlayr > 1;
    model = mat->matdef(8);
    plast = false;
    val = nullptr;
    numpt = 0;
    const rvec &pe = mat->prope, &pp = mat->propp;
    switch (mtype) {
      case 1:
        for (int i = 0; i < 3; ++i) c[i] = pe(7 + i);
        if (!elast) {
          for (int i = 0; i < 4; ++i) propi[i] = pp(1 + i);
          propi[4] = mat->matdef(4);
          for (int i = 0; i < 6; ++i) chi[6 + i] = pp(22 + i);
          for (int i = 0; i < 6; ++i) chi[i] = mat->matdef(8) == 1 ? chi[6 + i] : pp(16 + i);
          if (mat->matdef(4) == 5 && mat->chead) {
            val = &mat->chead->val;
            numpt = mat->chead->np;
          }
          plast = ttime < pp(5) && propi[0] > 0.0;
        }
        break;
      case 5:
        // The plane (11, 22) matrix of the direction-dependent law.
        for (int i = 0; i < 3; ++i) c[i] = pe(16 + i);
        elast = true;
        break;
      case 6:
        for (int i = 0; i < 12; ++i) chi[i] = pe(7 + i);
        if (!elast) {
          propi[0] = pp(1);
          propi[1] = pp(2);
          plast = true;
        }
        break;
      default:
        break;
    }
    gaussq(nlayr, thf, wei);
    for (int k = 0; k < nlayr; ++k) {
      thf[k] *= 0.5;
      wei[k] *= 0.5;
    }
  }
};

// The work of one thread of the force loop: the section in hand, its
// first element beyond the thickness limits and its return failures.
struct alignas(64) resv11_thread {
  r11sec sec;
  bool newmt = false;
  int over = 0;  // the loop position of that element, 0 none
  double over_ratio = 0.0;
  int lerr = 0;
  stress_stop stop;  // a stop of the rubber laws met in the loop
};
std::vector<resv11_thread> resv11_pool;

}  // namespace

void resv11(ele11_set& set, int ntype, const ivec& iffix, const rmat& coora, rmat& resid, int& ierr, double ttime,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact) {
  const int ns = set.nstre / 2, ngaus = set.ngaus;
  const pair2& sh = set.shap;
  const std::vector<nodei*>& nptr = set.nptr;
  const double stabs = set.stabs;
  rmat& stint = set.stint;

  // Branching nodes: the stiffness-weighted mean turn of their branches
  // and its derivatives by the branch nodes.
  for (nodei* b = set.nhead.get(); b; b = b->next.get()) {
    const int k0 = b->lnods(0);
    b->bb.fill(0.0);
    b->ba = 0.0;
    for (int i = 1; i <= b->nn; ++i) {
      const int k = b->lnods(i);
      double d[2] = {coora(1, k) - coora(1, k0), coora(2, k) - coora(2, k0)};
      const double len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
      d[0] /= len;
      d[1] /= len;
      const double v[2] = {-b->fc(i) / len * d[1], b->fc(i) / len * d[0]};
      b->ba += b->fc(i) * atan3(d[1], d[0], b->alph0(i));
      b->bb(1, 0) -= v[0];
      b->bb(2, 0) -= v[1];
      b->bb(1, i) = v[0];
      b->bb(2, i) = v[1];
    }
  }

  // Rows of point g in stint: first and last force, first and last moment,
  // shear.
  int pp[2][5] = {};
  for (int g = 0; g < ngaus; ++g) {
    const int b = 1 + g * (2 * ns + 1);
    pp[g][0] = b;
    pp[g][1] = b + ns - 1;
    pp[g][2] = b + ns;
    pp[g][3] = b + 2 * ns - 1;
    pp[g][4] = b + 2 * ns;
  }

  list_positions(set);
  const int nelem = int(set.pelems.size());
  if (nelem <= 0) return;
  const bool surfaces = bottom || top;
  const int nth = loop_threads(nelem, loop_grains::beam2);
  if (int(resv11_pool.size()) < nth) resv11_pool.resize(std::size_t(nth));
  for (resv11_thread& w : resv11_pool) w = resv11_thread{};
  // The moments of the last evaluation, which the shear estimates of the
  // one-point rule take from the elements after each one (after the loop).
  std::vector<double>& mold = set.mold;
  if (ngaus == 1) {
    mold.resize(std::size_t(nelem));
    for (int ie = 1; ie <= nelem; ++ie) mold[std::size_t(ie - 1)] = stint(pp[0][2], ie);
  }
  set.m1.resize(2 * std::size_t(nelem));
  if (surfaces) {
    set.bslots.size(nelem, 2, false);
    set.tslots.size(nelem, 2, false);
  }
  // Slots of an element: the reference nodes (rp, rq) of its two sides at
  // each point (0 .. 7, in the order of the point loop), its four nodes
  // (8 .. 11).
  nodal_slots<2>& slots = set.slots;
  const int fail = slot_loop(nelem, 12, nth, slots, resid, [&](int tid, int ielem) {
    resv11_thread& w = resv11_pool[std::size_t(tid)];
    ele11* e = set.pelems[std::size_t(ielem - 1)];
    r11sec& sec = w.sec;
    bool& newmt = w.newmt;
    if (e->matno != sec.matno) {
      sec.load(e->matno, ttime);
      newmt = true;
    }
    const double factor = sec.shell ? stabs * sec.ei / 12.0 : 0.0;

    // The sides: neighbour (0), free (1), clamped (2), branching node (3).
    const std::array<int, 4> ln{e->lnods[0], e->lnods[1], e->lnods[2], e->lnods[3]};
    std::array<int, 2> fixit{0, 0};
    std::array<bool, 2> fix{false, false};
    bool simpl = true;
    const nodei* nb[2] = {nullptr, nullptr};
    bool ref[2] = {false, false};
    int rp[2] = {0, 0}, rq[2] = {0, 0};
    double yy[2][2] = {}, a0[2] = {};
    slots4 x{};
    for (int s = 0; s < 2; ++s) {
      const int slot = s == 0 ? ln[0] : ln[3];
      if (slot < 0) {
        nb[s] = nptr[std::size_t(-slot)];
        fixit[std::size_t(s)] = 3;
        simpl = false;
      } else if (slot == 0) {
        const int end = ln[std::size_t(1 + s)];
        const int code = beam2_end_code(iffix, end);
        if (code == 0) {
          fixit[std::size_t(s)] = 1;
        } else {
          fixit[std::size_t(s)] = 2;
          fix[std::size_t(s)] = true;
        }
        if (code < 0) {
          // Clamped to the current reference direction for this step.
          simpl = false;
          ref[s] = true;
          beam2_reference_nodes(code, end, rp[s], rq[s]);
          double y[2];
          beam2_reference(coora, rp[s], rq[s], y);
          a0[s] = e->cab[std::size_t(s)][0];
          e->cab[std::size_t(s)][0] = std::atan2(y[1], y[0]) + a0[s];
          const double y2 = y[0] * y[0] + y[1] * y[1];
          yy[s][0] = y[0] / y2;
          yy[s][1] = y[1] / y2;
        }
      }
    }
    for (int k = 0; k < 4; ++k)
      if (ln[std::size_t(k)] > 0)
        for (int i = 0; i < 2; ++i) x[std::size_t(k)][std::size_t(i)] = coora(i + 1, ln[std::size_t(k)]);

    // Transverse shear of the two-point rule from the element's moments of
    // the last evaluation (the one-point rule's after the loop).
    if (ngaus == 2) {
      const double q = (stint(pp[1][2], ielem) - stint(pp[0][2], ielem)) * 1.732050808 / e->l0[1];
      stint(pp[0][4], ielem) = q;
      stint(pp[1][4], ielem) = q;
    }

    pair2 r0{}, pff{}, curv{};
    if (ntype == 3)
      for (int g = 1; g <= ngaus; ++g) r0[std::size_t(g - 1)] = {e->ro(1, g), e->ro(2, g)};
    double t[2], n[2];
    stra11(ntype, ngaus, x, nb[0], nb[1], fix, ln, e->l0, e->cab, r0, e->lambd, pff, curv, t, n, sh);

    if (e->cur.allocated()) {
      if (ngaus == 1) {
        e->cur(1) = (curv[0][0] - curv[1][0]) / 2.0;
        e->cur(2) = (curv[0][0] + curv[1][0]) / 2.0;
      } else {
        e->cur(1) = curv[0][0] / 2.0;
        e->cur(2) = curv[1][0] / 2.0;
      }
    }

    if (w.over == 0 && (sec.min_tr > e->lambd[1] || e->lambd[1] > sec.max_tr)) {
      w.over = ielem;
      w.over_ratio = e->lambd[1];
    }
    const double thnew = sec.thick * e->lambd[1];

    if (surfaces)
      for (int s = 0; s < 2; ++s) {
        const int node = ln[std::size_t(1 + s)];
        const double ang = e->cab[std::size_t(s)][0];
        const double v[2] = {fix[std::size_t(s)] ? -std::sin(ang) : n[0], fix[std::size_t(s)] ? std::cos(ang) : n[1]};
        double* b = set.bslots.at(ielem, s, node);
        double* t = set.tslots.at(ielem, s, node);
        for (int i = 0; i < 2; ++i) {
          b[i] = -(thnew * v[i]);
          t[i] = thnew * v[i];
        }
      }

    double rl[4][2] = {};
    double dvolu = 0.0;
    bool wrote[8] = {};  // the reference nodes' slots written
    bfle_t bf;
    bfle_ends bn;
    bool have_gausv = e->gausv.allocated();
    for (int g = 1; g <= ngaus; ++g) {
      const std::array<double, 2>& pg = pff[std::size_t(g - 1)];
      const std::array<double, 2>& cg = curv[std::size_t(g - 1)];
      double force[2] = {}, momen[2] = {};
      for (int k = 1; k <= sec.nlayr; ++k) {
        const double zk = sec.thf[k - 1] * thnew;
        double css[2] = {1.0, 1.0}, stran[2] = {0.0, 0.0}, stres[2] = {0.0, 0.0};
        for (int i = 0; i < ns; ++i) {
          css[i] = pg[std::size_t(i)] + zk * cg[std::size_t(i)];
          if (sec.natst) stran[i] = 0.5 * std::log(css[i]);
        }
        // The work slice of the one-dimensional laws starts clear for every
        // layer and point and carries this layer's plastic strains only.
        double auxi[6] = {};
        double aux = 0.0;
        switch (sec.mtype) {
          case 1:
            if (ntype == 1) {
              if (have_gausv) {
                auxi[3] = e->gausv(1, k, g);
                auxi[5] = e->gausv(2, k, g);
              }
              stre02_1(*sec.mat, stran[0], auxi, true, newmt, aux);
              stres[0] = auxi[1];
              if (sec.plast) {
                e->gausv(1, k, g) = auxi[3];
                e->gausv(2, k, g) = auxi[5];
              }
            } else {
              double none[3] = {};
              double* varin = have_gausv ? &e->gausv(1, k, g) : none;
              streb2(stran, stres, sec.c, sec.propi, sec.chi, varin, w.lerr, newmt, sec.plast, sec.elast, sec.numpt,
                     sec.val);
            }
            break;
          case 5:
            stres[0] = sec.c[0] * stran[0] + sec.c[1] * stran[1];
            stres[1] = sec.c[1] * stran[0] + sec.c[2] * stran[1];
            break;
          case 6: {
            double lb[3] = {std::sqrt(css[0]), 1.0, 1.0};
            if (ntype == 1) {
              if (sec.plast) {
                auxi[3] = e->gausv(1, k, g);
                auxi[5] = e->gausv(2, k, g);
                stre02_6(*sec.mat, lb[0], auxi, newmt, aux, &w.stop, e->numel);
                if (stre02_rubber_failed()) return false;
                stres[0] = auxi[1] / css[0];
                e->gausv(1, k, g) = auxi[3];
                e->gausv(2, k, g) = auxi[5];
              } else {
                rubber1d(sec.chi, lb[0], false, sec.model, stres[0], aux, &w.stop, e->numel);
              }
            } else {
              lb[1] = std::sqrt(css[1]);
              lb[2] = 1.0 / (lb[0] * lb[1]);
              if (sec.plast) {
                double lc[3] = {lb[0] / std::exp(e->gausv(1, k, g)), lb[1] / std::exp(e->gausv(2, k, g)), 1.0};
                aux = e->gausv(3, k, g);
                bool pflag = false;
                core06ps(sec.chi, sec.propi, sec.model, pflag, lc, stres, aux, w.lerr, &w.stop, e->numel);
                if (pflag) {
                  e->gausv(1, k, g) = std::log(lb[0] / lc[0]);
                  e->gausv(2, k, g) = std::log(lb[1] / lc[1]);
                  e->gausv(3, k, g) = aux;
                }
                stres[0] /= css[0];
                stres[1] /= css[1];
              } else {
                rubberps(sec.chi, lb, sec.model, stres, &w.stop, e->numel);
              }
            }
            break;
          }
          default:
            break;
        }
        if (sec.natst)
          for (int i = 0; i < ns; ++i) stres[i] /= css[i];
        for (int i = 0; i < ns; ++i) {
          force[i] += sec.wei[k - 1] * stres[i];
          if (sec.shell) momen[i] += zk * sec.wei[k - 1] * stres[i];
        }
      }
      const double scale = ntype == 1 ? sec.thick * sec.width : sec.thick;
      for (int i = 0; i < ns; ++i) {
        force[i] *= scale;
        momen[i] *= scale;
        stint(pp[g - 1][0] + i, ielem) = force[i];
        stint(pp[g - 1][2] + i, ielem) = momen[i];
      }

      dvolu = e->l0[1] / ngaus;
      if (ntype == 3) dvolu *= e->ro(1, g) * twopi;
      for (int i = 0; i < ns; ++i) {
        force[i] *= dvolu;
        momen[i] *= dvolu;
      }

      // Membrane forces on the element's two nodes.
      bmem_t bm{};
      bmem11(ntype, e->l0[1], ntype == 3 ? e->ro(1, g) : 1.0, e->lambd, t, bm, sh[std::size_t(g - 1)]);
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
          for (int r = 0; r < ns; ++r) rl[j + 1][i] += bm[std::size_t(r)][std::size_t(j)][std::size_t(i)] * force[r];

      if (sec.shell) {
        bfle11(ntype, fixit, e->l0, r0[std::size_t(g - 1)], e->lambd, t, n, x, e->cab, sh[std::size_t(g - 1)], bf, g,
               bn);
        for (int k = 0; k < 4; ++k)
          for (int i = 0; i < 2; ++i)
            for (int r = 0; r < ns; ++r) rl[k][i] += bf[std::size_t(r)][std::size_t(k)][std::size_t(i)] * momen[r];
        // The moment on a side clamped to a reference direction turns that
        // direction: the reaction on its two nodes.
        for (int s = 0; s < 2; ++s) {
          if (!ref[s]) continue;
          const double f = e->cab[std::size_t(s)][1] * momen[0] * sh[std::size_t(g - 1)][std::size_t(s)];
          const double sg = s == 0 ? 1.0 : -1.0;
          const int k = 4 * (g - 1) + 2 * s;
          double* a = slots.at(ielem, k, rp[s]);
          double* b = slots.at(ielem, k + 1, rq[s]);
          wrote[k] = wrote[k + 1] = true;
          for (int i = 0; i < 2; ++i) {
            a[i] = sg * f * yy[s][i];
            b[i] = -(sg * f * yy[s][i]);
          }
        }
      }
    }

    // One point: a stiffness against the variation of the bending measure
    // along the element.
    if (ngaus == 1 && factor > 0.0 && simpl) {
      const double s = factor * curv[1][0] * dvolu;
      bfle11(ntype, fixit, e->l0, r0[0], e->lambd, t, n, x, e->cab, sh[0], bf, 0, bn);
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i) rl[k][i] += bf[0][std::size_t(k)][std::size_t(i)] * s;
    }

    for (int s = 0; s < 2; ++s)
      if (ref[s]) e->cab[std::size_t(s)][0] = a0[s];

    for (int k = 0; k < 8; ++k)
      if (!wrote[k]) slots.none(ielem, k);
    for (int k = 0; k < 4; ++k) {
      if (ln[std::size_t(k)] <= 0) {
        slots.none(ielem, 8 + k);
        continue;
      }
      double* r = slots.at(ielem, 8 + k, ln[std::size_t(k)]);
      for (int i = 0; i < 2; ++i) r[i] = rl[k][i];
    }

    // Branching sides: the moment at the side turns the node (added after
    // the loop, in element order).
    for (int s = 0; s < 2; ++s) {
      set.m1[2 * std::size_t(ielem - 1) + std::size_t(s)] = 0.0;
      if (!nb[s]) continue;
      double m1 = 0.0;
      for (int g = 1; g <= ngaus; ++g) {
        double mg = sh[std::size_t(g - 1)][std::size_t(s)] / ngaus * stint(pp[g - 1][2], ielem);
        if (ntype == 3) mg *= twopi * e->ro(1, g);
        m1 += mg;
      }
      m1 = 2.0 * m1 * e->lambd[0];
      if (s == 1) m1 = -m1;
      set.m1[2 * std::size_t(ielem - 1) + std::size_t(s)] = m1;
    }
    return true;
  });
  const int last = std::min(nelem, fail - 1);
  if (surfaces) {
    if (bottom) slot_gather(nth, set.bslots, last, coorb);
    if (top) slot_gather(nth, set.tslots, last, coort);
  }
  // The serial passes over the elements computed, in element order: the
  // branching sides' turns, the surfaces' counters and the one-point
  // rule's shear estimates (from this evaluation's moments of the elements
  // before each one, the last evaluation's of the others).
  for (int ielem = 1; ielem <= last && (set.nhead || surfaces || ngaus == 1); ++ielem) {
    const ele11* e = set.pelems[std::size_t(ielem - 1)];
    for (int s = 0; s < 2; ++s) {
      const int slot = s == 0 ? e->lnods[0] : e->lnods[3];
      if (slot >= 0) continue;
      const nodei& b = *nptr[std::size_t(-slot)];
      const double m1 = set.m1[2 * std::size_t(ielem - 1) + std::size_t(s)];
      for (int m = 0; m <= b.nn; ++m)
        for (int i = 1; i <= 2; ++i) resid(i, b.lnods(m)) += b.bb(i, m) * m1;
    }
    if (surfaces)
      for (int s = 0; s < 2; ++s) ifact(e->lnods[std::size_t(1 + s)]) += 2;
    if (ngaus != 1) continue;
    const double me = mold[std::size_t(ielem - 1)];
    double ms[2], ls[2];
    for (int s = 0; s < 2; ++s) {
      const int m = e->lnods[std::size_t(4 + s)];
      if (m > 0) {
        ms[s] = m < ielem ? stint(pp[0][2], m) : mold[std::size_t(m - 1)];
        ls[s] = e->l0[std::size_t(2 * s)];
      } else {
        ms[s] = m == 0 ? -me : me;
        ls[s] = e->l0[1];
      }
    }
    stint(pp[0][4], ielem) = (me - ms[0]) / (ls[0] + e->l0[1]) + (ms[1] - me) / (e->l0[1] + ls[1]);
  }
  // Stops of the rubber laws met inside the loop, the first thread's first.
  for (int t = 0; t < nth; ++t) resv11_pool[std::size_t(t)].stop.make_pending();
  if (fail != slot_loop_none) stre02_rubber_stop();
  int over = 0;
  double over_ratio = 0.0;
  for (int t = 0; t < nth; ++t) {
    const resv11_thread& w = resv11_pool[std::size_t(t)];
    if (w.lerr != 0) ierr = 1;
    if (w.over != 0 && (over == 0 || w.over < over)) {
      over = w.over;
      over_ratio = w.over_ratio;
    }
  }

  // The thickness-ratio question of the first element beyond its limits is
  // answered no: the element goes on, and the step's status ends the run.
  if (over > 0) {
    for (const std::string& line :
         {" thickness ratio limit exceeded, TH_RATIO: " + fmt::F(over_ratio, 8, 3), std::string(" Do you want to continue [Y/N]")}) {
      fio::screen(line);
      wline(55, line);
    }
    ierr = 1;
  }
}

}  // namespace vosk::ele11_db
