#include "remesh/spr_lib.h"

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"

namespace vosk::spr_lib {

namespace st = spr_type_db;
namespace et = spr_elem_type_db;
namespace sc = spr_constants;

namespace {

// The fit at the point xyz added into out(1..nvarg): patch-local coordinates
// in the patch's box, the basis there, and per variable the sum over the
// basis functions of basis value times coefficient.
void add_fit_at(const double* xyz, const double* xyz_min, const double* xyz_max, const st::mview& patch_fit,
                double* out) {
  double pt[3];
  st::get_scp_pt_at_xyz(xyz, xyz_min, xyz_max, pt);
  et::gen_elem_shape(pt, st::scp_h.p, st::scp_n, ctrl_db::ndime);
  for (int ivar = 1; ivar <= patch_fit.cols; ++ivar) {
    double s = 0.0;
    for (int k = 1; k <= st::scp_n; ++k) s += st::scp_h(k, 1) * patch_fit(k, ivar);
    out[ivar - 1] += s;
  }
}

}  // namespace

void invert_l_proj(const imat& l_proj, int ngaus, int ne_new, int nelem, gp_index& at) {
  at.first.allocate(nelem + 1);
  int held = 0;
  for (int in = 1; in <= ne_new; ++in)
    for (int lp = 1; lp <= ngaus; ++lp) {
      const int el = l_proj(lp, in);
      if (el < 0 || el > nelem) {
        fio::screen(fmt::ld("Error, Gauss point ", lp, " of new element ", in, " is in old element ", el));
        runen3("old element out of range, invert_l_proj");
      }
      if (el == 0) continue;
      ++held;
      ++at.first(el + 1);  // counts, shifted by one
    }
  at.pts.allocate(held);
  // first(ie) = 1 + points of the elements before ie; then a counting sort
  // that visits the points in ascending order keeps each list ascending.
  at.first(1) = 1;
  for (int ie = 2; ie <= nelem + 1; ++ie) at.first(ie) += at.first(ie - 1);
  ivec next(nelem);
  for (int ie = 1; ie <= nelem; ++ie) next(ie) = at.first(ie);
  for (int in = 1; in <= ne_new; ++in)
    for (int lp = 1; lp <= ngaus; ++lp) {
      const int el = l_proj(lp, in);
      if (el != 0) at.pts(next(el)++) = (in - 1) * ngaus + lp;
    }
}

void calc_scp_ave_gp_fluxes(const imat& nodes, const rmat& x, const imat& l_neigh, rmat& sg_new, const rarr3& strsg,
                            const rarr3& coogp, const rarr3& cgp_new, const imat& l_proj, int ne_new) {
  const int ngaus = et::ngaus, nvarg = sc::nvarg, nelem = sc::nelem, neigh_l = sc::neigh_l;
  const int ndime = ctrl_db::ndime;
  const int npts = ngaus * ne_new;

  // 1. Nothing held, nothing counted, nothing summed.
  if (st::patch_alloc_status) st::deallocate_patch_arrays();
  ivec scp_counts(npts);
  sg_new.fill(0.0);

  // 2. A single old element forms a patch of itself only, too few points
  // for a fit: its new points take its own values (step 4), as every point
  // that no fitted patch reaches does.

  gp_index at;
  invert_l_proj(l_proj, ngaus, ne_new, nelem, at);
  lvec node_done(npts);
  ivec members(neigh_l + 1);
  double xyz_min[3], xyz_max[3];

  // 3. The patches in order: the sums at each point are formed in patch order.
  for (int ip = 1; ip <= sc::n_patch; ++ip) {
    members(1) = ip;
    for (int k = 1; k <= neigh_l; ++k) members(k + 1) = l_neigh(k, ip);
    int l_in_patch = 0;
    for (int k = 1; k <= neigh_l + 1; ++k)
      if (members(k) > 0) ++l_in_patch;
    if (l_in_patch <= 1) continue;  // no neighbour: nothing to fit

    int points = 0, ierror = 0;
    st::determine_scp_bounds(l_in_patch, members.data(), nodes, x, xyz_min, xyz_max, points);
    st::set_scp_type_data(points, ierror, ndime);
    if (ierror == 1) {
      fio::screen(fmt::ld("Warning: skipped patch ", ip, " with only ", points, " equations"));
      continue;
    }
    if (st::patch_alloc_status) st::deallocate_patch_arrays();
    st::allocate_patch_arrays(points, nvarg);

    // Sampling: row (im - 1) * ngaus + iq for Gauss point iq of member im.
    int row = 0;
    double pt[3];
    for (int im = 1; im <= l_in_patch; ++im) {
      const int ie = members(im);
      for (int iq = 1; iq <= ngaus; ++iq) {
        ++row;
        st::get_scp_pt_at_xyz(coogp.ptr(1, iq, ie), xyz_min, xyz_max, pt);
        et::gen_elem_shape(pt, st::scp_h.p, st::scp_n, ndime);
        for (int k = 1; k <= st::scp_n; ++k) st::patch_p(row, k) = st::scp_h(k, 1);
        for (int ivar = 1; ivar <= nvarg; ++ivar) st::patch_dat(row, ivar) = strsg(ivar, iq, ie);
      }
    }

    // One factorisation for all variables; tiny singular values dropped,
    // which makes a rank-deficient fit the one of smallest norm.
    st::svdc_factor(st::patch_p, points, st::scp_n, st::patch_wrk.p, st::patch_sq);
    for (int k = 1; k <= st::scp_n; ++k)
      if (st::patch_wrk(k, 1) < rank_cut) st::patch_wrk(k, 1) = 0.0;
    for (int ivar = 1; ivar <= nvarg; ++ivar)
      st::svdc_back_subst(st::patch_p, st::patch_wrk.p, st::patch_sq, points, st::scp_n, st::patch_dat.col(ivar),
                          st::patch_fit.col(ivar));

    eval_scp_fit_at_patch_gps(ip, nodes, x, l_in_patch, members.data(), xyz_min, xyz_max, st::patch_fit, sg_new,
                              l_proj, cgp_new, scp_counts, ne_new, at, node_done);
    st::deallocate_patch_arrays();
  }

  // 4. The mean of the patches' values. A point in an old element that no
  // fitted patch reaches (its patches all skipped, or it has no neighbour)
  // takes that element's values rather than zeros, which would lose its
  // stresses and give a state no material continues from.
  int unserved = 0;
  for (int in = 1; in <= ne_new; ++in)
    for (int lp = 1; lp <= ngaus; ++lp) {
      const int np = (in - 1) * ngaus + lp;
      double* col = sg_new.ptr(1, np);
      const int n = scp_counts(np);
      if (n > 0) {
        for (int ivar = 0; ivar < nvarg; ++ivar) col[ivar] /= n;
        continue;
      }
      const int el = l_proj(lp, in);
      if (el == 0) continue;  // in no old element: stays 0
      ++unserved;
      for (int ivar = 1; ivar <= nvarg; ++ivar) {
        double s = 0.0;
        for (int iq = 1; iq <= ngaus; ++iq) s += strsg(ivar, iq, el);
        col[ivar - 1] = s / ngaus;
      }
    }
  if (unserved > 0)
    fio::screen(fmt::ld("Warning: ", unserved, " new Gauss points in no fitted patch take their old element's values"));
}

void eval_scp_fit_at_patch_gps(int /*ip*/, const imat& /*nodes*/, const rmat& /*x*/, int l_in_patch,
                               const int* members, const double* xyz_min, const double* xyz_max,
                               const st::mview& patch_fit, rmat& sg_new, const imat& /*l_proj*/, const rarr3& cgp_new,
                               ivec& scp_counts, int ne_new, const gp_index& at, lvec& node_done) {
  const int ngaus = et::ngaus;
  const int lm_end = sc::scp_center_only ? 1 : l_in_patch;
  // The points of each element in ascending order: the same visits as a scan
  // of l_proj for every element, without the scan.
  for (int lm = 0; lm < lm_end; ++lm) {
    const int el = members[lm];
    for (int k = at.first(el); k < at.first(el + 1); ++k)
      eval_gp_flux_in_scp_patch(at.pts(k), cgp_new.data(), xyz_min, xyz_max, patch_fit, sg_new, scp_counts,
                                node_done, ne_new, ngaus);
  }
  // Cleared again for the next patch, point by point.
  for (int lm = 0; lm < lm_end; ++lm) {
    const int el = members[lm];
    for (int k = at.first(el); k < at.first(el + 1); ++k) node_done(at.pts(k)) = false;
  }
}

void eval_gp_flux_in_scp_patch(int np_sys, const double* x, const double* xyz_min, const double* xyz_max,
                               const st::mview& patch_fit, rmat& scp_averages, ivec& scp_counts, lvec& node_done,
                               int ne_new, int ngaus) {
  if (np_sys > ngaus * ne_new) runen3("eval_pt_flux_in_scp_patch: np_sys > ne_new");
  if (sc::scp_only_once && node_done(np_sys)) {
    fio::screen(fmt::ld("warning node_done should not be true"));
    return;
  }
  add_fit_at(x + std::ptrdiff_t(ctrl_db::ndime) * (np_sys - 1), xyz_min, xyz_max, patch_fit,
             scp_averages.ptr(1, np_sys));
  ++scp_counts(np_sys);
  node_done(np_sys) = true;
}

void eval_scp_fit_at_patch_nodes(int /*ip*/, const imat& nodes, const rmat& x, int l_in_patch, const int* members,
                                 const double* xyz_min, const double* xyz_max, const st::mview& patch_fit,
                                 rmat& scp_averages, ivec& scp_counts, lvec& node_done) {
  const int nnode = et::nnode, npoin = ctrl_db::npoin;
  const int lm_end = sc::scp_center_only ? 1 : l_in_patch;
  for (int lm = 0; lm < lm_end; ++lm)
    for (int in = 1; in <= nnode; ++in)
      eval_pt_flux_in_scp_patch(nodes(in, members[lm]), x.data(), xyz_min, xyz_max, patch_fit, scp_averages,
                                scp_counts, node_done, npoin);
  for (int lm = 0; lm < lm_end; ++lm)
    for (int in = 1; in <= nnode; ++in) node_done(nodes(in, members[lm])) = false;
}

void eval_pt_flux_in_scp_patch(int np_sys, const double* x, const double* xyz_min, const double* xyz_max,
                               const st::mview& patch_fit, rmat& scp_averages, ivec& scp_counts, lvec& node_done,
                               int max_np) {
  if (np_sys > max_np) runen3("eval_pt_flux_in_scp_patch: np_sys > max_np");
  // Neighbouring elements of a patch share nodes: one value per patch.
  if (sc::scp_only_once && node_done(np_sys)) return;
  add_fit_at(x + std::ptrdiff_t(ctrl_db::ndime) * (np_sys - 1), xyz_min, xyz_max, patch_fit,
             scp_averages.ptr(1, np_sys));
  ++scp_counts(np_sys);
  node_done(np_sys) = true;
}

}  // namespace vosk::spr_lib
