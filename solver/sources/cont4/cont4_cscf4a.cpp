// The search-and-force step of a contact-4 pair. One implementation serves
// the pair of two surfaces (cscf4a) and self contact (cscf4aa); the policy
// selfcontact switches the few places where they differ: no coarse block
// test, the facing-segment choice of the start segment, the projection's
// self-contact rule and totals that add magnitudes. The wrappers give self
// contact INDCON 0, no curvature and no wear.
//
// Threads: the step of a pair, or of all the active two-surface pairs of
// the driver's step together, is one parallel region (psearch_region). It
// starts with the geometry of the master triangles (their sides and unit
// normals, formed once for the step instead of for every slave node that
// meets a triangle, the same values), in runs of triangles shared as the
// slave nodes are. The projection loop runs on as many threads as the pairs have grains of
// slave nodes (loop_threads.h; small pairs run on one thread, without a
// region), the force loop, the second list and the additions on as many of
// them as there are grains of entries, after one thread has joined the
// lists and checked the border candidates. The loops go in runs of
// psearch_run consecutive slave nodes or entries that the threads share as
// owned runs (each takes its own block of runs first, then helps with the
// blocks of the others): the nodes near a tool's edge cost several times
// those far from it, so that equal blocks would leave threads waiting. A
// run appends its force and recheck entries into its own stretch of the
// list arrays (it cannot have more entries than nodes), and the stretches
// are joined in run order after the loop: the lists are those of a serial
// run. Each run of the force loop keeps its share of gmax (the smallest
// gap), combined in run order; the runs do not depend on the thread
// count, so neither does any result. An entry of either list keeps its
// forces, wear and heat flows in its own record; the threads then add them
// into fcont, wwear and tresi, each into the nodal entries it owns (blocks
// of eight dealt round), entry by entry in list order, so that every nodal
// entry gets its additions in the order of a serial loop; the pair's
// totals are summed in list order after the region. The sums are the same
// on any number of threads and in every run, no addition is atomic, and
// nodes that the surfaces of a pair share (or that in self contact are the
// slave of one entry and a master node of another) need no care. A pair
// stepped alone adds the slave node's own force in the force loop itself
// when the node is not on the master surface: the list holds each slave
// node once and no master triangle has it, so that this is its one
// addition of the list, whatever its place in the order. A stop found in a
// loop (zero masses, a failed write) is made after the region, the first
// in loop order.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "cont3/friction_memory.h"
#include "cont4/cont4_pairsearch.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont4_db {

namespace {

// Everything one step of a pair reads and writes.
struct psearch_args {
  const imat& lcseg;
  const imat& nhseg;
  const imat& nhsegside;
  int ncnod;
  const ivec& lcnod;
  imat& issdb;
  rmat& rssdb;
  const rmat& coors;
  const rmat& coorm;
  double disma;
  rmat& fcont;
  double* surtf;
  const rmat& emass;
  int indco;
  const cprop4& cprop;
  double dtime;
  bool cursl, curms, press;
  rvec& presn;
  bool wear, wrink;
  rvec& mingp;
  bool cmpfr;
  const rvec& area;
  int mtdof, sldof;
  double td;
  pair3_db& pair;
  surf3_db& master;
  surf3_db& slave;
  rmat& prdat;
  bool* contact;
};

// The slave nodes (force-list entries) of a run of the two loops: a run is
// some tens of microseconds of work, enough that taking it costs nothing
// and few enough that the last runs even out the threads.
constexpr int psearch_run = 64;
inline int psearch_runs(int n) { return (n + psearch_run - 1) / psearch_run; }
// The master triangles of a run of their geometry's loop.
constexpr int psearch_segmentrun = 256;

// A run's share of gmax and of the pair's totals (its entries in list
// order).
struct psearch_partial {
  double gmax = 0.0;
  double s[3] = {0.0, 0.0, 0.0};
};

// An addition of an entry into a nodal array: fcont (the three components),
// wwear or tresi (the first value) at index.
struct psearch_addition {
  int index = 0;
  int kind = 0;  // 0 fcont, 1 wwear, 2 tresi
  double v[3] = {0.0, 0.0, 0.0};
};

// What an entry of the force list adds: its forces on the slave node and
// the nodes of its triangle (nodes), and when flagged its wear and its heat
// flows.
struct psearch_entry {
  forceblock4 f;
  int nodes[4] = {};
  bool force = false, wear = false;
  bool slaveadded = false;  // the slave node's force is in fcont
};

// The lists of one step, kept between steps so that a step allocates only
// when a pair is larger than any before. A step starts by clearing the
// columns of borderneighbourswithgap that the last one filled (those of its
// second list), so the whole array is zero without being swept.
struct psearch_scratch {
  ivec gap, rchk, gap2;
  int ngap = 0, ngap2 = 0;  // of the last step
  imat bng;
  std::vector<int> ngapt, nrchkt;        // of the projection loop's runs
  std::vector<psearch_partial> partial;  // of the force loop's runs
  owned_runs runs;
  // The additions of the runs of both lists sorted by the thread that owns
  // their nodal entry: per run a stretch of `per` additions and the bounds
  // of each owner's part in it. The threads that add read these alone, not
  // the entries, whose records so stay in the caches of the threads that
  // write them.
  std::vector<psearch_addition> cref;
  std::vector<int> cbound;
  double tprojection = 0.0, tforce = 0.0;  // wall times of the last step's loops
  std::vector<psearch_entry> entry;      // of the force list, from 1
  std::vector<wearblock4> wear;
  std::vector<heatblock4> heat;
  std::vector<double> geometry;  // the master triangles' (segmentgeometry)
  void size(int ncnod) {
    if (gap.size() < ncnod) {
      gap.allocate(ncnod);
      rchk.allocate(ncnod);
      gap2.allocate(ncnod);
      bng.allocate(5, ncnod);
      bng.fill(0);
      ngap = ngap2 = 0;
    }
    const int nruns = psearch_runs(ncnod);
    if (int(ngapt.size()) < nruns) {
      ngapt.resize(std::size_t(nruns));
      nrchkt.resize(std::size_t(nruns));
      partial.resize(2 * std::size_t(nruns));  // the runs of both lists
    }
  }
  // The entry records of a force list of n entries.
  void size_entries(int n, bool wears, bool heats) {
    if (int(entry.size()) <= n) entry.resize(std::size_t(n) + 1);
    if (wears && int(wear.size()) <= n) wear.resize(std::size_t(n) + 1);
    if (heats && int(heat.size()) <= n) heat.resize(std::size_t(n) + 1);
  }
};

// Per-slave-node fields of the pair that the step needs and that a pair
// made without its input lacks get their start values.
void psearch_slavearrays(pair3_db& pair, int ncnod) {
  if (pair.dn.size() != ncnod) {
    pair.dn.allocate(ncnod);
    pair.dn.fill(std::numeric_limits<double>::max());
  }
  if (pair.cutoffnodal.size() != ncnod) {
    pair.cutoffnodal.allocate(ncnod);
    pair.cutoffnodal.fill(pair.cutoff);
  }
  if (pair.isabletocontact.size() != ncnod) {
    pair.isabletocontact.allocate(ncnod);
    pair.isabletocontact.fill(true);
  }
  if (pair.nodeborderintersection.size(2) != ncnod) {
    pair.nodeborderintersection.allocate(2, ncnod);
    pair.nodeborderintersection.fill(0);
  }
}

// Joins the stretches of a list in run order, in place: the stretch of run
// r starts at index r * psearch_run + 1 and holds count[r] entries.
int psearch_join(ivec& list, const std::vector<int>& count, int nruns) {
  int n = 0;
  for (int t = 0; t < nruns; ++t) {
    const int lo = t * psearch_run + 1;
    for (int i = 0; i < count[std::size_t(t)]; ++i) list(n + 1 + i) = list(lo + i);
    n += count[std::size_t(t)];
  }
  return n;
}

// F6-F8: the force block of slave position icnod and its pressure
// impulse; false when the contact has no mass (nothing else is done). The
// heat flows go into heat when given, else to tresi.
bool psearch_nodeforce(const psearch_args& a, int icnod, forceblock4& eresf, wearblock4& lwear,
                       heatblock4* heat = nullptr) {
  const dim n = a.slave.getnormalatnode(icnod, 200);
  contact4 c{.cprop = a.cprop,
             .lcseg = a.lcseg,
             .x = a.coorm,
             .emass = a.emass,
             .indco = a.indco,
             .dtime = a.dtime,
             .cursl = a.cursl,
             .press = a.press,
             .wear = a.wear,
             .mtdof = a.mtdof,
             .sldof = a.sldof,
             .area = a.area,
             .td = a.td,
             .isn = a.lcnod(icnod),
             .icnod = icnod,
             .issdb = {a.issdb.ptr(1, icnod)},
             .rssdb = {a.rssdb.ptr(1, icnod)},
             .prdat = {a.prdat.ptr(1, icnod)},
             .normalatnode = n,
             .cutof = a.pair.cutoffnodal(icnod),
             .damped = a.pair.isabletocontact(icnod),
             .eresf = eresf,
             .lwear = lwear,
             .heat = heat};
  force4(c);
  if (c.massless) return false;
  if (a.press) a.presn(icnod) += a.prdat(1, icnod);
  return true;
}

// F9: the step's totals grow by the negated slave force times dtime, or in
// self contact by the magnitudes of its components.
template <bool selfcontact>
inline void psearch_totals(const forceblock4& eresf, double dtime, double& s1, double& s2, double& s3) {
  if constexpr (selfcontact) {
    s1 += std::abs(eresf(1, 0) * dtime);
    s2 += std::abs(eresf(2, 0) * dtime);
    s3 += std::abs(eresf(3, 0) * dtime);
  } else {
    s1 -= eresf(1, 0) * dtime;
    s2 -= eresf(2, 0) * dtime;
    s3 -= eresf(3, 0) * dtime;
  }
}

inline void psearch_slaveforce(rmat& fcont, int isn, const forceblock4& eresf) {
  for (int k = 1; k <= 3; ++k) fcont(k, isn) += -eresf(k, 0);
}

// One step of a pair in its stages: the serial preparation (the grid step,
// the lists' scratch), the projection runs, the joins and the border
// candidates, the force runs, the runs of the second list, the additions
// of a thread's nodal entries, and the serial end (the stops met in the
// loops, gmax, the totals and the automatic penalty). psearch_region runs
// them for one pair or for the pairs of a step together.
template <bool selfcontact>
struct psearch_pass {
  const psearch_args* args = nullptr;
  psearch_scratch* work = nullptr;
  dim dm{0.0, 0.0, 0.0};
  double reverted = 1.0, disttoreclasify = 0.0;
  int pruns = 0, ngap = 0, ngap2 = 0, fruns = 0, gruns = 0;
  // The runs of the master triangles' geometry (none when the master has
  // many more triangles than the pair has slave nodes: each projection
  // then forms the geometry of the few it meets).
  int sruns = 0;
  const double* geometry = nullptr;
  std::atomic<int> writefault{0};
  std::atomic<int> massless{INT_MAX};   // first entry without mass
  std::atomic<int> massless2{INT_MAX};  // first entry of the second list without mass
  double surtf1 = 0.0, surtf2 = 0.0, surtf3 = 0.0;
  bool commit = false, heats = false;
  // The threads that make the additions (owners of nodal entries), the
  // references a run may hold.
  int owners = 1, per = 0;
  // The owner of nodal entry (equation) i: blocks of 32 entries dealt round
  // the owners (the nodes of a tool lie in a range of their own), through a
  // table of the block numbers modulo the owners (a division for each
  // addition cost more than the addition itself).
  std::uint8_t dealt[1024] = {};
  int ownerof(int i) const { return dealt[(std::uint32_t(i) >> 5) & 1023u]; }
  // One pair whose force loop runs on one thread: each run's additions
  // follow it at once (its entries still in the cache), in list order.
  bool inlineadds = false;
  // A slave node off the master surface gets its own force in the force
  // loop (no other addition of the pair's step touches it); off when the
  // step's pairs run together, whose slave surfaces may share the node.
  bool slavefirst = true;

  // 1-8, on one thread.
  void prepare(const psearch_args& a, psearch_scratch& w) {
    args = &a;
    work = &w;
    pair3_db& pair = a.pair;
    // 1-2. The bindings are the records themselves; the slave side's sign.
    reverted = pair.slsur < 0 ? -1.0 : 1.0;
    psearch_slavearrays(pair, a.ncnod);
    // 3-5. Shared cube side, memory budget and the grid decision.
    gridstep_cscm(pair, a.master, a.ncnod, a.coorm, a.cmpfr, selfcontact, dm);
    // 6-8.
    pair.autopnlt.gmax = 0.0;
    w.size(a.ncnod);
    for (int igap = 1; igap <= w.ngap2; ++igap)
      for (int r = 1; r <= 5; ++r) w.bng(r, w.gap2(igap)) = 0;
    w.ngap = w.ngap2 = 0;
    disttoreclasify = 0.7071 * pair.ri;
    pruns = psearch_runs(a.ncnod);
    const int nsegm = a.master.nsegm;
    sruns = 0;
    geometry = nullptr;
    if (nsegm > 0 && nsegm <= 4LL * a.ncnod) {
      const std::size_t need = std::size_t(segmentgeometry_size) * std::size_t(nsegm);
      if (w.geometry.size() < need) w.geometry.resize(need);
      geometry = w.geometry.data();
      sruns = (nsegm + psearch_segmentrun - 1) / psearch_segmentrun;
    }
    ngap = ngap2 = fruns = gruns = 0;
    owners = 1;
    inlineadds = false;
    writefault.store(0, std::memory_order_relaxed);
    massless.store(INT_MAX, std::memory_order_relaxed);
    massless2.store(INT_MAX, std::memory_order_relaxed);
    surtf1 = surtf2 = surtf3 = 0.0;
    commit = gvar_db::updiv;
    heats = ctrl_db::therm;
    w.tforce = 0.0;
  }

  // A run of the master triangles' geometry, before the projection loop.
  void triangles(int run) {
    const int lo = run * psearch_segmentrun + 1;
    segmentgeometry(args->coorm, args->lcseg, lo, std::min(args->master.nsegm, lo + psearch_segmentrun - 1),
                    work->geometry.data());
  }

  // 9. A run of the projection loop (P1-P9).
  void project(int run) {
    const psearch_args& a = *args;
    psearch_scratch& w = *work;
    pair3_db& pair = a.pair;
    surf3_db& master = a.master;
    imat& issdb = a.issdb;
    rmat& rssdb = a.rssdb;
    rmat& prdat = a.prdat;
    const double dnmax = std::numeric_limits<double>::max();
    const int lo = run * psearch_run + 1, hi = std::min(a.ncnod, lo + psearch_run - 1);
    int ng = 0, nr = 0;
    for (int icnod = lo; icnod <= hi; ++icnod) {
      // The node's records through their columns (rows from 0).
      int* is = issdb.ptr(1, icnod);
      double* rs = rssdb.ptr(1, icnod);
      double* pr = prdat.ptr(1, icnod);
      double& dn = pair.dn(icnod);
      const int isn = a.lcnod(icnod);
      const double* xs = a.coors.ptr(1, isn);
      int nearn = is[0];  // P1
      // P2. Travel relative to the master since the last cube classification.
      const double* xa = npo_db::coora.ptr(1, isn);
      const double* xc = npo_db::coorc.ptr(1, isn);
      double d2 = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double d = xa[k] - xc[k] - dm[std::size_t(k)];
        d2 += d * d;
      }
      if (dn < dnmax) dn += std::sqrt(d2);
      bool lost = false;
      // P3. A node not in or near contact that travelled far is located again.
      if (is[3] < 10 && dn > disttoreclasify) {
        dn = 0.0;
        int icube = 0;
        if constexpr (!selfcontact) {
          cscm_mod::nodeclass3(xs, pair.pmint, pair.pmaxt, pair.nt[0], pair.nt[1], pair.nt[2], icube);
          lost = icube != pair.mcub;  // outside the fine box
        }
        if (!lost) {
          cscm_mod::nodeclass3(xs, pair.pmin, pair.pmax, pair.nx, pair.ny, pair.nz, icube);
          if (icube < 1 || icube > pair.ncubes) {
            if (fio::write_line(58, " CONTACT SEARCH: CUBE CLASSIFICATION IS OUT OF BOUND IN SMALL DOMAIN") != 0)
              writefault.store(1, std::memory_order_relaxed);
            lost = true;
          }
        }
        const int poss = lost ? 0 : pair.cubpos(icube);
        if (poss == 0) {
          lost = true;
        } else {
          const cube_& cube = pair.ce(poss);
          const dim n = a.slave.getnormalatnode(icnod, 200);
          if constexpr (selfcontact) {
            const dim tn{reverted * n[0], reverted * n[1], reverted * n[2]};
            nearsa_cscm(cube.elems, cube.nelem, a.lcseg, xs, tn, pair.cutoffnodal(icnod), master, nearn);
          } else {
            nears4(master, a.lcseg, cube.elems, cube.nelem, nearn, xs, n);
          }
        }
      }
      if (!lost && nearn > 0) {
        // P5-P6. Projection and class.
        const dim n = a.slave.getnormalatnode(icnod, 200);
        const dim tn{reverted * n[0], reverted * n[1], reverted * n[2]};
        pr[7] = rs[2];
        double& cutoff = pair.cutoffnodal(icnod);
        double c = cutoff;
        projt4l4(xs, nearn, a.coorm, isn, a.lcseg, {rs}, a.nhseg, a.nhsegside, master.nr, master.lcelnod,
                 master.nodesborder, master.segmentborderside, {is}, {pr}, a.disma, c, a.curms, selfcontact, tn,
                 master, pair, geometry);
        cutoff = c;
        // P7.
        if (!pair.isabletocontact(icnod) && pr[0] >= 0.0) pair.isabletocontact(icnod) = true;
        // P8.
        const double k = pr[6];
        if (k == 10.0) {
          w.rchk(lo + nr++) = icnod;
        } else if (k == 11.0 || k == 12.0 || k == 13.0) {
          w.gap(lo + ng++) = icnod;
        } else if (k <= 9.0) {
          rs[2] = pr[0];
          rs[3] = pr[8];
          is[3] = int(pr[6]);
        }
        if (a.wrink && a.mingp(icnod) > rs[2] && (rs[2] > 0.0 || pr[0] < 0.0)) a.mingp(icnod) = rs[2];
      } else {
        // P9. No triangle: a step away from the tool. The stick triangle
        // stays the one its stick point lies on (friction_memory).
        int stick = is[1];
        friction_memory::away(is[2], stick);
        is[1] = stick;
        is[0] = 0;
        is[3] = 0;
      }
    }
    w.ngapt[std::size_t(run)] = ng;
    w.nrchkt[std::size_t(run)] = nr;
  }

  // 10-11 on one thread after the projection runs: the lists joined in run
  // order, the border candidates, the records of the two lists' entries
  // (those of the second list after the force list's). Nothing when a
  // write failed (the run stops in finish).
  void lists() {
    if (writefault.load() != 0) return;
    const psearch_args& a = *args;
    psearch_scratch& w = *work;
    ngap = psearch_join(w.gap, w.ngapt, pruns);
    const int nrchk = psearch_join(w.rchk, w.nrchkt, pruns);
    if (nrchk > 0)
      checkbordercandidates(nrchk, w.rchk, a.slave, a.master, ngap, w.gap, ngap2, w.gap2, w.bng, a.prdat, a.rssdb,
                            a.issdb, a.pair, a.nhseg, a.lcseg, a.coors, a.coorm, a.master.nsegm, a.lcnod);
    if (ngap + ngap2 > 0) w.size_entries(ngap + ngap2, a.wear, heats);
    fruns = psearch_runs(ngap);
    gruns = psearch_runs(ngap2);
  }

  // 12. A run of the force loop (F1-F8, F10 for a slave node off the
  // master); its entries keep what they add.
  void forces(int run) {
    const psearch_args& a = *args;
    psearch_scratch& w = *work;
    pair3_db& pair = a.pair;
    const int lo = run * psearch_run + 1, hi = std::min(ngap, lo + psearch_run - 1);
    psearch_partial p;
    for (int igap = lo; igap <= hi; ++igap) {
      psearch_entry& en = w.entry[std::size_t(igap)];
      en.force = en.wear = en.slaveadded = false;
      heatblock4* heat = heats ? &w.heat[std::size_t(igap)] : nullptr;
      if (heat) heat->n = 0;
      const int icnod = w.gap(igap);
      const int isn = a.lcnod(icnod);
      const int nearn = a.issdb(1, icnod);
      const slavecolumn<int> is{a.issdb.ptr(1, icnod)};
      const slavecolumn<double> rs{a.rssdb.ptr(1, icnod)}, pr{a.prdat.ptr(1, icnod)};
      // F1-F2. A search without forces (the start of a strategy, a probe
      // of the tool automation) has no previous classification to compare
      // with: it records the gaps as they are and disables nothing.
      if (a.cmpfr && pair.isabletocontact(icnod)) disablecontactnode(icnod, is, rs, pr, pair);
      if (a.cmpfr && !pair.isabletocontact(icnod)) gapdisablednode(isn, icnod, pr, rs, pair);
      p.gmax = std::min(p.gmax, pr(1));  // F3
      rs(3) = pr(1);                     // F4
      rs(4) = pr(9);
      is(4) = int(pr(7));
      if (!a.cmpfr) continue;  // F5
      wearblock4 lwear{0.0, 0.0, 0.0, 0.0};
      if (!psearch_nodeforce(a, icnod, en.f, lwear, heat)) {  // F6-F8
        int first = massless.load(std::memory_order_relaxed);
        while (igap < first && !massless.compare_exchange_weak(first, igap)) {
        }
        continue;
      }
      // F9-F11, after the loop: the nodes of the entry, its wear.
      en.force = true;
      if (slavefirst && a.indco != 2 && isn <= a.master.nr.size() && a.master.nr(isn) < 1) {
        psearch_slaveforce(a.fcont, isn, en.f);  // F10
        en.slaveadded = true;
      }
      en.nodes[0] = isn;
      for (int i = 1; i <= 3; ++i) en.nodes[i] = a.lcseg(i, nearn);
      if (a.wear && is(3) == 2 && commit) {
        en.wear = true;
        w.wear[std::size_t(igap)] = lwear;
      }
      psearch_totals<selfcontact>(en.f, a.dtime, p.s[0], p.s[1], p.s[2]);  // F9
    }
    w.partial[std::size_t(run)] = p;
    if (inlineadds) addrange(lo, hi);
    collect(run, lo, hi);
  }

  // 13. A run of the second list (G1-G6, G7 but for the additions): after
  // every run of the force loop, whose gaps it reads. Its entries follow
  // those of the force list; they add the slave node's force alone.
  void secondforces(int run) {
    const psearch_args& a = *args;
    psearch_scratch& w = *work;
    imat& issdb = a.issdb;
    rmat& rssdb = a.rssdb;
    rmat& prdat = a.prdat;
    const int lo = run * psearch_run + 1, hi = std::min(ngap2, lo + psearch_run - 1);
    psearch_partial p;
    for (int igap = lo; igap <= hi; ++igap) {
      psearch_entry& en = w.entry[std::size_t(ngap + igap)];
      en.force = en.wear = en.slaveadded = false;
      heatblock4* heat = heats ? &w.heat[std::size_t(ngap + igap)] : nullptr;
      if (heat) heat->n = 0;
      const int icnod = w.gap2(igap);
      const int nb = w.bng(1, icnod);
      double g = 0.0;
      for (int q = 2; q <= nb + 1; ++q) g += rssdb(3, w.bng(q, icnod));
      g /= double(nb);
      const int f = w.bng(2, icnod);
      rssdb(1, icnod) = rssdb(1, f);
      rssdb(2, icnod) = rssdb(2, f);
      prdat(1, icnod) = g;
      for (int k = 2; k <= 4; ++k) prdat(k, icnod) = prdat(k, f);
      prdat(7, icnod) = prdat(7, f);
      rssdb(3, icnod) = g;
      rssdb(4, icnod) = prdat(9, icnod);
      issdb(4, icnod) = int(prdat(7, f));
      if (!a.cmpfr) continue;
      wearblock4 lwear{0.0, 0.0, 0.0, 0.0};
      if (!psearch_nodeforce(a, icnod, en.f, lwear, heat)) {
        int first = massless2.load(std::memory_order_relaxed);
        while (igap < first && !massless2.compare_exchange_weak(first, igap)) {
        }
        continue;
      }
      en.force = true;
      en.nodes[0] = a.lcnod(icnod);
      psearch_totals<selfcontact>(en.f, a.dtime, p.s[0], p.s[1], p.s[2]);  // G7
    }
    w.partial[std::size_t(fruns + run)] = p;
    if (inlineadds) addrange(ngap + lo, ngap + hi);
    collect(fruns + run, ngap + lo, ngap + hi);
  }

  // The threads that add, and room for their references (before the force
  // loop, on one thread).
  void setowners(int nt, bool alone) {
    owners = std::clamp(nt, 1, 64);
    inlineadds = alone && owners == 1;
    if (owners == 1) return;
    psearch_scratch& w = *work;
    for (int b = 0; b < 1024; ++b) dealt[b] = std::uint8_t(b % owners);
    per = psearch_run * (heats ? 16 : 8);
    const std::size_t slots = std::size_t(fruns + gruns);
    if (w.cref.size() < slots * std::size_t(per)) w.cref.resize(slots * std::size_t(per));
    if (w.cbound.size() < slots * std::size_t(owners + 1)) w.cbound.resize(slots * std::size_t(owners + 1));
  }

  // f(addition) for each addition of entry igap, in the order of a serial
  // loop: its heat flows (tresi), then node by node (the slave node, the
  // triangle's) its force (fcont) and wear (wwear).
  template <class F>
  void additions(int igap, F&& f) const {
    const psearch_args& a = *args;
    const psearch_scratch& w = *work;
    const psearch_entry& en = w.entry[std::size_t(igap)];
    psearch_addition d;
    if (heats) {
      const heatblock4& h = w.heat[std::size_t(igap)];
      d.kind = 2;
      for (int j = 0; j < h.n; ++j) {
        d.index = h.eq[j];
        d.v[0] = h.val[j];
        f(d);
      }
    }
    if (!en.force) return;
    const bool first = igap <= ngap;  // the second list: no master reaction, no wear
    for (int c = 0; c <= 3; ++c) {
      d.index = en.nodes[c];
      if (c == 0 ? a.indco != 2 && !en.slaveadded : first && a.indco != 1) {
        d.kind = 0;
        for (int k = 0; k < 3; ++k) d.v[k] = -en.f(k + 1, c);
        f(d);
      }
      if (first && en.wear) {  // F11
        d.kind = 1;
        d.v[0] = w.wear[std::size_t(igap)][std::size_t(c)];
        f(d);
      }
      if (!first) return;
    }
  }

  // An addition into its nodal array.
  void add(const psearch_addition& d) const {
    if (d.kind == 0) {
      for (int k = 0; k < 3; ++k) args->fcont(k + 1, d.index) += d.v[k];
    } else if (d.kind == 1) {
      npo_db::wwear(d.index) += d.v[0];
    } else {
      npo_db::tresi(d.index) += d.v[0];
    }
  }

  // The additions of the entries lo .. hi (run slot of both lists) sorted
  // by owner, in the order of a serial loop within each owner's part.
  void collect(int slot, int lo, int hi) {
    if (owners == 1) return;
    psearch_scratch& w = *work;
    int at[65] = {};
    for (int igap = lo; igap <= hi; ++igap)
      additions(igap, [&](const psearch_addition& d) { ++at[ownerof(d.index) + 1]; });
    int* bound = &w.cbound[std::size_t(slot) * std::size_t(owners + 1)];
    for (int t = 0; t < owners; ++t) {
      at[t + 1] += at[t];
      bound[t] = at[t];
    }
    bound[owners] = at[owners];
    psearch_addition* ref = &w.cref[std::size_t(slot) * std::size_t(per)];
    for (int igap = lo; igap <= hi; ++igap)
      additions(igap, [&](const psearch_addition& d) { ref[at[ownerof(d.index)]++] = d; });
  }

  // F10-F11, G7 and the heat flows of the entries of both lists, entry by
  // entry in list order, into the nodal entries (fcont and wwear columns,
  // tresi equations) that thread tid of the owners owns: each run's part of
  // this owner in run order. Every nodal entry so gets its additions in the
  // order of a serial loop, on any thread count.
  void gather(int tid) const {
    if (owners == 1) {  // one thread: straight from the entries
      if (!inlineadds) addrange(1, ngap + ngap2);
      return;
    }
    const psearch_scratch& w = *work;
    for (int slot = 0; slot < fruns + gruns; ++slot) {
      const int* bound = &w.cbound[std::size_t(slot) * std::size_t(owners + 1)];
      const psearch_addition* ref = &w.cref[std::size_t(slot) * std::size_t(per)];
      for (int r = bound[tid]; r < bound[tid + 1]; ++r) add(ref[r]);
    }
  }

  // The additions of entries lo .. hi in list order, on one thread.
  void addrange(int lo, int hi) const {
    const psearch_args& a = *args;
    const psearch_scratch& w = *work;
    for (int igap = lo; igap <= hi; ++igap) {
      const psearch_entry& en = w.entry[std::size_t(igap)];
      if (heats) {
        const heatblock4& h = w.heat[std::size_t(igap)];
        for (int j = 0; j < h.n; ++j) npo_db::tresi(h.eq[j]) += h.val[j];
      }
      if (!en.force) continue;
      if (a.indco != 2 && !en.slaveadded) psearch_slaveforce(a.fcont, en.nodes[0], en.f);
      if (igap > ngap) continue;  // the second list: no master reaction, no wear
      if (a.indco != 1)
        for (int i = 1; i <= 3; ++i)
          for (int k = 1; k <= 3; ++k) a.fcont(k, en.nodes[i]) += -en.f(k, i);
      if (en.wear) {  // F11
        const wearblock4& lw = w.wear[std::size_t(igap)];
        for (int i = 0; i <= 3; ++i) npo_db::wwear(en.nodes[i]) += lw[std::size_t(i)];
      }
    }
  }

  // After the loops and the additions, on one thread: the stops met in the
  // loops (the force list's first, in list order), gmax, the totals (the
  // runs' sums in run order, those of the second list after the force
  // list's), 14-16.
  void finish() {
    if (writefault.load() != 0) runen2("");
    const psearch_args& a = *args;
    psearch_scratch& w = *work;
    pair3_db& pair = a.pair;
    w.ngap = ngap;
    w.ngap2 = ngap2;
    if (a.contact) *a.contact = ngap > 0;
    double gmax = 0.0;
    for (int t = 0; t < fruns; ++t) gmax = std::min(gmax, w.partial[std::size_t(t)].gmax);
    for (std::atomic<int>* m : {&massless, &massless2}) {
      if (m->load() == INT_MAX) continue;
      const int icnod = m == &massless ? w.gap(m->load()) : w.gap2(m->load());
      const int iseg = a.issdb(1, icnod);
      zeromassstop(a.lcnod(icnod), a.lcseg(1, iseg), a.lcseg(2, iseg), a.lcseg(3, iseg));
    }
    pair.autopnlt.gmax = gmax;
    for (int t = 0; t < fruns + gruns; ++t) {
      const psearch_partial& p = w.partial[std::size_t(t)];
      surtf1 += p.s[0];
      surtf2 += p.s[1];
      surtf3 += p.s[2];
    }
    a.surtf[0] += surtf1;
    a.surtf[1] += surtf2;
    a.surtf[2] += surtf3;
    autopnlt_db::updatepnlt(pair.autopnlt.alpha, pair.autopnlt.amin, pair.autopnlt.amax,
                            std::abs(50.0 * pair.gapdisabledmax), pair.autopnlt.gmax);
    pair.ifreq = pair.ifreq + 1;
  }
};

psearch_scratch* psearch_last = nullptr;  // the scratch of the last pair step

// The steps of pairs a[0 .. n-1] in one parallel region, as each in turn
// by itself: the projection runs of all of them (one list of runs in pair
// order) shared among the threads that all their slave nodes pay for;
// then on one thread each pair's lists and border candidates; the force
// runs of all pairs on the threads their entries pay for; the runs of the
// second lists; the additions of every entry, each of these threads adding
// into the nodal entries it owns, pair by pair in pair order and entry by
// entry in list order, as the pairs one after the other would (the slave
// surfaces of the pairs may share nodes, and no pair's additions come
// before those of the pairs before it). Nothing a pair's loops read is
// written by another pair's loops, nor by the additions: each writes its
// own records and entries. Each pair then ends its step (stops, totals,
// penalty) in pair order.
template <bool selfcontact>
struct psearch_region {
  std::vector<std::unique_ptr<psearch_pass<selfcontact>>> pass;
  std::vector<std::unique_ptr<psearch_scratch>> scratch;
  std::vector<int> pfirst, ffirst, gfirst;  // each pair's first run in the pooled lists, and the end
  std::vector<int> sfirst;                  // the same for the master triangles' geometry
  owned_runs runs, segmentruns;
  void size(int n) {
    while (int(pass.size()) < n) pass.push_back(std::make_unique<psearch_pass<selfcontact>>());
    while (int(scratch.size()) < n) scratch.push_back(std::make_unique<psearch_scratch>());
    if (int(pfirst.size()) < n + 1) {
      pfirst.resize(std::size_t(n) + 1);
      ffirst.resize(std::size_t(n) + 1);
      gfirst.resize(std::size_t(n) + 1);
      sfirst.resize(std::size_t(n) + 1);
    }
  }
  // Pair k of pooled run r (first holds each pair's first run and the end),
  // and the run of that pair.
  static void pairof(const std::vector<int>& first, int n, int r, int& k, int& run) {
    k = 0;
    while (k + 1 < n && first[std::size_t(k + 1)] <= r) ++k;
    run = r - first[std::size_t(k)];
  }

  void step(const psearch_args* const* a, int n) {
    size(n);
    long long nodes = 0;
    pfirst[0] = sfirst[0] = 0;
    for (int k = 0; k < n; ++k) {
      psearch_pass<selfcontact>& p = *pass[std::size_t(k)];
      // One pair alone: no other pair adds to its slave nodes meanwhile.
      p.slavefirst = n == 1;
      p.prepare(*a[k], *scratch[std::size_t(k)]);
      nodes += a[k]->ncnod;
      pfirst[std::size_t(k) + 1] = pfirst[std::size_t(k)] + p.pruns;
      sfirst[std::size_t(k) + 1] = sfirst[std::size_t(k)] + p.sruns;
    }
    psearch_last = scratch[std::size_t(n - 1)].get();
    const int nth = loop_threads(nodes, loop_grains::cont4_search);
    int fth = 0;
    double t1 = 0.0, tprojection = 0.0;
    const double t0 = omp_get_wtime();
    const int segments = sfirst[std::size_t(n)];
    if (segments > 0) segmentruns.open(nth, segments);
    runs.open(nth, pfirst[std::size_t(n)]);
    run_on_threads(nth, [&](int tid, int) {
      if (segments > 0) {
        segmentruns.take(tid, [&](int r) {
          int k, run;
          pairof(sfirst, n, r, k, run);
          pass[std::size_t(k)]->triangles(run);
        });
#pragma omp barrier
      }
      runs.take(tid, [&](int r) {
        int k, run;
        pairof(pfirst, n, r, k, run);
        pass[std::size_t(k)]->project(run);
      });
#pragma omp barrier
#pragma omp single
      {
        // 10-11, and the force loop (F1-F8) on at most the projection's
        // threads.
        tprojection = omp_get_wtime() - t0;
        long long entries = 0;
        ffirst[0] = gfirst[0] = 0;
        for (int k = 0; k < n; ++k) {
          psearch_pass<selfcontact>& p = *pass[std::size_t(k)];
          p.lists();
          entries += p.ngap + p.ngap2;
          ffirst[std::size_t(k) + 1] = ffirst[std::size_t(k)] + p.fruns;
          gfirst[std::size_t(k) + 1] = gfirst[std::size_t(k)] + p.gruns;
        }
        if (entries > 0) {
          fth = std::min(loop_threads(entries, loop_grains::cont4_force), nth);
          for (int k = 0; k < n; ++k) pass[std::size_t(k)]->setowners(fth, n == 1);
          t1 = omp_get_wtime();
          runs.open(fth, ffirst[std::size_t(n)]);
        }
      }
      if (tid < fth)
        runs.take(tid, [&](int r) {
          int k, run;
          pairof(ffirst, n, r, k, run);
          pass[std::size_t(k)]->forces(run);
        });
      if (fth == 0) return;  // no entries: the region ends
#pragma omp barrier
#pragma omp single
      runs.open(fth, gfirst[std::size_t(n)]);
      if (tid < fth)
        runs.take(tid, [&](int r) {
          int k, run;
          pairof(gfirst, n, r, k, run);
          pass[std::size_t(k)]->secondforces(run);
        });
#pragma omp barrier
      for (int k = 0; k < n; ++k)
        if (tid < pass[std::size_t(k)]->owners) pass[std::size_t(k)]->gather(tid);
    });
    const double tforce = fth > 0 ? omp_get_wtime() - t1 : 0.0;
    for (int k = 0; k < n; ++k) {
      psearch_pass<selfcontact>& p = *pass[std::size_t(k)];
      p.work->tprojection = tprojection;
      p.work->tforce = tforce;
      p.finish();
    }
  }
};
psearch_region<false> psearch_pairs;
psearch_region<true> psearch_selfpairs;

// The step of one pair.
template <bool selfcontact>
void psearch_step(const psearch_args& a) {
  const psearch_args* const one[1] = {&a};
  if constexpr (selfcontact)
    psearch_selfpairs.step(one, 1);
  else
    psearch_pairs.step(one, 1);
}

}  // namespace

void lastsearchlists(std::vector<int>& force, std::vector<int>& second) {
  force.clear();
  second.clear();
  if (!psearch_last) return;
  const psearch_scratch& w = *psearch_last;
  force.assign(w.gap.begin(), w.gap.begin() + w.ngap);
  second.assign(w.gap2.begin(), w.gap2.begin() + w.ngap2);
}

void lastlooptimes(double& projection, double& force) {
  projection = psearch_last ? psearch_last->tprojection : 0.0;
  force = psearch_last ? psearch_last->tforce : 0.0;
}

void cscf4a(const imat& lcseg, const imat& nhseg, const imat& nhsegside, int ncnod, const ivec& lcnod, imat& issdb,
            rmat& rssdb, const rmat& coors, const rmat& coorm, double disma, double /*ffdis*/, rmat& fcont,
            double* surtf, const rmat& emass, int indco, const cprop4& cprop, double dtime, int /*nsegm*/,
            int /*freq*/, bool cursl, bool curms, const rmat& /*cu*/, bool press, rvec& presn, bool wear, bool wrink,
            rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof, double td, pair3_db& pair,
            surf3_db& master, surf3_db& slave, int /*ipair*/, rmat& prdat, bool* contact) {
  psearch_step<false>({lcseg, nhseg, nhsegside, ncnod, lcnod, issdb, rssdb, coors, coorm, disma, fcont, surtf, emass,
                       indco, cprop, dtime, cursl, curms, press, presn, wear, wrink, mingp, cmpfr, area, mtdof, sldof,
                       td, pair, master, slave, prdat, contact});
}

void cscf4a_pairs(const pairstep4* steps, int n, double disma, double dtime, const rmat& emass, rmat& fcont,
                  double td) {
  if (n <= 0) return;
  static std::vector<cprop4> cprop;
  static std::vector<std::optional<psearch_args>> args;
  static std::vector<const psearch_args*> list;
  if (int(cprop.size()) < n) {
    cprop.resize(std::size_t(n));
    args.resize(std::size_t(n));
    list.resize(std::size_t(n));
  }
  for (int k = 0; k < n; ++k) {
    const pairstep4& st = steps[k];
    pair3_db& pair = *st.pair;
    surf3_db& master = *st.master;
    surf3_db& slave = *st.slave;
    cprop_pair3(pair, cprop[std::size_t(k)]);
    args[std::size_t(k)].emplace(psearch_args{*st.lcseg, *st.nhseg, *st.nhsegside, pair.ncnod, slave.lcnod, pair.issdb,
                                              pair.rssdb, *st.coors, *st.coorm, disma, fcont, &surtf(1, st.ipair), emass,
                                              pair.indcon, cprop[std::size_t(k)], dtime, slave.curved, master.curved,
                                              pair.press, pair.presn, wear, pair.wrink, pair.mingp, true, slave.area,
                                              pair.mtdof, pair.sldof, td, pair, master, slave, pair.prdat, nullptr});
    list[std::size_t(k)] = &*args[std::size_t(k)];
  }
  psearch_pairs.step(list.data(), n);
}

void cscf4aa(const imat& lcseg, const imat& nhseg, const imat& nhsegside, int ncnod, const ivec& lcnod, imat& issdb,
             rmat& rssdb, const rmat& coora, double disma, double /*ffdis*/, double /*maxdi*/, rmat& fcont,
             double* surtf, const rmat& emass, const cprop4& cprop, double dtime, int /*nsegm*/, int /*freq*/,
             bool press, rvec& presn, bool wrink, rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof,
             double td, pair3_db& pair, const ivec& /*nr*/, surf3_db& surf, int /*ipair*/, rmat& prdat) {
  psearch_step<true>({lcseg, nhseg, nhsegside, ncnod, lcnod, issdb, rssdb, coora, coora, disma, fcont, surtf, emass,
                      0, cprop, dtime, false, false, press, presn, false, wrink, mingp, cmpfr, area, mtdof, sldof, td,
                      pair, surf, surf, prdat, nullptr});
}

}  // namespace vosk::cont4_db
