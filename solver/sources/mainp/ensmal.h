// Assembly of nodal contributions into vectors indexed by equation number,
// through the degree-of-freedom codes of the numbering: a contribution to a
// degree of freedom with an equation goes to that equation; one to a slave
// degree of freedom k is shared among the masters of k that have an
// equation (entries npsdf(k) .. npsdf(k+1)-1 of nesdf and ftsdf); one to a
// fixed or prescribed degree of freedom is dropped.
//
// lm and the local values point at nvarl entries each (a whole nodal table
// passes its data(): ifpre with emass, for instance); glost and glovc are
// indexed by equation, 1..neq.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Adds lumped masses: a slave's mass goes to each master equation times the
// squared factor. Then every equation 1..neq whose mass is exactly 0 gets
// 1e20, with a warning in the listing when outp_db::iwrit is 1.
void ensmal(int nvarl, int neq, const int* lm, const double* locst, rvec& glost, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf);
// The same operation as ensmal.
void ensma2(int nvarl, int neq, const int* lm, const double* locst, rvec& glost, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf);

// Adds local values to a global vector: a slave's value goes to each master
// equation times the factor. No check of zero entries.
void ensvec(int nvarl, const int* lm, const double* locvc, rvec& glovc, const ivec& npsdf, const ivec& nesdf,
            const rvec& ftsdf);

}  // namespace vosk
