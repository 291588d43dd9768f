// Growable arrays: change the length of a dynamically allocated array in
// place, keeping its leading contents; new entries take a default value.
// Readers append items a block at a time with these, so the copying that each
// call does stays bounded.
#pragma once

#include <algorithm>
#include <string>

#include "auxil/farray.h"

namespace vosk {

namespace detail {

template <class T>
void inc_v(farray<T, 1>& v, int ninc, const T& dflt) {
  if (!v.allocated()) {
    const int n = ninc > 0 ? ninc : (ninc == 0 ? 1 : 0);
    v.allocate(n);
    v.fill(dflt);
    return;
  }
  const long long n = v.size();
  const long long m = std::max(0LL, n + ninc);
  v.resize_fill(dflt, span_t(v.lbound(), int(v.lbound() + m - 1)));
}

template <class T>
void inc_m(farray<T, 2>& a, int nfil, int ncol, const T& dflt) {
  if (!a.allocated()) {
    const int r = nfil < 0 ? 0 : std::max(nfil, 1);
    const int c = ncol < 0 ? 0 : std::max(ncol, 1);
    a.allocate(r, c);
    a.fill(dflt);
    return;
  }
  const long long r = std::max(0LL, (long long)a.size(1) + nfil);
  const long long c = std::max(0LL, (long long)a.size(2) + ncol);
  a.resize_fill(dflt, span_t(a.lbound(1), int(a.lbound(1) + r - 1)), span_t(a.lbound(2), int(a.lbound(2) + c - 1)));
}

}  // namespace detail

inline void inc_vint(ivec& vint, int ninc, int dflt = 0) { detail::inc_v(vint, ninc, dflt); }
inline void inc_vrea(rvec& vrea, int ninc, double dflt = 0.0) { detail::inc_v(vrea, ninc, dflt); }
inline void inc_vboo(lvec& vboo, int ninc, bool dflt = false) { detail::inc_v(vboo, ninc, dflt); }
inline void inc_vcha(farray<std::string, 1>& vcha, int ninc, const std::string& dflt = std::string()) {
  detail::inc_v(vcha, ninc, dflt);
}
inline void inc_mint(imat& mint, int nfil, int ncol, int dflt = 0) { detail::inc_m(mint, nfil, ncol, dflt); }
inline void inc_mrea(rmat& mrea, int nfil, int ncol, double dflt = 0.0) { detail::inc_m(mrea, nfil, ncol, dflt); }

}  // namespace vosk
