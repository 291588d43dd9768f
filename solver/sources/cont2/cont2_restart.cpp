// The contact-2 section of the restart file (written on unit 50, read on
// unit 51):
//   H1  nsurf, npair, oldis, ctime, wear (28 bytes); H2 wwear (npoin), with wear;
//   per pair P1 (242 bytes: 3 names, 9 integers, 12 reals, 5 flags; then
//       the force across a rebuild of the slave, flast, fref, pscal and
//       pleft, 28 bytes, absent from older dumps; then 4 bytes, 1 when
//       P6 follows, absent from older dumps), P2
//       issdb (3 x ncnod), P3 rssdb (2 x ncnod), P4 presn with press, P5
//       mingp with wrink, P6 psnod (ncnod) while it is held;
//   per surface S1 (76 bytes: name, flags, counts, density, area flag), S2
//       lcnod (iscod), S3 lcseg (nsegm > 0), S4 nhseg and S5 xc (imcod), S6
//       lcseb and S7 nhseb (bottom), S8 tn when (curved or auto) and iscod,
//       S9 cu (curved and imcod), S10 tc (auto), S11 area (thermal run with
//       area filled);
//   X1  istep, timpr and surtf (2 x npair), so that a continued run keeps
//       its search renewals and the force totals of the open history record.
// Flags are written -1 / 0 and read by their lowest bit; arrays column by
// column. The reader checks every count against the record's length before
// it sizes anything, and every node, segment and list position against what
// it indexes.
#include <string>

#include "cont2/cont2_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/restart_section.h"
#include "mainp/contact_restart.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont2_db {

namespace {

constexpr restart_section c2rs{50, 51, "CREST2"};
constexpr const char* c2rs_who = "CREST2";
constexpr int c2rs_sleep = 1000000;  // sleep codes: -(k 1000000 + segment)

bool c2rs_areaflag(const surf2_db& s) { return s.area.allocated() && ctrl_db::therm; }

void c2rs_dump_pair(const pair2_db& p) {
  const long long n = p.ncnod > 0 ? p.ncnod : 0;
  fio::record r;
  contact_restart::put_pair_head(r, p);
  const bool psnod = p.psnod.allocated() && p.psnod.size() == n;
  r.r8(p.flast).r8(p.fref).r8(p.pscal).i4(p.pleft).i4(psnod ? 1 : 0);
  c2rs.put(r);
  c2rs.ints(r, p.issdb, 3 * n);
  c2rs.reals(r, p.rssdb, 2 * n);
  if (p.press) c2rs.reals(r, p.presn, n);
  if (p.wrink) c2rs.reals(r, p.mingp, n);
  if (psnod) c2rs.reals(r, p.psnod, n);
}

bool c2rs_side(int code) { return code == 1 || code == -1 || code == 2 || code == -2; }

void c2rs_read_pair(pair2_db& p, int npoin) {
  int n = 0;
  bool psnod = false;
  {
    fio::record_in r = rrec(c2rs.uin, c2rs_who);
    const unsigned long long head = contact_restart::pair_head_bytes;
    rest_require(r.length() == head || r.length() == head + 28 || r.length() == head + 32, c2rs_who, "P1",
                 "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
    n = contact_restart::take_pair_head(r, p, c2rs_who, nsurf, npoin);
    if (r.length() > head) {
      p.flast = r.r8();
      p.fref = r.r8();
      p.pscal = r.r8();
      p.pleft = rest_range(c2rs_who, "P1", "PENALTY RETURN STEPS", r.i4(), 0, penalty_return_steps);
      rest_require(p.flast >= 0.0 && p.fref >= 0.0 && p.pscal > 0.0 && p.pscal <= 1.0, c2rs_who, "P1",
                   "THE PENALTY FACTOR AFTER A REBUILD IS NOT IN (0, 1]");
    }
    if (r.length() > head + 28)
      psnod = rest_range(c2rs_who, "P1", "NODE PENALTY FACTORS FLAG", r.i4(), 0, 1) == 1;
  }
  rest_require(c2rs_side(p.mtsur), c2rs_who, "P1", "THE MASTER SIDE CODE IS NOT 1, -1, 2 OR -2");
  rest_require(c2rs_side(p.slsur), c2rs_who, "P1", "THE SLAVE SIDE CODE IS NOT 1, -1, 2 OR -2");
  {
    fio::record_in r = c2rs.take("P2", 3LL * n, 4);
    p.issdb.allocate(3, n);
    r.ints(p.issdb);
  }
  c2rs.reals_in("P3", p.rssdb, 2, n);
  if (p.press) {
    fio::record_in r = c2rs.take("P4", n, 8);
    p.presn.allocate(n);
    r.reals(p.presn);
  }
  if (p.wrink) {
    fio::record_in r = c2rs.take("P5", n, 8);
    p.mingp.allocate(n);
    r.reals(p.mingp);
  }
  if (psnod) {
    rest_require(p.pleft > 0, c2rs_who, "P1", "NODE PENALTY FACTORS WITHOUT STEPS TO RETURN");
    fio::record_in r = c2rs.take("P6", n, 8);
    p.psnod.allocate(n);
    r.reals(p.psnod);
    const double top = largest_penalty_factor(p) / p.pscal * (1.0 + 1e-12);
    for (int i = 1; i <= n; ++i)
      rest_require(p.psnod(i) >= 0.0 && p.psnod(i) <= top, c2rs_who, "P6", "A NODE PENALTY FACTOR IS OUT OF RANGE");
  }
}

void c2rs_dump_surface(const surf2_db& s) {
  const bool areaflag = c2rs_areaflag(s);
  const long long n = s.ncnod > 0 ? s.ncnod : 0, ns = s.nsegm > 0 ? s.nsegm : 0;
  fio::record r;
  contact_restart::put_surface_head(r, s, areaflag);
  c2rs.put(r);
  if (s.iscod) c2rs.ints(r, s.lcnod, n);
  if (ns > 0) c2rs.ints(r, s.lcseg, 2 * ns);
  if (s.imcod) {
    c2rs.ints(r, s.nhseg, 2 * ns);
    c2rs.reals(r, s.xc, 2 * ns);
  }
  if (s.bottom) {
    c2rs.ints(r, s.lcseb, 2 * ns);
    c2rs.ints(r, s.nhseb, 2 * ns);
  }
  if ((s.curved || s.auto_) && s.iscod) c2rs.reals(r, s.tn, 2 * n);
  if (s.curved && s.imcod) c2rs.reals(r, s.cu, ns);
  if (s.auto_) c2rs.reals(r, s.tc, 2 * ns);
  if (areaflag) c2rs.reals(r, s.area, n);
}

void c2rs_read_surface(surf2_db& s, int npoin) {
  bool areaflag = false;
  {
    fio::record_in r = c2rs.take("S1", 1, contact_restart::surface_head_bytes);
    areaflag = contact_restart::take_surface_head(r, s, c2rs_who, npoin);
  }
  const int n = s.ncnod, ns = s.nsegm;
  if (s.iscod) {
    fio::record_in r = c2rs.take("S2", n, 4);
    s.lcnod.allocate(n);
    r.ints(s.lcnod);
    for (int i = 1; i <= n; ++i) rest_range(c2rs_who, "S2", "LCNOD", s.lcnod(i), 1, npoin);
  }
  if (ns > 0) c2rs.ints_in("S3", s.lcseg, 2, ns, "NODE", 1, npoin);
  if (s.imcod) {
    c2rs.ints_in("S4", s.nhseg, 2, ns, "NEIGHBOUR", 0, ns);
    c2rs.reals_in("S5", s.xc, 2, ns);
  }
  if (s.bottom) {
    c2rs.ints_in("S6", s.lcseb, 2, ns, "NODE", 1, npoin);
    c2rs.ints_in("S7", s.nhseb, 2, ns, "NEIGHBOUR", 0, ns);
  }
  if ((s.curved || s.auto_) && s.iscod) c2rs.reals_in("S8", s.tn, 2, n);
  if (s.curved && s.imcod) {
    fio::record_in r = c2rs.take("S9", ns, 8);
    s.cu.allocate(ns);
    r.reals(s.cu);
  }
  if (s.auto_) c2rs.reals_in("S10", s.tc, 2, ns);
  if (areaflag) {
    fio::record_in r = c2rs.take("S11", n, 8);
    s.area.allocate(n);
    r.reals(s.area);
  }
}

// What the pairs hold must fit the surfaces they name: the slave nodes the
// step walks, the master segments their records name, the tables a side
// code reads.
void c2rs_check_pairs() {
  for (const pair2_db* p = headp.get(); p; p = p->next.get()) {
    const surf2_db& m = *surface_at(p->imast);
    const surf2_db& s = *surface_at(p->auto_ ? p->imast : p->islav);
    rest_require(p->mtsur > 0 || m.bottom || m.nsegm == 0, c2rs_who, "P1", "A REVERSED MASTER HAS NO REVERSED SEGMENTS");
    rest_require(p->ncnod == 0 || (s.iscod && p->ncnod <= s.ncnod), c2rs_who, "P1",
                 "THE PAIR'S NODES DO NOT FIT ITS SLAVE SURFACE");
    rest_require(p->ncnod == 0 || m.imcod, c2rs_who, "P1", "THE PAIR'S MASTER IS NOT A MASTER SURFACE");
    rest_require(!p->auto_ || p->ncnod == 0 || (s.auto_ && s.tn.allocated() && s.tc.allocated()), c2rs_who, "P1",
                 "A SELF-CONTACT PAIR'S SURFACE HAS NO SELF-CONTACT DATA");
    rest_require(!(m.curved && m.imcod) || p->ncnod == 0 || m.cu.allocated(), c2rs_who, "P1",
                 "THE PAIR'S MASTER HAS NO CURVATURES");
    for (int i = 1; i <= p->ncnod; ++i) {
      contact_restart::node_segment(c2rs_who, p->issdb(1, i), m.nsegm, c2rs_sleep);
      rest_range(c2rs_who, "P2", "STICK SEGMENT", p->issdb(2, i), 0, m.nsegm);
    }
  }
}

struct c2rs_module {
  static constexpr int ncomp = 2;
  static int& nsurf() { return cont2_db::nsurf; }
  static int& npair() { return cont2_db::npair; }
  static double& oldis() { return cont2_db::oldis; }
  static double& ctime() { return cont2_db::ctime; }
  static bool& wear() { return cont2_db::wear; }
  static rvec& wwear() { return cont2_db::wwear; }
  static int& istep() { return cont2_db::istep; }
  static double& timpr() { return cont2_db::timpr; }
  static rmat& surtf() { return cont2_db::surtf; }
  static std::unique_ptr<pair2_db>& headp() { return cont2_db::headp; }
  static std::unique_ptr<surf2_db>& shead() { return cont2_db::shead; }
  static void dump_pair(const pair2_db& p) { c2rs_dump_pair(p); }
  static void dump_surface(const surf2_db& s, [[maybe_unused]] int npoin) { c2rs_dump_surface(s); }
  static void read_pair(pair2_db& p, int npoin) { c2rs_read_pair(p, npoin); }
  static void read_surface(surf2_db& s, int npoin) { c2rs_read_surface(s, npoin); }
  static std::unique_ptr<pair2_db> new_pair() {
    std::unique_ptr<pair2_db> p;
    new_pair2(p);
    return p;
  }
  static std::unique_ptr<surf2_db> new_surf() {
    std::unique_ptr<surf2_db> s;
    new_surf2(s);
    return s;
  }
  static void add_pair(std::unique_ptr<pair2_db> p) { add_pair2(std::move(p), cont2_db::headp, cont2_db::tailp); }
  static void add_surf(std::unique_ptr<surf2_db> s) { add2_srf(std::move(s), cont2_db::shead, cont2_db::stail); }
  static void empty_lists() {
    ini_cont2(cont2_db::headp, cont2_db::tailp);
    ini_srf2(cont2_db::shead, cont2_db::stail);
  }
  static void check_pairs() { c2rs_check_pairs(); }
};

}  // namespace

void cdump2(int npoin) { contact_restart::dump<c2rs_module>(c2rs, npoin); }

void crest2(int npoin) {
  contact_restart::read<c2rs_module>(c2rs, npoin);
  // The growth factor of the bound is formed again from oldis in the next
  // step before any node uses it.
  ffdis = 1.0;
}

}  // namespace vosk::cont2_db
