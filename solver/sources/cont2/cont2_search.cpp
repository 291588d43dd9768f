// The contact-2 search: the geometry of a self-contact surface, the nearest
// segment centre of a master, and the node loops of two-surface and
// self-contact pairs with the sleeping and waking of far-away nodes. The
// loops run on threads (auxil/slave_loop.h): each slave position writes its
// own records and hands its additions to fcont, wwear, tresi and the
// totals, and its debug lines, on; every target receives them in slave
// order, so the sums and the lines are those of a serial loop on any
// thread count.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "cont2/cont2_db.h"
#include "cont2/csdata.h"
#include "cont3/cont3_db.h"
#include "cont3/slave_sums.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk::cont2_db {

namespace {

// A sleeping node's code is -(k 1000000 + s): k steps left to sleep before
// segment s is tried again.
constexpr int c2s_sleep = 1000000;

// Position of every model node in the lcnod of the surface whose normals
// are being summed, 0 for any other node. Filled and cleared around each
// use, so only its size follows the model.
std::vector<int> c2s_position;

// The waking rule of a sleeping node of code issdb(1) < 0. True when it
// wakes in this step, with nearn its segment; otherwise its sleep count,
// shrunk by ffdis, goes down by one step and its contact counter falls.
bool c2s_wakes(fcolumn<int> issdb, double ffdis, int& nearn) {
  const int n = -issdb(1);
  const int k = n / c2s_sleep, s = n % c2s_sleep;
  const int left = k == 0 ? 0 : int(double(k) * ffdis);
  if (left == 0) {
    nearn = s;
    return true;
  }
  issdb(1) = -((left - 1) * c2s_sleep + s);
  issdb(3) -= 1;
  return false;
}

// The smallest gap of a node out of contact is a distance (> 0); a gap of
// exactly 0 out of contact is not one.
inline void c2s_min_gap(bool wrink, rvec& mingp, int i, double gap, double contact_gap) {
  if (wrink && gap < mingp(i) && (gap > 0.0 || contact_gap < 0.0)) mingp(i) = gap;
}

// The loops' work buffers, kept between steps.
slave_loop c2s_loop;

// The most operations a slave entry hands on: the debug line, the forces on
// the node and its segment's two nodes and their wear, six heat flows and
// the limiter.
constexpr int c2s_ops = 14;

// The arrays of a loop's operations, its debug lines, and the stops met in
// the loop, made after it: a failed write of a debug line, then the first
// entry without mass.
struct c2s_sums {
  explicit c2s_sums(const cont3_db::slave_sums& s) : sums(s) {}
  cont3_db::slave_sums sums;
  bool writefault = false;  // written by the calling thread only
  void apply(const nodal_op& op) {
    if (sums.apply(op)) return;
    if (op.kind == op_deep_gap && !writefault && !write_deep_gap(int(op.v[2]), op.v[0], op.v[1])) writefault = true;
  }
  void stops(const first_entry& massless, const imat& lcseg, const ivec& lcnod, const imat& issdb) const {
    if (writefault) runen2("");
    if (!massless.any()) return;
    const int i = massless.get(), s = issdb(1, i);
    zero_mass(lcnod(i), lcseg(1, s), lcseg(2, s));
  }
};

}  // namespace

cprop2 pair_properties(const pair2_db& p) {
  cprop2 c;
  c(1) = p.npenal * p.pscal;
  c(2) = p.tpenal * p.pscal;
  c(3) = p.static_;
  c(4) = p.cutoff;
  c(5) = p.gapinc;
  c(6) = p.kinet;
  c(7) = p.hcont;
  c(8) = p.econt;
  c(9) = p.hv;
  c(10) = p.rec;
  return c;
}

void cxctc2(const rmat& x, surf2_db& surf) {
  const int np = int(x.size(2));
  if (c2s_position.size() < std::size_t(np) + 1) c2s_position.resize(std::size_t(np) + 1, 0);
  for (int j = 1; j <= surf.ncnod; ++j) {
    c2s_position[std::size_t(surf.lcnod(j))] = j;
    surf.tn(1, j) = 0.0;
    surf.tn(2, j) = 0.0;
  }
  for (int s = 1; s <= surf.nsegm; ++s) {
    const int a = surf.lcseg(1, s), b = surf.lcseg(2, s);
    surf.xc(1, s) = (x(1, a) + x(1, b)) * 0.5;
    surf.xc(2, s) = (x(2, a) + x(2, b)) * 0.5;
    // The segment turned a quarter counter-clockwise, of its own length:
    // the nodal sums weight each segment by its length.
    const double n1 = x(2, a) - x(2, b), n2 = x(1, b) - x(1, a);
    for (const int m : {a, b})
      if (const int j = c2s_position[std::size_t(m)]; j > 0) {
        surf.tn(1, j) += n1;
        surf.tn(2, j) += n2;
      }
    const double l = std::sqrt(n1 * n1 + n2 * n2);
    surf.tc(1, s) = l > 0.0 ? n1 / l : 0.0;
    surf.tc(2, s) = l > 0.0 ? n2 / l : 0.0;
  }
  for (int j = 1; j <= surf.ncnod; ++j) {
    c2s_position[std::size_t(surf.lcnod(j))] = 0;
    const double l = std::sqrt(surf.tn(1, j) * surf.tn(1, j) + surf.tn(2, j) * surf.tn(2, j));
    if (l > 0.0) {
      surf.tn(1, j) /= l;
      surf.tn(2, j) /= l;
    }
  }
}

void nearst(const rmat& xc, int nsegm, int& nearn, const double* xs) {
  nearn = 0;
  double dmin = 1.0e10;
  for (int s = 1; s <= nsegm; ++s) {
    const double dx = xs[0] - xc(1, s), dy = xs[1] - xc(2, s);
    const double d = dx * dx + dy * dy;
    // Strictly nearer: the lowest of equally near segments stays.
    if (d < dmin) {
      dmin = d;
      nearn = s;
    }
  }
}

void cscf2a(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, imat& issdb,
            rmat& rssdb, const rmat& coors, const rmat& coorm, double disma, double ffdis, rmat& fcont,
            fcolumn<double> surtf, const rmat& emass, int indco, const cprop2& cprop, double dtime, int nsegm,
            int freq, bool cursl, bool curms, const rmat& tn, const rvec& cu, bool press, rvec& presn, bool wear,
            rvec& wwear, bool wrink, rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof, double td,
            const rvec* psnod) {
  c2s_sums sums({&fcont, &wwear, &npo_db::tresi, 2});
  first_entry massless;
  const auto entry = [&](int i, nodal_ops& ops) {
    const int isn = lcnod(i);
    const fcolumn<int> iss{&issdb(1, i)};
    const fcolumn<double> rss{&rssdb(1, i)};
    int nearn = iss(1);
    if (nearn == 0 || iss(3) < -freq) {
      // Unmatched, or long without contact (asleep or not): all segments.
      nearst(xc, nsegm, nearn, &coors(1, isn));
      iss(3) = 0;
      if (nearn == 0) {
        // No centre within reach: no segment to project on in this step.
        iss(1) = 0;
        iss(3) -= 1;
        return;
      }
    } else if (nearn < 0 && !c2s_wakes(iss, ffdis, nearn)) {
      return;
    }
    double prdat[6] = {};
    projt2(&coors(1, isn), nearn, coorm, isn, lcseg, rss, nhseg, iss, {prdat}, disma, cprop(4), cprop(5), curms, cu);
    c2s_min_gap(wrink, mingp, i, rss(2), prdat[0]);
    if (prdat[0] == 0.0 || !cmpfr) return;
    cprop2 cnode = cprop;  // the properties of a node with its own penalty factor
    if (psnod) {
      cnode(1) = cprop(1) * (*psnod)(i);
      cnode(2) = cprop(2) * (*psnod)(i);
    }
    double tf[2] = {0.0, 0.0};  // the node's impulse
    if (!force2(isn, iss, rss, lcseg, indco, cnode, coorm, {prdat}, dtime, emass, fcont, {tf}, cursl, tn, i, press,
                wear, wwear, mtdof, sldof, area, td, &ops)) {
      massless.record(i);
      return;
    }
    cont3_db::add_total(ops, tf, 2);
    // Both sides loaded: the node's whole contact force of the step so far
    // is bounded.
    if (indco == 0)
      if (const double b = cont3_db::limit_bound(isn, nearn, dtime, lcseg); b > 0.0)
        cont3_db::push_value(ops, cont3_db::op_limit, isn, b);
    if (press) presn(i) += prdat[0];
  };
  c2s_loop.loop(ncnod, c2s_ops, loop_grains::cont2, int(fcont.size(2)) + 1, &surtf(1), 2, entry,
                [&](const nodal_op& op) { sums.apply(op); });
  sums.stops(massless, lcseg, lcnod, issdb);
}

void csrfc2(int ipair, const rmat& coors, const rmat& coorm, double disma, double ffdis, pair2_db& pair,
            surf2_db& master, surf2_db& slave, double dtime, const rmat& emass, rmat& fcont, bool cmpfr, double td) {
  const cprop2 cprop = pair_properties(pair);
  const bool reversed = pair.mtsur < 0;
  const imat& lcseg = reversed ? master.lcseb : master.lcseg;
  const imat& nhseg = reversed ? master.nhseb : master.nhseg;
  if (master.cxc) {
    // Only the centres: the projection forms its normals itself.
    for (int s = 1; s <= master.nsegm; ++s) {
      const int a = lcseg(1, s), b = lcseg(2, s);
      master.xc(1, s) = (coorm(1, a) + coorm(1, b)) * 0.5;
      master.xc(2, s) = (coorm(2, a) + coorm(2, b)) * 0.5;
    }
    master.cxc = false;
  }
  cscf2a(lcseg, nhseg, pair.ncnod, slave.lcnod, master.xc, pair.issdb, pair.rssdb, coors, coorm, disma, ffdis, fcont,
         {&surtf(1, ipair)}, emass, pair.indcon, cprop, dtime, master.nsegm, pair.freq, slave.curved, master.curved,
         slave.tn, master.cu, pair.press, pair.presn, wear, wwear, pair.wrink, pair.mingp, cmpfr, slave.area,
         pair.mtdof, pair.sldof, td, pair.psnod.allocated() ? &pair.psnod : nullptr);
}

void cscf2aa(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, const rmat& tc,
             imat& issdb, rmat& rssdb, const rmat& coora, double disma, double ffdis, double maxdi, rmat& fcont,
             fcolumn<double> surtf, const rmat& emass, const cprop2& cprop, double dtime, int nsegm, int freq,
             bool cxc, const rmat& tn, bool press, rvec& presn, bool wrink, rvec& mingp, bool cmpfr,
             const rvec& area, int mtdof, int sldof, double td) {
  // A candidate may lie up to three cut-offs behind its segment; a pair
  // without a cut-off sets no lower bound.
  const double cutoff = cprop(4) == no_cutoff ? no_cutoff : 3.0 * cprop(4);
  static const rvec no_curvature;
  c2s_sums sums({&fcont, nullptr, &npo_db::tresi, 2});
  first_entry massless;
  const auto entry = [&](int i, nodal_ops& ops) {
    const int isn = lcnod(i);
    const fcolumn<int> iss{&issdb(1, i)};
    const fcolumn<double> rss{&rssdb(1, i)};
    int nearn = iss(1);
    // Global searches only in steps whose geometry was renewed.
    bool search = false;
    if (nearn <= 0) {
      if (cxc)
        search = true;
      else if (nearn == 0 || !c2s_wakes(iss, ffdis, nearn))
        return;
    } else {
      search = cxc && iss(3) < -freq;
    }
    if (search) {
      nearsa(xc, nsegm, nearn, &coora(1, isn), tc, &tn(1, i), maxdi, cutoff);
      if (nearn == 0) {
        iss(1) = 0;
        iss(3) -= 1;
        return;
      }
    }
    double prdat[6] = {};
    projt2(&coora(1, isn), nearn, coora, isn, lcseg, rss, nhseg, iss, {prdat}, disma, cprop(4), cprop(5), false,
           no_curvature);
    c2s_min_gap(wrink, mingp, i, rss(2), prdat[0]);
    if (prdat[0] == 0.0 || !cmpfr) return;
    double tf[2] = {0.0, 0.0};
    if (!force2(isn, iss, rss, lcseg, 0, cprop, coora, {prdat}, dtime, emass, fcont, {tf}, false, tn, i, press, false,
                wwear, mtdof, sldof, area, td, &ops)) {
      massless.record(i);
      return;
    }
    // The totals of self contact add the magnitudes of the impulses.
    const double mag[2] = {std::abs(tf[0]), std::abs(tf[1])};
    cont3_db::add_total(ops, mag, 2);
    if (const double b = cont3_db::limit_bound(isn, nearn, dtime, lcseg); b > 0.0)
      cont3_db::push_value(ops, cont3_db::op_limit, isn, b);
    if (press) presn(i) += prdat[0];
  };
  c2s_loop.loop(ncnod, c2s_ops, loop_grains::cont2, int(fcont.size(2)) + 1, &surtf(1), 2, entry,
                [&](const nodal_op& op) { sums.apply(op); });
  sums.stops(massless, lcseg, lcnod, issdb);
}

void csrfc2a(int ipair, const rmat& coora, double disma, double ffdis, pair2_db& pair, surf2_db& surf, double dtime,
             const rmat& emass, rmat& fcont, bool cmpfr, double td) {
  const cprop2 cprop = pair_properties(pair);
  const bool reversed = pair.mtsur < 0;
  const imat& lcseg = reversed ? surf.lcseb : surf.lcseg;
  const imat& nhseg = reversed ? surf.nhseb : surf.nhseg;
  if (surf.cxc) cxctc2(coora, surf);
  // A pair searched every freq steps looks freq / 5 displacement bounds far.
  const double maxdi = double(pair.freq) / 5.0 * disma;
  cscf2aa(lcseg, nhseg, pair.ncnod, surf.lcnod, surf.xc, surf.tc, pair.issdb, pair.rssdb, coora, disma, ffdis, maxdi,
          fcont, {&surtf(1, ipair)}, emass, cprop, dtime, surf.nsegm, pair.freq, surf.cxc, surf.tn, pair.press,
          pair.presn, pair.wrink, pair.mingp, cmpfr, surf.area, pair.mtdof, pair.sldof, td);
  surf.cxc = false;
}

}  // namespace vosk::cont2_db
