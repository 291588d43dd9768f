// The TR2D element family (element type 20): three-node triangles of the
// plane models whose strain is averaged over the quadrilaterals formed with
// their neighbours (tri2d_db.h), the triangles that remeshing works on.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "tr2d/tri2d_db.h"
#include "tr2d/tri2d_output.h"

namespace vosk::ele20_db {

using ele20 = tri2d::tri_elem;
using ele20_set = tri2d::tri_set<ele20>;

// The module's list of sets, in creation order.
inline std::unique_ptr<ele20_set> head;
inline ele20_set* tail = nullptr;

inline constexpr const int (&kk)[2][3] = tri2d::kk;

// The shared kernels on TR2D data (tri2d_db.h).
inline void axep20(const double* x, double* cd, double& area, const bool* sides, double angle, int ntype,
                   const double* r) {
  tri2d::axep(tri2d::tr2d, x, cd, area, sides, angle, ntype, r);
}
inline void cdac20(int numel, const int* lnods, const double* xa, double* cd, double& area1, int& istop, double thick,
                   double angdf, double angle, int ntype) {
  tri2d::cdac(tri2d::tr2d, numel, lnods, xa, cd, area1, istop, thick, angdf, angle, ntype);
}
inline void bmat20(const double* cd, double* bmem, const double* t, const bool* sides, int ntype, double lb3) {
  tri2d::bmat(cd, bmem, t, sides, ntype, lb3);
}
inline void stra20(const double* t, int ntype, double& lb3, double* stran) { tri2d::stra(t, ntype, lb3, stran); }
inline void edst20(const double* stran, double* lb, double& r1, double& r2) { tri2d::edst(stran, lb, r1, r2); }
inline void gaus20(std::vector<ele20>& elems, const rmat& coord, int& istop, bool& gauss, double angdf, int ntype) {
  tri2d::gaus(tri2d::tr2d, elems, coord, istop, gauss, angdf, ntype);
}
inline void toar20(std::vector<ele20>& elems, bool& lside, bool swapc, imat& eside) {
  tri2d::toar(elems, lside, swapc, eside);
}

inline void mase20(int ntype, const ele20_set& set, int& narch) { tri2d::mase(tri2d::tr2d, ntype, set, narch); }
inline void outd20(bool b1, bool b2, int iwrit, const ele20_set& set, double ttime) {
  tri2d::outd(tri2d::tr2d, b1, b2, iwrit, set, ttime);
}
inline void dump20(const ele20_set& set) { tri2d::dump(tri2d::tr2d, set); }
inline void rest20(std::string_view sname, ele20_set& set) { tri2d::rest(tri2d::tr2d, sname, set); }

// EXPORT: the set's block of the export file, binary records on unit 46
// (ascii false; itask 1 adds each element's internal variables, or with
// spb_db::spbrvs the springback reverse form) or cards on unit 10 (itask 0
// the set and element cards, any other the INTERNAL_VARIABLES block).
void expo20(const ele20_set& set, bool ascii, int itask);
// IMPORT: nelem element records (and with gvar_db::inter their internal
// variables) from unit gvar_db::fimpo appended to the set's elements or,
// with gvar_db::overw, taken by its first nelem elements in order, which
// keep their nodes, sections and angles.
void impo20(int nelem, ele20_set& set);
// INIGAU: the INTERN ... ENDINT block of the data file into the internal
// variables of the elements it names (the card form's block read back);
// any other first card is handed back and nothing changes.
void inig20(ele20_set& set, int iwrit);

}  // namespace vosk::ele20_db
