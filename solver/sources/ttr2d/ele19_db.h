// The TTR2D element family (element type 19): the thermo-mechanical twin of
// TR2D, the same triangles with a temperature at every node; its elements
// also carry the heat sources and plastic strain increments of their last
// stress update.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "tr2d/tri2d_db.h"
#include "tr2d/tri2d_output.h"

namespace vosk::ele19_db {

using ele19 = tri2d::ttri_elem;
using ele19_set = tri2d::tri_set<ele19>;

// The module's list of sets, in creation order.
inline std::unique_ptr<ele19_set> head;
inline ele19_set* tail = nullptr;

inline constexpr const int (&kk)[2][3] = tri2d::kk;

// The shared kernels on TTR2D data (tri2d_db.h): only the degenerate-area
// test and the texts differ.
inline void axep19(const double* x, double* cd, double& area, const bool* sides, double angle, int ntype,
                   const double* r) {
  tri2d::axep(tri2d::ttr2d, x, cd, area, sides, angle, ntype, r);
}
inline void cdac19(int numel, const int* lnods, const double* xa, double* cd, double& area1, int& istop, double thick,
                   double angdf, double angle, int ntype) {
  tri2d::cdac(tri2d::ttr2d, numel, lnods, xa, cd, area1, istop, thick, angdf, angle, ntype);
}
inline void bmat19(const double* cd, double* bmem, const double* t, const bool* sides, int ntype, double lb3) {
  tri2d::bmat(cd, bmem, t, sides, ntype, lb3);
}
inline void stra19(const double* t, int ntype, double& lb3, double* stran) { tri2d::stra(t, ntype, lb3, stran); }
inline void edst19(const double* stran, double* lb, double& r1, double& r2) { tri2d::edst(stran, lb, r1, r2); }
inline void gaus19(std::vector<ele19>& elems, const rmat& coord, int& istop, bool& gauss, double angdf, int ntype) {
  tri2d::gaus(tri2d::ttr2d, elems, coord, istop, gauss, angdf, ntype);
}
inline void toar19(std::vector<ele19>& elems, bool& lside, bool swapc, imat& eside) {
  tri2d::toar(elems, lside, swapc, eside);
}

inline void mase19(int ntype, const ele19_set& set, int& narch) { tri2d::mase(tri2d::ttr2d, ntype, set, narch); }
inline void outd19(bool b1, bool b2, int iwrit, const ele19_set& set, double ttime) {
  tri2d::outd(tri2d::ttr2d, b1, b2, iwrit, set, ttime);
}
inline void dump19(const ele19_set& set) { tri2d::dump(tri2d::ttr2d, set); }
inline void rest19(std::string_view sname, ele19_set& set) { tri2d::rest(tri2d::ttr2d, sname, set); }

}  // namespace vosk::ele19_db
