// The thermo-mechanical internal forces of TLBST sets: an isothermal patch
// against the same LBST patch on a type-1 material of the same constants;
// elements that stay elastic keep no internal variables and no plastic
// work; the thermal stretch of a flat plate by hand; two equal values per
// node against one; the thickness-ratio limits; the same residual on one
// and four threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

constexpr double F24_E = 210000.0, F24_NU = 0.3, F24_RHO = 7.8e-9, F24_T = 0.1;
constexpr double F24_K = 500.0, F24_EPS0 = 0.004, F24_N = 0.2;  // sigma = K (eps0 + ep)^n

// A f24_sheet of nx x ny unit cells, each cut into two triangles, its vertices
// moved in the plane by up to 0.1 (a fixed seed).
struct f24_sheet {
  std::vector<std::array<double, 3>> pts;
  std::vector<tk::lbst_elem> elems;
  f24_sheet(int nx, int ny) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-0.1, 0.1);
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) pts.push_back({i + u(gen), j + u(gen), 0.0});
    auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    int label = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        elems.push_back({++label, {node(i, j), node(i + 1, j), node(i + 1, j + 1)}});
        elems.push_back({++label, {node(i, j), node(i + 1, j + 1), node(i, j + 1)}});
      }
  }
};

rvec f24_rvec(const std::vector<double>& v) {
  rvec r(int(v.size()));
  for (std::size_t k = 0; k < v.size(); ++k) r(int(k) + 1) = v[k];
  return r;
}

// Propp of Mises materials: the hardening constants in 1 to 3 and the
// isotropic Hill coefficients F = G = H = 1/2, L = M = N = 3/2 in 16 to 27.
std::vector<double> f24_mises(double p1, double p2, double p3) {
  std::vector<double> p(27, 0.0);
  p[0] = p1;
  p[1] = p2;
  p[2] = p3;
  for (int k : {15, 16, 17, 21, 22, 23}) p[std::size_t(k)] = 0.5;
  for (int k : {18, 19, 20, 24, 25, 26}) p[std::size_t(k)] = 1.5;
  return p;
}

// The TLBST f24_model of the f24_sheet on a three-layer SHELL2 section of a
// type-4 material with Ludwik-Nadai hardening (elastic only when elastic),
// its topology and reference geometry; an LBST set on a type-1 material of
// the same constants (section with MINSTR -1) when lbst.
struct f24_model {
  ele24_set* t = nullptr;
  ele14_db::ele14_set* l = nullptr;
};

f24_model f24_build(const f24_sheet& s, bool lbst, bool elastic = false, double alpha = 0.0) {
  tk::lbst_nodes(s.pts);
  mat_dba::mater& four = tk::add_thermal4(1, F24_E, F24_NU, F24_RHO, elastic, F24_K, 0.0, F24_N, alpha);
  four.matdef(4) = 3;
  four.propp = f24_rvec(f24_mises(F24_K, F24_K * std::pow(F24_EPS0, F24_N), F24_N));
  tk::lbst_shell2(four, 3, F24_T, elastic ? 0 : 4, 0.0).rprop(3) = 1000.0;  // MAXTHI as the reader defaults it
  f24_model m;
  m.t = &tk::tlbst_set("SHEET", s.elems);
  m.t->logst = true;
  acvd24(npo_db::ifpre, m.t->head.get(), m.t->nelem, m.t->lside);
  int istop = 0;
  gaus24(*m.t, npo_db::coord, npo_db::iffix, istop);
  if (lbst) {
    mat_dba::mater& one = tk::add_elastic1(2, F24_E, F24_NU, F24_RHO);
    one.matdef(3) = 2;
    one.matdef(4) = 3;
    one.propp = f24_rvec(f24_mises(F24_K, F24_EPS0, F24_N));
    tk::lbst_shell2(one, 3, F24_T, 4, -1.0);
    m.l = &tk::lbst_set("SHEET", s.elems, 2);
    m.l->logst = true;
    ele14_db::acvd14(npo_db::ifpre, m.l->head.get(), m.l->nelem, m.l->lside);
    ele14_db::gaus14(*m.l, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  }
  npo_db::resid = rmat(3, ctrl_db::npoin);
  return m;
}

// Current coordinates: stretched by strain along x and bent into a dome.
void f24_deform(double strain, double bend) {
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) = (1.0 + strain) * x;
    npo_db::coora(2, n) = y;
    npo_db::coora(3, n) = bend * (x * x + y * y);
  }
}

rmat f24_forces(ele24_set& s, int threads = 1, int* ierr_out = nullptr) {
  npo_db::resid = rmat(3, ctrl_db::npoin);
  omp_set_num_threads(threads);
  const tk::busy_cores_used asked;
  int ierr = 0;
  resv24(s, npo_db::iffix, npo_db::coora, npo_db::resid, s.logst, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, s.nonrg);
  omp_set_num_threads(1);
  if (ierr_out)
    *ierr_out = ierr;
  else
    EXPECT_EQ(ierr, 0);
  return npo_db::resid;
}

void f24_close(const rmat& a, const rmat& b, double rel) {
  double scale = 0.0;
  for (double v : b) scale = std::max(scale, std::abs(v));
  ASSERT_GT(scale, 0.0);
  ASSERT_EQ(a.size(), b.size());
  for (std::ptrdiff_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a.data()[k], b.data()[k], rel * scale) << k;
}

}  // namespace

TEST(TlbstForces, AnIsothermalPatchHasTheForcesOfTheSameLbstPatch) {
  tk::card_deck deck("");
  const f24_sheet s(4, 2);
  f24_model m = f24_build(s, true);
  for (const auto& [strain, bend] : {std::pair{0.0004, 0.0}, std::pair{0.02, 0.01}, std::pair{0.03, 0.02}}) {
    SCOPED_TRACE(strain);
    f24_deform(strain, bend);
    const rmat t = f24_forces(*m.t);
    npo_db::resid = rmat(3, ctrl_db::npoin);
    int ierr = 0;
    ele14_db::resv14(*m.l, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                     npo_db::coorb, npo_db::coort, npo_db::ifact, false);
    ASSERT_EQ(ierr, 0);
    f24_close(t, npo_db::resid, 1e-9);
    for (int k = 1; k <= m.t->nelem; ++k) {
      const ele24& a = *m.t->pelems(k).p;
      const ele14_db::ele14& b = *m.l->pelems(k).p;
      EXPECT_NEAR(a.lb, b.lb, 1e-14);
      for (int i = 1; i <= 10; ++i) EXPECT_NEAR(a.stint(i), b.stint(i), 1e-9 * (1.0 + std::abs(b.stint(i)))) << i;
      // Both integrate every element; LBST keeps zeros where TLBST keeps none.
      for (int l = 1; l <= 3; ++l)
        for (int v = 1; v <= 4; ++v) {
          const double bv = b.gausv.allocated() ? b.gausv(v, l) : 0.0;
          const double av = a.gausv.allocated() ? a.gausv(v, l) : 0.0;
          EXPECT_NEAR(av, bv, 1e-12) << k << " " << l << " " << v;
        }
    }
  }
  // The last state yields: plastic work in every element, positive on the mean.
  for (int k = 1; k <= m.t->nelem; ++k) EXPECT_GT(m.t->pelems(k).p->pwork(1), 0.0) << k;
}

TEST(TlbstForces, AnElementThatStaysElasticKeepsNoInternalVariables) {
  tk::card_deck deck("");
  const f24_sheet s(2, 1);
  for (bool elastic : {false, true}) {
    SCOPED_TRACE(elastic);
    f24_model m = f24_build(s, false, elastic);
    f24_deform(0.0004, 0.0);  // below the yield strain (about 0.0011)
    f24_forces(*m.t);
    for (int k = 1; k <= m.t->nelem; ++k) {
      const ele24& e = *m.t->pelems(k).p;
      EXPECT_FALSE(e.gausv.allocated());
      EXPECT_EQ(e.pwork, (fvec<double, 3>{}));
      EXPECT_GT(e.stint(1), 0.0);
    }
    f24_deform(0.02, 0.0);
    f24_forces(*m.t);
    EXPECT_EQ(m.t->pelems(1).p->gausv.allocated(), !elastic);
    EXPECT_EQ(m.t->pelems(1).p->pwork(1) > 0.0, !elastic);
    tk::reset_all();
  }
}

TEST(TlbstForces, AUniformTemperatureStretchesAFlatPlateByHand) {
  // An undeformed flat element at temperature T with alpha, held at its
  // reference: theta - 1 = alpha T, the layer metric I / f with
  // f = exp(2 (theta - 1)) (the layer wants the stretch exp(alpha T) in
  // every direction), the Hencky strain -(theta - 1) in both directions, the
  // stress E/(1 - nu) times it, its second Piola-Kirchhoff value times f; no
  // moment; the thickness ratio of the incompressible sheet at its
  // reference area (1) times the thermal volume ratio theta^3.
  for (int ndoft : {1, 2}) {
    SCOPED_TRACE(ndoft);
    tk::card_deck deck("");
    const double alpha = 1.2e-5, temp = 150.0;
    f24_model m = f24_build(f24_sheet(1, 1), false, true, alpha);
    f24_deform(0.0, 0.0);
    ctrl_db::ndoft = ndoft;
    npo_db::tempe = rmat(ndoft, ctrl_db::npoin);
    npo_db::tempe.fill(temp);
    f24_forces(*m.t);
    const double th = alpha * temp;
    const double f = std::exp(2.0 * th);
    const double n = F24_T * f * F24_E / (1.0 - F24_NU) * (-th);
    for (int k = 1; k <= 2; ++k) {
      const ele24& e = *m.t->pelems(k).p;
      EXPECT_NEAR(e.lb, (1.0 + th) * (1.0 + th) * (1.0 + th), 1e-14);
      EXPECT_NEAR(e.stint(1), n, 1e-10 * std::abs(n));
      EXPECT_NEAR(e.stint(2), n, 1e-10 * std::abs(n));
      EXPECT_NEAR(e.stint(3), 0.0, 1e-10 * std::abs(n));
      for (int i = 4; i <= 6; ++i) EXPECT_NEAR(e.stint(i), 0.0, 1e-12 * std::abs(n)) << i;
    }
    ctrl_db::ndoft = 0;
  }
}

TEST(TlbstForces, TwoEqualValuesPerNodeBendNothing) {
  // Equal bottom and top values: no thermal curvature, the forces of one
  // value per node at the same temperatures, on a stretched and bent f24_sheet.
  tk::card_deck deck("");
  f24_model m = f24_build(f24_sheet(2, 2), false, false, 1.2e-5);
  f24_deform(0.01, 0.01);
  std::vector<double> t(static_cast<std::size_t>(ctrl_db::npoin));
  for (int n = 1; n <= ctrl_db::npoin; ++n) t[std::size_t(n - 1)] = 20.0 + 7.0 * n;
  ctrl_db::ndoft = 1;
  npo_db::tempe = rmat(1, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::tempe(1, n) = t[std::size_t(n - 1)];
  const rmat one = f24_forces(*m.t);
  std::vector<std::array<double, 10>> s1;
  for (int k = 1; k <= m.t->nelem; ++k) {
    std::array<double, 10> v{};
    for (int i = 1; i <= 10; ++i) v[std::size_t(i - 1)] = m.t->pelems(k).p->stint(i);
    s1.push_back(v);
    m.t->pelems(k).p->gausv.deallocate();
  }
  ctrl_db::ndoft = 2;
  npo_db::tempe = rmat(2, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::tempe(1, n) = npo_db::tempe(2, n) = t[std::size_t(n - 1)];
  const rmat two = f24_forces(*m.t);
  f24_close(two, one, 1e-13);
  for (int k = 1; k <= m.t->nelem; ++k)
    for (int i = 1; i <= 6; ++i)
      EXPECT_NEAR(m.t->pelems(k).p->stint(i), s1[std::size_t(k - 1)][std::size_t(i - 1)],
                  1e-12 * (1.0 + std::abs(s1[std::size_t(k - 1)][std::size_t(i - 1)])));
  ctrl_db::ndoft = 0;
}

TEST(TlbstForces, AThicknessRatioBeyondItsLimitsStopsTheSetOnce) {
  // A f24_sheet stretched by 1 %: logarithmic strains give each element its
  // area ratio. Limits at the smallest and the largest ratio ask nothing;
  // limits beyond either end stop the set.
  tk::card_deck deck("");
  f24_model m = f24_build(f24_sheet(2, 1), false);
  f24_deform(0.01, 0.0);
  f24_forces(*m.t);
  double lo = 1e30, hi = 0.0;
  for (int k = 1; k <= m.t->nelem; ++k) {
    lo = std::min(lo, m.t->pelems(k).p->lb);
    hi = std::max(hi, m.t->pelems(k).p->lb);
  }
  struct row {
    double minthi, maxthi;
    bool stops;
  };
  mat_dba::section& sec = *mat_dba::psecs(1).p;
  for (const row r : {row{lo, hi, false}, row{1.5, 10.0, true}, row{0.0, 0.5, true}}) {
    SCOPED_TRACE(r.minthi);
    const std::size_t before = deck.run_log().size();
    sec.rprop(2) = r.minthi;
    sec.rprop(3) = r.maxthi;
    int ierr = 0;
    f24_forces(*m.t, 1, &ierr);
    EXPECT_EQ(ierr, r.stops ? 1 : 0);
    const std::string log = deck.run_log().substr(before);
    const std::string line = "thickness ratio limit exceeded, TH_RATIO:    0.990";
    const std::size_t at = log.find(line);
    EXPECT_EQ(at != std::string::npos, r.stops) << log;
    if (at != std::string::npos) {
      EXPECT_EQ(log.find("TH_RATIO", at + line.size()), std::string::npos);  // once, for the set
    }
    EXPECT_EQ(sec.rprop(2), r.minthi);  // the section is left as it is
    EXPECT_EQ(sec.rprop(3), r.maxthi);
  }
}

TEST(TlbstForces, OneAndFourThreadsGiveTheSameResidual) {
  tk::card_deck deck("");
  const tk::small_grains any;
  f24_model m = f24_build(f24_sheet(8, 6), false, false, 1.2e-5);
  f24_deform(0.02, 0.01);
  ctrl_db::ndoft = 1;
  npo_db::tempe = rmat(1, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::tempe(1, n) = 3.0 * n;
  std::vector<rmat> res;
  std::vector<std::vector<double>> states;
  for (int threads : {1, 4}) {
    for (int k = 1; k <= m.t->nelem; ++k) m.t->pelems(k).p->gausv.deallocate();
    npo_db::coorb = rmat(3, ctrl_db::npoin);
    npo_db::coort = rmat(3, ctrl_db::npoin);
    npo_db::ifact = ivec(ctrl_db::npoin);
    npo_db::resid = rmat(3, ctrl_db::npoin);
    omp_set_num_threads(threads);
    const tk::busy_cores_used asked;
    int ierr = 0;
    resv24(*m.t, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, true, true, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
    omp_set_num_threads(1);
    ASSERT_EQ(ierr, 0);
    res.push_back(npo_db::resid);
    res.push_back(npo_db::coort);
    std::vector<double> st;
    for (int k = 1; k <= m.t->nelem; ++k) {
      const ele24& e = *m.t->pelems(k).p;
      for (int i = 1; i <= 10; ++i) st.push_back(e.stint(i));
      for (int i = 1; i <= 3; ++i) st.push_back(e.pwork(i));
    }
    states.push_back(st);
    EXPECT_EQ(npo_db::ifact(32), 2 * 6);  // an inner node of six elements
  }
  for (int k : {0, 1}) {
    ASSERT_EQ(res[2 + k].size(), res[k].size());
    for (std::ptrdiff_t i = 0; i < res[k].size(); ++i) EXPECT_EQ(res[2 + k].data()[i], res[k].data()[i]) << k << " " << i;
  }
  ASSERT_EQ(states[0].size(), states[1].size());
  for (std::size_t k = 0; k < states[0].size(); ++k) EXPECT_EQ(states[0][k], states[1][k]) << k;
  ctrl_db::ndoft = 0;
}
