// Reader of the fibre composites, material types 91 and 92: a matrix and a
// fibre material (each of type 1, 5 or 7) with their volume fractions and,
// optionally, the fibre micro-buckling data.
#include <algorithm>

#include "input/c_input.h"
#include "input/runend.h"
#include "matdb/fibre_buckling.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace M = slots::md;
namespace E = slots::ela;
namespace T = slots::t91;
using detail::slot_or0;
using detail::zeros;

struct component {
  int matno = 0;
  double f = 0.0;
  mater* m = nullptr;
  int pos = 0;
};

// Internal variables of a component point: none when elastic, else the
// larger of its plane-stress and three-dimensional counts.
int component_nvar(const mater& m) {
  if (m.matdef(M::yield) < 2) return 0;
  return std::max(get_nvar(m, 1), get_nvar(m, 0));
}

void find_component(component& c) {
  bool found = false;
  mat_search(c.matno, found, c.m, &c.pos);
  if (!found) runend("MINP91: NOT FOUND ASSOCIATED MATERIAL");
  const int t = c.m->mtype;
  if (t != 1 && t != 5 && t != 7) runend("MINP91: Invalid component material association");
}

// Three-dimensional stiffness (11, 22, 33, 12, 13, 23) of the matrix
// material: isotropic from E, nu and G for type 1, the stored orthotropic
// matrix for types 5 and 7.
rmat stiffness_3d(const mater& m) {
  rmat c(6, 6);
  if (m.mtype == 1) {
    const double e = slot_or0(m.prope, E::young);
    if (e == 0.0) return c;  // a rigid material holds no stiffness
    rvec k(9);
    k(1) = k(2) = k(3) = e;
    k(4) = k(5) = k(6) = slot_or0(m.prope, E::poiss);
    k(7) = k(8) = k(9) = slot_or0(m.prope, E::shear);
    omat3d(c, k);
    return c;
  }
  for (int i = 0; i < 36; ++i) c.data()[i] = slot_or0(m.prope, E::c6 + i);
  return c;
}

}  // namespace

void minp_91(mater& mat) {
  ivec& d = mat.matdef;
  c_input::listen("MINP91");
  d(M::ndime) = 0;
  d(M::elast) = 3;
  component cm, cf;
  if (c_input::exists("MMATER")) {
    cm.matno = c_input::getint("MMATER", 0, "!Matrix Material number............");
    cm.f = c_input::getrea("MFRACT", 0.0, "!Volumetric fraction for the matrix");
    cf.matno = c_input::getint("FMATER", 0, "!Fibre Material number.............");
    cf.f = c_input::getrea("FFRACT", 0.0, "!Volumetric fraction for the fibre.");
  } else {
    const int n = c_input::getint("NUCOM", 0, "!NUmber of COMponents..............");
    if (n != 2) runend("MINP91: NUCOM must be equal to 2...");
    for (component* c : {&cm, &cf}) {
      c_input::listen("MINP09");
      c->matno = c_input::getint("MATER", 0, "!Associated base material..........");
      c->f = c_input::getrea("FRACT", 0.0, "!Volumetric fraction of the comp...");
    }
  }
  find_component(cm);
  find_component(cf);
  d(M::cmp_matrix) = cm.pos;
  d(M::cmp_fibre) = cf.pos;
  d(M::cmp_nvmat) = component_nvar(*cm.m);
  d(M::cmp_nvfib) = component_nvar(*cf.m);

  // fibre-buckling data, on the card read last
  const bool buckling = c_input::exists("RFIBR");
  double rfibr = 0, ampli = 0, wavel = 0;
  if (buckling) {
    rfibr = c_input::getrea("RFIBR", 0.0, "! FIBER BUCKLING: Fibre Radius.....");
    ampli = c_input::getrea("AMPLI", 0.0, "!         Misalign. Amplitude......");
    wavel = c_input::getrea("WAVEL", 0.0, "!         Misalign. Wave Length....");
  }
  const int b = buckling ? T::nbuck : 1;

  const double sf = cm.f + cf.f;
  if (sf <= 0.0) runend("INMA09: Negative or null VOL fract.");
  const detail::component_values vm = detail::mixture_component(*cm.m, "MINP91");
  const detail::component_values vf = detail::mixture_component(*cf.m, "MINP91");

  d(M::yield) = b + d(M::cmp_nvmat) + d(M::cmp_nvfib) + 24;
  d(M::model) = 2;
  d(M::nprope) = T::nprope;
  mat.prope = zeros(T::nprope);
  rvec& e = mat.prope;
  const double fm = cm.f / sf, ff = cf.f / sf;
  e(T::young) = (vm.young * cm.f + vf.young * cf.f) / sf;
  e(T::poiss) = (vm.poiss * cm.f + vf.poiss * cf.f) / sf;
  e(T::dens) = (vm.dens * cm.f + vf.dens * cf.f) / sf;
  e(T::fmatrix) = fm;
  e(T::ffibre) = ff;

  d(M::npropp) = b;
  mat.propp = zeros(b);
  if (buckling) {
    rvec& p = mat.propp;
    p(T::rfibr) = rfibr;
    p(T::ampli) = ampli;
    p(T::wavel) = wavel;
    p(T::emat) = slot_or0(cm.m->prope, E::young);
    // the matrix shear modulus, which the arc's shear stress and the damaged
    // matrix (1 - d) G use in this slot
    p(T::gmat) = slot_or0(cm.m->prope, E::shear);
    p(T::efib) = slot_or0(cf.m->prope, E::young);
    if (fibuck_ctes(p.data()) != 0)
      runend("FIBUCK_CTES: the misaligned fibre on its matrix has no solution; check RFIBR, AMPLI, WAVEL and the "
             "component moduli");
  }

  if (mat.mtype == 92) {
    // the matrix stiffened along the fibre
    d(M::nprops) = T::nprops92;
    mat.props = zeros(T::nprops92);
    rvec& s = mat.props;
    const double ef = slot_or0(cf.m->prope, E::young);
    s(T::ps_c1) = vm.q[1] * fm + ef * ff;
    for (int i = 2; i <= 4; ++i) s(T::ps_c1 + i - 1) = vm.q[i];
    const rmat c = stiffness_3d(*cm.m);
    for (int i = 0; i < 36; ++i) s(T::c6 + i) = c.data()[i];
    s(T::c6) = c(1, 1) * fm + ef * ff;
  } else {
    d(M::nprops) = 1;
    mat.props = zeros(1);
  }
}

}  // namespace vosk::mat_dba
