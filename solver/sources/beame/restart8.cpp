// Restart section of a BEAM set (task DUMPIN on unit 50; read back from
// unit 51 by the set input and resta8), its contact segments (task SURFAC)
// and the renumbering of its nodes (task UPDLON).
//    1  "ELSET "
//    2  "BEAM  ", set name (30 characters)
//    3  nelem
//    4  nnode, ngaus, axesc, nreqs, narch
//    5  posgp(ngaus), shape(nnode, ngaus), deriv(nnode, ngaus), weigh(ngaus)
// per element, head to tail:
//    6  lnods(1 .. nnode), matno, numel
//    7  llbd(3, 3, k), jac, stran(6, ngaus), stres(6, ngaus), epdef, sedef
// after the last element:
//    8  ngrqs(1 .. nreqs), only when nreqs > 0
// k = max(1, |axesc|) systems an element. Node numbers are internal numbers
// and matno the section's position: the nodal and material sections come
// before the element sets.
#include <memory>
#include <string>

#include "beame/ele08_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele08_db {

namespace {

constexpr int beam_dump_unit = 50;
constexpr int beam_read_unit = 51;
constexpr std::string_view beam_rest_who = "RESTA8";

void beam_put(fio::record& r) {
  wrec(beam_dump_unit, r);  // a failed write stops through runen2
  r.clear();
}

// The next record, which must hold exactly bytes bytes.
fio::record_in beam_record(const std::string& what, unsigned long long bytes) {
  fio::record_in r = rrec(beam_read_unit, beam_rest_who);
  rest_require((unsigned long long)r.length() == bytes, beam_rest_who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dumpi8(const ele08_set& set) {
  int nelem = 0;
  for (const ele08* e = set.head.get(); e; e = e->next.get()) ++nelem;
  if (set.nreqs > set.ngrqs.size())
    runen3("DUMPI8: THE BEAM SET " + std::string(trim(set.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  const int k = beam_systems(set.axesc);
  fio::record r;
  r.text("ELSET ", 6);
  beam_put(r);
  r.text("BEAM  ", 6).text(set.sname, 30);
  beam_put(r);
  r.i4(nelem);
  beam_put(r);
  r.i4(set.nnode).i4(set.ngaus).i4(set.axesc).i4(set.nreqs).i4(set.narch);
  beam_put(r);
  r.reals(set.posgp).reals(set.shape).reals(set.deriv).reals(set.weigh);
  beam_put(r);
  for (const ele08* e = set.head.get(); e; e = e->next.get()) {
    r.ints(e->lnods).i4(e->matno).i4(e->numel);
    beam_put(r);
    r.reals(e->llbd.data(), 9 * k).reals(e->jac).reals(e->stran).reals(e->stres).reals(e->epdef).reals(e->sedef);
    beam_put(r);
  }
  if (set.nreqs > 0) {
    r.ints(set.ngrqs.data(), set.nreqs);
    beam_put(r);
  }
}

// Each element is made only once its two records have come whole and its
// nodes and section have been checked, so a damaged count allocates nothing
// before its records fail to come.
void resta8(int nelem, int nnode, int nreqs, int axesc, std::unique_ptr<ele08>& heade, ele08*& taile, ivec& ngrqs,
            rvec& posgp, rmat& shape, rmat& deriv, rvec& weigh, int ngaus, std::string_view sname) {
  constexpr std::string_view who = beam_rest_who;
  const std::string of_set = " OF THE BEAM SET " + std::string(trim(sname));
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const int k = beam_systems(axesc);
  const unsigned long long ng = unsigned(ngaus), nn = unsigned(nnode);

  fio::record_in r = beam_record("RECORD 5" + of_set, 8ULL * (2 * ng + 2 * nn * ng));
  r.reals(posgp);
  r.reals(shape);
  r.reals(deriv);
  r.reals(weigh);

  for (int ielem = 1; ielem <= nelem; ++ielem) {
    const std::string at = " OF ELEMENT " + std::to_string(ielem) + of_set;
    const std::string r6 = "RECORD 6" + at;
    r = beam_record(r6, 4ULL * (nn + 2));
    auto e = std::make_unique<ele08>();
    e->lnods.allocate(nnode);
    for (int n = 1; n <= nnode; ++n) e->lnods(n) = rest_range(who, r6, "NODE", r.i4(), 1, npoin);
    e->matno = rest_range(who, r6, "SECTION POSITION", r.i4(), 1, nsecs);
    e->numel = r.i4();
    const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
    rest_require(sec.secty == 42 && sec.rprop.size() >= 17, who, r6, "A SECTION THAT IS NOT A BEAM SECTION");
    r = beam_record("RECORD 7" + at, 8ULL * (9 * unsigned(k) + 15 * ng));
    e->llbd.allocate(3, 3, k);
    e->jac.allocate(ngaus);
    e->stran.allocate(6, ngaus);
    e->stres.allocate(6, ngaus);
    e->epdef.allocate(ngaus);
    e->sedef.allocate(ngaus);
    r.reals(e->llbd);
    r.reals(e->jac);
    r.reals(e->stran);
    r.reals(e->stres);
    r.reals(e->epdef);
    r.reals(e->sedef);
    add_ele08e(std::move(e), heade, taile);
  }

  if (nreqs > 0) {
    const std::string r8 = "RECORD 8" + of_set;
    rest_requests(beam_read_unit, who, r8, nreqs, ngrqs);
    for (int i = 1; i <= nreqs; ++i)
      rest_require(requested8(heade, ngrqs(i), ngaus) != nullptr, who, r8,
                   "A REQUESTED POINT " + std::to_string(ngrqs(i)) + " THAT IS NOT IN THE SET");
  }
}

void surf08(const std::unique_ptr<ele08>& heade, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  int k = 0;
  for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    auto seg = surf_db::new_seg();
    seg->nodes(1) = e->lnods(1);
    seg->nodes(2) = e->lnods(2);
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = nelem;
}

// Old internal number -> old label -> new internal number. An element with
// a node whose label is gone would be gathered from node 0 at the next
// step: it leaves the set.
void updlo8(int& nelem, int nnode, std::unique_ptr<ele08>& heade, ele08*& taile, const ivec& oldlb) {
  ele08* anter = nullptr;
  ele08* e = heade.get();
  int kept = 0;
  while (e) {
    bool whole = true;
    for (int n = 1; n <= nnode; ++n) {
      const int m = chnode_quiet(rf_old_label(oldlb, e->lnods(n)));
      if (m == 0) whole = false;
      e->lnods(n) = m;
    }
    if (!whole) {
      del_ele08e(heade, taile, anter, e);
      continue;
    }
    ++kept;
    anter = e;
    e = e->next.get();
  }
  nelem = kept;
}

}  // namespace vosk::ele08_db
