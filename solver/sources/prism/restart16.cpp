// Restart section of a PRISM set, written by dump16 (task DUMPIN) on unit
// 50 and read back on unit 51 by the set input (rest16_set: D4) and rest16
// (the elements and the requests); the driver reads D1 to D3.
//   D1  "ELSET "
//   D2  "PRISM ", set name (30 characters)
//   D3  nelem
//   D4  nelem, nreqs, narch (I4), gauss (L4), plstr (I4), angdf(3),
//       btscal (R8), small (L4), ngaus, locax (I4): 64 bytes
// per element, in list order:
//   D5  numel, matno, lnods(6), size1, size2 (I4): 40 bytes
//   D6  dvol(2), angle(3), cartd(6, 3, 2), stint(6, 2) (R8): 424 bytes
//   D7  gausv(size1, size2) (R8)                        size1 > 0
// after the last element:
//   D8  ngrqs(nreqs) (I4)                               nreqs > 0
// size1 and size2 are the extents of the element's gausv, both 0 when it
// has none; gausv comes back with exactly that extent, and an element
// without one stays without. locax closes D4 so that a restored set writes
// its mesh block with its own local-system code. Every count, position,
// history unit and node read is checked against what it indexes; the element list grows
// record by record, so a damaged count meets the end of the file, not a
// wild allocation.
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "prism/ele16_db.h"

namespace vosk::ele16_db {

namespace {

constexpr int prism_dump_unit = 50;
constexpr int prism_read_unit = 51;
constexpr std::size_t prism_d4_bytes = 64, prism_d5_bytes = 40, prism_d6_bytes = 8 * (2 + 3 + 36 + 12);

void prism_put(fio::record& r) {
  wrec(prism_dump_unit, r);
  r.clear();
}

fio::record_in prism_record(std::string_view who, std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(prism_read_unit, who);
  rest_require(r.length() == bytes, who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dump16(const ele16_set& elset) {
  // The list gives the count, so that the reader takes exactly the
  // elements that follow.
  int nelem = 0;
  for (const ele16* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  const int nreqs = elset.nreqs > 0 ? elset.nreqs : 0;
  if (nreqs > elset.ngrqs.size())
    runen3("DUMP16: THE PRISM SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  fio::record r;
  r.text("ELSET ", 6);
  prism_put(r);
  r.text("PRISM ", 6).text(elset.sname, 30);
  prism_put(r);
  r.i4(nelem);
  prism_put(r);
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).l4(elset.gauss).i4(elset.plstr).reals(elset.angdf.data(), 3);
  r.r8(elset.btscal).l4(elset.small).i4(elset.ngaus).i4(elset.locax);
  prism_put(r);
  for (const ele16* e = elset.head.get(); e; e = e->next.get()) {
    const bool has = e->gausv.allocated();
    const int size1 = has ? int(e->gausv.size(1)) : 0, size2 = has ? int(e->gausv.size(2)) : 0;
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 6).i4(size1).i4(size2);
    prism_put(r);
    r.reals(e->dvol.data(), 2).reals(e->angle.data(), 3).reals(e->cartd.data(), 36).reals(e->stint.data(), 12);
    prism_put(r);
    if (size1 > 0 && size2 > 0) {
      r.reals(e->gausv);
      prism_put(r);
    }
  }
  if (nreqs > 0) {
    r.ints(elset.ngrqs.data(), nreqs);
    prism_put(r);
  }
}

void rest16(ele16_set& set) {
  constexpr std::string_view who = "REST16";
  const std::string of_set = " OF THE PRISM SET " + set.sname;
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  for (int k = 1; k <= set.nelem; ++k) {
    const std::string at = " OF ELEMENT " + std::to_string(k) + of_set;
    const std::string d5 = "RECORD D5" + at;
    fio::record_in r = prism_record(who, d5, prism_d5_bytes);
    std::unique_ptr<ele16> e;
    new_ele16e(e);
    e->numel = r.i4();
    e->matno = rest_range(who, d5, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 6);
    for (int i = 1; i <= 6; ++i) rest_range(who, d5, "NODE", e->lnods(i), 1, npoin);
    const int size1 = rest_range(who, d5, "ROWS OF INTERNAL VARIABLES", r.i4(), 0, 2147483647);
    const int size2 = rest_range(who, d5, "POINTS OF INTERNAL VARIABLES", r.i4(), size1 > 0 ? 1 : 0,
                                 size1 > 0 ? set.ngaus : 0);
    r = prism_record(who, "RECORD D6" + at, prism_d6_bytes);
    r.reals(e->dvol.data(), 2);
    r.reals(e->angle.data(), 3);
    r.reals(e->cartd.data(), 36);
    r.reals(e->stint.data(), 12);
    if (size1 > 0) {
      // the length is compared in 64 bits before gausv is allocated
      r = rrec(prism_read_unit, who);
      rest_require((unsigned long long)r.length() == 8ULL * (unsigned long long)size1 * (unsigned long long)size2,
                   who, "RECORD D7" + at, "A RECORD OF ANOTHER LENGTH");
      e->gausv.allocate(size1, size2);
      r.reals(e->gausv.data(), std::ptrdiff_t(size1) * size2);
    }
    e->gauss = set.gauss;
    add_ele16e(std::move(e), set.head, set.tail);
  }
  if (set.nreqs > 0) {
    fio::record_in r = rrec(prism_read_unit, who);
    rest_require((unsigned long long)r.length() == 4ULL * (unsigned long long)set.nreqs, who, "RECORD D8" + of_set,
                 "A RECORD OF ANOTHER LENGTH");
    set.ngrqs.allocate(set.nreqs);
    r.ints(set.ngrqs.data(), set.nreqs);
  }
}

void rest16_set(std::string_view elsnam) {
  constexpr std::string_view who = "INPD16";
  auto fresh = std::make_unique<ele16_set>();
  ele16_set& set = *fresh;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  ini_ele16e(set.head, set.tail);
  const std::string d4 = "RECORD D4 OF THE PRISM SET " + set.sname;
  fio::record_in r = prism_record(who, d4, prism_d4_bytes);
  set.nelem = rest_range(who, d4, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  set.nreqs = rest_range(who, d4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  // a history unit (21 to 40) or none yet
  set.narch = rest_range0(who, d4, "HISTORY UNIT", r.i4(), 21, 40);
  set.gauss = r.l4();
  set.plstr = r.i4();
  r.reals(set.angdf.data(), 3);
  set.btscal = r.r8();
  set.small = r.l4();
  set.ngaus = rest_range(who, d4, "GAUSS POINTS", r.i4(), 2, 2);
  set.locax = rest_range(who, d4, "LOCAL SYSTEM CODE", r.i4(), 0, 3);
  rest16(set);
  add_ele16(std::move(fresh), head, tail);
}

}  // namespace vosk::ele16_db
