// The contact-1 step: the pairs active at the current time, the set-up of
// one pair, its slave-node loop and the nearest-segment search. Pairs run in
// list order; the slave nodes on threads (auxil/slave_loop.h): each node
// writes its own records and hands its additions to fcont and the totals
// on, which every target receives in the order of the slave's node list, so
// the sums are those of a serial loop on any thread count.
#include <omp.h>

#include <algorithm>
#include <vector>

#include "auxil/loop_threads.h"
#include "cont1/cont1_db.h"
#include "cont3/cont3_db.h"
#include "cont3/slave_sums.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont1_db {

void celmn1(double ttime, double dtime, const rmat& coord, const rmat& emass, rmat& fcont, const rmat& velnp) {
  int ipair = 0;
  for (pair1_db* pair = headp.get(); pair; pair = pair->next.get()) {
    ++ipair;
    if (ttime < pair->start || ttime > pair->end) continue;
    const surf1_db* master = surface_at(pair->imast);
    if (!master || master->nsegm <= 0) continue;
    // A pair met here for the first time (its window opened after the
    // start of the strategy) gets the initial check first, which marks it.
    if (!pair->prev) celmn1p_pair(ipair, *pair, *master, ttime, coord);
    const surf1_db* slave = surface_at(pair->islav);
    if (!slave || slave->ncnod <= 0) continue;
    csrfc1(ipair, coord, *pair, *master, *slave, dtime, emass, fcont, velnp, true);
  }
}

void csrfc1(int ipair, const rmat& coord, pair1_db& pair, const surf1_db& master, const surf1_db& slave, double dtime,
            const rmat& emass, rmat& fcont, const rmat& velnp, bool cmpfr) {
  if (pair.ncnod <= 0) return;
  cprop1 cprop;
  cprop(1) = pair.npenal;
  cprop(2) = pair.tpenal;
  cprop(3) = pair.static_;
  cprop(4) = pair.kinet;
  cprop(5) = master.diam;
  cprop(6) = slave.diam;
  cprop(7) = pair.nvisco;
  // The slave line runs inside the master line: in contact beyond dd from
  // the master axis.
  const double dd = (master.diam - slave.diam) / 2.0;
  pair.visits.size_for(master.nsegm);
  cscf1a(master.lcseg, pair.ncnod, slave.lcnod, pair.issdb, pair.rssdb, coord, fcont, {&surtf(1, ipair)}, emass,
         pair.indcon, cprop, dd, dtime, master.nsegm, pair.press, pair.presn, velnp, pair.visits, cmpfr);
}

namespace {

// The loop's work buffers, kept between steps: the operations, the start
// segments of the nodes searched for, and the projection's marks of the
// threads (on one thread the pair's own serve).
slave_loop c1st_loop;
std::vector<int> c1st_start;
std::vector<char> c1st_lost;  // of each run: whether it has nodes to search for
// Of each thread's share of the runs: its first node searched for (0 for
// none) and the segment its searches ended on.
std::vector<int> c1st_share_first, c1st_share_end;
struct alignas(64) c1st_marks {  // a cache line of its own: its counters change at every projection
  seg_visits v;
};
std::vector<c1st_marks> c1st_visits;

// The most operations a slave entry hands on: the forces on the node and
// its segment's two nodes, the limiter.
constexpr int c1st_ops = 4;

}  // namespace

void cscf1a(const imat& lcseg, int ncnod, const ivec& lcnod, imat& issdb, rmat& rssdb, const rmat& coord,
            rmat& fcont, fcolumn<double> surtf, const rmat& emass, int indco, const cprop1& cprop, double dd,
            double dtime, int nsegm, bool press, rvec& presn, const rmat& velnp, seg_visits& visits, bool cmpfr) {
  if (nsegm < 1) return;  // a master line without segments touches nothing
  const int nd = ctrl_db::ndime;
  // A node without a segment (or with one the line no longer has) is
  // searched for from where the pair's last search ended: those searches
  // follow one another in node order, before the entries. On threads each
  // searches the nodes of its share of the runs that have such nodes, the
  // first from the segment of a node shortly before it, and the shares are
  // joined in order: the searches of a share are made again from where the
  // share before ended until one ends on the segment it ended on in the
  // share; the searches after it start from there as in the share and end
  // as they did. The segments are those of one search after the other, on
  // any thread count.
  const int nruns = (ncnod + slave_loop::run - 1) / slave_loop::run;
  if (int(c1st_start.size()) < ncnod + 1) c1st_start.resize(std::size_t(ncnod) + 1);
  if (int(c1st_lost.size()) < nruns) c1st_lost.resize(std::size_t(nruns));
  const auto lost = [&](int j) {
    const int nearn = issdb(1, j);
    return nearn < 1 || nearn > nsegm;
  };
  const auto mark = [&](int r) {
    const int lo = r * slave_loop::run + 1, hi = std::min(ncnod, lo + slave_loop::run - 1);
    char any = 0;
    for (int j = lo; j <= hi && !any; ++j) any = lost(j);
    c1st_lost[std::size_t(r)] = any;
    return any != 0;
  };
  // Searches node j from segment s (updated).
  const auto search_node = [&](int j, int& s) {
    double xs[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nd; ++k) xs[k] = coord(k + 1, lcnod(j));
    nearst(lcseg, nsegm, s, xs, coord);
  };
  // The nodes searched for in share t of nt, in order, while go(j) holds.
  const auto for_share = [&](int t, int nt, auto&& go) {
    for (int r = int(static_cast<long long>(nruns) * t / nt); r < int(static_cast<long long>(nruns) * (t + 1) / nt);
         ++r) {
      if (!c1st_lost[std::size_t(r)]) continue;
      const int lo = r * slave_loop::run + 1, hi = std::min(ncnod, lo + slave_loop::run - 1);
      for (int j = lo; j <= hi; ++j)
        if (lost(j) && !go(j)) return;
    }
  };
  const auto search = [&](int t, int nt) {
    int first = 1, j0 = 0;
    for_share(t, nt, [&](int j) {
      if (j0 == 0 && t > 0) {
        // A good start: the segment of a node shortly before.
        for (int i = j - 1; i >= std::max(1, j - slave_loop::run); --i)
          if (!lost(i)) {
            first = issdb(1, i);
            break;
          }
      }
      if (j0 == 0) j0 = j;
      search_node(j, first);
      c1st_start[std::size_t(j)] = first;
      return true;
    });
    c1st_share_first[std::size_t(t)] = j0;
    c1st_share_end[std::size_t(t)] = first;
  };
  const auto join = [&](int nt) {
    int carry = c1st_share_first[0] ? c1st_share_end[0] : 1;
    for (int t = 1; t < nt; ++t) {
      if (!c1st_share_first[std::size_t(t)]) continue;
      bool met = false;
      for_share(t, nt, [&](int j) {
        int s = carry;
        search_node(j, s);
        if (s == c1st_start[std::size_t(j)]) {
          met = true;
          return false;
        }
        c1st_start[std::size_t(j)] = s;
        carry = s;
        return true;
      });
      if (met) carry = c1st_share_end[std::size_t(t)];
    }
  };
  const int most = omp_get_max_threads();
  if (int(c1st_visits.size()) < most) c1st_visits.resize(std::size_t(most));
  if (int(c1st_share_first.size()) < most) {
    c1st_share_first.resize(std::size_t(most));
    c1st_share_end.resize(std::size_t(most));
  }
  for (int t = 0; t < most; ++t) c1st_visits[std::size_t(t)].v.size_for(nsegm);
  const cont3_db::slave_sums sums{&fcont, nullptr, nullptr, nd};
  first_entry massless;
  const auto entry = [&](int j, nodal_ops& ops) {
    // On threads each its own marks, apart from the pair's records, which
    // every thread reads.
    seg_visits& v = omp_in_parallel() ? c1st_visits[std::size_t(omp_get_thread_num())].v : visits;
    const int isn = lcnod(j);
    double xs[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nd; ++k) xs[k] = coord(k + 1, isn);
    int nearn = issdb(1, j);
    if (nearn < 1 || nearn > nsegm) nearn = c1st_start[std::size_t(j)];
    const double gprev = rssdb(2, j);  // the gap of the step before
    prdat1 prdat;
    double tf[3] = {0.0, 0.0, 0.0};  // the node's impulse
    projt1(xs, nearn, coord, isn, lcseg, {&rssdb(1, j)}, {&issdb(1, j)}, prdat, dd, nsegm, v);
    if (prdat(1) >= 0.0 || !cmpfr) return;
    if (!force1(isn, {&issdb(1, j)}, {&rssdb(1, j)}, lcseg, indco, cprop, coord, prdat, dtime, emass, fcont, velnp,
                {tf}, j, press, gprev, &ops)) {
      massless.record(j);
      return;
    }
    cont3_db::add_total(ops, tf, nd);
    if (indco == 0)
      if (const double b = cont3_db::limit_bound(isn, nearn, dtime, lcseg); b > 0.0)
        cont3_db::push_value(ops, cont3_db::op_limit, isn, b);
    if (press) presn(j) += prdat(1);
  };
  c1st_loop.loop(ncnod, c1st_ops, loop_grains::cont1, int(fcont.size(2)) + 1, &surtf(1), nd, mark, search, join, entry,
                 [&](const nodal_op& op) { sums.apply(op); });
  if (massless.any()) {
    const int j = massless.get(), c = issdb(1, j);
    const int masters[2] = {lcseg(1, c), lcseg(2, c)};
    cont3_db::zero_mass_stop(lcnod(j), masters, "CONTA1: zero masses in contact pair", true);
  }
}

void nearst(const imat& lcseg, int nsegm, int& nearn, const double* xs, const rmat& coord) {
  const int nd = ctrl_db::ndime;
  // Squared distance of xs from the midpoint of segment s.
  const auto d2 = [&](int s) {
    const int a = lcseg(1, s), b = lcseg(2, s);
    double d = 0.0;
    for (int k = 1; k <= nd; ++k) {
      const double e = xs[k - 1] - (coord(k, a) + coord(k, b)) / 2.0;
      d += e * e;
    }
    return d;
  };
  int k = nearn;
  double dmin = d2(k);
  // Upward, a tie moving on; the last segment ends the search.
  bool up = false;
  while (k < nsegm) {
    const double dn = d2(k + 1);
    if (dn > dmin) break;
    ++k;
    dmin = dn;
    up = true;
  }
  if (!up && k < nsegm)
    // Downward, only to a strictly nearer segment.
    while (k > 1) {
      const double dn = d2(k - 1);
      if (dn >= dmin) break;
      --k;
      dmin = dn;
    }
  nearn = k;
}

}  // namespace vosk::cont1_db
