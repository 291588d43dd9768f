// Restart section of a SHELT set, written by dump07 (task DUMPIN) on unit
// 50 and read back on unit 51 by rest07_set (task RESTAR of the set input);
// the driver reads S1 to S3.
//   S1  "ELSET "
//   S2  "SHELT ", set name (30 characters)
//   S3  nelem
//   S4  nelem, nreqs, narch, stype, ngaus (I4), lside, gauss (L4), plstr
//       (I4), angdf, stabq (R8), nnode, locax (I4): 56 bytes (locax last,
//       so that a restarted set keeps the axis of its local frames when it
//       is extended)
//   S5  ap1 (2, ngamm, ngaus) (R8)
//   S6  posgp (2, 3), weigp (3), shape (nnode, 3) (R8)         ngaus 3
// per element, head to tail:
//   E1  numel, matno, lnods(nnode) (I4)
//   E2  angle, dvolu, cartd, jacin, stra0, gamm0, strsg, qbar, ambda (R8)
//   E3  beta (9) (R8)                                         stype > 1
//   E4  cd (4, 2, 3) (R8)                                     nnode 9
//   E5  ehist (5, ngaus), strap (R8)                          plastic elements
//   E6  stres (5, nlayr, ngaus) (R8)                          plastic layered
// after the last element:
//   R1  ngrqs(nreqs) (I4)                                     nreqs > 0
// The writer follows what an element holds, the reader its section: the
// plastic arrays exist exactly for the elements of plastic sections.
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

constexpr int restart7_dump = 50;
constexpr int restart7_read = 51;
constexpr std::size_t restart7_s4 = 56;

void restart7_put(fio::record& r) {
  wrec(restart7_dump, r);
  r.clear();
}

fio::record_in restart7_record(std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(restart7_read, "REST07");
  rest_require(r.length() == bytes, "REST07", what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

std::size_t reals_bytes(std::size_t n) { return 8 * n; }

}  // namespace

void section_kind07(const mat_dba::section& sec, int& kind, int& nlayr, bool& plast) {
  kind = sec.secdef(3);
  nlayr = sec.iprop.allocated() && sec.iprop.size() >= 1 ? sec.iprop(1) : 1;
  plast = plastic_section(kind, sec.mtbas ? sec.mtbas->matdef(3) : 1);
}

void dump07(const ele07_set& elset) {
  fio::record r;
  r.text("ELSET ", 6);
  restart7_put(r);
  r.text("SHELT ", 6).text(elset.sname, 30);
  restart7_put(r);
  r.i4(elset.nelem);
  restart7_put(r);
  r.i4(elset.nelem).i4(elset.nreqs).i4(elset.narch).i4(elset.stype).i4(elset.ngaus);
  r.l4(elset.lside).l4(elset.gauss).i4(elset.plstr).r8(elset.angdf).r8(elset.stabq).i4(elset.nnode);
  r.i4(elset.locax);
  restart7_put(r);
  r.reals(elset.ap1);
  restart7_put(r);
  if (elset.ngaus == 3) {
    r.reals(elset.posgp).reals(elset.weigp).reals(elset.shape);
    restart7_put(r);
  }
  for (const ele07* e = elset.head.get(); e; e = e->next.get()) {
    r.i4(e->numel).i4(e->matno).ints(e->lnods);
    restart7_put(r);
    r.r8(e->angle).reals(e->dvolu).reals(e->cartd).reals(e->jacin).reals(e->stra0).reals(e->gamm0);
    r.reals(e->strsg).reals(e->qbar).reals(e->ambda);
    restart7_put(r);
    if (elset.stype > 1) {
      r.reals(e->beta);
      restart7_put(r);
    }
    if (elset.nnode == 9) {
      r.reals(e->cd);
      restart7_put(r);
    }
    if (e->ehist.allocated()) {
      r.reals(e->ehist).reals(e->strap);
      restart7_put(r);
    }
    if (e->stres.allocated()) {
      r.reals(e->stres);
      restart7_put(r);
    }
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    restart7_put(r);
  }
}

void rest07_set(std::string_view elsnam) {
  auto fresh = std::make_unique<ele07_set>();
  ele07_set& set = *fresh;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  const std::string of_set = " OF THE SHELT SET " + set.sname;
  const std::string s4 = "RECORD S4" + of_set;
  fio::record_in r = restart7_record(s4, restart7_s4);
  const int nelem = rest_range("REST07", s4, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  set.nreqs = rest_range("REST07", s4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  set.narch = r.i4();
  const int stype = r.i4();
  set.ngaus = r.i4();
  rest_require(set.ngaus == 1 || set.ngaus == 3, "REST07", s4, "NGAUS OTHER THAN 1 AND 3");
  set.stype = rest_range("REST07", s4, "STYPE", stype, 0, set.ngaus == 3 ? 3 : 1);
  set.lside = r.l4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.stabq = r.r8();
  set.nnode = r.i4();
  rest_require(set.nnode == 6 || (set.nnode == 9 && set.ngaus == 1), "REST07", s4,
               "A NODE COUNT OTHER THAN 6, OR 9 WITH ONE POINT");
  set.locax = rest_range("REST07", s4, "LOCAL AXIS", r.i4(), 1, 3);
  set.ngamm = set.ngaus == 1 ? 3 : 8;
  const int ngaus = set.ngaus, nnode = set.nnode, ngamm = set.ngamm;

  set.ap1.allocate(2, ngamm, ngaus);
  r = restart7_record("RECORD S5" + of_set, reals_bytes(set.ap1.size()));
  r.reals(set.ap1);
  if (ngaus == 3) {
    set.posgp.allocate(2, 3);
    set.weigp.allocate(3);
    set.shape.allocate(nnode, 3);
    r = restart7_record("RECORD S6" + of_set, reals_bytes(6 + 3 + set.shape.size()));
    r.reals(set.posgp);
    r.reals(set.weigp);
    r.reals(set.shape);
  }

  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  int lastno = 0, kind = 0, nlayr = 0;
  bool plast = false;
  // the list grows record by record: a damaged count meets the end of the
  // file, not a wild allocation
  for (int k = 1; k <= nelem; ++k) {
    const std::string at = " OF ELEMENT " + std::to_string(k) + of_set;
    const std::string e1 = "RECORD E1" + at;
    r = restart7_record(e1, 4 * std::size_t(2 + nnode));
    auto e = std::make_unique<ele07>();
    e->numel = r.i4();
    e->matno = rest_range("REST07", e1, "SECTION POSITION", r.i4(), 1, nsecs);
    e->lnods.allocate(nnode);
    r.ints(e->lnods);
    for (int i = 1; i <= 6; ++i) rest_range("REST07", e1, "NODE", e->lnods(i), 1, npoin);
    // the QUAD neighbours: 0 across a free side
    for (int i = 7; i <= nnode; ++i) rest_range0("REST07", e1, "NODE", e->lnods(i), 1, npoin);
    if (k == 1 || e->matno != lastno) {
      const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
      rest_require(sec.secty == 14, "REST07", e1, "A SECTION OF ANOTHER TYPE THAN SHELL4");
      section_kind07(sec, kind, nlayr, plast);
      rest_require(!layered_section(kind) || (nlayr >= 1 && nlayr <= 5), "REST07", e1,
                   "A LAYERED SECTION OF OTHER THAN 1 TO 5 LAYERS");
      rest_require(!layered_section(kind) || set.stype == 0, "REST07", e1,
                   "A LAYERED SECTION IN A SET OF STYPE OTHER THAN 0");
      lastno = e->matno;
    }
    alloc07(*e, ngaus, nnode, ngamm, set.stype, kind, nlayr, plast);
    const std::size_t e2 = 1 + e->dvolu.size() + e->cartd.size() + e->jacin.size() + e->stra0.size() +
                           e->gamm0.size() + e->strsg.size() + e->qbar.size() + e->ambda.size();
    r = restart7_record("RECORD E2" + at, reals_bytes(e2));
    e->angle = r.r8();
    r.reals(e->dvolu);
    r.reals(e->cartd);
    r.reals(e->jacin);
    r.reals(e->stra0);
    r.reals(e->gamm0);
    r.reals(e->strsg);
    r.reals(e->qbar);
    r.reals(e->ambda);
    if (set.stype > 1) {
      r = restart7_record("RECORD E3" + at, reals_bytes(9));
      r.reals(e->beta);
    }
    if (nnode == 9) {
      r = restart7_record("RECORD E4" + at, reals_bytes(24));
      r.reals(e->cd);
    }
    if (e->ehist.allocated()) {
      r = restart7_record("RECORD E5" + at, reals_bytes(e->ehist.size() + e->strap.size()));
      r.reals(e->ehist);
      r.reals(e->strap);
    }
    if (e->stres.allocated()) {
      r = restart7_record("RECORD E6" + at, reals_bytes(e->stres.size()));
      r.reals(e->stres);
    }
    add_ele07e(std::move(e), set.head, set.tail);
  }
  if (set.nreqs > 0) rest_requests(restart7_read, "REST07", "RECORD R1" + of_set, set.nreqs, set.ngrqs);
  set.nelem = nelem;
  add_ele07(std::move(fresh), head, tail);
}

}  // namespace vosk::ele07_db
