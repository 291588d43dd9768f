// Restart section of a SOLAG set, written by dump18 (task DUMPIN) on unit
// 50 and read back on unit 51 by the set input (rest18_set, S4 to S18) and
// rest18 (the elements and the requests). The driver reads S1 to S3.
//   S1  "ELSET "
//   S2  "SOLAG ", set name (30 characters)
//   S3  nelem
//   S4  nelem, nreqs, narch (I4), gauss, shell, stabl (L4), fstab (R8),
//       alshf (L4), locax, plstr (I4), angdf(3), btscal (R8), small (L4),
//       ngaus (I4): 84 bytes
//   S5  initialminthickness (R8), iscomputedinitialminthickness (L4)
//   S6  gpc(3, ngaus) (R8)
//   S7  meshdensity (6 characters)
//   S8 .. S13  meshconform, refine, iscomputedinitialcomputation,
//       iscomputedreflength, iscomputedreflevel, iscomputedneighbor (L4 each)
//   S14 maxrefinementlevel (I4)
//   S15 .. S18  maxelementlength, minelementlengthallowed,
//       minlenghtthicknessratioallowed, initialmaxlengththicknessratio (R8)
// per element, head to tail:
//   E1  active (L4)
//   E2  numel, matno, lnods(8), size1, size2 (I4), exist_gsp0 (L4): 52 bytes
//   E3  dvol(ngaus), angle(3), cartd(8, 3, ngaus), stint(6, ngaus),
//       st2pk(6, ngaus) (R8)                            active
//   E4  gausv(size1, size2) (R8)                        active, size1 > 0
//   E5  nfdas(2, 8, 4), jacin(2, 2, ngaus) (R8)         active, set's shell
//   E6  stabe(3, 4), bmthg(8, 3) (R8)                   active, set's stabl
//   E7  g0(3, 3, ngaus), E8 stran0(6, ngaus), E9 tstran0(2, ngaus),
//       E10 press0 (R8)                                 active, exist_gsp0
//   E11 gauss, E12 split, E13 isabletobesplit (L4), E14 reflevel (1 byte),
//       E15 neighbors(2, 6), E16 children(4) (I4), E17 reflength (R8)
//   E18 parent (I4), present (L4): whether geff, straneff and tstraneff exist
//   E19 geff(3, 3, ngaus), straneff(6, ngaus), tstraneff(2, ngaus),
//       presseff (R8)                                   present
// after the last element:
//   G1  ngrqs(1:nreqs) (I4)                             nreqs > 0
// size1 and size2 are the extents of the element's gausv, both 0 when it
// has none; gausv comes back with exactly that extent. E18 and E19 carry
// the link of a split element to the element it came from and the present
// state of the refinement offsets, so that a refined set goes on after a
// restart as it would have without one.
//
// Not in the file: the set's pelems and node-to-element table (rebuilt by
// the set input), its check flag (false) and its boundary surfaces (built
// again when needed).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solag/exchange18.h"

namespace vosk::ele18_db {

namespace {

constexpr int rs18_dump_unit = 50;
constexpr int rs18_read_unit = 51;
constexpr std::size_t rs18_s4_bytes = 84;
constexpr std::size_t rs18_e2_bytes = 52;

void rs18_put(fio::record& r) {
  if (fio::write_record(rs18_dump_unit, r) != 0) runen2("dump18");
  r.clear();
}

// Reals in each record that depends on the number of Gauss points.
constexpr std::size_t rs18_e3_reals(int ngaus) { return std::size_t(ngaus) * (1 + 24 + 6 + 6) + 3; }
constexpr std::size_t rs18_e5_reals(int ngaus) { return 64 + std::size_t(4 * ngaus); }
constexpr std::size_t rs18_e19_reals(int ngaus) { return std::size_t(ngaus) * (9 + 6 + 2) + 1; }

bool rs18_present(const ele18& e) { return e.geff.allocated() || e.straneff.allocated() || e.tstraneff.allocated(); }

}  // namespace

fio::record_in rest18_record(std::string_view who, std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(rs18_read_unit, who);
  rest_require(r.length() == bytes, who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

void dump18(const ele18_set& elset) {
  // The list gives the count, so that the reader takes exactly the
  // elements that follow.
  int nelem = 0;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  const int ngaus = elset.ngaus;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMP18: THE SOLAG SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");

  fio::record r;
  r.text("ELSET ", 6);
  rs18_put(r);
  r.text("SOLAG ", 6).text(elset.sname, 30);
  rs18_put(r);
  r.i4(nelem);
  rs18_put(r);
  dump18_s4(r, elset, nelem, [&](fio::record& m) { m.l4(elset.alshf).i4(elset.locax); });
  rs18_put(r);
  r.r8(elset.initialminthickness).l4(elset.iscomputedinitialminthickness);
  rs18_put(r);
  values18(r, elset.gpc, 3 * std::ptrdiff_t(ngaus));
  rs18_put(r);
  r.text(elset.meshdensity, 6);
  rs18_put(r);
  for (bool b : {elset.meshconform, elset.refine, elset.iscomputedinitialcomputation, elset.iscomputedreflength,
                 elset.iscomputedreflevel, elset.iscomputedneighbor}) {
    r.l4(b);
    rs18_put(r);
  }
  r.i4(elset.maxrefinementlevel);
  rs18_put(r);
  for (double v : {elset.maxelementlength, elset.minelementlengthallowed, elset.minlenghtthicknessratioallowed,
                   elset.initialmaxlengththicknessratio}) {
    r.r8(v);
    rs18_put(r);
  }

  const std::ptrdiff_t ng = ngaus;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    r.l4(e->active);
    rs18_put(r);
    const bool has_v = e->gausv.allocated();
    const int size1 = has_v ? int(e->gausv.size(1)) : 0;
    const int size2 = has_v ? int(e->gausv.size(2)) : 0;
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 8).i4(size1).i4(size2).l4(e->exist_gsp0);
    rs18_put(r);
    if (e->active) {
      r.reals(e->dvol.data(), ng).reals(e->angle.data(), 3).reals(e->cartd.data(), 24 * ng);
      r.reals(e->stint.data(), 6 * ng).reals(e->st2pk.data(), 6 * ng);
      rs18_put(r);
      if (size1 > 0) {
        r.reals(e->gausv);
        rs18_put(r);
      }
      if (elset.shell) {
        values18(r, e->nfdas, 64);
        values18(r, e->jacin, 4 * ng);
        rs18_put(r);
      }
      if (elset.stabl) {
        r.reals(e->stabe.data(), 12).reals(e->bmthg.data(), 24);
        rs18_put(r);
      }
      if (e->exist_gsp0) {
        values18(r, e->g0, 9 * ng);
        rs18_put(r);
        values18(r, e->stran0, 6 * ng);
        rs18_put(r);
        values18(r, e->tstran0, 2 * ng);
        rs18_put(r);
        r.r8(e->press0);
        rs18_put(r);
      }
    }
    for (bool b : {e->gauss, e->split, e->isabletobesplit}) {
      r.l4(b);
      rs18_put(r);
    }
    r.bytes(&e->reflevel, 1);
    rs18_put(r);
    r.ints(e->neighbors.data(), 12);
    rs18_put(r);
    r.ints(e->children.data(), 4);
    rs18_put(r);
    r.r8(e->reflength);
    rs18_put(r);
    const bool present = rs18_present(*e);
    r.i4(e->parent).l4(present);
    rs18_put(r);
    if (present) {
      values18(r, e->geff, 9 * ng);
      values18(r, e->straneff, 6 * ng);
      values18(r, e->tstraneff, 2 * ng);
      r.r8(e->presseff);
      rs18_put(r);
    }
  }

  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    rs18_put(r);
  }
}

void rest18_set(ele18_set& elset, int& nelem, int& nreqs, int& narch, int& ngaus) {
  constexpr std::string_view who = "INPD18";
  const std::string of_set = " OF THE SOLAG SET " + std::string(trim(elset.sname));
  const std::string s4 = "RECORD S4" + of_set;
  fio::record_in r = rest18_record(who, s4, rs18_s4_bytes);
  rest18_s4(r, elset, nelem, nreqs, narch, ngaus, who, s4, [&](fio::record_in& m) {
    elset.alshf = m.l4();
    elset.locax = m.i4();
  });

  r = rest18_record(who, "RECORD S5" + of_set, 12);
  elset.initialminthickness = r.r8();
  elset.iscomputedinitialminthickness = r.l4();
  elset.gpc.allocate(3, ngaus);
  r = rest18_record(who, "RECORD S6" + of_set, std::size_t(24 * ngaus));
  r.reals(elset.gpc);
  elset.meshdensity = rest18_record(who, "RECORD S7" + of_set, 6).text(6);
  bool* flags[] = {&elset.meshconform,         &elset.refine,
                   &elset.iscomputedinitialcomputation, &elset.iscomputedreflength,
                   &elset.iscomputedreflevel,  &elset.iscomputedneighbor};
  for (int k = 0; k < 6; ++k) *flags[k] = rest18_record(who, "RECORD S" + std::to_string(8 + k) + of_set, 4).l4();
  elset.maxrefinementlevel = rest18_record(who, "RECORD S14" + of_set, 4).i4();
  double* lengths[] = {&elset.maxelementlength, &elset.minelementlengthallowed,
                       &elset.minlenghtthicknessratioallowed, &elset.initialmaxlengththicknessratio};
  for (int k = 0; k < 4; ++k) *lengths[k] = rest18_record(who, "RECORD S" + std::to_string(15 + k) + of_set, 8).r8();
}

void rest18(int nelem, int nreqs, std::unique_ptr<ele18>& heade, ele18*& taile, ivec& ngrqs, int ngaus, bool shell,
            bool stabl) {
  constexpr std::string_view who = "REST18";
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const std::ptrdiff_t ng = ngaus;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    const std::string at = " OF ELEMENT " + std::to_string(k) + " OF THE SOLAG SET";
    e->active = rest18_record(who, "RECORD E1" + at, 4).l4();
    const std::string e2 = "RECORD E2" + at;
    fio::record_in r = rest18_record(who, e2, rs18_e2_bytes);
    e->numel = r.i4();
    // An element that lost a node (deactivated by a renumbering) keeps 0
    // for it; an active one names a section and nodes of the model.
    if (e->active)
      e->matno = rest_range(who, e2, "SECTION POSITION", r.i4(), 1, nsecs);
    else
      e->matno = rest_range0(who, e2, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 8);
    for (int i = 1; i <= 8; ++i) {
      if (e->active)
        rest_range(who, e2, "NODE", e->lnods(i), 1, npoin);
      else
        rest_range0(who, e2, "NODE", e->lnods(i), 1, npoin);
    }
    const int size1 = rest_range(who, e2, "GAUSS-POINT VARIABLES", r.i4(), 0, 2147483647);
    const int size2 = rest_range(who, e2, "GAUSS POINTS OF THE VARIABLES", r.i4(), 0, 2147483647);
    e->exist_gsp0 = r.l4();

    if (e->active) {
      r = rest18_record(who, "RECORD E3" + at, rs18_e3_reals(ngaus) * 8);
      r.reals(e->dvol.data(), ng);
      r.reals(e->angle.data(), 3);
      r.reals(e->cartd.data(), 24 * ng);
      r.reals(e->stint.data(), 6 * ng);
      r.reals(e->st2pk.data(), 6 * ng);
      if (size1 > 0) {
        // The length is compared in 64 bits before gausv is allocated.
        r = rrec(rs18_read_unit, who);
        rest_require((unsigned long long)r.length() == 8ULL * (unsigned long long)size1 * (unsigned long long)size2,
                     who, "RECORD E4" + at, "A RECORD OF ANOTHER LENGTH");
        e->gausv.allocate(size1, size2);
        r.reals(e->gausv);
      }
      if (shell) {
        r = rest18_record(who, "RECORD E5" + at, rs18_e5_reals(ngaus) * 8);
        e->nfdas.allocate(2, 8, 4);
        e->jacin.allocate(2, 2, ngaus);
        r.reals(e->nfdas);
        r.reals(e->jacin);
      }
      if (stabl) {
        r = rest18_record(who, "RECORD E6" + at, 36 * 8);
        r.reals(e->stabe.data(), 12);
        r.reals(e->bmthg.data(), 24);
      }
      if (e->exist_gsp0) {
        r = rest18_record(who, "RECORD E7" + at, std::size_t(72 * ngaus));
        e->g0.allocate(3, 3, ngaus);
        r.reals(e->g0);
        r = rest18_record(who, "RECORD E8" + at, std::size_t(48 * ngaus));
        e->stran0.allocate(6, ngaus);
        r.reals(e->stran0);
        r = rest18_record(who, "RECORD E9" + at, std::size_t(16 * ngaus));
        e->tstran0.allocate(2, ngaus);
        r.reals(e->tstran0);
        e->press0 = rest18_record(who, "RECORD E10" + at, 8).r8();
      }
    }
    e->gauss = rest18_record(who, "RECORD E11" + at, 4).l4();
    e->split = rest18_record(who, "RECORD E12" + at, 4).l4();
    e->isabletobesplit = rest18_record(who, "RECORD E13" + at, 4).l4();
    rest18_record(who, "RECORD E14" + at, 1).bytes(&e->reflevel, 1);
    // Positions of the set (a negative neighbour entry is the coarse side
    // of a face across hanging nodes) and faces 1 to 6.
    const std::string e15 = "RECORD E15" + at;
    r = rest18_record(who, e15, 48);
    r.ints(e->neighbors.data(), 12);
    for (int f = 1; f <= 6; ++f) {
      rest_range(who, e15, "NEIGHBOUR POSITION", e->neighbors(1, f), -nelem, nelem);
      rest_range(who, e15, "NEIGHBOUR FACE", e->neighbors(2, f), 0, 6);
    }
    const std::string e16 = "RECORD E16" + at;
    r = rest18_record(who, e16, 16);
    r.ints(e->children.data(), 4);
    for (int i = 1; i <= 4; ++i) rest_range(who, e16, "CHILD POSITION", e->children(i), 0, nelem);
    e->reflength = rest18_record(who, "RECORD E17" + at, 8).r8();
    const std::string e18 = "RECORD E18" + at;
    r = rest18_record(who, e18, 8);
    e->parent = rest_range(who, e18, "PARENT POSITION", r.i4(), 0, nelem);
    if (r.l4()) {
      r = rest18_record(who, "RECORD E19" + at, rs18_e19_reals(ngaus) * 8);
      e->geff.allocate(3, 3, ngaus);
      e->straneff.allocate(6, ngaus);
      e->tstraneff.allocate(2, ngaus);
      r.reals(e->geff);
      r.reals(e->straneff);
      r.reals(e->tstraneff);
      e->presseff = r.r8();
    }
    add_ele18e(std::move(e), heade, taile);
  }

  if (nreqs > 0) {
    fio::record_in r = rrec(rs18_read_unit, who);
    rest_require((unsigned long long)r.length() == 4ULL * (unsigned long long)nreqs, who,
                 "RECORD G1 OF THE SOLAG SET", "A RECORD OF ANOTHER LENGTH");
    ngrqs.allocate(nreqs);
    r.ints(ngrqs);
  }
}

}  // namespace vosk::ele18_db
