// A SOLAG set in the files that outlive a run: its section of the restart
// file (dump18 writes it, the set input and rest18 read it back) and its
// block of the export file (expo18 writes it, the set input and impo18
// read the binary form).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "auxil/farray.h"
#include "input/fio.h"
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
