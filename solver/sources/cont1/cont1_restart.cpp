// The contact-1 section of the restart file (written on unit 50, read on
// unit 51):
//   H1  nsurf, npair, ctime (16 bytes);
//   per pair P1 (170 bytes: 3 names, imast, islav, indcon, ncnod, npenal,
//       tpenal, static, kinet, start, end, prev, press, nvisco), P2 issdb (3 x
//       ncnod), P3 rssdb (2 x ncnod), P4 presn with press;
//   per surface S1 (66 bytes: name, ncnod, nsegm, iwrit, imcod, iscod,
//       density, diam; the counts before the flags), S2 lcnod (iscod), S3
//       lcseg (nsegm > 0);
//   X1  timpr and surtf (3 x npair), so that a continued run keeps the
//       force totals of the open history record.
// Flags are written -1 / 0 and read by their lowest bit; arrays column by
// column. The reader checks every count against the record's length before
// it sizes anything, and every node, segment and list position against what
// it indexes.
#include <cmath>
#include <string>

#include "cont1/cont1_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/restart_section.h"
#include "mainp/contact_restart.h"

namespace vosk::cont1_db {

namespace {

constexpr restart_section c1rs{50, 51, "CREST1"};
constexpr const char* c1rs_who = "CREST1";
constexpr int c1rs_big = contact_restart::big;
constexpr long long c1rs_pair_bytes = 3 * 30 + 4 * 4 + 6 * 8 + 2 * 4 + 8;
constexpr long long c1rs_surface_bytes = 30 + 2 * 4 + 3 * 4 + 2 * 8;

void c1rs_dump_pair(const pair1_db& p) {
  const long long n = p.ncnod > 0 ? p.ncnod : 0;
  fio::record r;
  r.text(p.pname, 30).text(p.master, 30).text(p.slave, 30);
  r.i4(p.imast).i4(p.islav).i4(p.indcon).i4(p.ncnod);
  r.r8(p.npenal).r8(p.tpenal).r8(p.static_).r8(p.kinet).r8(p.start).r8(p.end);
  r.l4(p.prev).l4(p.press).r8(p.nvisco);
  c1rs.put(r);
  c1rs.ints(r, p.issdb, 3 * n);
  c1rs.reals(r, p.rssdb, 2 * n);
  if (p.press) c1rs.reals(r, p.presn, n);
}

void c1rs_read_pair(pair1_db& p, int npoin) {
  int n = 0;
  {
    fio::record_in r = c1rs.take("P1", 1, c1rs_pair_bytes);
    p.pname = r.text(30);
    p.master = r.text(30);
    p.slave = r.text(30);
    p.imast = rest_range(c1rs_who, "P1", "IMAST", r.i4(), 1, nsurf);
    p.islav = rest_range(c1rs_who, "P1", "ISLAV", r.i4(), 1, nsurf);
    p.indcon = rest_range(c1rs_who, "P1", "INDCON", r.i4(), 0, 2);
    n = p.ncnod = rest_range(c1rs_who, "P1", "NCNOD", r.i4(), 0, npoin);
    p.npenal = r.r8();
    p.tpenal = r.r8();
    p.static_ = r.r8();
    p.kinet = r.r8();
    p.start = r.r8();
    p.end = r.r8();
    p.prev = r.l4();
    p.press = r.l4();
    p.nvisco = r.r8();
    rest_require(std::isfinite(p.nvisco) && p.nvisco >= 0.0, c1rs_who, "P1", "A NORMAL VISCOSITY THAT IS NOT ONE");
  }
  c1rs.ints_in("P2", p.issdb, 3, n, "SEGMENT", 0, c1rs_big);
  c1rs.reals_in("P3", p.rssdb, 2, n);
  if (p.press) {
    fio::record_in r = c1rs.take("P4", n, 8);
    p.presn.allocate(n);
    r.reals(p.presn);
  }
}

void c1rs_dump_surface(const surf1_db& s) {
  const long long n = s.ncnod > 0 ? s.ncnod : 0, ns = s.nsegm > 0 ? s.nsegm : 0;
  fio::record r;
  r.text(s.sname, 30).i4(s.ncnod).i4(s.nsegm).l4(s.iwrit).l4(s.imcod).l4(s.iscod).r8(s.density).r8(s.diam);
  c1rs.put(r);
  if (s.iscod) c1rs.ints(r, s.lcnod, n);
  if (ns > 0) c1rs.ints(r, s.lcseg, 2 * ns);
}

void c1rs_read_surface(surf1_db& s, int npoin) {
  {
    fio::record_in r = c1rs.take("S1", 1, c1rs_surface_bytes);
    s.sname = r.text(30);
    s.ncnod = rest_range(c1rs_who, "S1", "NCNOD", r.i4(), 0, npoin);
    s.nsegm = rest_range(c1rs_who, "S1", "NSEGM", r.i4(), 0, c1rs_big);
    s.iwrit = r.l4();
    s.imcod = r.l4();
    s.iscod = r.l4();
    s.density = r.r8();
    s.diam = r.r8();
  }
  const int n = s.ncnod, ns = s.nsegm;
  if (s.iscod) {
    fio::record_in r = c1rs.take("S2", n, 4);
    s.lcnod.allocate(n);
    r.ints(s.lcnod);
    for (int i = 1; i <= n; ++i) rest_range(c1rs_who, "S2", "LCNOD", s.lcnod(i), 1, npoin);
  }
  if (ns > 0) c1rs.ints_in("S3", s.lcseg, 2, ns, "NODE", 1, npoin);
}

// What the pairs hold must fit the surfaces they name: the slave nodes the
// step walks and the master segments their records name.
void c1rs_check_pairs() {
  for (const pair1_db* p = headp.get(); p; p = p->next.get()) {
    const surf1_db& m = *surface_at(p->imast);
    const surf1_db& s = *surface_at(p->islav);
    rest_require(p->ncnod == 0 || (s.iscod && p->ncnod <= s.ncnod), c1rs_who, "P1",
                 "THE PAIR'S NODES DO NOT FIT ITS SLAVE SURFACE");
    for (int i = 1; i <= p->ncnod; ++i) {
      rest_range(c1rs_who, "P2", "SEGMENT", p->issdb(1, i), 0, m.nsegm);
      rest_range(c1rs_who, "P2", "STICK SEGMENT", p->issdb(2, i), 0, m.nsegm);
      rest_range(c1rs_who, "P2", "FRICTION STATE", p->issdb(3, i), 0, 2);
    }
  }
}

}  // namespace

void cdump1() {
  fio::record r;
  r.i4(nsurf).i4(npair).r8(ctime);
  c1rs.put(r);
  int k = 0;
  for (const pair1_db* p = headp.get(); p && k < npair; p = p->next.get(), ++k) c1rs_dump_pair(*p);
  k = 0;
  for (const surf1_db* s = shead.get(); s && k < nsurf; s = s->next.get(), ++k) c1rs_dump_surface(*s);
  const bool totals = surtf.allocated() && surtf.size(1) == 3 && surtf.size(2) >= npair;
  r.r8(timpr);
  for (int j = 1; j <= npair; ++j)
    for (int i = 1; i <= 3; ++i) r.r8(totals ? surtf(i, j) : 0.0);
  c1rs.put(r);
}

void crest1(int npoin) {
  const int np = npoin > 0 ? npoin : 0;
  {
    fio::record_in r = c1rs.take("H1", 1, 16);
    nsurf = rest_range(c1rs_who, "H1", "NSURF", r.i4(), 0, c1rs_big);
    npair = rest_range(c1rs_who, "H1", "NPAIR", r.i4(), 0, c1rs_big);
    ctime = r.r8();
  }
  ini_cont1(headp, tailp);
  ini_srf1(shead, stail);
  for (int k = 0; k < npair; ++k) {
    std::unique_ptr<pair1_db> p;
    new_pair1(p);
    c1rs_read_pair(*p, np);
    add_pair1(std::move(p), headp, tailp);
  }
  for (int k = 0; k < nsurf; ++k) {
    std::unique_ptr<surf1_db> s;
    new_surf1(s);
    c1rs_read_surface(*s, np);
    add1_srf(std::move(s), shead, stail);
  }
  c1rs_check_pairs();
  fio::record_in r = c1rs.take("X1", 1, 8 + 24LL * npair);
  timpr = r.r8();
  surtf.deallocate();
  surtf.allocate(3, npair);
  if (npair > 0) r.reals(surtf);
}

}  // namespace vosk::cont1_db
