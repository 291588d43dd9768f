// Restart section of a SHELQ set, written by dump06 (task DUMPIN) on unit
// 50 and read back on unit 51 by rest06_set (task RESTAR of the set input);
// the driver reads R1 to R3.
//   R1  "ELSET "
//   R2  "SHELQ ", set name (30 characters)
//   R3  nelem
//   R4  nelem, nreqs, narch (I4), gauss (L4), plstr (I4), angdf (R8),
//       locax (I4): 32 bytes (locax last, so that a restarted set keeps the
//       axis of its local systems when it is extended)
// per element, in list order:
//   R5  numel, matno, lnods(4) (I4): 24 bytes
//   R6  angle, dvolu(4), cartd(4, 2, 4), jacin(2, 2, 4), stra0(6, 4),
//       gamm0(4), strsg(8, 4), ambda(2, 4) (R8): 121 values
//   R7  ehist(5, 4), strap (8 x 4, or 6 nlayr x 4 for layers) (R8)   plastic elements
//   R8  stres(5, nlayr, 4) (R8)                              plastic layered elements
// after the last element:
//   R9  ngrqs(nreqs) (I4)                                    nreqs > 0
// The writer follows what an element holds, the reader its section: the
// plastic arrays exist exactly for the elements of plastic sections.
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"

namespace vosk::ele06_db {

namespace {

constexpr int restart6_dump = 50;
constexpr int restart6_read = 51;
constexpr std::size_t restart6_r4 = 32, restart6_r5 = 24, restart6_r6 = 8 * 121;

void restart6_put(fio::record& r) {
  wrec(restart6_dump, r);
  r.clear();
}

fio::record_in restart6_record(std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(restart6_read, "REST06");
  rest_require(r.length() == bytes, "REST06", what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dump06(const ele06_set& elset) {
  const int nelem = int(elset.elems.size());
  fio::record r;
  r.text("ELSET ", 6);
  restart6_put(r);
  r.text("SHELQ ", 6).text(elset.sname, 30);
  restart6_put(r);
  r.i4(nelem);
  restart6_put(r);
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).l4(elset.gauss).i4(elset.plstr).r8(elset.angdf).i4(elset.locax);
  restart6_put(r);
  for (const ele06& e : elset.elems) {
    r.i4(e.numel).i4(e.matno).ints(e.lnods.data(), 4);
    restart6_put(r);
    r.r8(e.angle).reals(e.dvolu.data(), 4).reals(e.cartd.data(), 32).reals(e.jacin.data(), 16);
    r.reals(e.stra0.data(), 24).reals(e.gamm0.data(), 4).reals(e.strsg.data(), 32).reals(e.ambda.data(), 8);
    restart6_put(r);
    if (e.ehist.allocated()) {
      r.reals(e.ehist.data(), 20).reals(e.strap.data(), e.strap.size());
      restart6_put(r);
    }
    if (e.stres.allocated()) {
      r.reals(e.stres.data(), e.stres.size());
      restart6_put(r);
    }
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    restart6_put(r);
  }
}

void rest06_set(std::string_view elsnam) {
  auto fresh = std::make_unique<ele06_set>();
  ele06_set& set = *fresh;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  const std::string of_set = " OF THE SHELQ SET " + set.sname;
  const std::string r4 = "RECORD R4" + of_set;
  fio::record_in r = restart6_record(r4, restart6_r4);
  const int nelem = rest_range("REST06", r4, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  set.nreqs = rest_range("REST06", r4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  set.narch = r.i4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.locax = rest_range("REST06", r4, "LOCAL AXIS", r.i4(), 1, 3);

  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  // the list grows record by record: a damaged count meets the end of the
  // file, not a wild allocation
  for (int k = 1; k <= nelem; ++k) {
    const std::string at = " OF ELEMENT " + std::to_string(k) + of_set;
    const std::string r5 = "RECORD R5" + at;
    r = restart6_record(r5, restart6_r5);
    ele06 e;
    e.numel = r.i4();
    e.matno = rest_range("REST06", r5, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e.lnods.data(), 4);
    for (int i = 1; i <= 4; ++i) rest_range("REST06", r5, "NODE", e.lnods(i), 1, npoin);
    const mat_dba::section& sec = *mat_dba::psecs(e.matno).p;
    rest_require(sec.secty == 14, "REST06", r5, "A SECTION OF TYPE SHELL4");
    rest_require(sec.secdef(3) != 0 || (section_layers(sec) >= 1 && section_layers(sec) <= 5), "REST06", r5,
                 "A SECTION OF ONE TO FIVE LAYERS");
    r = restart6_record("RECORD R6" + at, restart6_r6);
    e.angle = r.r8();
    r.reals(e.dvolu.data(), 4);
    r.reals(e.cartd.data(), 32);
    r.reals(e.jacin.data(), 16);
    r.reals(e.stra0.data(), 24);
    r.reals(e.gamm0.data(), 4);
    r.reals(e.strsg.data(), 32);
    r.reals(e.ambda.data(), 8);
    make_plastic_arrays(e, sec);
    if (e.ehist.allocated()) {
      r = restart6_record("RECORD R7" + at, 8 * std::size_t(20 + e.strap.size()));
      r.reals(e.ehist.data(), 20);
      r.reals(e.strap.data(), e.strap.size());
    }
    if (e.stres.allocated()) {
      r = restart6_record("RECORD R8" + at, 8 * std::size_t(e.stres.size()));
      r.reals(e.stres.data(), e.stres.size());
    }
    set.elems.push_back(std::move(e));
  }
  if (set.nreqs > 0) rest_requests(restart6_read, "REST06", "RECORD R9" + of_set, set.nreqs, set.ngrqs);
  set.nelem = nelem;
  add_ele06(std::move(fresh));
}

}  // namespace vosk::ele06_db
