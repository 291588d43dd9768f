// The contact-3 section of the restart file (written on unit 50, read on
// unit 51):
//   H1  nsurf, npair, oldis, ctime, wear (28 bytes); H2 wwear (npoin), with wear;
//   per pair P1 (258 bytes: 3 names, 9 integers, 12 reals, 5 flags, nvisco
//       and tvisco), P2 issdb (3 x ncnod), P3 rssdb (3 x ncnod), P4 vscdb
//       (2 x ncnod), P5 presn with press, P6 mingp with wrink;
//   per surface S1 (76 bytes: name, flags, counts, density, area flag), S2
//       lcnod (iscod), S3 lcseg (nsegm > 0), S4 nhseg and S5 xc (imcod), S6
//       lcseb and S7 nhseb (bottom), S8 tn and S9 nr (npoin entries) when
//       (curved or auto) and iscod, S10 cu (curved and imcod), S11 tc (auto),
//       S12 area (thermal run with area filled);
//   X1  istep, timpr and surtf (3 x npair), so that a continued run keeps
//       its refresh schedule and the force totals of the open history record.
// Flags are written -1 / 0 and read by their lowest bit; arrays column by
// column. The reader checks every count against the record's length before
// it sizes anything, and every node, segment and list position against what
// it indexes.
#include <cstdlib>
#include <limits>
#include <string>

#include "cont3/cont3_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont3_db {

namespace {

constexpr int c3rs_uout = 50;
constexpr int c3rs_uin = 51;
constexpr const char* c3rs_who = "CREST3";
constexpr int c3rs_big = 999999999;
constexpr int c3rs_wait = 1000000;  // skip codes: -(k 1000000 + segment)

void c3rs_put(fio::record& r) {
  wrec(c3rs_uout, r);
  r.clear();
}

// The next record, whose length must be exactly n items of `bytes` bytes.
fio::record_in c3rs_take(const char* rec, long long n, std::size_t bytes) {
  fio::record_in r = rrec(c3rs_uin, c3rs_who);
  rest_require(n >= 0 && r.length() == static_cast<unsigned long long>(n) * bytes, c3rs_who, rec,
               "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
  return r;
}

// n entries of an array (zeros past what it holds), as one record.
template <class A>
void c3rs_ints(fio::record& r, const A& a, long long n) {
  const long long have = a.allocated() ? static_cast<long long>(a.size()) : 0;
  for (long long i = 0; i < n; ++i) r.i4(i < have ? a.data()[i] : 0);
  c3rs_put(r);
}
template <class A>
void c3rs_reals(fio::record& r, const A& a, long long n) {
  const long long have = a.allocated() ? static_cast<long long>(a.size()) : 0;
  for (long long i = 0; i < n; ++i) r.r8(i < have ? a.data()[i] : 0.0);
  c3rs_put(r);
}

bool c3rs_areaflag(const surf3_db& s) { return s.area.allocated() && ctrl_db::therm; }

void c3rs_dump_pair(const pair3_db& p) {
  const long long n = p.ncnod > 0 ? p.ncnod : 0;
  fio::record r;
  r.text(p.pname, 30).text(p.master, 30).text(p.slave, 30);
  r.i4(p.imast).i4(p.islav).i4(p.indcon).i4(p.ncnod).i4(p.mtsur).i4(p.slsur).i4(p.mtdof).i4(p.sldof).i4(p.freq);
  r.r8(p.npenal).r8(p.tpenal).r8(p.static_).r8(p.kinet).r8(p.cutoff).r8(p.gapinc).r8(p.hcont).r8(p.econt);
  r.r8(p.hv).r8(p.rec).r8(p.start).r8(p.end);
  r.l4(p.prev).l4(p.press).l4(p.cpress).l4(p.auto_).l4(p.wrink);
  r.r8(p.nvisco).r8(p.tvisco);
  c3rs_put(r);
  c3rs_ints(r, p.issdb, 3 * n);
  c3rs_reals(r, p.rssdb, 3 * n);
  c3rs_reals(r, p.vscdb, 2 * n);
  if (p.press) c3rs_reals(r, p.presn, n);
  if (p.wrink) c3rs_reals(r, p.mingp, n);
}

void c3rs_read_pair(pair3_db& p, int npoin) {
  {
    fio::record_in r = c3rs_take("P1", 1, 3 * 30 + 9 * 4 + 12 * 8 + 5 * 4 + 2 * 8);
    p.pname = r.text(30);
    p.master = r.text(30);
    p.slave = r.text(30);
    p.imast = r.i4();
    p.islav = r.i4();
    p.indcon = r.i4();
    p.ncnod = r.i4();
    p.mtsur = r.i4();
    p.slsur = r.i4();
    p.mtdof = r.i4();
    p.sldof = r.i4();
    p.freq = r.i4();
    p.npenal = r.r8();
    p.tpenal = r.r8();
    p.static_ = r.r8();
    p.kinet = r.r8();
    p.cutoff = r.r8();
    p.gapinc = r.r8();
    p.hcont = r.r8();
    p.econt = r.r8();
    p.hv = r.r8();
    p.rec = r.r8();
    p.start = r.r8();
    p.end = r.r8();
    p.prev = r.l4();
    p.press = r.l4();
    p.cpress = r.l4();
    p.auto_ = r.l4();
    p.wrink = r.l4();
    p.nvisco = r.r8();
    p.tvisco = r.r8();
  }
  rest_range(c3rs_who, "P1", "IMAST", p.imast, 1, nsurf);
  rest_range(c3rs_who, "P1", "ISLAV", p.islav, 1, nsurf);
  rest_range(c3rs_who, "P1", "INDCON", p.indcon, 0, 2);
  rest_range(c3rs_who, "P1", "FREQ", p.freq, 1, c3rs_big);
  rest_range(c3rs_who, "P1", "MTDOF", p.mtdof, 0, c3rs_big);
  rest_range(c3rs_who, "P1", "SLDOF", p.sldof, 0, c3rs_big);
  const int n = rest_range(c3rs_who, "P1", "NCNOD", p.ncnod, 0, npoin);
  {
    fio::record_in r = c3rs_take("P2", 3LL * n, 4);
    p.issdb.allocate(3, n);
    r.ints(p.issdb);
  }
  {
    fio::record_in r = c3rs_take("P3", 3LL * n, 8);
    p.rssdb.allocate(3, n);
    r.reals(p.rssdb);
  }
  {
    fio::record_in r = c3rs_take("P4", 2LL * n, 8);
    p.vscdb.allocate(2, n);
    r.reals(p.vscdb);
  }
  if (p.press) {
    fio::record_in r = c3rs_take("P5", n, 8);
    p.presn.allocate(n);
    r.reals(p.presn);
  }
  if (p.wrink) {
    fio::record_in r = c3rs_take("P6", n, 8);
    p.mingp.allocate(n);
    r.reals(p.mingp);
  }
}

void c3rs_dump_surface(const surf3_db& s, int npoin) {
  const bool areaflag = c3rs_areaflag(s);
  const long long n = s.ncnod > 0 ? s.ncnod : 0, ns = s.nsegm > 0 ? s.nsegm : 0;
  fio::record r;
  r.text(s.sname, 30).l4(s.cxc).l4(s.bottom).l4(s.auto_).i4(s.ncnod).l4(s.curved).i4(s.nsegm);
  r.l4(s.iwrit).l4(s.imcod).l4(s.iscod).l4(s.press).r8(s.density).l4(areaflag);
  c3rs_put(r);
  if (s.iscod) c3rs_ints(r, s.lcnod, n);
  if (ns > 0) c3rs_ints(r, s.lcseg, 3 * ns);
  if (s.imcod) {
    c3rs_ints(r, s.nhseg, 3 * ns);
    c3rs_reals(r, s.xc, 3 * ns);
  }
  if (s.bottom) {
    c3rs_ints(r, s.lcseb, 3 * ns);
    c3rs_ints(r, s.nhseb, 3 * ns);
  }
  if ((s.curved || s.auto_) && s.iscod) {
    c3rs_reals(r, s.tn, 3 * n);
    c3rs_ints(r, s.nr, npoin > 0 ? npoin : 0);
  }
  if (s.curved && s.imcod) c3rs_reals(r, s.cu, 3 * ns);
  if (s.auto_) c3rs_reals(r, s.tc, 3 * ns);
  if (areaflag) c3rs_reals(r, s.area, n);
}

// A table of triangle corners: nodes of the model.
void c3rs_corners(const char* rec, imat& t, int ns, int npoin) {
  fio::record_in r = c3rs_take(rec, 3LL * ns, 4);
  t.allocate(3, ns);
  r.ints(t);
  for (int j = 1; j <= ns; ++j)
    for (int k = 1; k <= 3; ++k) rest_range(c3rs_who, rec, "NODE", t(k, j), 1, npoin);
}

// A table of neighbours: triangles of the surface or 0.
void c3rs_neighbours(const char* rec, imat& t, int ns) {
  fio::record_in r = c3rs_take(rec, 3LL * ns, 4);
  t.allocate(3, ns);
  r.ints(t);
  for (int j = 1; j <= ns; ++j)
    for (int k = 1; k <= 3; ++k) rest_range(c3rs_who, rec, "NEIGHBOUR", t(k, j), 0, ns);
}

void c3rs_reals_in(const char* rec, rmat& a, int rows, int cols) {
  fio::record_in r = c3rs_take(rec, static_cast<long long>(rows) * cols, 8);
  a.allocate(rows, cols);
  r.reals(a);
}

void c3rs_read_surface(surf3_db& s, int npoin) {
  bool areaflag = false;
  {
    fio::record_in r = c3rs_take("S1", 1, 30 + 4 * 4 + 4 + 4 + 4 * 4 + 8 + 4);
    s.sname = r.text(30);
    s.cxc = r.l4();
    s.bottom = r.l4();
    s.auto_ = r.l4();
    s.ncnod = rest_range(c3rs_who, "S1", "NCNOD", r.i4(), 0, npoin);
    s.curved = r.l4();
    s.nsegm = rest_range(c3rs_who, "S1", "NSEGM", r.i4(), 0, c3rs_big);
    s.iwrit = r.l4();
    s.imcod = r.l4();
    s.iscod = r.l4();
    s.press = r.l4();
    s.density = r.r8();
    areaflag = r.l4();
  }
  const int n = s.ncnod, ns = s.nsegm;
  if (s.iscod) {
    fio::record_in r = c3rs_take("S2", n, 4);
    s.lcnod.allocate(n);
    r.ints(s.lcnod);
    for (int i = 1; i <= n; ++i) rest_range(c3rs_who, "S2", "LCNOD", s.lcnod(i), 1, npoin);
  }
  if (ns > 0) c3rs_corners("S3", s.lcseg, ns, npoin);
  if (s.imcod) {
    c3rs_neighbours("S4", s.nhseg, ns);
    c3rs_reals_in("S5", s.xc, 3, ns);
  }
  if (s.bottom) {
    c3rs_corners("S6", s.lcseb, ns, npoin);
    c3rs_neighbours("S7", s.nhseb, ns);
  }
  if ((s.curved || s.auto_) && s.iscod) {
    c3rs_reals_in("S8", s.tn, 3, n);
    fio::record_in r = c3rs_take("S9", npoin, 4);
    s.nr.allocate(npoin);
    r.ints(s.nr);
    for (int i = 1; i <= npoin; ++i) rest_range(c3rs_who, "S9", "NR", s.nr(i), 0, n);
    for (int i = 1; i <= n; ++i)
      rest_require(s.nr(s.lcnod(i)) == i, c3rs_who, "S9", "A NODE POSITION DOES NOT FIT THE NODE LIST");
    for (int j = 1; j <= ns; ++j)
      for (int k = 1; k <= 3; ++k)
        rest_require(s.nr(s.lcseg(k, j)) != 0, c3rs_who, "S9", "A TRIANGLE NODE IS NOT ON THE SURFACE");
  }
  if (s.curved && s.imcod) c3rs_reals_in("S10", s.cu, 3, ns);
  if (s.auto_) c3rs_reals_in("S11", s.tc, 3, ns);
  if (areaflag) {
    fio::record_in r = c3rs_take("S12", n, 8);
    s.area.allocate(n);
    r.reals(s.area);
  }
}

// A segment held by a node record: 0, a segment, or a skip code whose
// segment part names one.
void c3rs_segment(int v, int nsegm) {
  rest_require(v != std::numeric_limits<int>::min(), c3rs_who, "P2", "A SEGMENT CODE IS OUT OF RANGE");
  const int s = std::abs(v) > c3rs_wait ? std::abs(v) % c3rs_wait : std::abs(v);
  rest_range(c3rs_who, "P2", "SEGMENT", s, 0, nsegm);
}

// What the pairs hold must fit the surfaces they name.
void c3rs_check_pairs() {
  for (const pair3_db* p = headp.get(); p; p = p->next.get()) {
    const surf3_db& m = *surface_at(p->imast);
    const surf3_db& s = *surface_at(p->auto_ ? p->imast : p->islav);
    rest_require(p->mtsur >= 0 || m.bottom, c3rs_who, "P1", "A REVERSED MASTER HAS NO REVERSED TRIANGLES");
    rest_require(p->ncnod == 0 || (s.iscod && p->ncnod <= s.ncnod), c3rs_who, "P1",
                 "THE PAIR'S NODES DO NOT FIT ITS SLAVE SURFACE");
    rest_require(!p->auto_ || p->ncnod == 0 || (s.auto_ && s.imcod), c3rs_who, "P1",
                 "A SELF-CONTACT PAIR'S SURFACE HAS NO SELF-CONTACT DATA");
    rest_require(p->ncnod == 0 || m.imcod, c3rs_who, "P1", "THE PAIR'S MASTER IS NOT A MASTER SURFACE");
    rest_require(!(m.curved && m.imcod) || p->ncnod == 0 || m.cu.allocated(), c3rs_who, "P1",
                 "THE PAIR'S MASTER HAS NO CURVATURES");
    for (int i = 1; i <= p->ncnod; ++i) {
      c3rs_segment(p->issdb(1, i), m.nsegm);
      rest_range(c3rs_who, "P2", "STICK SEGMENT", p->issdb(2, i), 0, m.nsegm);
    }
  }
}

}  // namespace

void cdump3(int npoin) {
  fio::record r;
  r.i4(nsurf).i4(npair).r8(oldis).r8(ctime).l4(wear);
  c3rs_put(r);
  if (wear) c3rs_reals(r, wwear, npoin > 0 ? npoin : 0);
  int k = 0;
  for (const pair3_db* p = headp.get(); p && k < npair; p = p->next.get(), ++k) c3rs_dump_pair(*p);
  k = 0;
  for (const surf3_db* s = shead.get(); s && k < nsurf; s = s->next.get(), ++k) c3rs_dump_surface(*s, npoin);
  // X1: the step count, the contact time and the force totals since the
  // last history record.
  r.i4(istep).r8(timpr);
  const bool totals = surtf.allocated() && surtf.size(1) == 3 && surtf.size(2) >= npair;
  for (int j = 1; j <= npair; ++j)
    for (int i = 1; i <= 3; ++i) r.r8(totals ? surtf(i, j) : 0.0);
  c3rs_put(r);
}

void crest3(int npoin) {
  {
    fio::record_in r = c3rs_take("H1", 1, 28);
    nsurf = rest_range(c3rs_who, "H1", "NSURF", r.i4(), 0, c3rs_big);
    npair = rest_range(c3rs_who, "H1", "NPAIR", r.i4(), 0, c3rs_big);
    oldis = r.r8();
    ctime = r.r8();
    wear = r.l4();
  }
  const int np = npoin > 0 ? npoin : 0;
  wwear.deallocate();
  if (wear) {
    fio::record_in r = c3rs_take("H2", np, 8);
    wwear.allocate(np);
    r.reals(wwear);
  }
  ini_cont3(headp, tailp);
  for (int k = 0; k < npair; ++k) {
    std::unique_ptr<pair3_db> p;
    new_pair3(p);
    c3rs_read_pair(*p, np);
    add_pair3(std::move(p), headp, tailp);
  }
  ini_srf3(shead, stail);
  for (int k = 0; k < nsurf; ++k) {
    std::unique_ptr<surf3_db> s;
    new_surf3(s);
    c3rs_read_surface(*s, np);
    add3_srf(std::move(s), shead, stail);
  }
  c3rs_check_pairs();
  {
    fio::record_in r = c3rs_take("X1", 1, 12 + 24LL * npair);
    istep = rest_range(c3rs_who, "X1", "ISTEP", r.i4(), 0, 2147483647);
    timpr = r.r8();
    surtf.deallocate();
    surtf.allocate(3, npair);
    if (npair > 0) r.reals(surtf);
  }
}

}  // namespace vosk::cont3_db
