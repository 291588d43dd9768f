// Restart section of a BEAM2 set, written by dump11 (task DUMPIN) on unit 50
// and read back on unit 51 by rest11_set (S4, S5) and rest11 (the rest); the
// element-section reader takes S1 to S3.
//   S1  "ELSET "
//   S2  "BEAM2 ", set name (30 characters)
//   S3  nelem
//   S4  nelem, nstre, ngaus, nbn, nreqs, narch (I4), gauss, strai (L4)
//   S5  shap(2, 2), stabs (R8)
// per element, in list order:
//   E1  numel, matno, lnods(6) (I4), l0(3), cab(4, 2), lambd(3),
//       its column of stint ((nstre + 1) ngaus) (R8), fcur (L4)
//   E2  ro(2, ngaus) (R8)                          axisymmetric models
//   E3  gausv(nstre/2 + 1, nlayr, ngaus) (R8)      plastic materials
//   E4  cur(2) (R8)                                fcur: cur exists
// after the last element:
//   R1  ngrqs(1 .. nreqs) (I4)                     nreqs > 0
// per branching node, in list order:
//   B1  nn (I4), ba (R8)
//   B2  lnods(0 .. nn) (I4), alph0(nn), fc(nn) (R8)
// gauss and strai close S4 and fc closes B2 so that a restored set neither
// computes its initial geometry again over the restored state nor loses
// the weights of its branches: the run goes on as if it had not stopped.
// bb of a branching node is not in the file (every force pass makes it
// anew) and comes back zero; lside comes back true. Every count, node,
// position and branching link read is checked against what it indexes
// before it is used.
#include <algorithm>
#include <memory>
#include <string>

#include "auxil/chain.h"
#include "beam2/ele11_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

namespace {

constexpr int beam2_dump_unit = 50;
constexpr int beam2_read_unit = 51;
constexpr std::string_view beam2_rest_who = "REST11";

void beam2_put(fio::record& r) {
  wrec(beam2_dump_unit, r);  // a failed write stops through runen2
  r.clear();
}

// The next record, which must hold exactly bytes bytes.
fio::record_in beam2_record(std::string_view who, const std::string& what, unsigned long long bytes) {
  fio::record_in r = rrec(beam2_read_unit, who);
  rest_require((unsigned long long)r.length() == bytes, who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

// Bytes of record E1 of a set of rows stint values an element.
unsigned long long beam2_e1_bytes(int rows) { return 4ULL * 8 + 8ULL * (3 + 8 + 3) + 8ULL * unsigned(rows) + 4; }

}  // namespace

void dump11(const ele11_set& elset) {
  int nelem = 0, nbn = 0;
  for (const ele11* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  for (const nodei* b = elset.nhead.get(); b; b = b->next.get()) ++nbn;
  const int nreqs = std::max(elset.nreqs, 0);
  if (nreqs > elset.ngrqs.size())
    runen3("DUMP11: THE BEAM2 SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  const int rows = (elset.nstre + 1) * elset.ngaus;
  fio::record r;
  r.text("ELSET ", 6);
  beam2_put(r);
  r.text("BEAM2 ", 6).text(elset.sname, 30);
  beam2_put(r);
  r.i4(nelem);
  beam2_put(r);
  r.i4(nelem).i4(elset.nstre).i4(elset.ngaus).i4(nbn).i4(elset.nreqs).i4(elset.narch);
  r.l4(elset.gauss).l4(elset.strai);
  beam2_put(r);
  // shap(i, g) in column order: the two ends at point 1, then at point 2.
  for (const auto& g : elset.shap) r.r8(g[0]).r8(g[1]);
  r.r8(elset.stabs);
  beam2_put(r);

  int ielem = 0;
  for (const ele11* e = elset.head.get(); e; e = e->next.get()) {
    ++ielem;
    const bool fcur = e->cur.allocated();
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 6).reals(e->l0.data(), 3);
    for (const auto& c : e->cab) r.reals(c.data(), 4);
    r.reals(e->lambd.data(), 3);
    for (int i = 1; i <= rows; ++i)
      r.r8(ielem <= elset.stint.size(2) && i <= elset.stint.size(1) ? elset.stint(i, ielem) : 0.0);
    r.l4(fcur);
    beam2_put(r);
    if (ctrl_db::ntype == 3) {
      r.reals(e->ro.data(), e->ro.size());
      beam2_put(r);
    }
    if (e->gausv.allocated()) {
      r.reals(e->gausv.data(), e->gausv.size());
      beam2_put(r);
    }
    if (fcur) {
      r.reals(e->cur.data(), e->cur.size());
      beam2_put(r);
    }
  }
  if (nreqs > 0) {
    r.ints(elset.ngrqs.data(), nreqs);
    beam2_put(r);
  }
  for (const nodei* b = elset.nhead.get(); b; b = b->next.get()) {
    r.i4(b->nn).r8(b->ba);
    beam2_put(r);
    r.ints(b->lnods.data(), b->lnods.size()).reals(b->alph0.data(), b->alph0.size()).reals(b->fc.data(), b->fc.size());
    beam2_put(r);
  }
}

void rest11(int nelem, int nreqs, int nstre, int ntype, int ngaus, int nbn, std::unique_ptr<ele11>& heade,
            ele11*& taile, ivec& ngrqs, std::unique_ptr<nodei>& nhead, nodei*& ntail, std::vector<nodei*>& nptr,
            rmat& stint, std::string_view sname) {
  constexpr std::string_view who = beam2_rest_who;
  const std::string of_set = " OF THE BEAM2 SET " + std::string(trim(sname));
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const int rows = (nstre + 1) * ngaus;
  const int nvare = nstre / 2 + 1;
  stint.allocate(rows, nelem);
  stint.fill(0.0);

  int matno = -1, nlayr = 0;
  bool plast = false;
  for (int ielem = 1; ielem <= nelem; ++ielem) {
    const std::string e1 = "RECORD E1 OF ELEMENT " + std::to_string(ielem) + of_set;
    fio::record_in r = beam2_record(who, e1, beam2_e1_bytes(rows));
    std::unique_ptr<ele11> e = new_ele11e();
    e->numel = r.i4();
    e->matno = rest_range(who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 6);
    for (int j : {1, 2}) rest_range(who, e1, "NODE", e->lnods[std::size_t(j)], 1, npoin);
    // a neighbour node, minus a branching node's index, or 0 at an end
    for (int j : {0, 3}) rest_range(who, e1, "NEIGHBOUR NODE", e->lnods[std::size_t(j)], -nbn, npoin);
    // the neighbour's position, -2 at a branching node, -1 clamped, 0 free
    for (int j : {4, 5}) rest_range(who, e1, "SIDE STATE", e->lnods[std::size_t(j)], -2, nelem);
    r.reals(e->l0.data(), 3);
    for (auto& c : e->cab) r.reals(c.data(), 4);
    r.reals(e->lambd.data(), 3);
    r.reals(&stint(1, ielem), rows);
    const bool fcur = r.l4();
    const std::string at = " OF ELEMENT " + std::to_string(ielem) + of_set;
    if (ntype == 3) {
      r = beam2_record(who, "RECORD E2" + at, 16ULL * unsigned(ngaus));
      e->ro.allocate(2, ngaus);
      r.reals(e->ro.data(), e->ro.size());
    }
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      plast = s.mtbas && s.mtbas->matdef(3) > 1;
      nlayr = s.iprop(1);
    }
    if (plast) {
      r = beam2_record(who, "RECORD E3" + at, 8ULL * unsigned(nvare) * unsigned(std::max(nlayr, 0)) * unsigned(ngaus));
      e->gausv.allocate(nvare, nlayr, ngaus);
      r.reals(e->gausv.data(), e->gausv.size());
    }
    if (fcur) {
      r = beam2_record(who, "RECORD E4" + at, 16);
      e->cur.allocate(2);
      r.reals(e->cur.data(), 2);
    }
    add_ele11e(std::move(e), heade, taile);
  }

  if (nreqs > 0) {
    fio::record_in r = beam2_record(who, "RECORD R1" + of_set, 4ULL * unsigned(nreqs));
    ngrqs.allocate(nreqs);
    r.ints(ngrqs.data(), nreqs);
  }

  drop_chain(nhead);
  ntail = nullptr;
  nptr.assign(1, nullptr);
  for (int ib = 1; ib <= nbn; ++ib) {
    const std::string at = " OF BRANCHING NODE " + std::to_string(ib) + of_set;
    fio::record_in r = beam2_record(who, "RECORD B1" + at, 12);
    auto b = std::make_unique<nodei>();
    b->nn = rest_range(who, "RECORD B1" + at, "ELEMENT COUNT", r.i4(), 3, std::max(nelem, 3));
    b->ba = r.r8();
    const unsigned nn = unsigned(b->nn);
    r = beam2_record(who, "RECORD B2" + at, 4ULL * (nn + 1) + 16ULL * nn);
    b->lnods.allocate(span_t{0, b->nn});
    b->alph0.allocate(b->nn);
    b->fc.allocate(b->nn);
    b->bb.allocate(2, span_t{0, b->nn});
    b->bb.fill(0.0);
    r.ints(b->lnods.data(), b->lnods.size());
    r.reals(b->alph0.data(), b->nn);
    r.reals(b->fc.data(), b->nn);
    for (int i = 0; i <= b->nn; ++i) rest_range(who, "RECORD B2" + at, "NODE", b->lnods(i), 1, npoin);
    nptr.push_back(append_chain(nhead, ntail, std::move(b)));
  }
}

void rest11_set(std::string_view elsnam) {
  constexpr std::string_view who = "INPD11";
  auto fresh = std::make_unique<ele11_set>();
  ele11_set& set = *fresh;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  const std::string of_set = " OF THE BEAM2 SET " + set.sname;
  const int ntype = ctrl_db::ntype;
  const std::string s4 = "RECORD S4" + of_set;
  fio::record_in r = beam2_record(who, s4, 32);
  const int nelem = r.i4();
  // The count sizes stint: each element holds at least its record E1.
  const int nstre = rest_range(who, s4, "RESULTANTS A POINT", r.i4(), ntype == 1 ? 2 : 4, ntype == 1 ? 2 : 4);
  const int ngaus = rest_range(who, s4, "INTEGRATION POINTS", r.i4(), 1, 2);
  const long long room = fio::bytes_left(beam2_read_unit) / (long long)(beam2_e1_bytes((nstre + 1) * ngaus) + 8);
  rest_range(who, s4, "ELEMENT COUNT", nelem, 0, int(std::min<long long>(room, 2147483647LL)));
  const int nbn = rest_range(who, s4, "BRANCHING NODES", r.i4(), 0, std::max(ctrl_db::npoin, 0));
  const int nreqs = rest_range(who, s4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  // a history unit (21 to 40) or none yet
  const int narch = rest_range0(who, s4, "HISTORY UNIT", r.i4(), 21, 40);
  set.gauss = r.l4();
  set.strai = r.l4();
  r = beam2_record(who, "RECORD S5" + of_set, 40);
  for (auto& g : set.shap) {
    g[0] = r.r8();
    g[1] = r.r8();
  }
  set.stabs = r.r8();
  ini_ele11e(set.head, set.tail);
  rest11(nelem, nreqs, nstre, ntype, ngaus, nbn, set.head, set.tail, set.ngrqs, set.nhead, set.ntail, set.nptr,
         set.stint, set.sname);
  set.lside = true;
  set.plstr = 0;
  std::string name = set.sname;
  int nbn_kept = nbn;
  int nelem_kept = nelem, nstre_kept = nstre, ngaus_kept = ngaus, nreqs_kept = nreqs, narch_kept = narch;
  comm11(0, nelem_kept, nstre_kept, nbn_kept, ngaus_kept, nreqs_kept, narch_kept, name, set);
  add_ele11(std::move(fresh), head, tail);
}

}  // namespace vosk::ele11_db
