/*
 * Prepares and solves the least-squares fit of one patch, with its arrays, sizes and shape code
 * held as shared state in the namespace. Control runs from set_scp_type_data, which fixes the
 * basis size, to allocate_patch_arrays, which shapes its views by that size. The box from
 * determine_scp_bounds then feeds get_scp_pt_at_xyz, which turns global coordinates into
 * patch-local ones. svdc_factor splits a design matrix into U, w and V, and svdc_back_subst
 * combines these with one right-hand side at a time. Because the state and the scratch buffers are
 * shared, two patches cannot be worked on at once.
 */
#include "remesh/spr_type_db.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"

namespace vosk::spr_type_db {

namespace {

// Buffers behind the views; they only grow.
std::vector<double> buf_h, buf_p, buf_dat, buf_fit, buf_sq, buf_wrk, buf_rv1, buf_t;

// Only the first rows * cols entries are zeroed, so a view starts clean while the tail of a larger
// buffer keeps old values. Growing a buffer may move its storage, which leaves earlier views of
// that buffer dangling.
mview shape(std::vector<double>& buf, int rows, int cols) {
  const std::size_t n = std::size_t(std::max(rows, 0)) * std::size_t(std::max(cols, 0));
  if (buf.size() < n) buf.resize(n);
  std::fill(buf.begin(), buf.begin() + std::ptrdiff_t(n), 0.0);
  return mview{buf.data(), rows, cols};
}

// Scratch space with whatever the last use left in it; callers must write an entry before reading
// it. At least one entry exists, even for n = 0.
double* work(std::vector<double>& buf, int n) {
  if (buf.size() < std::size_t(std::max(n, 1))) buf.resize(std::size_t(std::max(n, 1)));
  return buf.data();
}

// The magnitude of a with the sign of b, where b = 0 counts as positive, so a non-zero a never
// yields 0.
double sign(double a, double b) { return b >= 0.0 ? std::abs(a) : -std::abs(a); }
double hypot2(double a, double b) { return std::sqrt(a * a + b * b); }

}  // namespace

// Needs scp_n from set_scp_type_data. While arrays are allocated a second call changes nothing, so
// a patch with another number of points needs deallocate_patch_arrays first.
void allocate_patch_arrays(int points, int nvarg) {
  if (patch_alloc_status) {
    fio::screen(fmt::ld("warning: patch arrays already allocated"));
    return;
  }
  scp_h = shape(buf_h, scp_n, 1);
  patch_p = shape(buf_p, points, scp_n);
  patch_dat = shape(buf_dat, points, nvarg);
  patch_fit = shape(buf_fit, scp_n, nvarg);
  patch_sq = shape(buf_sq, scp_n, scp_n);
  patch_wrk = shape(buf_wrk, scp_n, 1);
  patch_alloc_status = true;
}

void deallocate_patch_arrays() {
  if (!patch_alloc_status) {
    fio::screen(fmt::ld("warning: patch arrays already deallocated"));
    return;
  }
  // Only the views are dropped; the buffers keep their memory for the next patch.
  scp_h = patch_p = patch_dat = patch_fit = patch_sq = patch_wrk = mview{};
  patch_alloc_status = false;
}

void set_scp_type_data(int npoints_in_patch, int& ierror, int /*ndime*/) {
  // Set before the test, so scp_n holds the basis size even when ierror is 1; scp_shap then keeps
  // its former value.
  scp_n = spr_constants::scp_n_default;
  if (npoints_in_patch < scp_n) {
    ierror = 1;
    return;
  }
  ierror = 0;
  scp_shap = spr_constants::scp_shap_default;
}

void determine_scp_bounds(int l_in_patch, const int* members, const imat& nodes, const rmat& x, double* xyz_min,
                          double* xyz_max, int& scp_qp_sum) {
  namespace et = spr_elem_type_db;
  const int ndime = ctrl_db::ndime;
  const double huge = std::numeric_limits<double>::max();
  for (int j = 0; j < ndime; ++j) {
    xyz_min[j] = huge;
    xyz_max[j] = -huge;
  }
  scp_qp_sum = 0;
  for (int im = 0; im < l_in_patch; ++im) {
    const int ie = members[im];
    if (ie == 0) continue;
    scp_qp_sum += et::ngaus;
    // elem_nodes and coord are shared scratch of spr_elem_type_db, overwritten for each member.
    for (int in = 1; in <= et::nnode; ++in) et::elem_nodes(in) = nodes(in, ie);
    et::elem_coord(et::nnode, x, et::coord, et::elem_nodes);
    for (int j = 1; j <= ndime; ++j)
      for (int in = 1; in <= et::nnode; ++in) {
        xyz_min[j - 1] = std::min(xyz_min[j - 1], et::coord(in, j));
        xyz_max[j - 1] = std::max(xyz_max[j - 1], et::coord(in, j));
      }
  }
  // A patch without elements has no box either (its bounds are still the
  // sentinels): it is as invalid as one of zero extent.
  bool flat = scp_qp_sum == 0;
  for (int j = 0; j < ndime; ++j) flat = flat || xyz_max[j] - xyz_min[j] == 0.0;
  if (flat) {
    const int centre = l_in_patch > 0 ? members[0] : 0;
    fio::screen(fmt::ld("Error, patch ", centre, " has a zero dimension"));
    std::vector<fmt::ld_item> mx{"Max bounds are: "}, mn{"Min bounds are: "};
    for (int j = 0; j < ndime; ++j) {
      mx.emplace_back(xyz_max[j]);
      mn.emplace_back(xyz_min[j]);
    }
    fio::screen(fmt::ld_list(mx));
    fio::screen(fmt::ld_list(mn));
    runen3("Invalid patch in determine_scp_bounds");
  }
  for (int j = 0; j < ndime; ++j) {
    // Taken before either bound moves, so both sides widen equally: an extent of 0 to 10 gives
    // border 1 and the box -1 to 11.
    const double border = std::abs(xyz_max[j] - xyz_min[j]) * 0.1;
    xyz_max[j] += border;
    xyz_min[j] -= border;
  }
}

// Depends on scp_shap and on the widened box; unwidened bounds would put nodes right on the limit,
// where rounding could trip the checks.
void get_scp_pt_at_xyz(const double* xyz, const double* xyz_min, const double* xyz_max, double* point) {
  const int ndime = ctrl_db::ndime;
  switch (scp_shap) {
    case 1:
    case 3:
    case 4:
      for (int i = 0; i < ndime; ++i) {
        // Maps the box centre to 0 and its faces to -1 and 1. In the box -1 to 11, the coordinate
        // 10 gives (20 - 10) / 12 = 0.83.
        point[i] = (2.0 * xyz[i] - (xyz_max[i] + xyz_min[i])) / (xyz_max[i] - xyz_min[i]);
        if (std::abs(point[i]) > 1.0) runen3("Patch map out of bounds, get_scp_pt_at_xyz");
      }
      return;
    case 2:
    case 5: {
      double sum = 0.0;
      for (int i = 0; i < ndime; ++i) {
        // Twice the extent in the divisor keeps each coordinate at or below 1/2 inside the box, so
        // in two dimensions even the far corner sums to just 1. In the box -1 to 11, the
        // coordinate 10 gives 11 / 24 = 0.46.
        point[i] = (xyz[i] - xyz_min[i]) / (2.0 * (xyz_max[i] - xyz_min[i]));
        if (point[i] < 0.0) runen3("Patch map out of bounds, Get_SCP_Pt_at_xyz");
        sum += point[i];
      }
      if (sum > 1.0) runen3("Patch map out of bounds, get_scp_pt_at_xyz");
      return;
    }
    default:
      fio::screen(fmt::ld("Error, no conversion for shape ", scp_shap));
      runen3("Shape error in get_scp_pt_at_xyz");
  }
}

// Golub-Reinsch: Householder reduction to upper bidiagonal form, the
// accumulation of the right and left transformations, and implicitly shifted
// QR steps on the bidiagonal. The singular values are made non-negative but
// neither sorted nor otherwise re-signed.
void svdc_factor(const mview& a, int m, int n, double* w1, const mview& v) {
  if (m < n) {
    fio::screen(fmt::ld("Fatal error", m, n));
    fio::screen(fmt::ld("Fewer equations than unknowns, svdc_factor"));
    runen3("Fewer equations than unknowns, svdc_factor");
  }
  double* e = work(buf_rv1, n);
  auto w = [w1](int i) -> double& { return w1[i - 1]; };   // singular values, 1-based
  auto rv1 = [e](int i) -> double& { return e[i - 1]; };  // superdiagonal, rv1(1) = 0
  double g = 0.0, scale = 0.0, anorm = 0.0, s, f, h;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // Stores the superdiagonal left by the previous pass's row step. In the first pass both
    // factors are 0, which gives the rv1(1) = 0 that the splitting search relies on.
    rv1(i) = scale * g;
    g = s = scale = 0.0;
    // Scaling by the column's absolute sum keeps the squares below from overflowing or
    // underflowing. A zero column needs no reflection and gives w(i) = 0.
    for (int k = i; k <= m; ++k) scale += std::abs(a(k, i));
    if (scale != 0.0) {
      for (int k = i; k <= m; ++k) {
        a(k, i) /= scale;
        s += a(k, i) * a(k, i);
      }
      f = a(i, i);
      // g takes the sign opposite to f, so f - g adds magnitudes and cannot cancel. For a column
      // (3, 4) the scale is 7, g is -5/7 and w becomes -5; negative values are turned at
      // convergence.
      g = -sign(std::sqrt(s), f);
      h = f * g - s;
      a(i, i) = f - g;
      for (int j = l; j <= n; ++j) {
        s = 0.0;
        for (int k = i; k <= m; ++k) s += a(k, i) * a(k, j);
        f = s / h;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int k = i; k <= m; ++k) a(k, i) *= scale;
    }
    w(i) = scale * g;
    g = s = scale = 0.0;
    if (i != n) {
      for (int k = l; k <= n; ++k) scale += std::abs(a(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        f = a(i, l);
        g = -sign(std::sqrt(s), f);
        h = f * g - s;
        a(i, l) = f - g;
        // The entries of rv1 beyond i serve as scratch here; each gets its real value at the start
        // of its own column's pass.
        for (int k = l; k <= n; ++k) rv1(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) += s * rv1(k);
        }
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    // anorm is the yardstick for the later tests: a term that leaves it unchanged when added
    // counts as zero.
    anorm = std::max(anorm, std::abs(w(i)) + std::abs(rv1(i)));
  }
  // Right-hand transformations into v.
  for (int i = n; i >= 1; --i) {
    // Runs backwards so that each reflection touches only the block already built. l and g still
    // hold the index and the superdiagonal of the pass before, hence their update at the end of
    // the loop body.
    if (i < n) {
      if (g != 0.0) {
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;  // two divisions, against underflow
        for (int j = l; j <= n; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a(i, k) * v(k, j);
          for (int k = l; k <= n; ++k) v(k, j) += s * v(k, i);
        }
      }
      for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
    g = rv1(i);
    l = i;
  }
  // Left-hand transformations into a, which then holds U.
  for (int i = n; i >= 1; --i) {
    l = i + 1;
    g = w(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0.0;
    if (g != 0.0) {
      // As above, from the last column to the first, since the reflection vectors still lie in the
      // columns of a that are being overwritten.
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        s = 0.0;
        for (int k = l; k <= m; ++k) s += a(k, i) * a(k, j);
        f = (s / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }
  // Diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= 30; ++its) {
      bool cancel = true;
      int nm = 0;
      // Looks upwards from k for a negligible superdiagonal, where the block l..k separates. The
      // test on rv1(l) must come first: it stops at l = 1, before w(0) would be read.
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (std::abs(rv1(l)) + anorm == anorm) {  // rv1(1) is 0: the search ends at l = 1
          cancel = false;
          break;
        }
        if (std::abs(w(nm)) + anorm == anorm) break;
      }
      double c, z, x, y;
      if (cancel) {  // w(nm) is negligible: annihilate rv1(l) by rotations of U
        // With c = 0 and s = 1 the first step moves all of rv1(l) into f and leaves 0 there; the
        // following rotations push the remainder down to k.
        c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv1(i);
          rv1(i) = c * rv1(i);
          if (std::abs(f) + anorm == anorm) break;
          g = w(i);
          h = hypot2(f, g);
          w(i) = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 1; j <= m; ++j) {
            y = a(j, nm);
            z = a(j, i);
            a(j, nm) = y * c + z * s;
            a(j, i) = z * c - y * s;
          }
        }
      }
      z = w(k);
      if (l == k) {  // converged
        if (z < 0.0) {
          w(k) = -z;
          // Negating the column of v along with w(k) leaves the product U diag(w) V^T unchanged.
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      // Reported without stopping the run: this last sweep is still made, then the loop goes on to
      // the next k.
      if (its == 30) fio::screen(fmt::ld("no convergence in ", 30, " iterations"));
      // Shift from the trailing 2 x 2 block.
      x = w(l);
      nm = k - 1;
      y = w(nm);
      g = rv1(nm);
      h = rv1(k);
      // Differences of squares are written as products, which lose fewer digits when the two
      // values are close.
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = hypot2(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + sign(g, f))) - h)) / x;
      // The QR sweep.
      c = s = 1.0;
      // Each step applies one rotation from the right, kept in v, and one from the left, kept in
      // a, chasing the unwanted entry down the block. Both must be accumulated, or the factors
      // would no longer multiply back to the matrix.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv1(i);
        y = w(i);
        h = s * g;
        g = c * g;
        z = hypot2(f, h);
        rv1(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= n; ++jj) {
          x = v(jj, j);
          z = v(jj, i);
          v(jj, j) = x * c + z * s;
          v(jj, i) = z * c - x * s;
        }
        z = hypot2(f, h);
        w(j) = z;
        if (z != 0.0) {  // a zero radius keeps the previous rotation
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= m; ++jj) {
          y = a(jj, j);
          z = a(jj, i);
          a(jj, j) = y * c + z * s;
          a(jj, i) = z * c - y * s;
        }
      }
      // The block's top coupling is now zero, while f and x carry the new last superdiagonal and
      // diagonal into the next iteration.
      rv1(l) = 0.0;
      rv1(k) = f;
      w(k) = x;
    }
  }
}

// b is read in full before x is written, as the intermediate t has its own buffer.
void svdc_back_subst(const mview& u, const double* w, const mview& v, int m, int n, const double* b, double* x) {
  double* t = work(buf_t, n);
  for (int j = 1; j <= n; ++j) {
    double s = 0.0;
    // Callers must set tiny values to exactly 0 beforehand. With w = (2, 0) the first term is
    // halved and the second dropped, whereas 1e-17 in place of the 0 would multiply its term by
    // 1e17.
    if (w[j - 1] != 0.0) {  // only exact zeros are ignored
      for (int i = 1; i <= m; ++i) s += u(i, j) * b[i - 1];
      s /= w[j - 1];
    }
    t[j - 1] = s;
  }
  for (int j = 1; j <= n; ++j) {
    double s = 0.0;
    for (int jj = 1; jj <= n; ++jj) s += v(j, jj) * t[jj - 1];
    x[j - 1] = s;
  }
}

void reset() {
  patch_alloc_status = false;
  scp_n = scp_shap = 0;
  scp_h = patch_p = patch_dat = patch_fit = patch_sq = patch_wrk = mview{};
  // Swapping with an empty vector releases the memory, which clear() would not; the views are
  // emptied first because they point into these buffers.
  for (auto* b : {&buf_h, &buf_p, &buf_dat, &buf_fit, &buf_sq, &buf_wrk, &buf_rv1, &buf_t}) std::vector<double>().swap(*b);
}

}  // namespace vosk::spr_type_db
