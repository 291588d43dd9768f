// The contact-3 step: the pairs active at the current time, the per-pair
// step (properties, master triangles of the pair's side, centroids) and
// the node loops of two-surface and self-contact pairs. The loops run on
// threads (auxil/slave_loop.h): each slave position writes its own records
// and hands its additions to fcont, wwear, tresi and the totals on, which
// every target receives in slave order, so the sums are those of a serial
// loop on any thread count.
#include <cstdlib>

#include "cont2/csdata.h"
#include "cont3/cont3_db.h"
#include "cont3/friction_memory.h"
#include "cont3/slave_sums.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont3_db {

namespace {

// Skip codes: -(k 1000000 + s) waits k more steps before segment s.
constexpr int c3st_wait = 1000000;

// The wait of a skip code g (> 1000000) shortened by the distance ratio.
int c3st_shortened(int g, double ffdis) {
  const int k = g / c3st_wait, s = g % c3st_wait;
  return s + int(k * ffdis) * c3st_wait;
}

// The loops' work buffers, kept between steps.
slave_loop c3st_loop;

// The most operations a slave entry hands on: heat flows (8), the limiter,
// the forces of the node and its triangle (4) and their wear (4).
constexpr int c3st_ops = 17;

// Hands on the forces eresf of slave node isn over triangle nearn, as the
// loop subtracts them: the node's own (column 0) when slave, its
// triangle's (columns 1-3) when masters.
void c3st_push_forces(nodal_ops& ops, const eresf3& eresf, int isn, int nearn, const imat& lcseg, bool slave,
                      bool masters) {
  if (slave) {
    const double f[3] = {eresf(1, 0), eresf(2, 0), eresf(3, 0)};
    push_force(ops, isn, f, 3);
  }
  if (masters)
    for (int m = 1; m <= 3; ++m) {
      const double f[3] = {eresf(1, m), eresf(2, m), eresf(3, m)};
      push_force(ops, lcseg(m, nearn), f, 3);
    }
}

// The stop of the first slave entry p without mass, after the loop.
void c3st_massless(const first_entry& massless, const imat& lcseg, const ivec& lcnod, const imat& issdb) {
  if (!massless.any()) return;
  const int p = massless.get(), s = issdb(1, p);
  const int m[3] = {lcseg(1, s), lcseg(2, s), lcseg(3, s)};
  zero_mass_stop(lcnod(p), m, "CONTA3: zero masses in contact pair");
}

}  // namespace

void cscf3a(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, imat& issdb,
            rmat& rssdb, rmat& vscdb, const rmat& xs, const rmat& xm, double disma, double ffdis, rmat& fcont,
            fcolumn<double> surtf, const rmat& emass, int indcon, const cprop3& cprop, double dtime, int nsegm,
            int freq, bool cursl, bool curms, const rmat& tn, const rmat& cu, bool press, rvec& presn, bool wear,
            rvec& wwear, bool wrink, rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof, double td) {
  const slave_sums sums{&fcont, &wwear, &npo_db::tresi, 3};
  first_entry massless;
  const auto entry = [&](int p, nodal_ops& ops) {
    // Selection: a node far away waits, the wait shortened when the
    // search distance grew.
    if (const int c = issdb(1, p); c < 0 && -c > c3st_wait) {
      const int g = c3st_shortened(-c, ffdis);
      if (g > c3st_wait) {
        issdb(1, p) = -(g - c3st_wait);
        issdb(3, p) -= 1;
        return;
      }
      issdb(1, p) = -g;
    }
    const int isn = lcnod(p);
    int nearn = 0;
    if (issdb(1, p) != 0 && issdb(3, p) >= -freq) {
      nearn = std::abs(issdb(1, p));
    } else {
      nears3(xc, nsegm, nearn, &xs(1, isn));
      // The search starts the count again: a stick point older than the
      // friction memory is forgotten first.
      if (issdb(3, p) < -friction_memory::keep_steps) issdb(2, p) = 0;
      issdb(3, p) = 0;
      if (nearn == 0) {
        // No centroid within reach: out of contact in this step.
        issdb(1, p) = 0;
        issdb(3, p) -= 1;
        return;
      }
    }
    double prdat[6];
    vscdb(1, p) = rssdb(3, p);
    projt3(&xs(1, isn), nearn, xm, isn, lcseg, {&rssdb(1, p)}, nhseg, {&issdb(1, p)}, {prdat}, disma, cprop(4),
           cprop(5), curms, cu);
    if (wrink && mingp(p) > rssdb(3, p) && (rssdb(3, p) > 0.0 || prdat[0] < 0.0)) mingp(p) = rssdb(3, p);
    if (prdat[0] == 0.0) return;
    if (!cmpfr) {
      rssdb(3, p) = prdat[0];
      return;
    }
    eresf3 eresf;
    lwear3 lwear;
    if (!force3(isn, {&issdb(1, p)}, {&rssdb(1, p)}, {&vscdb(1, p)}, lcseg, indcon, cprop, xm, {prdat}, dtime, emass,
                eresf, cursl, tn, p, press, wear, lwear, mtdof, sldof, area, td, &ops)) {
      massless.record(p);
      return;
    }
    // The limiter bounds what the node gathered before its own share.
    if (indcon == 0)
      if (const double b = limit_bound(isn, nearn, dtime, lcseg); b > 0.0) push_value(ops, op_limit, isn, b);
    if (press) presn(p) += prdat[0];
    const double tf[3] = {-(eresf(1, 0) * dtime), -(eresf(2, 0) * dtime), -(eresf(3, 0) * dtime)};
    add_total(ops, tf, 3);
    c3st_push_forces(ops, eresf, isn, nearn, lcseg, indcon == 0 || indcon == 1, indcon == 0 || indcon == 2);
    if (wear && issdb(3, p) == 2 && gvar_db::updiv) {
      push_value(ops, op_wear, isn, lwear(0));
      for (int m = 1; m <= 3; ++m) push_value(ops, op_wear, lcseg(m, nearn), lwear(m));
    }
  };
  c3st_loop.loop(ncnod, c3st_ops, loop_grains::cont3, int(fcont.size(2)) + 1, &surtf(1), 3, entry,
                 [&](const nodal_op& op) { sums.apply(op); });
  c3st_massless(massless, lcseg, lcnod, issdb);
}

void cscf3aa(const imat& lcseg, const imat& nhseg, int ncnod, const ivec& lcnod, const rmat& xc, const rmat& tc,
             imat& issdb, rmat& rssdb, rmat& vscdb, const rmat& x, double disma, double ffdis, double maxdi,
             rmat& fcont, fcolumn<double> surtf, const rmat& emass, const cprop3& cprop, double dtime, int nsegm,
             int freq, bool cxc, const rmat& tn, bool press, rvec& presn, bool wrink, rvec& mingp, bool cmpfr,
             const rvec& area, int mtdof, int sldof, double td) {
  const slave_sums sums{&fcont, nullptr, &npo_db::tresi, 3};
  first_entry massless;
  const auto entry = [&](int k, nodal_ops& ops) {
    const int node = lcnod(k);
    const int c = issdb(1, k);
    int nearn = 0;
    bool search = false;
    if (c > 0) {
      if (issdb(3, k) >= -freq || !cxc)
        nearn = c;
      else
        search = true;
    } else if (cxc) {
      search = true;
    } else if (c == 0) {
      return;
    } else {
      int g = -c;
      if (g >= c3st_wait) {
        g = c3st_shortened(g, ffdis);
        if (g >= c3st_wait) {
          issdb(1, k) = c3st_wait - g;
          issdb(3, k) -= 1;
          return;
        }
      }
      nearn = g;
    }
    if (search) {
      nearsa(xc, nsegm, nearn, &x(1, node), tc, &tn(1, k), maxdi, 3.0 * cprop(4));
      if (nearn == 0) {
        issdb(1, k) = 0;
        issdb(3, k) -= 1;
        return;
      }
    }
    double prdat[6];
    vscdb(1, k) = rssdb(3, k);
    projt3(&x(1, node), nearn, x, node, lcseg, {&rssdb(1, k)}, nhseg, {&issdb(1, k)}, {prdat}, disma, cprop(4),
           cprop(5), false, tn);
    if (wrink && mingp(k) > rssdb(3, k) && (rssdb(3, k) > 0.0 || prdat[0] < 0.0)) mingp(k) = rssdb(3, k);
    if (prdat[0] == 0.0) return;
    if (!cmpfr) {
      rssdb(3, k) = prdat[0];
      return;
    }
    eresf3 eresf;
    lwear3 lwear;
    if (!force3(node, {&issdb(1, k)}, {&rssdb(1, k)}, {&vscdb(1, k)}, lcseg, 0, cprop, x, {prdat}, dtime, emass,
                eresf, false, tn, k, press, false, lwear, mtdof, sldof, area, td, &ops)) {
      massless.record(k);
      return;
    }
    if (const double b = limit_bound(node, nearn, dtime, lcseg); b > 0.0) push_value(ops, op_limit, node, b);
    if (press) presn(k) += prdat[0];
    const double tf[3] = {std::abs(eresf(1, 0)) * dtime, std::abs(eresf(2, 0)) * dtime, std::abs(eresf(3, 0)) * dtime};
    add_total(ops, tf, 3);
    c3st_push_forces(ops, eresf, node, nearn, lcseg, true, true);
  };
  c3st_loop.loop(ncnod, c3st_ops, loop_grains::cont3, int(fcont.size(2)) + 1, &surtf(1), 3, entry,
                 [&](const nodal_op& op) { sums.apply(op); });
  c3st_massless(massless, lcseg, lcnod, issdb);
}

cprop3 pair_properties(const pair3_db& p) {
  cprop3 c;
  c(1) = p.npenal;
  c(2) = p.tpenal;
  c(3) = p.static_;
  c(4) = p.cutoff;
  c(5) = p.gapinc;
  c(6) = p.kinet;
  c(7) = p.hcont;
  c(8) = p.econt;
  c(9) = p.hv;
  c(10) = p.rec;
  c(11) = p.nvisco;
  c(12) = p.tvisco;
  return c;
}

void csrfc3(int ipair, const rmat& coors, const rmat& coorm, double disma, double ffdis, pair3_db& pair,
            surf3_db& master, surf3_db& slave, double dtime, const rmat& emass, rmat& fcont, bool cmpfr, double td) {
  const cprop3 cprop = pair_properties(pair);
  const int nsegm = master.nsegm;
  const bool reversed = pair.mtsur < 0;
  const imat& lcseg = reversed ? master.lcseb : master.lcseg;
  const imat& nhseg = reversed ? master.nhseb : master.nhseg;
  if (master.cxc) {
    for (int j = 1; j <= nsegm; ++j)
      for (int k = 1; k <= 3; ++k)
        master.xc(k, j) = (coorm(k, lcseg(1, j)) + coorm(k, lcseg(2, j)) + coorm(k, lcseg(3, j))) * (1.0 / 3.0);
    master.cxc = false;
  }
  cscf3a(lcseg, nhseg, pair.ncnod, slave.lcnod, master.xc, pair.issdb, pair.rssdb, pair.vscdb, coors, coorm, disma,
         ffdis, fcont, {&surtf(1, ipair)}, emass, pair.indcon, cprop, dtime, nsegm, pair.freq, slave.curved,
         master.curved, slave.tn, master.cu, pair.press, pair.presn, wear, wwear, pair.wrink, pair.mingp, cmpfr,
         slave.area, pair.mtdof, pair.sldof, td);
}

void csrfc3a(int ipair, const rmat& coora, double disma, double ffdis, pair3_db& pair, surf3_db& surf, double dtime,
             const rmat& emass, rmat& fcont, bool cmpfr, double td) {
  const cprop3 cprop = pair_properties(pair);
  const bool reversed = pair.mtsur < 0;
  const imat& lcseg = reversed ? surf.lcseb : surf.lcseg;
  const imat& nhseg = reversed ? surf.nhseb : surf.nhseg;
  if (surf.cxc) cxctc3(coora, surf);
  // A pair searched every freq steps looks freq / 5 search distances far.
  const double maxdi = double(pair.freq) / 5.0 * disma;
  cscf3aa(lcseg, nhseg, pair.ncnod, surf.lcnod, surf.xc, surf.tc, pair.issdb, pair.rssdb, pair.vscdb, coora, disma,
          ffdis, maxdi, fcont, {&surtf(1, ipair)}, emass, cprop, dtime, surf.nsegm, pair.freq, surf.cxc, surf.tn,
          pair.press, pair.presn, pair.wrink, pair.mingp, cmpfr, surf.area, pair.mtdof, pair.sldof, td);
  surf.cxc = false;
}

void celmn3(double ttime, double dtime, double td, double disma, rmat& x, rmat& emass, rmat& fcont, rmat& coorb,
            rmat& coort) {
  if (disma > oldis) {
    ffdis = oldis / disma;
    if (ffdis > 0.975) ffdis = 1.0;
  } else {
    ffdis = 1.0;
  }
  oldis = disma;
  if (!surtf.allocated() || surtf.size(2) < npair) surtf.resize(3, npair);
  const auto side = [&](int code) -> const rmat& { return code == 2 ? coort : code == -2 ? coorb : x; };
  int j = 0;
  for (pair3_db* p = headp.get(); p && j < npair; p = p->next.get()) {
    ++j;
    if (!(p->start <= ttime && ttime <= p->end)) continue;
    surf3_db* master = surface_at(p->imast);
    if (!master || master->nsegm < 1) continue;
    // A pair met here for the first time (its window opened after the
    // start of the strategy) gets the initial check first.
    if (!p->prev) celmn3p_pair(j, *p, *master, ttime, x, coorb, coort);
    if (istep % p->freq == 0) master->cxc = true;
    const rmat& coorm = side(p->mtsur);
    if (p->auto_) {
      csrfc3a(j, coorm, oldis, ffdis, *p, *master, dtime, emass, fcont, true, td);
      continue;
    }
    surf3_db* slave = surface_at(p->islav);
    if (!slave || slave->ncnod < 1) continue;
    csrfc3(j, side(p->slsur), coorm, oldis, ffdis, *p, *master, *slave, dtime, emass, fcont, true, td);
  }
  ++istep;
}

}  // namespace vosk::cont3_db
