// The drawbead section of the restart file (units 50 and 51): record D1
// (numtdf, puncht), then per pair records P1 to P14: the counts, codes,
// parameters and names (108 bytes), then the arrays, each a record of its
// own, column by column; an array of no entry is an empty record.
#include <string>

#include "drawb/db3_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::db3_db {

namespace {

constexpr int db3_uout = 50;
constexpr int db3_uin = 51;
constexpr const char* db3_who = "DB3RES";

// A record of n items of size bytes each: its length must be exactly that.
fio::record_in db3_take(const char* rec, long long n, std::size_t bytes) {
  fio::record_in r = rrec(db3_uin, db3_who);
  rest_require(n >= 0 && r.length() == static_cast<unsigned long long>(n) * bytes, db3_who, rec,
               "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
  return r;
}

void db3_ints_in(const char* rec, const char* item, const int* p, std::ptrdiff_t n, int lo, int hi, bool zero_ok) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (zero_ok)
      rest_range0(db3_who, rec, item, p[i], lo, hi);
    else
      rest_range(db3_who, rec, item, p[i], lo, hi);
  }
}

void db3_dump_pair(db3pair_db& p) {
  const int ndbpoin = p.iparm(1), nrtm = p.iparm(2), nmn = p.iparm(3), mst = p.iparm(4), ncrosi = p.iparm(7);
  const int one = ncrosi > 1 ? ncrosi : 1;
  fio::record r;
  wrec(db3_uout, r.ints(p.iparm.data(), 8).reals(p.rparm.data(), 2).text(p.pname, 30).text(p.sname, 30));
  const auto put_i = [&r](const int* d, std::ptrdiff_t n) {
    r.clear();
    wrec(db3_uout, r.ints(d, n));
  };
  const auto put_r = [&r](const double* d, std::ptrdiff_t n) {
    r.clear();
    wrec(db3_uout, r.reals(d, n));
  };
  put_i(p.nstnew.data(), nrtm);
  put_i(p.nstold.data(), nrtm);
  put_i(p.ldbs.data(), 2LL * nrtm);
  put_i(p.irect.data(), 4LL * nrtm);
  put_r(p.fdat.data(), 3LL * nrtm);
  put_i(p.lnd.data(), 2LL * (ndbpoin - 1 > 0 ? ndbpoin - 1 : 0));
  r.clear();
  for (int i = 1; i <= nrtm; ++i) r.l4(p.daz(i));
  wrec(db3_uout, r);
  put_r(p.xl.data(), 2LL * ndbpoin);
  put_i(p.nseg.data(), nmn + 1);
  put_i(p.msr.data(), nmn);
  put_i(p.lmsr.data(), mst);
  put_i(p.nstini.data(), one);
  put_r(p.fdaini.data(), 2LL * one);
}

// Reads one pair's records into pair, checking every count, node, element
// and segment number against what it indexes.
void db3_read_pair(db3pair_db& p) {
  fio::record_in r = db3_take("P1", 1, 108);
  r.ints(p.iparm.data(), 8);
  r.reals(p.rparm.data(), 2);
  p.pname = r.text(30);
  p.sname = r.text(30);
  const int npoin = ctrl_db::npoin;
  const int ndbpoin = rest_range(db3_who, "P1", "NDBPOIN", p.iparm(1), 0, 99999999);
  const int nrtm = rest_range(db3_who, "P1", "NRTM", p.iparm(2), 0, 99999999);
  const int nmn = rest_range(db3_who, "P1", "NMN", p.iparm(3), 0, npoin);
  const int mst = rest_range(db3_who, "P1", "MST", p.iparm(4), 0, 4 * nrtm);
  rest_range(db3_who, "P1", "NNODE", p.iparm(5), 3, 4);
  const int ncrosi = rest_range(db3_who, "P1", "NCROSI", p.iparm(7), 0, nrtm);
  const int one = ncrosi > 1 ? ncrosi : 1;
  const int nseglin = ndbpoin > 1 ? ndbpoin - 1 : 0;

  // The node tables (P10 to P12) are zero until the stage start builds them.
  // Every record is read and its length checked before anything is sized.
  fio::record_in p2 = db3_take("P2", nrtm, 4), p3 = db3_take("P3", nrtm, 4), p4 = db3_take("P4", 2LL * nrtm, 4),
                 p5 = db3_take("P5", 4LL * nrtm, 4), p6 = db3_take("P6", 3LL * nrtm, 8),
                 p7 = db3_take("P7", 2LL * nseglin, 4), p8 = db3_take("P8", nrtm, 4),
                 p9 = db3_take("P9", 2LL * ndbpoin, 8), p10 = db3_take("P10", nmn + 1LL, 4),
                 p11 = db3_take("P11", nmn, 4), p12 = db3_take("P12", mst, 4), p13 = db3_take("P13", one, 4),
                 p14 = db3_take("P14", 2LL * one, 8);
  for (int itask = 1; itask <= 5; ++itask) alloc_db3(p, mst, nmn, nrtm, ndbpoin, ncrosi, itask);
  p2.ints(p.nstnew);
  p3.ints(p.nstold);
  p4.ints(p.ldbs);
  p5.ints(p.irect);
  p6.reals(p.fdat);
  p7.ints(p.lnd);
  for (int i = 1; i <= nrtm; ++i) p.daz(i) = p8.l4();
  p9.reals(p.xl);
  p10.ints(p.nseg);
  p11.ints(p.msr);
  p12.ints(p.lmsr);
  p13.ints(p.nstini);
  p14.reals(p.fdaini);

  db3_ints_in("P2", "NSTNEW", p.nstnew.data(), nrtm, -1, 1, false);
  db3_ints_in("P3", "NSTOLD", p.nstold.data(), nrtm, 0, 1, false);
  db3_ints_in("P4", "LDBS", p.ldbs.data(), 2LL * nrtm, 1, nseglin, true);
  db3_ints_in("P5", "IRECT", p.irect.data(), 4LL * nrtm, 1, npoin, false);
  db3_ints_in("P7", "LND", p.lnd.data(), 2LL * nseglin, 1, npoin, true);
  // The node tables are either not built yet (all zero, and then no element
  // holds a drawbead point) or complete: the lists of the ascending distinct
  // nodes follow each other from 1 to mst + 1, and name elements of the pair.
  if (p.nseg(1) == 0) {
    db3_ints_in("P10", "NSEG", p.nseg.data(), nmn + 1LL, 0, 0, false);
    db3_ints_in("P11", "MSR", p.msr.data(), nmn, 0, 0, false);
    db3_ints_in("P12", "LMSR", p.lmsr.data(), mst, 0, 0, false);
    db3_ints_in("P3", "NSTOLD", p.nstold.data(), nrtm, 0, 0, false);
  } else {
    rest_range(db3_who, "P10", "NSEG", p.nseg(1), 1, 1);
    rest_range(db3_who, "P10", "NSEG", p.nseg(nmn + 1), mst + 1, mst + 1);
    for (int m = 1; m <= nmn; ++m)
      rest_require(p.nseg(m) <= p.nseg(m + 1), db3_who, "P10", "THE NODE LISTS DO NOT FOLLOW EACH OTHER");
    db3_ints_in("P11", "MSR", p.msr.data(), nmn, 1, npoin, false);
    for (int m = 1; m < nmn; ++m)
      rest_require(p.msr(m) < p.msr(m + 1), db3_who, "P11", "THE NODES ARE NOT ASCENDING");
    db3_ints_in("P12", "LMSR", p.lmsr.data(), mst, 1, nrtm, false);
  }
  db3_ints_in("P13", "NSTINI", p.nstini.data(), ncrosi, 1, nrtm, false);
}

}  // namespace

void db3dmp(ctask /*itask*/) {
  fio::record r;
  wrec(db3_uout, r.i4(numtdf).r8(puncht));
  int k = 0;
  for (db3pair_db* p = headp.get(); p && k < ndbea; p = p->next.get(), ++k) rsdbe3(*p, ctask::DUMPIN);
}

void db3res(ctask /*itask*/) {
  ini_db3(headp, tailp);
  fio::record_in r = rrec(db3_uin, db3_who);
  numtdf = r.i4();
  puncht = r.r8();
  rest_range(db3_who, "D1", "NDBEA", ndbea, 0, 99999999);
  for (int k = 0; k < ndbea; ++k) {
    std::unique_ptr<db3pair_db> p = new_db3();
    rsdbe3(*p, ctask::RESTAR);
    add_db3pair(std::move(p), headp, tailp);
  }
  rest_range(db3_who, "D1", "NUMTDF", numtdf, 0, ndbea);
}

void rsdbe3(db3pair_db& pair, ctask itask) {
  if (itask == ctask::DUMPIN)
    db3_dump_pair(pair);
  else
    db3_read_pair(pair);
}

}  // namespace vosk::db3_db
