// The working arrays of one patch fit of the superconvergent patch recovery
// and its numerical services: basis size and patch shape, the enlarged
// bounding box of a patch, patch-local coordinates, and the singular value
// decomposition of the design matrix with its least-squares solve.
#pragma once

#include <cstddef>
#include <vector>

#include "auxil/farray.h"

namespace vosk::spr_type_db {

// A column-major matrix (1-based) over storage held elsewhere: the patch
// arrays are views into buffers that grow to the largest patch and are then
// reused, so that fitting one patch after another allocates nothing.
struct mview {
  double* p = nullptr;
  int rows = 0;
  int cols = 0;
  double& operator()(int i, int j) const { return p[std::ptrdiff_t(j - 1) * rows + (i - 1)]; }
  double* col(int j) const { return p + std::ptrdiff_t(j - 1) * rows; }
};

inline bool patch_alloc_status = false;
inline int scp_n = 0;     // basis functions of the fit
inline int scp_shap = 0;  // shape code of the patch-local coordinates
inline mview scp_h;       // basis values at one point (scp_n x 1)
inline mview patch_p;     // design matrix (points x scp_n); U after svdc_factor
inline mview patch_dat;   // sampled values (points x nvarg)
inline mview patch_fit;   // fitted coefficients (scp_n x nvarg)
inline mview patch_sq;    // right singular vectors V (scp_n x scp_n)
inline mview patch_wrk;   // singular values (scp_n x 1)

void allocate_patch_arrays(int points, int nvarg);
void deallocate_patch_arrays();
// scp_n = spr_constants::scp_n_default; ierror 1 when npoints_in_patch is
// below it, else 0 and scp_shap = spr_constants::scp_shap_default.
void set_scp_type_data(int npoints_in_patch, int& ierror, int ndime);
// The bounding box of the patch's elements members(1..l_in_patch) (entries 0
// skipped), widened by a tenth of its extent on each side, and the number of
// sampling points (Gauss points of those elements).
void determine_scp_bounds(int l_in_patch, const int* members, const imat& nodes, const rmat& x, double* xyz_min,
                          double* xyz_max, int& scp_qp_sum);
// The patch-local coordinates point(1..ndime) of xyz, by scp_shap: box
// coordinates in [-1, 1] (codes 1, 3, 4) or simplex coordinates in [0, 1/2]
// (codes 2, 5). A point outside stops the run.
void get_scp_pt_at_xyz(const double* xyz, const double* xyz_min, const double* xyz_max, double* point);
// a (m x n, m >= n) = U diag(w) V^T; U overwrites a.
void svdc_factor(const mview& a, int m, int n, double* w, const mview& v);
// x (n) = V diag(1/w) U^T b, a zero singular value giving a zero term.
void svdc_back_subst(const mview& u, const double* w, const mview& v, int m, int n, const double* b, double* x);

void reset();

}  // namespace vosk::spr_type_db
