// The mechanical services of RIGID sets that other parts of the program
// drive: the set section of the restart dump and its reading back, the
// translation of node numbers after a renumbering, and the mesh records of
// the complete-result file.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rigid/ele10_db.h"

namespace vosk::ele10_db {

namespace {

// Writes a RIGID set to the restart dump and rebuilds it from there, carries its connectivity
// through a renumbering, and writes its mesh records. dump10 and the pair restart_set and rest10
// mirror each other record by record, so a change of field, order or width on one side must be
// made on the other. restart_set takes the counts record, sizes the arrays through poin10, and
// only then lets rest10 fill them. updl10 works in place on a live set and lowers its counts
// without reallocating.
constexpr int dump_unit = 50;  // restart dump
constexpr int rest_unit = 51;  // restart read
constexpr int post_unit = 17;  // complete-result file, mesh part
constexpr int most_points = 8;

}  // namespace

void dump10(std::string_view sname, int nelem, int nnode, int rbnod, int nmast, int ntype, const imat& lnods,
            const ivec& matno, double tmass, bool heat, int ngaus, const rmat& shape, const rarr4& cartd,
            const rmat& dvolu, const ele10_set* set) {
  // The flag goes into the counts record because the reader needs it to know whether each element
  // record ends with a section position.
  const bool flag = matno.allocated();
  fio::record r;
  wrec(dump_unit, r.text("ELSET ", 6));
  r.clear();
  wrec(dump_unit, r.text("RIGID ", 6).text(sname, 30));
  r.clear();
  wrec(dump_unit, r.i4(nelem));
  r.clear();
  r.i4(nnode).i4(rbnod).i4(nmast).i4(ntype).l4(flag).r8(tmass).l4(heat).i4(ngaus);
  // Without a set, or with the place unknown, the record keeps its short form. The reader tells
  // the two forms apart by length alone: 36 bytes short, 64 with these four fields.
  if (set && set->marm_known) r.l4(true).r8(set->marm[0]).r8(set->marm[1]).r8(set->marm[2]);
  wrec(dump_unit, r);
  for (int e = 1; e <= nelem; ++e) {
    r.clear();
    r.ints(lnods.ptr(1, e), nnode);
    if (flag) r.i4(matno(e));
    wrec(dump_unit, r);
  }
  if (!heat) return;
  r.clear();
  wrec(dump_unit, r.reals(shape.data(), std::ptrdiff_t(nnode) * ngaus));
  const std::ptrdiff_t block = std::ptrdiff_t(nnode) * ctrl_db::ndime * ngaus;
  for (int e = 1; e <= nelem; ++e) {
    r.clear();
    r.reals(cartd.ptr(1, 1, 1, e), block).reals(dvolu.ptr(1, e), ngaus);
    wrec(dump_unit, r);
  }
}

void rest10(int nelem, int nnode, imat& lnods, ivec& matno, bool flag, int ndime, bool heat, int ngaus, rmat& shape,
            rarr4& cartd, rmat& dvolu, std::string_view elsnam) {
  constexpr const char* who = "INPD10";
  const std::string at = "RIGID SET " + std::string(trim(elsnam));
  // Section positions are checked against psecs, so the sections must already be loaded when a set
  // is read back.
  const int nsec = int(mat_dba::psecs.size());
  for (int e = 1; e <= nelem; ++e) {
    fio::record_in r = rrec(rest_unit, who);
    // The length is compared before anything is taken from the record: 8 nodes with a section make
    // 9 integers, so 36 bytes.
    rest_require(r.length() == std::size_t(nnode + (flag ? 1 : 0)) * 4, who, at,
                 "AN ELEMENT RECORD OF ANOTHER LENGTH");
    r.ints(lnods.ptr(1, e), nnode);
    for (int k = 1; k <= nnode; ++k) rest_range(who, at, "NODE", lnods(k, e), 1, ctrl_db::npoin);
    if (flag) matno(e) = rest_range(who, at, "SECTION POSITION", r.i4(), 1, nsec);
  }
  if (!heat) return;
  // These arrays exist only for a heat set, and nnode, ngaus and nelem have been range-checked by
  // restart_set before they size anything here.
  shape.allocate(nnode, ngaus);
  cartd.allocate(nnode, ndime, ngaus, nelem);
  dvolu.allocate(ngaus, nelem);
  fio::record_in r = rrec(rest_unit, who);
  rest_require(r.length() == std::size_t(nnode) * std::size_t(ngaus) * 8, who, at,
               "A SHAPE-FUNCTION RECORD OF ANOTHER LENGTH");
  r.reals(shape.data(), shape.size());
  const std::ptrdiff_t block = std::ptrdiff_t(nnode) * ndime * ngaus;
  for (int e = 1; e <= nelem; ++e) {
    fio::record_in g = rrec(rest_unit, who);
    rest_require(g.length() == std::size_t(block + ngaus) * 8, who, at, "A GAUSS-POINT RECORD OF ANOTHER LENGTH");
    g.reals(cartd.ptr(1, 1, 1, e), block);
    g.reals(dvolu.ptr(1, e), ngaus);
  }
}

// RESTAR: a set read back from its restart section (after the first three
// records, which the element-set reader has taken). Every count is checked
// before it sizes anything; the set count is not touched.
void restart_set(int nelem, std::string_view elsnam, ele10_set& s) {
  constexpr const char* who = "INPD10";
  const std::string at = "RIGID SET " + std::string(trim(elsnam));
  const int ndime = ctrl_db::ndime;
  rest_require(nelem >= 0, who, at, "A NEGATIVE ELEMENT COUNT");
  fio::record_in r = rrec(rest_unit, who);
  int nnode = rest_range(who, at, "NODE COUNT", r.i4(), 0, std::max(ctrl_db::npoin, 8) * 64);
  s.rbnod = rest_range(who, at, "MASTER LABEL", r.i4(), 0, 2147483647);
  int nmast = rest_range(who, at, "MASTER NODE", r.i4(), 0, ctrl_db::npoin);
  int ntype = rest_range(who, at, "BODY KIND", r.i4(), 0, 6);
  const bool flag = r.l4();
  s.tmass = r.r8();
  rest_require(std::isfinite(s.tmass) && s.tmass >= 0.0, who, at, "A TOTAL MASS THAT IS NOT A MASS");
  s.heat = r.l4();
  s.ngaus = rest_range(who, at, "INTEGRATION POINTS", r.i4(), s.heat ? 1 : 0, most_points);
  // The master particle's place, when the record holds it.
  constexpr std::size_t counts_bytes = 7 * 4 + 8, arm_bytes = 4 + 3 * 8;
  // This test has to wait for ntype, since the longer form is accepted only for particles (ntype
  // 0).
  rest_require(r.length() == counts_bytes || (ntype == 0 && r.length() == counts_bytes + arm_bytes), who, at,
               "A COUNTS RECORD OF ANOTHER LENGTH");
  if (r.length() == counts_bytes + arm_bytes) {
    s.marm_known = r.l4();
    for (double& a : s.marm) {
      a = r.r8();
      rest_require(std::isfinite(a), who, at, "A MASTER PARTICLE PLACE THAT IS NOT A NUMBER");
    }
  }
  // nnode stands before ntype in the record, so its first limit had to be wide enough for a
  // particle list. Once the kind is known, any other element is held to 8 nodes.
  if (ntype != 0) rest_range(who, at, "NODES PER ELEMENT", nnode, 0, most_points);
  rest_require(!s.heat || (ntype >= 1 && ntype <= 3 && flag), who, at, "A HEAT SET THAT IS NO SOLID WITH SECTIONS");
  // Particles are one element holding the node list.
  if (ntype == 0) rest_range(who, at, "ELEMENT COUNT", nelem, 1, 1);
  // The counts size the arrays: the element records they describe must be
  // in the file.
  const long long per_element = (long long)(nnode + (flag ? 1 : 0)) * 4 + 8;
  // The product is formed in 64 bits so that a large count cannot overflow and slip under the
  // limit. For example, 1000 elements of 8 nodes with sections need 1000 * (9 * 4 + 8) = 44000
  // bytes still unread.
  rest_require((long long)nelem * per_element <= fio::bytes_left(rest_unit), who, at,
               "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD");
  poin10(nelem, nnode, s.lnods, s.matno, flag);
  rest10(nelem, nnode, s.lnods, s.matno, flag, ndime, s.heat, s.ngaus, s.shape, s.cartd, s.dvolu, elsnam);
  std::string name(elsnam);
  comm10(0, nelem, ntype, nnode, nmast, name, s);
}

void updl10(ele10_set& s, const ivec& oldlb) {
  // Maps an old internal number to its label through oldlb, then to the new internal number. A
  // number outside oldlb gives 0, the same answer as a node that is gone.
  const auto renumbered = [&](int n) { return n >= 1 && n <= oldlb.size() ? chnode_quiet(oldlb(n)) : 0; };
  if (s.ntype != 0) {
    // An element that lost a node is dropped; the kept ones move forward
    // with their sections and Gauss-point geometry.
    const bool gauss = s.heat && s.cartd.allocated() && s.dvolu.allocated();
    // Number of derivatives one element owns, copied as one run: 4 nodes, 3 directions and 1 point
    // give 12.
    const std::ptrdiff_t block = gauss ? s.cartd.size(1) * s.cartd.size(2) * s.cartd.size(3) : 0;
    const std::ptrdiff_t ng = gauss ? s.dvolu.size(1) : 0;
    int kept = 0;
    for (int e = 1; e <= s.nelem; ++e) {
      bool whole = true;
      for (int k = 1; k <= s.nnode && whole; ++k) {
        const int n = renumbered(s.lnods(k, e));
        if (n == 0)
          whole = false;
        else
          s.lnods(k, e) = n;
      }
      if (!whole) continue;
      ++kept;
      // kept never exceeds e, so a forward copy overwrites only columns already dealt with. If
      // element 2 of 3 is dropped, column 3 moves to column 2 and nelem becomes 2.
      if (kept == e) continue;
      for (int k = 1; k <= s.nnode; ++k) s.lnods(k, kept) = s.lnods(k, e);
      if (s.matno.allocated()) s.matno(kept) = s.matno(e);
      if (gauss) {
        std::copy_n(s.cartd.ptr(1, 1, 1, e), block, s.cartd.ptr(1, 1, 1, kept));
        std::copy_n(s.dvolu.ptr(1, e), ng, s.dvolu.ptr(1, kept));
      }
    }
    s.nelem = kept;
  } else {
    // Particles lose single nodes instead of the whole element: the list in column 1 closes up,
    // nnode shrinks and nelem stays.
    int kept = 0;
    for (int k = 1; k <= s.nnode; ++k) {
      const int n = renumbered(s.lnods(k, 1));
      if (n != 0) s.lnods(++kept, 1) = n;
    }
    s.nnode = kept;
  }
  if (s.rbnod <= 0) {
    s.nmast = 0;
  } else {
    // The master is found again from its label, which survives a renumbering, and not through
    // oldlb. If the label no longer exists, both fields become 0 and the set has no master.
    s.nmast = chnode_quiet(s.rbnod);
    if (s.nmast == 0) s.rbnod = 0;
  }
}

void mase10(int nnode, int nelem, const ivec& matno, const imat& lnods, std::string_view sname, int ntype,
            int nmast) {
  if (nelem == 0 || nnode == 0) return;
  fio::record r;
  wrec(post_unit, r.i4(10).i4(nelem).text(sname, 30));
  r.clear();
  wrec(post_unit, r.i4(nnode).i4(ntype).i4(nmast));
  r.clear();
  // One section stands for the whole set, that of the first element, or 0 when the set has no
  // sections.
  r.i4(matno.allocated() && matno.size() >= 1 ? matno(1) : 0);
  // All elements share this one record, and nodes go out as labels, not internal numbers: 2
  // elements of 4 nodes give 1 + 8 integers.
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= nnode; ++k) r.i4(npo_db::label(lnods(k, e)));
  wrec(post_unit, r);
}

}  // namespace vosk::ele10_db
