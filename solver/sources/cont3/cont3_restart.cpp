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
#include <string>

#include "cont3/cont3_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/restart_section.h"
#include "input/runend.h"
#include "mainp/contact_restart.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont3_db {

namespace {

constexpr restart_section c3rs{50, 51, "CREST3"};
constexpr const char* c3rs_who = "CREST3";
constexpr int c3rs_wait = 1000000;  // skip codes: -(k 1000000 + segment)

bool c3rs_areaflag(const surf3_db& s) { return s.area.allocated() && ctrl_db::therm; }

void c3rs_dump_pair(const pair3_db& p) {
  const long long n = p.ncnod > 0 ? p.ncnod : 0;
  fio::record r;
  contact_restart::put_pair_head(r, p);
  r.r8(p.nvisco).r8(p.tvisco);
  c3rs.put(r);
  c3rs.ints(r, p.issdb, 3 * n);
  c3rs.reals(r, p.rssdb, 3 * n);
  c3rs.reals(r, p.vscdb, 2 * n);
  if (p.press) c3rs.reals(r, p.presn, n);
  if (p.wrink) c3rs.reals(r, p.mingp, n);
}

void c3rs_read_pair(pair3_db& p, int npoin) {
  int n = 0;
  {
    fio::record_in r = c3rs.take("P1", 1, contact_restart::pair_head_bytes + 2 * 8);
    n = contact_restart::take_pair_head(r, p, c3rs_who, nsurf, npoin);
    p.nvisco = r.r8();
    p.tvisco = r.r8();
  }
  {
    fio::record_in r = c3rs.take("P2", 3LL * n, 4);
    p.issdb.allocate(3, n);
    r.ints(p.issdb);
  }
  {
    fio::record_in r = c3rs.take("P3", 3LL * n, 8);
    p.rssdb.allocate(3, n);
    r.reals(p.rssdb);
  }
  {
    fio::record_in r = c3rs.take("P4", 2LL * n, 8);
    p.vscdb.allocate(2, n);
    r.reals(p.vscdb);
  }
  if (p.press) {
    fio::record_in r = c3rs.take("P5", n, 8);
    p.presn.allocate(n);
    r.reals(p.presn);
  }
  if (p.wrink) {
    fio::record_in r = c3rs.take("P6", n, 8);
    p.mingp.allocate(n);
    r.reals(p.mingp);
  }
}

void c3rs_dump_surface(const surf3_db& s, int npoin) {
  const bool areaflag = c3rs_areaflag(s);
  const long long n = s.ncnod > 0 ? s.ncnod : 0, ns = s.nsegm > 0 ? s.nsegm : 0;
  fio::record r;
  contact_restart::put_surface_head(r, s, areaflag);
  c3rs.put(r);
  if (s.iscod) c3rs.ints(r, s.lcnod, n);
  if (ns > 0) c3rs.ints(r, s.lcseg, 3 * ns);
  if (s.imcod) {
    c3rs.ints(r, s.nhseg, 3 * ns);
    c3rs.reals(r, s.xc, 3 * ns);
  }
  if (s.bottom) {
    c3rs.ints(r, s.lcseb, 3 * ns);
    c3rs.ints(r, s.nhseb, 3 * ns);
  }
  if ((s.curved || s.auto_) && s.iscod) {
    c3rs.reals(r, s.tn, 3 * n);
    c3rs.ints(r, s.nr, npoin > 0 ? npoin : 0);
  }
  if (s.curved && s.imcod) c3rs.reals(r, s.cu, 3 * ns);
  if (s.auto_) c3rs.reals(r, s.tc, 3 * ns);
  if (areaflag) c3rs.reals(r, s.area, n);
}

void c3rs_read_surface(surf3_db& s, int npoin) {
  bool areaflag = false;
  {
    fio::record_in r = c3rs.take("S1", 1, contact_restart::surface_head_bytes);
    areaflag = contact_restart::take_surface_head(r, s, c3rs_who, npoin);
  }
  const int n = s.ncnod, ns = s.nsegm;
  if (s.iscod) {
    fio::record_in r = c3rs.take("S2", n, 4);
    s.lcnod.allocate(n);
    r.ints(s.lcnod);
    for (int i = 1; i <= n; ++i) rest_range(c3rs_who, "S2", "LCNOD", s.lcnod(i), 1, npoin);
  }
  if (ns > 0) c3rs.ints_in("S3", s.lcseg, 3, ns, "NODE", 1, npoin);
  if (s.imcod) {
    c3rs.ints_in("S4", s.nhseg, 3, ns, "NEIGHBOUR", 0, ns);
    c3rs.reals_in("S5", s.xc, 3, ns);
  }
  if (s.bottom) {
    c3rs.ints_in("S6", s.lcseb, 3, ns, "NODE", 1, npoin);
    c3rs.ints_in("S7", s.nhseb, 3, ns, "NEIGHBOUR", 0, ns);
  }
  if ((s.curved || s.auto_) && s.iscod) {
    c3rs.reals_in("S8", s.tn, 3, n);
    fio::record_in r = c3rs.take("S9", npoin, 4);
    s.nr.allocate(npoin);
    r.ints(s.nr);
    for (int i = 1; i <= npoin; ++i) rest_range(c3rs_who, "S9", "NR", s.nr(i), 0, n);
    for (int i = 1; i <= n; ++i)
      rest_require(s.nr(s.lcnod(i)) == i, c3rs_who, "S9", "A NODE POSITION DOES NOT FIT THE NODE LIST");
    for (int j = 1; j <= ns; ++j)
      for (int k = 1; k <= 3; ++k)
        rest_require(s.nr(s.lcseg(k, j)) != 0, c3rs_who, "S9", "A TRIANGLE NODE IS NOT ON THE SURFACE");
  }
  if (s.curved && s.imcod) c3rs.reals_in("S10", s.cu, 3, ns);
  if (s.auto_) c3rs.reals_in("S11", s.tc, 3, ns);
  if (areaflag) {
    fio::record_in r = c3rs.take("S12", n, 8);
    s.area.allocate(n);
    r.reals(s.area);
  }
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
      contact_restart::node_segment(c3rs_who, p->issdb(1, i), m.nsegm, c3rs_wait);
      rest_range(c3rs_who, "P2", "STICK SEGMENT", p->issdb(2, i), 0, m.nsegm);
    }
  }
}

struct c3rs_module {
  static constexpr int ncomp = 3;
  static int& nsurf() { return cont3_db::nsurf; }
  static int& npair() { return cont3_db::npair; }
  static double& oldis() { return cont3_db::oldis; }
  static double& ctime() { return cont3_db::ctime; }
  static bool& wear() { return cont3_db::wear; }
  static rvec& wwear() { return cont3_db::wwear; }
  static int& istep() { return cont3_db::istep; }
  static double& timpr() { return cont3_db::timpr; }
  static rmat& surtf() { return cont3_db::surtf; }
  static std::unique_ptr<pair3_db>& headp() { return cont3_db::headp; }
  static std::unique_ptr<surf3_db>& shead() { return cont3_db::shead; }
  static void dump_pair(const pair3_db& p) { c3rs_dump_pair(p); }
  static void dump_surface(const surf3_db& s, [[maybe_unused]] int npoin) { c3rs_dump_surface(s, npoin); }
  static void read_pair(pair3_db& p, int npoin) { c3rs_read_pair(p, npoin); }
  static void read_surface(surf3_db& s, int npoin) { c3rs_read_surface(s, npoin); }
  static std::unique_ptr<pair3_db> new_pair() {
    std::unique_ptr<pair3_db> p;
    new_pair3(p);
    return p;
  }
  static std::unique_ptr<surf3_db> new_surf() {
    std::unique_ptr<surf3_db> s;
    new_surf3(s);
    return s;
  }
  static void add_pair(std::unique_ptr<pair3_db> p) { add_pair3(std::move(p), cont3_db::headp, cont3_db::tailp); }
  static void add_surf(std::unique_ptr<surf3_db> s) { add3_srf(std::move(s), cont3_db::shead, cont3_db::stail); }
  static void empty_lists() {
    ini_cont3(cont3_db::headp, cont3_db::tailp);
    ini_srf3(cont3_db::shead, cont3_db::stail);
  }
  static void check_pairs() { c3rs_check_pairs(); }
};

}  // namespace

void cdump3(int npoin) { contact_restart::dump<c3rs_module>(c3rs, npoin); }

void crest3(int npoin) {
  contact_restart::read<c3rs_module>(c3rs, npoin);
}

}  // namespace vosk::cont3_db
