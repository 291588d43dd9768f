// The SOLID section, single-material or layered, and the layer stiffness
// routines shared by the layered sections: elastiff (the elastic matrix of a
// material) and rotortm (a plane stiffness turned by a layer angle).
#include <algorithm>
#include <cmath>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/outp_db.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "matdb/sec_util.h"
#include "matdb/tfc_db.h"

namespace vosk::mat_dba {

namespace {

using sec_util::slot;

constexpr int run_log = 55;

void elastiff_warning() {
  const std::string w = "WARNING for developer: please check subroutine ELASTIFF!";
  fio::screen(w);
  wline(lispa0::lures, w);
}

// Copies n values of a material array from slot `first` into c(1..n); false
// (c untouched) when the array does not hold them all.
bool copy_slots(rvec& c, const rvec& a, int first, int n) {
  if (!a.allocated() || first + n - 1 > a.size()) return false;
  for (int i = 1; i <= n; ++i) c(i) = a(first + i - 1);
  return true;
}

// The direction-independent 6x6 matrix of E, nu and G, as the builder of
// orthogonally symmetric materials gives it with equal constants in every
// direction, with its stability warnings.
void isotropic_3d(rvec& c, double e, double nu, double g) {
  if (e <= e * nu * nu) {  // each of the three conditions of the builder
    wline(lispa0::lures, "WARNING: Material may not satisfy stability! ");
    wline(lispa0::lures, " E_11 <= E_22 * NU_21^2  ");
    wline(lispa0::lures, " E_22 <= E_33 * NU_32^2  ");
    wline(lispa0::lures, " E_33 <= E_11 * NU_13^2  ");
  }
  const double delta = 1.0 - 3.0 * nu * nu - 2.0 * nu * nu * nu;
  const double diag = e * (1.0 - nu * nu) / delta;
  const double off = e * (nu + nu * nu) / delta;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) c(i + 6 * (j - 1)) = i == j ? diag : off;
  for (int i = 4; i <= 6; ++i) c(i + 6 * (i - 1)) = g;
}

// Turns the 6x6 matrix d (components 11, 22, 33, 12, 13, 23, column by
// column) of a layer whose material axis 1 lies at the angle of cosine cs and
// sine sn from the section axis 1 into the section axes: the fourth-order
// tensor rotation about the section normal. Its in-plane entries are those of
// rotortm.
void turn_about_normal(rvec& d, double cs, double sn) {
  static constexpr int pair_i[6] = {1, 2, 3, 1, 1, 2};
  static constexpr int pair_j[6] = {1, 2, 3, 2, 3, 3};
  auto voigt = [](int i, int j) {
    if (i == j) return i;
    const int a = std::min(i, j), b = std::max(i, j);
    return a == 1 ? (b == 2 ? 4 : 5) : 6;
  };
  // rot(i, p): component i in the section axes of the material axis p
  const double rm[9] = {cs, -sn, 0.0, sn, cs, 0.0, 0.0, 0.0, 1.0};
  auto rot = [&rm](int i, int p) { return rm[3 * (i - 1) + (p - 1)]; };
  auto at = [&d](int row, int col) { return d(row + 6 * (col - 1)); };
  rvec out(36);
  for (int jc = 1; jc <= 6; ++jc)
    for (int ir = 1; ir <= 6; ++ir) {
      const int i = pair_i[ir - 1], j = pair_j[ir - 1], k = pair_i[jc - 1], l = pair_j[jc - 1];
      double v = 0.0;
      for (int p = 1; p <= 3; ++p)
        for (int q = 1; q <= 3; ++q) {
          const double a = rot(i, p) * rot(j, q);
          if (a == 0.0) continue;
          for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 3; ++s) v += a * rot(k, r) * rot(l, s) * at(voigt(p, q), voigt(r, s));
        }
      out(ir + 6 * (jc - 1)) = v;
    }
  d = out;
}

// Young's modulus of a layer for the mean modulus of the stack: slot 1 of the
// material, which orthotropic tensor data leave 0; for them E1 = 1/S11 of
// the normal block of the 3-D matrix, as engineering data of the same matrix
// give it.
double layer_young(const mater& m) {
  const double e = slot(m.prope, 1);
  if (e != 0.0 || (m.mtype != 5 && m.mtype != 7) || m.matdef(2) != 3) return e;
  auto c = [&m](int i, int j) { return slot(m.prope, 44 + i + 6 * (j - 1)); };
  const double minor11 = c(2, 2) * c(3, 3) - c(2, 3) * c(3, 2);
  const double det = c(1, 1) * minor11 - c(1, 2) * (c(2, 1) * c(3, 3) - c(2, 3) * c(3, 1)) +
                     c(1, 3) * (c(2, 1) * c(3, 2) - c(2, 2) * c(3, 1));
  return minor11 != 0.0 ? det / minor11 : 0.0;
}

void single_material(section& sec, double thick) {
  namespace s = slots::solid;
  mater& m = sec_util::base_material(sec, "SC_SOL: NOT FOUND ASSOCIATED MATER",
                                     "SC_SOL: Invalid material association",
                                     {1, 2, 3, 4, 5, 6, 7, 8, 12, 30, 91, 92});
  sec_util::size_arrays(sec, 4, 2);
  int nv = get_nvar(m, 0);
  sec.iprop(s::i_form) = 0;
  if (m.mtype == 1 && outp_db::tfdpost) {
    sec_util::attach_groups(sec, {{"Triaxiality", "Smoothed_Triax"},
                                  {"Le_ep", "Linear_EquivEp"},
                                  {"Tfd_map", "Tfd_map"},
                                  {"Hist_ep", "Hist_ep"}});
    nv += nsmoothpoints + 3;
  }
  sec.iprop(s::i_nvar) = nv;
  sec.iprop(s::i_lblflc) = c_input::getint("LBLFLC", 0, " FLC LABEL ........................");
  sec.iprop(s::i_lbltfc) = c_input::getint("LBLTFC", 0, " TFC LABEL ........................");
  sec.rprop(s::r_thick) = thick;
  const int yf = m.matdef(3);
  if (yf >= 3 && yf <= 5) {  // Hill yield functions: the mean Lankford coefficient
    const double rm = slot(m.propp, 12);
    sec.rprop(s::r_rmean) =
        rm != 0.0 ? rm : (slot(m.propp, 13) + 2.0 * slot(m.propp, 14) + slot(m.propp, 15)) / 4.0;
  }
  if (m.mtype == 6 && m.matdef(3) > 1) {
    const std::string w = " WARNING: Hyperelastic rubber can only be elastic for solid elements";
    wline(run_log, w);
    wline(lispa0::lures, w);
  }
  rdflc(sec.iprop(s::i_lblflc));
  rdtfc(sec.iprop(s::i_lbltfc));
  if (m.mtype == 7 || m.mtype == 92) sec_util::attach_damage_groups(sec);
}

void layered(section& sec, double thick) {
  namespace s = slots::solid_layers;
  const bool percent = thick > 0.0;
  double total = percent ? thick : 0.0;
  const double minstr = c_input::getrea("MINSTR", 0.0, " Minimum Strain for TTT integration.");
  const int n = c_input::getint("NLAYR", 0, "!NUMBER OF LAYERS .................");
  if (n <= 0) runend("SC_SOL: NUMBER OF LAYERS MUST BE POSITIVE");
  sec.iprop = ivec(2 * n + 4);
  sec.iprop = 0;

  // the layers as read
  farray<const mater*, 1> mats(n);
  rvec tl(n), angle(n), cs(n), sn(n);
  int next_var = 1;
  double sum_e = 0.0, sum_rho = 0.0;
  for (int l = 1; l <= n; ++l) {
    c_input::listen("SC_SOL");
    int numat = 0, position = 0;
    const mater& m = sec_util::numat_material(numat, "SC_SOL: NOT FOUND ASSOCIATED MATERIAL",
                                              "SC_SOL: Invalid material association",
                                              {1, 2, 3, 4, 5, 6, 7, 8, 12, 30, 91, 92}, &position);
    mats(l) = &m;
    sec.iprop(s::i_mat(l)) = position;
    sec.iprop(s::i_var(n, l)) = next_var;
    if (percent) {
      tl(l) = c_input::getrea("THICKL", 100.0 / n, " LAYER THICKNESS ( % ).............") * total * 0.01;
    } else {
      tl(l) = c_input::getrea("THICKL", 1.0, "!LAYER THICKNESS ..................");
      total += tl(l);
    }
    angle(l) = c_input::getrea("ANGLE", 0.0, " ANGLE FROM COMP COORDS TO LA MAT 1");
    sum_e += layer_young(m) * tl(l);
    sum_rho += slot(m.prope, 5) * tl(l);
    const double th = angle(l) * 0.017453292519943;
    cs(l) = std::cos(th);
    sn(l) = std::sin(th);
    next_var += get_nvar(m, 0);
  }
  if (total == 0.0) runend("SC_SOL: TOTAL THICKNESS OF THE LAYERS IS ZERO");
  const int nvar = next_var - 1;
  sec.iprop(s::i_nlayr) = n;
  sec.iprop(s::i_nvar) = nvar;
  sec.iprop(s::i_hasvar) = nvar > 0 ? 1 : 0;
  sec.iprop(s::i_zero) = 0;
  sec.mabas = -1;
  sec.mtbas = nullptr;

  const ivec ip = sec.iprop;
  sec_util::size_arrays(sec, 2 * n + 4, nvar > 0 ? 41 + 8 * n : 41);
  sec.iprop = ip;
  rvec& r = sec.rprop;
  r(s::r_thick) = total;
  r(s::r_young) = sum_e / total;
  r(s::r_dens) = sum_rho / total;
  r(s::r_minstr) = minstr;
  r(s::r_mass) = sum_rho;

  // thickness-weighted mean of the layer matrices in the section axes
  rvec dl;
  for (int l = 1; l <= n; ++l) {
    elastiff(dl, *mats(l), 0);
    if (cs(l) * cs(l) < 0.9999999999) turn_about_normal(dl, cs(l), sn(l));
    for (int i = 1; i <= 36; ++i) r(s::r_d + i - 1) += tl(l) / total * dl(i);
  }
  if (nvar > 0) {
    for (int l = 1; l <= n; ++l) {
      r(s::r_tl(l)) = tl(l);
      r(s::r_angle(n, l)) = angle(l);
      r(s::r_zero(n, l)) = 0.0;
      const int k = s::r_trig(n, l);
      r(k) = cs(l) * cs(l);
      r(k + 1) = sn(l) * sn(l);
      r(k + 2) = sn(l) * cs(l);
      r(k + 3) = 2.0 * sn(l) * cs(l);
      r(k + 4) = cs(l) * cs(l) - sn(l) * sn(l);
    }
  }
  sec_util::attach_damage_groups(sec);
}

}  // namespace

void elastiff(rvec& c, const mater& mat, int ntype) {
  const int t = mat.mtype;
  if (ntype == 0) {
    c = rvec(36);
    c = 0.0;
    bool ok = true;
    switch (t) {
      case 1:
        isotropic_3d(c, slot(mat.prope, 1), slot(mat.prope, 2), slot(mat.prope, 3));
        break;
      case 5:
      case 7:
        ok = copy_slots(c, mat.prope, 45, 36);
        break;
      case 92:
        ok = copy_slots(c, mat.props, 5, 36);
        break;
      default:
        ok = false;
    }
    if (!ok) elastiff_warning();
    // Orthotropic data without the third direction (engineering data without
    // E3, tensor data without D3333) hold no 3-D matrix: its normal stiffness
    // 33 is zero and a solid of it has none through its thickness.
    if (ok && t != 1 && !(c(15) > 0.0))
      runend("SC_SOL: MATERIAL " + std::to_string(mat.matno) + " HAS NO THREE-DIMENSIONAL ELASTIC MATRIX");
  } else if (ntype == 1) {
    c = rvec(4);
    c = 0.0;
    bool ok = false;
    switch (t) {
      case 1:
      case 2:
      case 3:
        ok = copy_slots(c, mat.prope, 7, 4);
        break;
      case 4:
        ok = copy_slots(c, mat.prope, 10, 4);
        break;
      case 5:
      case 7:
        ok = copy_slots(c, mat.prope, 16, 4);
        break;
      case 6:
        ok = copy_slots(c, mat.prope, 19, 4);
        break;
      case 9:
      case 92:
        ok = copy_slots(c, mat.props, 1, 4);
        break;
      default:
        break;
    }
    if (!ok) elastiff_warning();
  } else {
    elastiff_warning();
  }
}

void rotortm(const rvec& c, const rvec& rr, rvec& ce) {
  if (!ce.allocated() || ce.size() < 6) ce = rvec(6);
  const double c11 = c(1), c12 = c(2), c22 = c(3), g = c(4);
  const double cc = rr(1), ss = rr(2), sc = rr(3), sc2 = rr(4), cms = rr(5);
  if (cc >= 0.9999999999) {  // an angle of practically zero
    ce(1) = c11;
    ce(2) = c12;
    ce(3) = 0.0;
    ce(4) = c22;
    ce(5) = 0.0;
    ce(6) = g;
    return;
  }
  const double l1 = cc * c11 + ss * c12, m1 = cc * c12 + ss * c22;
  const double l2 = ss * c11 + cc * c12, m2 = ss * c12 + cc * c22;
  const double o = sc2 * g;
  ce(1) = cc * l1 + ss * m1 + sc2 * o;
  ce(2) = ss * l1 + cc * m1 - sc2 * o;
  ce(3) = sc * (l1 - m1) - cms * o;
  ce(4) = ss * l2 + cc * m2 + sc2 * o;
  ce(5) = sc * (l2 - m2) + cms * o;
  ce(6) = ss * cc * (c11 - 2.0 * c12 + c22) + cms * cms * g;
}

// SOLID: with NUMAT on the property card a single-material section, else a
// stack of layers given one per card.
void sc_solid(section& sec) {
  sec.secty = 0;
  c_input::listen("SC_SOL");
  const double thick = c_input::getrea("THICK", 1.0, " Thickness for Plane Stress Problem");
  if (c_input::exists("NUMAT")) {
    single_material(sec, thick);
  } else {
    layered(sec, thick);
  }
}

}  // namespace vosk::mat_dba
