/*
 * Looks up nodes by label, stops the input when an element family does not fit the model's
 * dimensions, and saves and restores the nodal arrays for a restart. Lookups go through chnode,
 * whose warning is governed by a shared flag that chnode_quiet switches off for one call. The
 * restart writer and reader are mirror images: both walk the same sequence of records under the
 * same control switches, so a record added, dropped or reordered in one must change in the other
 * too. Reading needs the control dimensions first, since they size every check and allocation.
 */
#include "mainp/npo_db.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/outp_db.h"

namespace vosk {

// Tests both ends first, then bisects strictly between them. With labels 10, 20, 30, 40, 50 and
// inn 40, the first midpoint 3 holds 30, so il becomes 3 and the next midpoint 4 is the answer.
// For 35 the midpoint 4 moves ir to 4, the next midpoint equals il, and the search ends without a
// result.
int chnode(int inn) {
  using npo_db::label;
  // The smaller count keeps every index inside label when the array and npoin differ.
  const int npoin = int(std::min<std::ptrdiff_t>(ctrl_db::npoin, label.size()));
  if (inn != 0 && npoin > 0) {
    if (label(1) == inn) return 1;
    if (label(npoin) == inn) return npoin;
    if (inn > label(1) && inn < label(npoin)) {
      // The bounds il and ir never hold the label.
      int il = 1, ir = npoin;
      for (;;) {
        const int im = il + (ir - il) / 2;
        if (label(im) == inn) return im;
        if (im == il) break;  // adjacent bounds: the label is absent
        if (label(im) > inn)
          ir = im;
        else
          il = im;
      }
    }
  }
  if (ctrl_db::echo_chnode) {
    const std::string line = " WARNING, check node label:" + fmt::I(inn, 10);
    fio::screen(line);
    wline(55, line);
  }
  return 0;
}

int card_node(int label, std::string_view who, std::string_view what) {
  // Readers driven on their own (the unit tests) keep the warning of chnode.
  if (!c_input::check_words) return chnode(label);
  // The quiet lookup is used because the stop below reports the label itself.
  const int n = chnode_quiet(label);
  if (n > 0) return n;
  const int line = c_input::card_line();
  runend(std::string(who) + ": " + (line > 0 ? "LINE " + std::to_string(line) + ": " : std::string()) + "NODE " +
         std::to_string(label) + " OF THE " + std::string(what) + " IS NOT A NODE OF THE MODEL");
}

// Puts the flag back to the value it had, not to true, so a caller that had already silenced the
// warning keeps it silenced.
int chnode_quiet(int inn) {
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  const int n = chnode(inn);
  ctrl_db::echo_chnode = echo;
  return n;
}

}  // namespace vosk

namespace vosk::npo_db {

namespace {

// The stop of a family in space whose model lacks a dimension.
[[noreturn]] void need_stop(std::string_view routine, std::string_view family, std::string_view what) {
  runend(std::string(routine) + ": " + std::string(family) + " ELEMENTS NEED " + std::string(what));
}

}  // namespace

// Judges by the rows coord really has, so the coordinates must be allocated before an element
// family is checked.
void need_space_coordinates(std::string_view routine, std::string_view family) {
  if (coord.size(1) < 3) need_stop(routine, family, "THREE COORDINATE DIMENSIONS (NDIME = 3)");
}

void need_three_translations(const imat& ifpre, std::string_view routine, std::string_view family) {
  if (ifpre.size(1) < 3) need_stop(routine, family, "THREE TRANSLATIONS A NODE (NDOFN = 3)");
}

void need_six_dofs(const imat& ifpre, std::string_view routine, std::string_view family) {
  if (ifpre.size(1) < 6) need_stop(routine, family, "SIX DEGREES OF FREEDOM A NODE (NDOFN = 6)");
}

void need_plane_coordinates(std::string_view routine, std::string_view family) {
  if (coord.size(1) != 2) need_stop(routine, family, "TWO COORDINATE DIMENSIONS (NDIME = 2)");
}

void need_two_translations(const imat& ifpre, std::string_view routine, std::string_view family) {
  if (ifpre.size(1) < 2) need_stop(routine, family, "TWO TRANSLATIONS A NODE (NDOFN >= 2)");
}

// A value of n below 2 checks nothing, 2 asks for two rows of ifpre, and 3 or more asks for three.
void need_translations(const imat& ifpre, int n, std::string_view routine, std::string_view family) {
  if (n >= 3) return need_three_translations(ifpre, routine, family);
  if (n >= 2) need_two_translations(ifpre, routine, family);
}

// Works from the dimensions passed in, not from an array; an ndime other than 2 or 3 passes
// unchecked.
void need_rotations(int ndime, int ndofn, std::string_view routine, std::string_view family) {
  if (ndime == 2 && ndofn < 3) need_stop(routine, family, "A ROTATION A NODE (NDOFN = 3)");
  if (ndime == 3 && ndofn < 6) need_stop(routine, family, "THREE ROTATIONS A NODE (NDOFN = 6)");
}

// If the nearest node is the second in the list and has internal number 5, lidnode is 2 and
// sidnode is 5. Both also stay 0 when no listed label exists or no node lies closer than 1.0e10.
void nearest_node(const double* x, const ivec& nodes, const rmat& xnodes, int& lidnode, int& sidnode) {
  lidnode = 0;
  sidnode = 0;
  double best = 1.0e10;
  for (int i = 1; i <= int(nodes.size()); ++i) {
    const int n = chnode(nodes(i));
    if (n < 1 || n > xnodes.size(2)) continue;
    // A plane model keeps two coordinates: its points lie in z = 0.
    const double dx = x[0] - xnodes(1, n), dy = x[1] - xnodes(2, n);
    const double dz = xnodes.size(1) >= 3 ? x[2] - xnodes(3, n) : 0.0;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < best) {
      best = d;
      lidnode = i;
      sidnode = n;
    }
  }
}

namespace {

constexpr int uout = 50;  // restart file being written
constexpr int uin = 51;   // restart file being read

// The first n entries of an array, zeros where it has fewer (an array its
// owner has not allocated yet still gives a record of the agreed length).
template <class A>
void put_i(fio::record& r, const A& a, long long n) {
  // Entries beyond n are left out. An array of 4 with n = 6 gives its 4 values and two zeros, and
  // one of 8 gives its first 6.
  const long long have = a.allocated() ? std::min<long long>(a.size(), n) : 0;
  if (have > 0) r.ints(a.data(), have);
  for (long long k = have; k < n; ++k) r.i4(0);
}
template <class A>
void put_r(fio::record& r, const A& a, long long n) {
  const long long have = a.allocated() ? std::min<long long>(a.size(), n) : 0;
  if (have > 0) r.reals(a.data(), have);
  for (long long k = have; k < n; ++k) r.r8(0.0);
}
// Logicals are written one at a time, with flat counting from 0, and missing entries become false.
void put_l(fio::record& r, const lvec& a, long long n) {
  const long long have = a.allocated() ? std::min<long long>(a.size(), n) : 0;
  for (long long k = 0; k < have; ++k) r.l4(a.flat(k));
  for (long long k = have; k < n; ++k) r.l4(false);
}

fio::record_in get() { return rrec(uin, "REST_NPO"); }

// A record that does not hold what the dimensions of the control section
// announce belongs to another model: stop before allocating anything.
void need(const fio::record_in& r, long long n, std::size_t bytes) {
  if (!r.counts_fit(n, bytes)) runen3("REST_NPO: THE RESTART FILE DOES NOT MATCH THE MODEL DIMENSIONS");
}
// Each take checks the count, sizes the array and then reads, advancing r. Several calls on one
// record therefore have to follow the order in which its parts were written.
void take(fio::record_in& r, ivec& a, int n) {
  need(r, n, 4);
  a.allocate(n);
  r.ints(a);
}
void take(fio::record_in& r, rvec& a, int n) {
  need(r, n, 8);
  a.allocate(n);
  r.reals(a);
}
void take(fio::record_in& r, imat& a, int n1, int n2) {
  // The product is formed in 64 bits so that large dimensions cannot overflow before the check.
  need(r, (long long)n1 * n2, 4);
  a.allocate(n1, n2);
  r.ints(a);
}
void take(fio::record_in& r, rmat& a, int n1, int n2) {
  need(r, (long long)n1 * n2, 8);
  a.allocate(n1, n2);
  r.reals(a);
}

}  // namespace

// Records in file order. Two values are carried beyond the section's classic
// layout so that a restart continues exactly: nheat at the end of record 1
// (records 12 and 13 depend on it), the heat sets' factors in the last row
// of record 13 (heati whole), and, after record 23, the unscaled masses
// (when mass scaling is on) and the complete skipnodes array (record 17 holds
// it only when the skip names, restored later, are known).
void dump_npo() {
  using namespace ctrl_db;
  // Widened to 64 bits because products such as nf * np * nload may exceed an int.
  const long long np = npoin, nd = ndime, nf = ndofn, nt = ndoft;
  fio::record r;
  // Clearing after the write lets one buffer serve all records without carrying values into the
  // next.
  auto emit = [&] {
    wrec(uout, r);
    r.clear();
  };

  put_i(r, ifpre, nf * np);  // 1
  r.i4(nheat);
  emit();
  put_i(r, iffix, esets_db::rot_free ? np : 1);  // 2
  emit();
  put_i(r, label, np);  // 3
  emit();
  put_r(r, coora, nd * np);  // 4
  put_r(r, coorc, nd * np);
  put_r(r, coord, nd * np);
  put_r(r, coors, nd * np);
  put_r(r, emass, nf * np);
  put_r(r, resid, nf * np);
  emit();
  put_r(r, acceg, (long long)nacce * nd);  // 5
  emit();
  // Optional records carry no mark of their own in the file; the reader finds its place only by
  // testing the same switch.
  if (aemsc) {
    r.r8(rleng);  // 6
    emit();
    put_r(r, emsca, np);  // 7
    emit();
  }
  if (nload > 0) {
    // With neq 5 and nload 2 this is 6 times 3, or 18 reals.
    put_r(r, force, (long long)(neq + 1) * (nload + 1));  // 8
    emit();
  }
  if (itemp) {
    put_r(r, tempe, nt * np);  // 9
    emit();
    put_r(r, dtemp, nt * np);  // 10
    emit();
    put_i(r, iftmp, nt * np);  // 11
    emit();
    if (therm) {
      if (nheat > 0) {
        put_i(r, heata, nheat);  // 12
        emit();
      }
      put_r(r, heati, (long long)(neqt + 1) * (nheat + 1));  // 13
      emit();
      put_r(r, tresi, neqt);  // 14
      emit();
    }
  }
  if (neulr > 0) {
    // The row count 2 * nd - 3 gives one angle a node in 2-D and three in 3-D.
    put_r(r, eule0, (2 * nd - 3) * np);  // 15: node by node, which is column order
    emit();
    put_r(r, euler, (long long)neulr * np);  // 16
    put_l(r, naeul, np);
    emit();
  } else {
    put_r(r, euler, 1);  // 16'
    emit();
  }
  put_i(r, skipnodes, outp_db::nskip > 0 ? np : 1);  // 17
  emit();
  put_r(r, fcont, numct > 0 ? (long long)ndimc * np : 1);  // 18
  emit();
  if (nload > 0) {
    put_i(r, loass, nload);  // 19
    emit();
    put_r(r, loadv, nf * np * nload);  // 20
    emit();
  }
  put_r(r, velnp, nf * np);  // 21
  emit();
  // Exactly neq values of each vector are written, although the arrays keep at least one entry, so
  // neq 0 leaves this record empty.
  put_r(r, acelr, neq);  // 22
  put_r(r, ddisp, neq);
  put_r(r, veloc, neq);
  put_r(r, ymass, neq);
  emit();
  if (therm) {
    put_r(r, trate, neqt);  // 23
    put_r(r, tmass, neqt);
    emit();
  }
  if (aemsc) {
    put_r(r, amass, nf * np);  // unscaled masses
    emit();
  }
  // The length goes ahead of the data because the reader cannot derive it from the dimensions; an
  // unallocated array is written as length 0.
  const int nsk = skipnodes.allocated() ? int(skipnodes.size()) : 0;
  r.i4(nsk);  // the whole skipnodes array
  put_i(r, skipnodes, nsk);
  emit();
}

void rest_npo() {
  using namespace ctrl_db;
  // Negative dimensions are refused first, before they enter any product, allocation or loop
  // bound.
  if (npoin < 0 || ndime < 0 || ndofn < 0 || ndoft < 0 || neq < 0 || neqt < 0 || neulr < 0 || nload < 0 ||
      nacce < 0 || ndimc < 0)
    runen3("REST_NPO: THE RESTART FILE DOES NOT MATCH THE MODEL DIMENSIONS");
  const int np = npoin;
  fio::record_in r;

  r = get();  // 1
  take(r, ifpre, ndofn, np);
  // The equation codes: an equation, a slave list (-1 .. -nsdof), the unused
  // code -10000000, or a prescribed velocity (below it).
  for (int n = 1; n <= np; ++n)
    for (int i = 1; i <= ndofn; ++i) {
      // A code of -7 must name a slave list within nsdof, and -10000003 gives prescribed velocity
      // 3, which must lie within nvfix. Codes 0 and -10000000 carry no index and pass. Adding
      // 10000000 before the sign change keeps even the lowest int from overflowing.
      const int q = ifpre(i, n);
      const std::string_view rec = "RECORD 1 OF THE NODAL ARRAYS";
      if (q > 0)
        rest_range("REST_NPO", rec, "EQUATION", q, 1, neq);
      else if (q < 0 && q > -10000000)
        rest_range("REST_NPO", rec, "SLAVE LIST", -q, 1, kinc_db::nsdof);
      else if (q < -10000000)
        rest_range("REST_NPO", rec, "PRESCRIBED VELOCITY", -(q + 10000000), 1, kinc_db::nvfix);
    }
  need(r, 1, 4);
  // Has to be read before records 12 and 13, whose presence and size depend on it.
  nheat = r.i4();
  if (nheat < 0) runen3("REST_NPO: THE RESTART FILE DOES NOT MATCH THE MODEL DIMENSIONS");
  r = get();  // 2
  take(r, iffix, esets_db::rot_free ? np : 1);
  r = get();  // 3
  take(r, label, np);
  for (int n = 1; n <= np; ++n) rest_range("REST_NPO", "RECORD 3 OF THE NODAL ARRAYS", "NODE LABEL", label(n), 1, 2147483647);
  oldlb = label;
  r = get();  // 4
  take(r, coora, ndime, np);
  take(r, coorc, ndime, np);
  take(r, coord, ndime, np);
  take(r, coors, ndime, np);
  take(r, emass, ndofn, np);
  take(r, resid, ndofn, np);
  r = get();  // 5
  take(r, acceg, nacce, ndime);
  if (aemsc) {
    r = get();  // 6
    need(r, 1, 8);
    rleng = r.r8();
    r = get();  // 7
    take(r, emsca, np);
    // Only sized here; its values come from the record of unscaled masses near the end.
    amass.allocate(ndofn, np);
  }
  if (nload > 0) {
    r = get();  // 8
    take(r, force, neq + 1, nload + 1);
  } else {
    // Without load sets there is nothing to read, so arrays left from an earlier state are
    // released.
    force.deallocate();
    loass.deallocate();
    loadv.deallocate();
  }
  if (itemp) {
    r = get();  // 9
    take(r, tempe, ndoft, np);
    r = get();  // 10
    take(r, dtemp, ndoft, np);
    r = get();  // 11
    take(r, iftmp, ndoft, np);
    if (therm) {
      if (nheat > 0) {
        r = get();  // 12
        take(r, heata, nheat);
      }
      r = get();  // 13
      take(r, heati, neqt + 1, nheat + 1);
      r = get();  // 14
      take(r, tresi, neqt);
    }
  } else {
    tempe.allocate(1, 1);
    dtemp.allocate(1, 1);
  }
  if (neulr > 0) {
    r = get();  // 15
    // The lower bound of 0 keeps an ndime below 2 from asking for a negative number of rows.
    take(r, eule0, std::max(2 * ndime - 3, 0), np);
    r = get();  // 16
    take(r, euler, neulr, np);
    // The flags share record 16 with euler, so they are checked and read from what remains of it.
    need(r, np, 4);
    naeul.allocate(np);
    for (int i = 1; i <= np; ++i) naeul(i) = r.l4();
  } else {
    r = get();  // 16'
    take(r, euler, 1, 1);
  }
  r = get();  // 17
  take(r, skipnodes, outp_db::nskip > 0 ? np : 1);
  r = get();  // 18
  if (numct > 0)
    take(r, fcont, ndimc, np);
  else
    take(r, fcont, 1, 1);
  if (nload > 0) {
    r = get();  // 19
    take(r, loass, nload);
    r = get();  // 20
    // Checked by hand, since take has no form for three dimensions.
    need(r, (long long)ndofn * np * nload, 8);
    loadv.allocate(ndofn, np, nload);
    r.reals(loadv);
  }
  r = get();  // 21
  take(r, velnp, ndofn, np);
  r = get();  // 22
  // One check covers the four vectors that follow in this record.
  need(r, 4LL * neq, 8);
  for (rvec* a : {&acelr, &ddisp, &veloc, &ymass}) {
    // At least one entry is allocated even when neq is 0, but only neq values are read.
    a->allocate(std::max(neq, 1));
    r.reals(a->data(), neq);
  }
  if (therm) {
    r = get();  // 23
    take(r, trate, neqt);
    take(r, tmass, neqt);
  }
  if (aemsc) {
    r = get();  // unscaled masses
    take(r, amass, ndofn, np);
  }
  // Supersedes what record 17 put into skipnodes; a stored length of 0 leaves the array
  // unallocated, as it was when written.
  r = get();  // the whole skipnodes array
  need(r, 1, 4);
  const int nsk = r.i4();
  if (nsk > 0)
    take(r, skipnodes, nsk);
  else if (nsk == 0)
    skipnodes.deallocate();
  else
    runen3("REST_NPO: THE RESTART FILE DOES NOT MATCH THE MODEL DIMENSIONS");

  // The records hold no contact flags, so after a restart every node starts as able to take part.
  isabletocontact.allocate(np);
  isabletocontact.fill(true);
  if (isactiveautorefinement) {
    reflengthcurrent.allocate(np);
    reflevel.allocate(np);
  }
}

void reset() {
  // Pointer lists grouped by array type let one loop release each kind; the control dimensions are
  // not touched.
  for (ivec* a : {&label, &oldlb, &ifact, &reflevel, &iffix, &loass, &skipnodes, &heata}) a->deallocate();
  for (rvec* a : {&reflengthcurrent, &emsca, &veloc, &acelr, &ddisp, &ymass, &ddisp2, &wwear, &tresi, &trate, &tmass})
    a->deallocate();
  for (rmat* a : {&coord, &coora, &coorc, &coors, &coort, &coorb, &euler, &eule0, &emass, &amass, &resid, &fcont,
                  &velnp, &force, &acceg, &tempe, &dtemp, &heati})
    a->deallocate();
  for (imat* a : {&ifpre, &iftmp}) a->deallocate();
  for (lvec* a : {&naeul, &isabletocontact}) a->deallocate();
  loadv.deallocate();
}

}  // namespace vosk::npo_db
