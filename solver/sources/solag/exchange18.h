// A SOLAG set in the files that outlive a run: its section of the restart
// file (dump18 writes it, the set input and rest18 read it back) and its
// block of the export file (expo18 writes it, the set input and impo18
// read the binary form).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// DUMPIN: the set's restart section on unit 50; a failed write stops the
// run through runen2 with "dump18".
void dump18(const ele18_set& elset);

// RESTAR, the set records S4 to S18 from unit 51 into elset (gpc allocated
// 3 x ngaus first); nelem, nreqs, narch and ngaus go to the caller's
// variables, as the set input keeps them.
void rest18_set(ele18_set& elset, int& nelem, int& nreqs, int& narch, int& ngaus);

// RESTAR, the nelem element records and the history requests (when nreqs
// is positive) from unit 51: the elements are appended to heade/taile in
// file order, ngrqs is allocated and filled. Every count, position and node
// number read is checked against what it sizes or names before it is used.
void rest18(int nelem, int nreqs, std::unique_ptr<ele18>& heade, ele18*& taile, ivec& ngrqs, int ngaus, bool shell,
            bool stabl);

// The next record of the restart file, which must hold exactly bytes
// bytes; another length stops the run naming who reads it and what.
fio::record_in rest18_record(std::string_view who, std::string_view what, std::size_t bytes);

// S4 of the restart section of a SOLAG set and of its twin TSOLAG: nelem,
// nreqs, narch (I4), gauss, shell, stabl (L4), fstab (R8), the two items
// of the family (middle: SOLAG alshf (L4), locax (I4); TSOLAG locax (I4),
// bbar (L4)), plstr (I4), angdf(3), btscal (R8), small (L4), ngaus (I4).
// The reader checks the counts, the axis and the Gauss-point count (4 or 8)
// against what they size; middle reads the family's two items.
template <class S, class Middle>
void dump18_s4(fio::record& r, const S& elset, int nelem, Middle middle) {
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).l4(elset.gauss).l4(elset.shell).l4(elset.stabl).r8(elset.fstab);
  middle(r);
  r.i4(elset.plstr).reals(elset.angdf.data(), 3).r8(elset.btscal).l4(elset.small).i4(elset.ngaus);
}
template <class S, class Middle>
void rest18_s4(fio::record_in& r, S& elset, int& nelem, int& nreqs, int& narch, int& ngaus, std::string_view who,
               const std::string& s4, Middle middle) {
  nelem = rest_range(who, s4, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  nreqs = rest_range(who, s4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  narch = r.i4();
  elset.gauss = r.l4();
  elset.shell = r.l4();
  elset.stabl = r.l4();
  elset.fstab = r.r8();
  middle(r);
  rest_range(who, s4, "LOCAL AXIS", elset.locax, 0, 3);
  elset.plstr = r.i4();
  r.reals(elset.angdf.data(), 3);
  elset.btscal = r.r8();
  elset.small = r.l4();
  ngaus = r.i4();
  rest_require(ngaus == 4 || ngaus == 8, who, s4, "A GAUSS-POINT COUNT OTHER THAN 4 OR 8");
}

// Exactly n reals of a into r, in storage order: the values a holds, then
// zeros where it ends (or is not allocated), so that a record always has
// the length its layout gives.
template <class A>
void values18(fio::record& r, const A& a, std::ptrdiff_t n) {
  const std::ptrdiff_t have = a.allocated() ? std::min<std::ptrdiff_t>(a.size(), n) : 0;
  r.reals(a.data(), have);
  for (std::ptrdiff_t k = have; k < n; ++k) r.r8(0.0);
}

// EXPORT: the set's block of the export file, the binary records on unit 46
// (ascii false; itask 1 adds the internal variables) or the cards on unit
// 10 (itask 0 the set and element cards, any other value the blocks of
// internal variables).
void expo18(const ele18_set& elset, bool ascii, int itask);

// IMPORT: nelem element blocks from unit gvar_db::fimpo, appended to the
// list as new elements or, with gvar_db::overw, taken by the list's
// elements in order from heade.
void impo18(int nelem, int ngaus, std::unique_ptr<ele18>& heade, ele18*& taile, bool shell);

}  // namespace vosk::ele18_db
