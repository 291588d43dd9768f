// Restart section of an NBST set, written by dump13 (task DUMPIN) on unit 50;
// the set input (record 4) and the restart reader of the set (the rest) read
// it back on unit 51 in the same order.
//    1  "ELSET "
//    2  "NBST  ", set name (30 characters)
//    3  nelem
//    4  nelem, nreqs, narch, nbs (I4), logst, lside, gauss (L4), plstr (I4),
//       angdf (R8), shear, locax (I4): 48 bytes
// per branching side, in list order:
//    5  nn
//    6  lnods(-1:nn) (I4), alph0(nn), fc(nn, nn), c(3, nn), gamma(nn) (R8);
//       gamma, the rotation measure of each element at the side, is there
//       so that the first step after a restart gives what the uninterrupted
//       run gives
// per element, head to tail:
//    7  numel, matno, lnods(6), lside(3), size1, nlayr (I4): 52 bytes
//    8  area1, lb, angle, a(3), b(3), c(3,3,2), cd(4,2,3), a0(3), ci(3),
//       gamma(3), stra1(6), stint(10) (R8), mems(3) (L4), usage(2) (R8),
//       the curvature's mending bend: q(18), own(9), nbr(27), form, then
//       k0(3) (R8): 1100 bytes. A record of 636 bytes, without the mending
//       (written before the curvature was mended), is read as well: the
//       element then keeps the bending it was written with.
//    9  stres(3, nlayr) (R8)
//   10  gausv(size1, nlayr) (R8), only when size1 > 0
// after the last element:
//   11  ngrqs(1:nreqs) (I4), only when nreqs > 0
//   12  n, the entries of factors (I4), only for NSHEAR (shear < 0)
//   13  factors(1:n) (R8)
//   14  ninv(1:npoin) (I4)
// size1 is the first extent of the element's gausv, 0 when it holds none;
// nlayr the layer count (iprop(1)) of the element's section. The counts of
// records 3 and 4 are those of the lists, so that the reader takes exactly
// the records that follow.
//
// rest13 reads records 5 to 14 back. The branching sides' work terms bb
// (bran13 makes them anew at every force call), the elements' links si
// (relinked from their negative patch entries), the set's pelems and the
// nodal moments (rebuilt from the restored resultants, as the force call
// left them) are not in the file.
#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/twin_records.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"

namespace vosk::ele13_db {

namespace {

constexpr int nbst_dump_unit = 50;
constexpr int nbst_read_unit = 51;
constexpr const char* nbst_rest_who = "REST13";
constexpr std::size_t nbst_e1_ints = 13;
constexpr std::size_t nbst_e2_old_bytes = 636;
constexpr std::size_t nbst_e2_bytes = nbst_e2_old_bytes + 8 * (18 + 9 + 27 + 1 + 3);

// Record `what` of the set, of exactly bytes bytes.
fio::record_in nbst_rest_record(const std::string& what, std::size_t bytes) {
  fio::record_in r = rrec(nbst_read_unit, nbst_rest_who);
  rest_require(r.length() == bytes, nbst_rest_who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

// The branching sides: records 5 and 6 of each of the nbs sides.
void nbst_rest_sides(int nbs, int nelem, std::unique_ptr<sideb>& bhead, sideb*& btail) {
  const int npoin = ctrl_db::npoin;
  for (int ib = 1; ib <= nbs; ++ib) {
    const std::string at = " OF BRANCHING SIDE " + std::to_string(ib) + " OF THE NBST SET";
    fio::record_in r = nbst_rest_record("RECORD B1" + at, 4);
    const int nn = rest_range(nbst_rest_who, "RECORD B1" + at, "ELEMENT COUNT", r.i4(), 3, std::max(nelem, 3));
    const std::size_t n = std::size_t(nn);
    r = nbst_rest_record("RECORD B2" + at, 4 * (n + 2) + 8 * (n + n * n + 3 * n + n));
    std::unique_ptr<sideb> s = new_sideb(nn, 0, 0);
    r.ints(s->lnods);
    r.reals(s->alph0);
    r.reals(s->fc);
    r.reals(s->c);
    r.reals(s->gamma);
    s->bb = 0.0;
    for (int j = -1; j <= 0; ++j) rest_range(nbst_rest_who, "RECORD B2" + at, "SIDE NODE", s->lnods(j), 1, npoin);
    for (int j = 1; j <= nn; ++j)
      rest_range(nbst_rest_who, "RECORD B2" + at, "OPPOSITE NODE", std::abs(s->lnods(j)), 1, npoin);
    sideb* raw = s.get();
    if (btail)
      btail->next = std::move(s);
    else
      bhead = std::move(s);
    btail = raw;
  }
}

// The element's branching sides relinked from its negative patch entries:
// side k of entry -ib is the first side of the list whose entry ib is the
// element's vertex k (opposite the side). A side that no record matches is
// a damaged file.
void nbst_relink(ele13& e, sideb* bhead) {
  for (int k = 1; k <= 3; ++k) {
    e.si(k).p = nullptr;
    const int n = e.lnods(3 + k);
    if (n >= 0) continue;
    const int ib = -n;
    sideb* s = bhead;
    while (s && !(ib <= s->nn && std::abs(s->lnods(ib)) == e.lnods(k))) s = s->next.get();
    if (!s)
      runen3(std::string(nbst_rest_who) + ": THE RESTART FILE IS DAMAGED: ELEMENT " + std::to_string(e.numel) +
             " OF THE NBST SET NAMES A BRANCHING SIDE THAT IS NOT IN IT");
    e.si(k).p = s;
  }
}

}  // namespace

void dump13(const ele13_set& elset) {
  int nelem = 0, nbs = 0;
  for (const ele13* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  for (const sideb* s = elset.bhead.get(); s; s = s->next.get()) ++nbs;
  const int npoin = ctrl_db::npoin;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMP13: THE NBST SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");

  fio::record r;
  auto put = [&r] {
    wrec(nbst_dump_unit, r);  // a failed write stops through runen2
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("NBST  ", 6).text(elset.sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).i4(nbs);
  r.l4(elset.logst).l4(elset.lside).l4(elset.gauss).i4(elset.plstr);
  r.r8(elset.angdf).i4(elset.shear).i4(elset.locax);
  put();

  for (const sideb* s = elset.bhead.get(); s; s = s->next.get()) {
    r.i4(s->nn);
    put();
    r.ints(s->lnods).reals(s->alph0).reals(s->fc).reals(s->c).reals(s->gamma);
    put();
  }

  int osec = -1, nlayr = 0;
  for (const ele13* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != osec) {
      nlayr = mat_dba::psecs(e->matno).p->iprop(1);
      osec = e->matno;
    }
    const int size1 = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 6).ints(e->lside.data(), 3).i4(size1).i4(nlayr);
    put();
    r.r8(e->area1).r8(e->lb).r8(e->angle);
    r.reals(e->a.data(), 3).reals(e->b.data(), 3).reals(e->c.data(), 18).reals(e->cd.data(), 24);
    r.reals(e->a0.data(), 3).reals(e->ci.data(), 3).reals(e->gamma.data(), 3).reals(e->stra1.data(), 6);
    r.reals(e->stint.data(), 10);
    for (int k = 1; k <= 3; ++k) r.l4(e->mems(k));
    r.reals(e->usage.data(), 2);
    lbst_twin::bend_out(r, e->bend);
    r.reals(e->k0.data(), 3);
    put();
    // Exactly the 3 x nlayr values that record 7 announces (0 where the
    // element's layer stresses do not reach).
    for (int l = 1; l <= nlayr; ++l)
      for (int i = 1; i <= 3; ++i)
        r.r8(e->stres.allocated() && l <= e->stres.size(2) && e->stres.size(1) >= 3 ? e->stres(i, l) : 0.0);
    put();
    if (size1 > 0) {
      r.reals(e->gausv);
      put();
    }
  }

  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    put();
  }
  if (elset.shear < 0) {
    const int n = elset.factors.allocated() ? int(elset.factors.size()) : 0;
    r.i4(n);
    put();
    r.reals(elset.factors.data(), n);
    put();
    // Nodes the table does not reach yet (not made, or made for fewer
    // nodes) are in no element of the set.
    const int have = int(std::min<std::ptrdiff_t>(elset.ninv.size(), npoin));
    r.ints(elset.ninv.data(), have);
    for (int n = have + 1; n <= npoin; ++n) r.i4(0);
    put();
  }
}

}  // namespace vosk::ele13_db

namespace vosk::ele13_db {

// Every count, position and node number read is checked against what it
// sizes or names before it is used; a record of another length than its
// counts give stops the run, so a damaged file never builds a damaged set.
void rest13(int nelem, int nreqs, std::unique_ptr<ele13>& heade, ele13*& taile, int shearc, ivec& ngrqs, int nbs,
            std::unique_ptr<sideb>& bhead, sideb*& btail, rvec& factors, ivec& ninv, rmat& moments) {
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  int maxnn = 0;
  nbst_rest_sides(nbs, nelem, bhead, btail);
  for (const sideb* s = bhead.get(); s; s = s->next.get()) maxnn = std::max(maxnn, s->nn);

  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele13> e = new_ele13e();
    const std::string e1 = "RECORD E1 OF ELEMENT " + std::to_string(k) + " OF THE NBST SET";
    fio::record_in r = nbst_rest_record(e1, nbst_e1_ints * 4);
    e->numel = r.i4();
    e->matno = rest_range(nbst_rest_who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 6);
    r.ints(e->lside.data(), 3);
    const int nvare = rest_range(nbst_rest_who, e1, "GAUSS-POINT VARIABLES", r.i4(), 0, 99999);
    const int nlayr = std::max(rest_range(nbst_rest_who, e1, "LAYER COUNT", r.i4(), -99999, 99999), 0);
    for (int v = 1; v <= 3; ++v) rest_range(nbst_rest_who, e1, "NODE", e->lnods(v), 1, npoin);
    for (int v = 4; v <= 6; ++v) rest_range(nbst_rest_who, e1, "PATCH ENTRY", e->lnods(v), -maxnn, npoin);
    for (int v = 1; v <= 3; ++v) rest_range(nbst_rest_who, e1, "NEIGHBOUR POSITION", e->lside(v), -nbs, nelem);

    const std::string at = " OF ELEMENT " + std::to_string(e->numel) + " OF THE NBST SET";
    r = rrec(nbst_read_unit, nbst_rest_who);
    const bool mended = r.length() == nbst_e2_bytes;
    rest_require(mended || r.length() == nbst_e2_old_bytes, nbst_rest_who, "RECORD E2" + at,
                 "A RECORD OF ANOTHER LENGTH");
    e->area1 = r.r8();
    e->lb = r.r8();
    e->angle = r.r8();
    r.reals(e->a.data(), 3);
    r.reals(e->b.data(), 3);
    r.reals(e->c.data(), 18);
    r.reals(e->cd.data(), 24);
    r.reals(e->a0.data(), 3);
    r.reals(e->ci.data(), 3);
    r.reals(e->gamma.data(), 3);
    r.reals(e->stra1.data(), 6);
    r.reals(e->stint.data(), 10);
    for (int i = 1; i <= 3; ++i) e->mems(i) = r.l4();
    r.reals(e->usage.data(), 2);
    if (mended) {
      lbst_twin::bend_in(r, e->bend, nbst_rest_who, "RECORD E2" + at);
      r.reals(e->k0.data(), 3);
    }

    r = nbst_rest_record("RECORD E3" + at, std::size_t(3) * std::size_t(nlayr) * 8);
    e->stres.allocate(3, nlayr);
    r.reals(e->stres.data(), e->stres.size());
    if (nvare > 0) {
      r = nbst_rest_record("RECORD E4" + at, std::size_t(nvare) * std::size_t(nlayr) * 8);
      e->gausv.allocate(nvare, nlayr);
      r.reals(e->gausv.data(), e->gausv.size());
    }
    nbst_relink(*e, bhead.get());
    add_ele13e(std::move(e), heade, taile);
  }

  if (nreqs > 0) {
    fio::record_in r = nbst_rest_record("RECORD H1 OF THE NBST SET", std::size_t(nreqs) * 4);
    ngrqs.allocate(nreqs);
    r.ints(ngrqs.data(), nreqs);
  }

  if (shearc < 0) {
    fio::record_in r = nbst_rest_record("RECORD N1 OF THE NBST SET", 4);
    const int n = rest_range(nbst_rest_who, "RECORD N1 OF THE NBST SET", "NODE COUNT", r.i4(), 0, std::max(npoin, 1));
    r = nbst_rest_record("RECORD N2 OF THE NBST SET", std::size_t(n) * 8);
    factors.allocate(std::max(n, 1));
    factors = 0.0;
    r.reals(factors.data(), n);
    r = nbst_rest_record("RECORD N3 OF THE NBST SET", std::size_t(npoin) * 4);
    ninv.allocate(std::max(npoin, 1));
    ninv = 0;
    r.ints(ninv.data(), npoin);
    for (int m = 1; m <= npoin; ++m) rest_range(nbst_rest_who, "RECORD N3 OF THE NBST SET", "COMPACT NUMBER", ninv(m), 0, n);
    for (const ele13* e = heade.get(); e; e = e->next.get())
      for (int i = 1; i <= 3; ++i)
        rest_range(nbst_rest_who, "RECORD N3 OF THE NBST SET", "COMPACT NUMBER OF A VERTEX", ninv(e->lnods(i)), 1, n);
    // The nodal moments that the next force call's shear forces read.
    moments = rmat(3, std::max(n, 1));
    moms13(heade.get(), moments, factors, ninv);
  }
}

}  // namespace vosk::ele13_db
