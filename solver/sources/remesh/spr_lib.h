// The fit and evaluation of the superconvergent patch recovery: around every
// old element a patch of that element and its neighbours, one least-squares
// polynomial per variable fitted to the old Gauss-point values of the patch,
// evaluated at the new Gauss points (or the nodes) that lie in the patch's
// elements, and the plain mean of all patches' values at each point.
#pragma once

#include "auxil/farray.h"
#include "remesh/spr_type_db.h"

namespace vosk::spr_lib {

// Singular values below this (the double-precision machine epsilon, an
// absolute bound) are set to 0 before the solve.
inline constexpr double rank_cut = 2.220446049250313e-16;

// l_proj inverted: the new Gauss points np = (in - 1) * ngaus + lp held by
// old element ie are pts(first(ie)), ..., pts(first(ie + 1) - 1), in
// ascending order. Built once per transfer, so that evaluating a patch
// visits only the points in its elements.
struct gp_index {
  ivec first;  // (nelem + 1)
  ivec pts;    // (points with a non-zero l_proj entry)
};
void invert_l_proj(const imat& l_proj, int ngaus, int ne_new, int nelem, gp_index& at);

// The whole recovery of one set (see the file head): fills sg_new
// (nvarg x ngaus * ne_new) from the old values strsg (nvarg x ngaus x nelem).
// Reads the sizes and switches of spr_constants and the element type of
// spr_elem_type_db. A new point in an old element that no fitted patch
// serves takes that element's values (the mean of its Gauss points); a point
// with l_proj entry 0 gets 0.
void calc_scp_ave_gp_fluxes(const imat& nodes, const rmat& x, const imat& l_neigh, rmat& sg_new, const rarr3& strsg,
                            const rarr3& coogp, const rarr3& cgp_new, const imat& l_proj, int ne_new);

// Evaluates the fitted patch ip at every new Gauss point in its elements
// members(1..l_in_patch) (only the first with scp_center_only), adding into
// sg_new and scp_counts. at is l_proj inverted; node_done (ngaus * ne_new)
// is all false on entry and on return.
void eval_scp_fit_at_patch_gps(int ip, const imat& nodes, const rmat& x, int l_in_patch, const int* members,
                               const double* xyz_min, const double* xyz_max, const spr_type_db::mview& patch_fit,
                               rmat& sg_new, const imat& l_proj, const rarr3& cgp_new, ivec& scp_counts, int ne_new,
                               const gp_index& at, lvec& node_done);
// The fit at new Gauss point np_sys (coordinates x + ndime * (np_sys - 1)),
// added into column np_sys of scp_averages; a point already done by this
// patch (scp_only_once) is warned about and skipped.
void eval_gp_flux_in_scp_patch(int np_sys, const double* x, const double* xyz_min, const double* xyz_max,
                               const spr_type_db::mview& patch_fit, rmat& scp_averages, ivec& scp_counts,
                               lvec& node_done, int ne_new, int ngaus);

// The nodal counterparts: the fit at the nodes of the patch's elements,
// added into scp_averages(:, node). A node shared by two elements of the
// patch takes the patch's value once.
void eval_scp_fit_at_patch_nodes(int ip, const imat& nodes, const rmat& x, int l_in_patch, const int* members,
                                 const double* xyz_min, const double* xyz_max, const spr_type_db::mview& patch_fit,
                                 rmat& scp_averages, ivec& scp_counts, lvec& node_done);
void eval_pt_flux_in_scp_patch(int np_sys, const double* x, const double* xyz_min, const double* xyz_max,
                               const spr_type_db::mview& patch_fit, rmat& scp_averages, ivec& scp_counts,
                               lvec& node_done, int max_np);

}  // namespace vosk::spr_lib
