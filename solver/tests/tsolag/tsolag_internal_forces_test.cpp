// The internal forces of TSOLAG sets (resv27) and the material data at the
// element temperature: the twin SOLAG set with the equal type-1 material
// gives the same forces, stresses and internal variables; rigid motions,
// a distorted patch under a uniform deformation and the strain-energy
// gradient; the constants of the temperature curves by hardening law; the
// thermal strain of a free and of a held body; the plastic heat of a point
// pulled into yield; the pressure per point without B-bar; thread counts;
// the failures and the refusals of the set input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"
#include "solag/forces18.h"
#include "solag/kinematics18.h"
#include "solag/solag_forces_fixture.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"
#include "tsolag/ele27_db.h"
#include "tsolag/elem27.h"
#include "tsolag/thermal_log_strain.h"
#include "tsolag/material27.h"

using namespace vosk;
using namespace vosk::ele27_db;
namespace tk = vosk::testkit;

namespace {

using tk::fx_g;
using tk::fx_k;

// Sections 1 to 10 on materials 1 to 10: 1, 2 type 1 (elastic; Mises with
// linear hardening 200 + 1000 ep, DEATHT 5), the SOLAG twins of 3 and 4;
// 3 type 4 elastic with alpha 1e-5; 4 type 4 as 2 with alpha 1e-5; 5 type 4
// elastic with E on a curve (210000 at 0, 170000 at 400, 90000 at 800);
// 6 type 4 Ludwik-Nadai K 500, elastic limit 200, n 0.2, no curves; 7 type 4
// linear hardening with UNIAX (300 at 0, 100 at 500), HARDS (2000 at 0,
// 1000 at 500) and nu (0.3 at 0, 0.4 at 500) on curves; 8 type 4
// Ludwik-Nadai with K (500 at 0, 300 at 500) and the elastic limit (200 at
// 0, 100 at 500) on curves, n 0.2; 9 type 4 Voce with CONS0 (300 at 0, 200
// at 500) and SATEXP (10 at 0, 20 at 500) on curves, UNIAX 150; 10 type 4
// Mises with linear hardening 200 + 1000 ep, heat fraction 1, E 210000;
// 11 type 4 whose yield stress and hardening curves are 0, on which its
// return mapping cannot converge.
const std::string ts_thermal = "HCAPC = 4.6E8, HCOND = 50\n";
const std::string ts_elastic = "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3, ALPHA = 1E-5\n";
const std::string ts_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, MISES, IHLINE\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX = 200, HARDS = 1000, DEATHT = 5\n"
    "DEFINITION: MATNO = 3, MATYPE = 4, ISOTRO, ELASTI, THERMA\n" +
    ts_elastic + ts_thermal +
    "DEFINITION: MATNO = 4, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n" + ts_elastic +
    "UNIAX = 200, HARDS = 1000, DEATHT = 5\n" + ts_thermal +
    "DEFINITION: MATNO = 5, MATYPE = 4, ISOTRO, ELASTI, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 0 EMOD, POISS = 0.3, ALPHA = 1E-5\n" +
    ts_thermal +
    "CURVED\nDEFINITION EMOD, NUMPTS = 3\nTEMP = 0, VALUE = 210000\nTEMP = 400, VALUE = 170000\n"
    "TEMP = 800, VALUE = 90000\nEND_CURVES\n"
    "DEFINITION: MATNO = 6, MATYPE = 4, ISOTRO, MISES, IHLUDW, THERMA\n" +
    ts_elastic + "CONS0 = 500, UNIAX = 200, CONSN = 0.2\n" + ts_thermal +
    "DEFINITION: MATNO = 7, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 210000, POISS = 0 NUC, ALPHA = 1E-5\nUNIAX = 0 SY, HARDS = 0 HH\n" +
    ts_thermal +
    "CURVED\nDEFINITION NUC, NUMPTS = 2\nTEMP = 0, VALUE = 0.3\nTEMP = 500, VALUE = 0.4\n"
    "DEFINITION SY, NUMPTS = 2\nTEMP = 0, VALUE = 300\nTEMP = 500, VALUE = 100\n"
    "DEFINITION HH, NUMPTS = 2\nTEMP = 0, VALUE = 2000\nTEMP = 500, VALUE = 1000\nEND_CURVES\n"
    "DEFINITION: MATNO = 8, MATYPE = 4, ISOTRO, MISES, IHLUDW, THERMA\n" +
    ts_elastic + "CONS0 = 0 KC, UNIAX = 0 SYC, CONSN = 0.2\n" + ts_thermal +
    "CURVED\nDEFINITION KC, NUMPTS = 2\nTEMP = 0, VALUE = 500\nTEMP = 500, VALUE = 300\n"
    "DEFINITION SYC, NUMPTS = 2\nTEMP = 0, VALUE = 200\nTEMP = 500, VALUE = 100\nEND_CURVES\n"
    "DEFINITION: MATNO = 9, MATYPE = 4, ISOTRO, MISES, IHVOCE, THERMA\n" +
    ts_elastic + "CONS0 = 0 VC, UNIAX = 150, SATEXP = 0 VS\n" + ts_thermal +
    "CURVED\nDEFINITION VC, NUMPTS = 2\nTEMP = 0, VALUE = 300\nTEMP = 500, VALUE = 200\n"
    "DEFINITION VS, NUMPTS = 2\nTEMP = 0, VALUE = 10\nTEMP = 500, VALUE = 20\nEND_CURVES\n"
    "DEFINITION: MATNO = 10, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n" +
    ts_elastic + "UNIAX = 200, HARDS = 1000\nHCAPC = 4.6E8, HCOND = 50, INHFR = 1\n" +
    "DEFINITION: MATNO = 11, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n" + ts_elastic +
    "UNIAX = 0 Y0, HARDS = 0 Y0\n" + ts_thermal +
    "CURVED\nDEFINITION Y0, NUMPTS = 2\nTEMP = 0, VALUE = 0\nTEMP = 500, VALUE = 0\nEND_CURVES\n" + "END_MATERIAL\nSECTION\n" + [] {
      std::string s;
      for (int k = 1; k <= 11; ++k)
        s += "DEFINITION: SECNO = " + std::to_string(k) + ", SECTYP = SOLID\nNUMAT = " + std::to_string(k) + "\n";
      return s;
    }() + "END_SECTION\nEND_STRATEGY\n";

struct ts_fixture : tk::forces_fixture {
  ts_fixture() : forces_fixture(ts_deck) {}
};

// The set's options.
struct ts_form {
  const char* name;
  bool shell, small, stabl;
};
constexpr ts_form ts_forms[] = {{"solid, Green", false, true, false},          {"solid, logarithmic", false, false, false},
                                {"shell, Green", true, true, false},           {"shell, logarithmic", true, false, false},
                                {"solid, logarithmic, STABIL", false, false, true},
                                {"shell, Green, STABIL", true, true, true}};

tk::geo_options ts_options(const ts_form& f) {
  tk::geo_options o;
  o.shell = f.shell;
  o.stabl = f.stabl;
  o.locax = f.shell ? 3 : 0;
  return o;
}

// Nodal temperatures (one row) all t, no increment.
void ts_temperatures(double t, double dt = 0.0) {
  npo_db::tempe = rmat(1, ctrl_db::npoin);
  npo_db::tempe.fill(t);
  npo_db::dtemp = rmat(1, ctrl_db::npoin);
  npo_db::dtemp.fill(dt);
}

// A TSOLAG set on the nodes and connectivity of a SOLAG set (its reference
// geometry computed), every element of section sec.
ele27_set& ts_twin(const ele18_db::ele18_set& twin, int sec, bool small, bool bbar = true) {
  auto s = std::make_unique<ele27_set>();
  s->sname = "TWIN";
  s->ngaus = twin.ngaus;
  s->shell = twin.shell;
  s->stabl = twin.stabl;
  s->fstab = twin.fstab;
  s->locax = twin.locax;
  s->small = small;
  s->bbar = bbar;
  s->gpc.allocate(3, s->ngaus);
  int n = 0;
  for (const ele18_db::ele18* e = twin.head.get(); e; e = e->next.get()) {
    std::unique_ptr<ele27> t = input_family::new_element(s->ngaus, s->shell);
    t->numel = e->numel;
    t->matno = sec;
    for (int i = 1; i <= 8; ++i) t->lnods(i) = e->lnods(i);
    append_chain(s->head, s->tail, std::move(t));
    ++n;
  }
  s->nelem = n;
  int istop = 0;
  gaus27(s->head.get(), npo_db::coord, istop, s->gauss, s->angdf, s->ngaus, s->shell, s->stabl, s->gpc, s->check,
         s->locax);
  EXPECT_EQ(istop, 0);
  ele27_set& r = *s;
  append_chain(head, tail, std::move(s));
  return r;
}

// A TSOLAG set of elements on nodes of their own (a SOLAG set first builds
// the nodes and the connectivity).
ele27_set& ts_set(const std::vector<tk::hex8>& h, const tk::geo_options& o, int sec, bool small, bool bbar = true) {
  ele18_db::ele18_set& twin = tk::fx_set(h, o, 1, small);
  return ts_twin(twin, sec, small, bbar);
}

// The forces of the set at x, from zero; ierr back in *err when given.
std::vector<double> ts_forces(ele27_set& set, const std::vector<double>& x, double ttime = 0.0, int* err = nullptr) {
  int ierr = 0;
  std::vector<double> r = tk::fx_residual_at(x, [&] { resv27(set, ierr, ttime); });
  if (err) *err = ierr;
  return r;
}

std::vector<ele27*> ts_elements(const ele27_set& s) {
  std::vector<ele27*> v;
  for (ele27* e = s.head.get(); e; e = e->next.get()) v.push_back(e);
  return v;
}

std::vector<tk::hex8> ts_hexes(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<tk::hex8> h;
  for (int k = 0; k < n; ++k) h.push_back(tk::geo_random_hex(gen));
  return h;
}

// The reference coordinates moved by amp times a random field.
std::vector<double> ts_shaken(double amp, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x = tk::fx_reference();
  for (double& v : x) v += amp * u(gen);
  return x;
}

// x = q X + c with q(3, 3) by columns.
std::vector<double> ts_moved(const double* q, const double* c = nullptr) {
  std::vector<double> x = tk::fx_reference(), y(x.size());
  for (std::size_t n = 0; n < x.size() / 3; ++n)
    for (int i = 0; i < 3; ++i)
      y[3 * n + i] = q[i] * x[3 * n] + q[3 + i] * x[3 * n + 1] + q[6 + i] * x[3 * n + 2] + (c ? c[i] : 0.0);
  return y;
}

}  // namespace

// The twin check: without curves and at temperature 0 a type-4 material is
// SOLAG's type-1 material, elastic or plastic, in every strain form, with
// and without the solid-shell form and the hourglass forces; two calls, so
// that the second starts from the internal variables and the hourglass
// stresses of the first.
TEST_F(ts_fixture, TheTwinSolagSetGivesTheSameForcesAndStates) {
  for (const ts_form& f : ts_forms)
    for (const int sec : {1, 2}) {
      SCOPED_TRACE(std::string(f.name) + (sec == 1 ? ", elastic" : ", plastic"));
      fresh();
      ele18_db::ele18_set& solag = tk::fx_set(ts_hexes(5, 3), ts_options(f), sec, f.small);
      ele27_set& tsolag = ts_twin(solag, sec + 2, f.small);
      ts_temperatures(0.0);
      for (const unsigned seed : {11u, 12u}) {
        const std::vector<double> x = ts_shaken(0.04, seed);
        const std::vector<double> a = tk::fx_forces(solag, x);
        const std::vector<double> b = ts_forces(tsolag, x);
        const double big = tk::fx_largest(a);
        ASSERT_GT(big, 1.0);
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k], a[k], 1e-10 * big) << k;
        const std::vector<ele18_db::ele18*> es = tk::solag_elements(solag);
        const std::vector<ele27*> et = ts_elements(tsolag);
        bool yielded = false;
        for (std::size_t e = 0; e < es.size(); ++e) {
          for (int g = 1; g <= solag.ngaus; ++g)
            for (int i = 1; i <= 6; ++i) EXPECT_NEAR(et[e]->stint(i, g), es[e]->stint(i, g), 1e-9 * 200) << e << g << i;
          ASSERT_EQ(et[e]->gausv.allocated(), es[e]->gausv.allocated()) << e;
          if (!es[e]->gausv.allocated()) continue;
          yielded = true;
          for (int g = 1; g <= solag.ngaus; ++g)
            for (int i = 1; i <= 7; ++i) EXPECT_NEAR(et[e]->gausv(i, g), es[e]->gausv(i, g), 1e-12) << e << g << i;
        }
        EXPECT_EQ(yielded, sec == 2);
        if (f.stabl) {
          for (std::size_t e = 0; e < es.size(); ++e)
            for (int k = 1; k <= 12; ++k) EXPECT_NEAR(et[e]->stabe.data()[k - 1], es[e]->stabe.data()[k - 1], 1e-9);
        }
      }
    }
}

// Rigid motions at a uniform temperature change of the step (the thermal
// strain is of the temperature, 0 here): no stress and no force, for an
// elastic and a plastic section.
TEST_F(ts_fixture, RigidMotionsGiveNoStressesAndNoForces) {
  const double shift[3] = {0.3, -0.2, 0.5}, id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // 90 degrees about (1, 2, 2)/3: q = n n^T + [n]x
  const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  double q[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) q[3 * j + i] = n[i] * n[j];
  q[3] -= n[2], q[1] += n[2], q[6] += n[1], q[2] -= n[1], q[7] -= n[0], q[5] += n[0];
  for (const ts_form& f : ts_forms)
    for (const int sec : {3, 4}) {
      if (f.stabl) continue;
      // (the forces of the task RESVPL of the dispatcher)
      SCOPED_TRACE(std::string(f.name) + ", section " + std::to_string(sec));
      fresh();
      ele27_set& set = ts_set(ts_hexes(3, 5), ts_options(f), sec, f.small);
      ts_temperatures(0.0, 25.0);
      for (const auto& x : {ts_moved(id, shift), ts_moved(q)}) {
        int istop = 0;
        double ttime = 0.0;
        const std::vector<double> r = tk::fx_residual_at(
            x, [&] { elem27(etask::RESVPL, ivec(28), "", nullptr, &ttime, &istop, nullptr, nullptr, nullptr, nullptr); });
        EXPECT_EQ(istop, 0);
        EXPECT_LT(tk::fx_largest(r), 1e-8);
        for (const ele27* e : ts_elements(set))
          for (int g = 1; g <= set.ngaus; ++g)
            for (int i = 1; i <= 6; ++i) EXPECT_LT(std::abs(e->stint(i, g)), 1e-8);
      }
      EXPECT_GT(tk::fx_largest(ts_forces(set, ts_shaken(0.02, 3))), 1.0);  // the set does compute forces
    }
}

namespace {

// A 2 x 2 x 2 block of unit cubes whose middle node is moved off its
// place, so that all eight hexahedra are distorted, as a TSOLAG set of
// section sec; the middle node is node 14. For the solid-shells it moves
// in its plane, so that their top and bottom faces stay flat (with warped
// faces their assumed transverse shear is not exact for a uniform
// deformation).
ele27_set& ts_patch(int sec, bool small, bool shell) {
  tk::geo_options o;
  o.shell = shell;
  o.locax = shell ? 3 : 0;
  ele18_db::ele18_set& twin = tk::fx_block(2, 2, 2, 1.0, o);
  npo_db::coord(1, 14) += 0.12;
  npo_db::coord(2, 14) -= 0.08;
  if (!shell) npo_db::coord(3, 14) += 0.06;
  npo_db::coora = npo_db::coord;
  return ts_twin(twin, sec, small);
}

// The invariants of a symmetric tensor (11 22 33 12 13 23).
double ts_trace(const double* t) { return t[0] + t[1] + t[2]; }
double ts_second(const double* t) {
  return t[0] * t[1] + t[1] * t[2] + t[2] * t[0] - t[3] * t[3] - t[4] * t[4] - t[5] * t[5];
}
double ts_det(const double* t) {
  return t[0] * (t[1] * t[2] - t[5] * t[5]) - t[3] * (t[3] * t[2] - t[5] * t[4]) + t[4] * (t[3] * t[5] - t[1] * t[4]);
}

}  // namespace

// A distorted patch under a uniform deformation x = F X, F symmetric with
// principal stretches (1.02, 0.99, 1.005) along axes turned 30 degrees
// about z: every Gauss point has the stress of the closed form (the
// logarithmic one 2G dev(ln U) + 3K (ln J / 3) I, the Green one 2G dev(E) +
// K tr(E) I; the solid-shells, in their elements' own axes, its
// invariants) and the middle node no force.
TEST_F(ts_fixture, ADistortedPatchUnderAUniformDeformationHasTheUniformStress) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double qv[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};  // the principal axes, one per row
  const double lam[3] = {1.02, 0.99, 1.005};
  double f[9] = {};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) f[3 * j + i] += qv[k][i] * lam[k] * qv[k][j];
  // The expected stresses, (11 22 33 12 13 23).
  auto tensor = [&](const double* d) {
    std::array<double, 6> t{};
    const int ia[6] = {0, 1, 2, 0, 0, 1}, ib[6] = {0, 1, 2, 1, 2, 2};
    for (int m = 0; m < 6; ++m)
      for (int k = 0; k < 3; ++k) t[std::size_t(m)] += d[k] * qv[k][ia[m]] * qv[k][ib[m]];
    return t;
  };
  const double lj = (std::log(lam[0]) + std::log(lam[1]) + std::log(lam[2])) / 3;
  double dlog[3], dgreen[3];
  const double eg = ((lam[0] * lam[0] - 1) + (lam[1] * lam[1] - 1) + (lam[2] * lam[2] - 1)) / 2;
  for (int k = 0; k < 3; ++k) {
    dlog[k] = 2 * fx_g * (std::log(lam[k]) - lj) + 3 * fx_k * lj;
    dgreen[k] = 2 * fx_g * ((lam[k] * lam[k] - 1) / 2 - eg / 3) + fx_k * eg;
  }
  for (const bool small : {false, true})
    for (const bool shell : {false, true}) {
      SCOPED_TRACE(std::string(small ? "Green" : "logarithmic") + (shell ? ", shell" : ""));
      fresh();
      ele27_set& set = ts_patch(3, small, shell);
      ts_temperatures(0.0);
      const std::vector<double> r = ts_forces(set, ts_moved(f));
      const std::array<double, 6> want = tensor(small ? dgreen : dlog);
      for (const ele27* e : ts_elements(set))
        for (int g = 1; g <= set.ngaus; ++g) {
          if (!shell) {
            for (int i = 1; i <= 6; ++i) EXPECT_NEAR(e->stint(i, g), want[std::size_t(i - 1)], 1e-7) << g << i;
            continue;
          }
          // The solid-shell stresses are in each element's own axes: their
          // invariants.
          const double* t = &e->stint(1, g);
          EXPECT_NEAR(ts_trace(t), ts_trace(want.data()), 1e-7) << g;
          EXPECT_NEAR(ts_second(t), ts_second(want.data()), 1e-4) << g;
          EXPECT_NEAR(ts_det(t), ts_det(want.data()), 1e-3 * std::abs(ts_det(want.data()))) << g;
        }
      EXPECT_GT(tk::fx_largest(r), 100.0);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[std::size_t(3 * 13 + i)], 0.0, 1e-8) << i;
    }
}

// Elastic, Green strains, no stabilisation, with and without B-bar: the
// forces are the gradient of the strain energy, G |dev E|^2 per point and
// the pressure energy (9K/2) V m^2 of the element mean m (B-bar) or
// (9K/2) dvol m^2 of each point, by central differences.
TEST_F(ts_fixture, TheForcesAreTheGradientOfTheStrainEnergy) {
  for (const bool bbar : {true, false}) {
    SCOPED_TRACE(bbar ? "B-bar" : "NOBBAR");
    fresh();
    ele27_set& set = ts_set(ts_hexes(2, 7), {}, 3, true, bbar);
    ts_temperatures(0.0);
    auto energy = [&](const std::vector<double>& x) {
      double w = 0.0;
      for (const ele27* e : ts_elements(set)) {
        double xe[24];
        for (int n = 0; n < 8; ++n)
          for (int i = 0; i < 3; ++i) xe[3 * n + i] = x[std::size_t(3 * (e->lnods(n + 1) - 1) + i)];
        double vol = 0.0, macc = 0.0;
        for (int g = 1; g <= set.ngaus; ++g) {
          double fg[9], cg[6];
          ele18_db::defgrad18(xe, &e->cartd(1, 1, g), fg);
          ele18_db::rcg18(fg, cg);
          const double en[3] = {(cg[0] - 1) / 2, (cg[1] - 1) / 2, (cg[2] - 1) / 2};
          const double m = (en[0] + en[1] + en[2]) / 3;
          double dev = 0.0;
          for (double v : en) dev += (v - m) * (v - m);
          dev += (cg[3] * cg[3] + cg[4] * cg[4] + cg[5] * cg[5]) / 2;
          const double dv = e->dvol(g);
          w += dv * fx_g * dev;
          if (!bbar) w += 4.5 * fx_k * dv * m * m;
          vol += dv;
          macc += m * dv;
        }
        if (bbar) w += 4.5 * fx_k * vol * (macc / vol) * (macc / vol);
      }
      return w;
    };
    const std::vector<double> x = ts_shaken(0.03, 17);
    const std::vector<double> r = ts_forces(set, x);
    const double h = 1e-6, big = tk::fx_largest(r);
    for (std::size_t k = 0; k < x.size(); ++k) {
      std::vector<double> xp = x, xm = x;
      xp[k] += h;
      xm[k] -= h;
      EXPECT_NEAR(r[k], (energy(xp) - energy(xm)) / (2 * h), 1e-6 * big) << k;
    }
  }
}

// The material data at the element temperature, against values worked
// out by hand from the curves.
TEST_F(ts_fixture, TheConstantsFollowTheTemperatureCurves) {
  mat27 m;
  // E on a curve, nu 0.3: at 200 E = 190000, dE/dT = -100, and dG/dT =
  // 0.5 dE/dT / 1.3; beyond the last point the end value and the last slope.
  struct e_case {
    double t, e, de;
  };
  for (const e_case& k : {e_case{200, 190000, -100}, e_case{1000, 90000, -200}, e_case{-50, 210000, -100}}) {
    SCOPED_TRACE(k.t);
    m.setup(5, 0.0, false);
    m.at_temperature(k.t);
    EXPECT_DOUBLE_EQ(m.young, k.e);
    EXPECT_DOUBLE_EQ(m.delas[0], k.de);
    EXPECT_EQ(m.delas[1], 0.0);
    EXPECT_DOUBLE_EQ(m.delas[2], 0.5 * k.de / 1.3);
    EXPECT_DOUBLE_EQ(m.gm, k.e / 2.6);
    EXPECT_DOUBLE_EQ(m.km, k.e / 0.4);
    EXPECT_EQ(m.alpha, 1e-5);
    EXPECT_FALSE(m.plast);
  }
  // Without curves: the stored G and 3K, no derivatives.
  m.setup(4, 0.0, false);
  m.at_temperature(300);
  EXPECT_DOUBLE_EQ(m.gm, fx_g);
  EXPECT_DOUBLE_EQ(m.km, 3 * fx_k);
  EXPECT_EQ(m.delas[0], 0.0);
  EXPECT_EQ(m.delas[2], 0.0);
  EXPECT_EQ(m.h[0], 200.0);
  EXPECT_EQ(m.h[1], 1000.0);
  // Linear law: UNIAX 200 and HARDS 1500 at 250, nu 0.35 with slope 2e-4.
  m.setup(7, 0.0, false);
  m.at_temperature(250);
  EXPECT_DOUBLE_EQ(m.h[0], 200.0);
  EXPECT_DOUBLE_EQ(m.h[1], 1500.0);
  EXPECT_DOUBLE_EQ(m.nu, 0.35);
  EXPECT_DOUBLE_EQ(m.gm, 105000 / 1.35);
  EXPECT_DOUBLE_EQ(m.km, 210000 / 0.3);
  EXPECT_NEAR(m.delas[2], -0.5 * 210000 * 2e-4 / (1.35 * 1.35), 1e-12);
  // Ludwik-Nadai: K (eps0 + ep)^n starts at the elastic limit, at 250 K =
  // 400 and the limit 150, and without curves K 500 and the limit 200.
  double yield = 0.0, slope = 0.0;
  m.setup(8, 0.0, false);
  m.at_temperature(250);
  EXPECT_DOUBLE_EQ(m.h[0], 400.0);
  EXPECT_DOUBLE_EQ(m.h[2], 0.2);
  isoha14(3, yield, slope, 0.0, m.h[0], m.h[1], m.h[2], m.h[3]);
  EXPECT_NEAR(yield, 150.0, 1e-10);
  m.setup(6, 0.0, false);
  m.at_temperature(250);
  isoha14(3, yield, slope, 0.0, m.h[0], m.h[1], m.h[2], m.h[3]);
  EXPECT_NEAR(yield, 200.0, 1e-10);
  // Voce: CONS0 and SATEXP from their curves, UNIAX as stored.
  m.setup(9, 0.0, false);
  m.at_temperature(250);
  EXPECT_DOUBLE_EQ(m.h[0], 250.0);
  EXPECT_DOUBLE_EQ(m.h[1], 150.0);
  EXPECT_DOUBLE_EQ(m.h[2], 15.0);
  // Plasticity until the deactivation time, and never in an elastic stage.
  m.setup(4, 4.999, false);
  EXPECT_TRUE(m.plast);
  m.setup(4, 5.0, false);
  EXPECT_FALSE(m.plast);
  m.setup(4, 0.0, true);
  EXPECT_FALSE(m.plast);
}

// Four elements on sections 5 and 3 in turn, at 200, 400, 600 and 800 on
// their own nodes, stretched by 1e-3 along x (Green strains, a mean
// strain 1e-3 / 3): each has the stress of its own E, the elements of
// section 3 that of 210000 at any temperature.
TEST_F(ts_fixture, EachElementTakesTheConstantsOfItsOwnTemperature) {
  fresh();
  std::vector<tk::hex8> h;
  for (int k = 0; k < 4; ++k) h.push_back(tk::geo_box({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  ele27_set& set = ts_set(h, {}, 3, true);
  const std::vector<ele27*> el = ts_elements(set);
  ts_temperatures(0.0);
  for (int k = 0; k < 4; ++k) {
    el[std::size_t(k)]->matno = k % 2 == 0 ? 5 : 3;
    for (int n = 8 * k + 1; n <= 8 * k + 8; ++n) npo_db::tempe(1, n) = 200.0 * (k + 1);
  }
  // The thermal strain comes off the volume: take alpha T off by hand.
  const double ex = 1e-3;
  const double e_of[4] = {190000, 210000, 130000, 210000};
  std::vector<double> x = tk::fx_reference();
  for (std::size_t n = 0; n < x.size() / 3; ++n) x[3 * n] = x[3 * n] + ex * (x[3 * n] - 2.0 * double(n / 8));
  ts_forces(set, x);
  for (int k = 0; k < 4; ++k) {
    const double e = e_of[k], g = e / 2.6, k3 = e / 0.4;
    const double c11 = (1 + ex) * (1 + ex);
    const double m = (c11 - 1) / 6 - 1e-5 * 200.0 * (k + 1);
    const double s11 = g * (c11 - 1 - 2 * (c11 - 1) / 6) + k3 * m;
    for (int gp = 1; gp <= 8; ++gp) EXPECT_NEAR(el[std::size_t(k)]->stint(1, gp), s11, 1e-6) << k << gp;
  }
}

// The thermal strain alpha T of the element temperature: a free body at
// (1 + alpha T) X has (nearly) no stress, a held one -3K alpha T on the
// diagonal, in both strain forms, with and without B-bar; alpha T = 1e-3.
TEST_F(ts_fixture, AFreeBodyExpandsAndAHeldOneIsCompressed) {
  const double t = 100.0, at = 1e-5 * t, s3 = 3 * fx_k * at;
  for (const bool small : {false, true})
    for (const bool bbar : {true, false}) {
      SCOPED_TRACE(std::string(small ? "Green" : "logarithmic") + (bbar ? "" : ", NOBBAR"));
      fresh();
      ele27_set& set = ts_set(ts_hexes(3, 23), {}, 3, small, bbar);
      // the temperature change of the step is not the thermal strain
      ts_temperatures(t, 7.0);
      const double grow[9] = {1 + at, 0, 0, 0, 1 + at, 0, 0, 0, 1 + at};
      ts_forces(set, ts_moved(grow));
      for (const ele27* e : ts_elements(set))
        for (int g = 1; g <= set.ngaus; ++g)
          for (int i = 1; i <= 6; ++i) EXPECT_LT(std::abs(e->stint(i, g)), 1e-3 * s3) << g << i;
      ts_forces(set, tk::fx_reference());
      for (const ele27* e : ts_elements(set))
        for (int g = 1; g <= set.ngaus; ++g)
          for (int i = 1; i <= 6; ++i) EXPECT_NEAR(e->stint(i, g), i <= 3 ? -s3 : 0.0, 1e-9 * s3) << g << i;
    }
}

// A free bar of 4 x 1 x 1 unit cubes on three symmetry planes, heated
// slowly from 0 to 100 (alpha T = 1e-3) and held there, by central
// differences with lumped masses and a little mass damping: it grows by
// alpha T in every direction, within 1 %, in both strain forms.
TEST_F(ts_fixture, AFreeBarHeatedSlowlyExpandsByAlphaT) {
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "Green" : "logarithmic");
    fresh();
    ele18_db::ele18_set& twin = tk::fx_block(4, 1, 1, 1.0, {});
    ele27_set& set = ts_twin(twin, 3, small);
    const int npoin = ctrl_db::npoin;
    std::vector<double> mass(std::size_t(npoin), 0.0), v(std::size_t(3 * npoin), 0.0);
    for (const ele27* e : ts_elements(set)) {
      double vol = 0.0;
      for (int g = 1; g <= 8; ++g) vol += e->dvol(g);
      for (int n = 1; n <= 8; ++n) mass[std::size_t(e->lnods(n) - 1)] += 7.8e-9 * vol / 8;
    }
    ts_temperatures(0.0);
    std::vector<double> x = tk::fx_reference();
    const double dt = 5e-8, damp = 0.05;
    const int ramp = 2000, hold = 1000;
    for (int step = 1; step <= ramp + hold; ++step) {
      const double t = 100.0 * std::min(1.0, double(step) / ramp);
      for (int n = 1; n <= npoin; ++n) {
        npo_db::dtemp(1, n) = t - npo_db::tempe(1, n);
        npo_db::tempe(1, n) = t;
      }
      const std::vector<double> r = ts_forces(set, x);
      for (int n = 0; n < npoin; ++n)
        for (int i = 0; i < 3; ++i) {
          const std::size_t a = std::size_t(3 * n + i);
          if (npo_db::coord(i + 1, n + 1) == 0.0) continue;  // on its symmetry plane
          v[a] = (1.0 - damp) * v[a] - dt * r[a] / mass[std::size_t(n)];
          x[a] += dt * v[a];
        }
    }
    const std::vector<double> x0 = tk::fx_reference();
    for (int n = 0; n < npoin; ++n)
      for (int i = 0; i < 3; ++i) {
        const std::size_t a = std::size_t(3 * n + i);
        if (x0[a] == 0.0) continue;
        EXPECT_NEAR((x[a] - x0[a]) / (x0[a] * 1e-3), 1.0, 0.01) << n << i;
      }
  }
}

// A uniform dilatation of a unit cube by 1.01 (logarithmic strains: all
// principal values equal): the stress 3K (1.01^2 - 1)/2 is that of the
// first-order form and the forces those of its second Piola-Kirchhoff
// stress, divided by the squared stretch: each corner gets P = F S times
// the quarter of its face areas, 3K m / 1.01 / 4 along its outward axes.
TEST_F(ts_fixture, AUniformDilatationTakesTheFirstOrderForm) {
  fresh();
  ele27_set& set = ts_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, 3, false);
  ts_temperatures(0.0);
  const double l = 1.01, m = (l * l - 1) / 2;
  const double grow[9] = {l, 0, 0, 0, l, 0, 0, 0, l};
  const std::vector<double> r = ts_forces(set, ts_moved(grow));
  for (int g = 1; g <= 8; ++g)
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(set.head->stint(i, g), i <= 3 ? 3 * fx_k * m : 0.0, 1e-7) << g << i;
  const double p = 3 * fx_k * m / l / 4;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) {
      const double side = npo_db::coord(i, n) > 0.5 ? 1.0 : -1.0;
      EXPECT_NEAR(r[std::size_t(3 * (n - 1) + i - 1)], side * p, 1e-6) << n << i;
    }
}

// A cube stretched isochorically by (lambda, 1/lambda, 1), lambda = 1.01,
// in one step from its virgin state (Mises, 200 + 1000 ep, heat fraction
// 1): the radial return gives dep = (2 sqrt(3) G ln(lambda) - 200)/(3G +
// 1000) and the heat of the plastic work per unit volume (200 + 1000 dep)
// dep in therf(1), no coupling heat (no curve: dG/dT = 0); an elastic
// section leaves therf 0; the internal variables stay with updiv false.
TEST_F(ts_fixture, ThePlasticWorkOfTheStepBecomesHeat) {
  const double l = 1.01;
  const double dep = (2 * std::sqrt(3.0) * fx_g * std::log(l) - 200) / (3 * fx_g + 1000);
  ASSERT_GT(dep, 0.0);
  const double stretch[9] = {l, 0, 0, 0, 1 / l, 0, 0, 0, 1};
  for (const int sec : {10, 3})
    for (const bool updiv : {true, false}) {
      SCOPED_TRACE("section " + std::to_string(sec) + (updiv ? "" : ", updiv false"));
      fresh();
      ele27_set& set = ts_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, sec, false);
      ts_temperatures(0.0, 1.0);
      gvar_db::updiv = updiv;
      ts_forces(set, ts_moved(stretch));
      const ele27& e = *set.head;
      EXPECT_NEAR(e.therf(1), sec == 10 ? (200 + 1000 * dep) * dep : 0.0, 1e-9);
      EXPECT_EQ(e.therf(2), 0.0);
      EXPECT_NEAR(e.therf(3), 0.0, 1e-12);
      EXPECT_EQ(gvar_db::newiv.load(), sec == 10);
      EXPECT_EQ(e.gausv.allocated(), sec == 10 && updiv);
      if (e.gausv.allocated()) {
        for (int g = 1; g <= 8; ++g) EXPECT_NEAR(e.gausv(7, g), dep, 1e-12) << g;
      }
    }
}

// Without B-bar each point has the pressure of its own mean strain (Green:
// km ((C11 + C22 + C33 - 3)/6 - alpha T)), with B-bar all points of an
// element the volume average.
TEST_F(ts_fixture, WithoutBbarEachPointHasItsOwnPressure) {
  for (const bool bbar : {false, true}) {
    SCOPED_TRACE(bbar ? "B-bar" : "NOBBAR");
    fresh();
    ele27_set& set = ts_set(ts_hexes(1, 29), {}, 3, true, bbar);
    ts_temperatures(50.0);
    const std::vector<double> x = ts_shaken(0.05, 31);
    ts_forces(set, x);
    const ele27& e = *set.head;
    double xe[24];
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 3; ++i) xe[3 * n + i] = x[std::size_t(3 * (e.lnods(n + 1) - 1) + i)];
    double m[8], vol = 0.0, macc = 0.0;
    for (int g = 1; g <= 8; ++g) {
      double fg[9], cg[6];
      ele18_db::defgrad18(xe, &e.cartd(1, 1, g), fg);
      ele18_db::rcg18(fg, cg);
      m[g - 1] = (cg[0] + cg[1] + cg[2] - 3) / 6 - 1e-5 * 50.0;
      vol += e.dvol(g);
      macc += m[g - 1] * e.dvol(g);
    }
    double spread = 0.0;
    for (int g = 1; g <= 8; ++g) {
      const double p = (e.stint(1, g) + e.stint(2, g) + e.stint(3, g)) / 3;
      EXPECT_NEAR(p, 3 * fx_k * (bbar ? macc / vol : m[g - 1]), 1e-6) << g;
      spread = std::max(spread, std::abs(m[g - 1] - macc / vol));
    }
    EXPECT_GT(3 * fx_k * spread, 1.0);  // the points differ
  }
}

// resid and therf are the same bits on one and on four threads: a block of
// 10 000 elements of a plastic section and of the E curve with varying
// temperatures (updiv false, so that both calls start from the same
// state), and three elements on four threads.
TEST_F(ts_fixture, ThreadCountsGiveTheSameBits) {
  struct block {
    int nx, ny, nz;
    bool small_grain;
  };
  for (const block& b : {block{25, 20, 20, false}, block{3, 1, 1, true}}) {
    SCOPED_TRACE(std::to_string(b.nx * b.ny * b.nz) + " elements");
    fresh();
    ele18_db::ele18_set& twin = tk::fx_block(b.nx, b.ny, b.nz, 1.0, {});
    ele27_set& set = ts_twin(twin, 4, false);
    int k = 0;
    for (ele27* e = set.head.get(); e; e = e->next.get()) e->matno = k++ % 3 == 0 ? 5 : 4;
    ts_temperatures(0.0, 0.5);
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::tempe(1, n) = 5.0 * (n % 97);
    gvar_db::updiv = false;
    const std::vector<double> x = ts_shaken(0.03, 41);
    std::vector<double> one, four, h1, h4;
    auto heat = [&] {
      std::vector<double> h;
      for (const ele27* e : ts_elements(set))
        for (int i = 1; i <= 3; ++i) h.push_back(e->therf(i));
      return h;
    };
    std::unique_ptr<tk::small_grains> grains;
    if (b.small_grain) grains = std::make_unique<tk::small_grains>();
    tk::fx_on_threads(1, [&] { one = ts_forces(set, x); });
    h1 = heat();
    tk::fx_on_threads(4, [&] { four = ts_forces(set, x); });
    h4 = heat();
    ASSERT_GT(tk::fx_largest(one), 0.0);
    ASSERT_GT(tk::fx_largest(h1), 0.0);
    for (std::size_t a = 0; a < one.size(); ++a) ASSERT_EQ(four[a], one[a]) << a;
    for (std::size_t a = 0; a < h1.size(); ++a) ASSERT_EQ(h4[a], h1[a]) << a;
  }
}

// Elements turned inside out (mirrored about their centre plane) at
// positions 20, 40 and 60 of 64, in both strain forms: ierr 1 and one
// distortion report, that of element 20, on one thread as on four; the
// elements before it have their stresses, none after it on one thread. A
// call that starts with ierr 1 computes nothing.
TEST_F(ts_fixture, AnInvertedElementStopsThePass) {
  for (const bool small : {true, false})
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(std::string(small ? "Green, " : "logarithmic, ") + std::to_string(threads) + " threads");
      fresh();
      std::vector<tk::hex8> h;
      for (int k = 0; k < 64; ++k) h.push_back(tk::geo_box({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
      ele27_set& set = ts_set(h, {}, 3, small);
      ts_temperatures(0.0);
      std::vector<double> x = ts_shaken(0.01, 43);
      const std::vector<double> x0 = tk::fx_reference();
      for (const int el : {20, 40, 60}) {
        const double c = 2.0 * (el - 1) + 0.5;
        for (int n = 8 * (el - 1) + 1; n <= 8 * el; ++n) {
          for (int i = 0; i < 3; ++i) x[std::size_t(3 * (n - 1) + i)] = x0[std::size_t(3 * (n - 1) + i)];
          double& xn = x[std::size_t(3 * (n - 1))];
          xn = c - (xn - c);
        }
      }
      tk::small_grains grains(16);
      int ierr = 0;
      tk::fx_on_threads(threads, [&] { ts_forces(set, x, 0.0, &ierr); });
      EXPECT_EQ(ierr, 1);
      tk::fx_mirror_report(deck->run_log());
      const std::vector<ele27*> el = ts_elements(set);
      for (int k = 0; k < 64; ++k) {
        double s = 0.0;
        for (int g = 1; g <= 8; ++g) s += std::abs(el[std::size_t(k)]->stint(1, g));
        if (k < 19) {
          EXPECT_GT(s, 0.0) << k;
        } else if (threads == 1 || k == 19) {
          EXPECT_EQ(s, 0.0) << k;
        }
      }
      // ierr 1 on entry: nothing is computed.
      ierr = 1;
      const std::vector<double> r = tk::fx_residual_at(ts_shaken(0.02, 44), [&] { resv27(set, ierr, 0.0); });
      EXPECT_EQ(ierr, 1);
      EXPECT_EQ(tk::fx_largest(r), 0.0);
    }
}

// Return mappings that do not converge in elements 20, 40 and 60 of 64
// (one in the block of each of threads 2, 3 and 4 of four): ierr 1 and
// the failure line once, on one thread as on four.
TEST_F(ts_fixture, AReturnMappingThatFailsStopsThePassWithOneMessage) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    fresh();
    std::vector<tk::hex8> h;
    for (int k = 0; k < 64; ++k) h.push_back(tk::geo_box({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    ele27_set& set = ts_set(h, {}, 3, false);
    const std::vector<ele27*> el = ts_elements(set);
    for (const int k : {20, 40, 60}) el[std::size_t(k - 1)]->matno = 11;
    ts_temperatures(0.0);
    const std::vector<double> x = ts_shaken(0.03, 47);
    tk::small_grains grains(16);
    int ierr = 0;
    tk::stop_info st;
    tk::fx_on_threads(threads, [&] { st = tk::catch_stop([&] { ts_forces(set, x, 0.0, &ierr); }); });
    EXPECT_FALSE(st.stopped);
    EXPECT_EQ(ierr, 1);
    const std::string line = "[corr27] NO convergence in constitutive equation * STOP *";
    const std::size_t at = st.screen.find(line);
    EXPECT_NE(at, std::string::npos) << st.screen;
    EXPECT_EQ(st.screen.find(line, at + 1), std::string::npos) << st.screen;
    EXPECT_GT(std::abs(el[18]->stint(1, 1)), 0.0);
    EXPECT_EQ(std::abs(el[19]->stint(1, 1)), 0.0);
  }
}

// The set input refuses a plastic section with fewer than seven internal
// variables per point, and a rigid material.
TEST_F(ts_fixture, TheSetInputRefusesWhatTheForcesCannotTake) {
  mat_dba::section& sec = *mat_dba::psecs(4).p;
  EXPECT_EQ(sec.iprop(2), 7);
  input_family::check_section(sec);
  sec.iprop(2) = 3;
  const tk::stop_info st = tk::catch_stop([&] { input_family::check_section(sec); });
  EXPECT_TRUE(st.stopped);
  EXPECT_NE(deck->run_log().find("ELMD27: a plastic material needs 7 internal variables per point, the section has 3"),
            std::string::npos)
      << deck->run_log();
  sec.iprop(2) = 7;
  sec.mtbas->matdef(2) = 1;
  EXPECT_TRUE(tk::catch_stop([&] { input_family::check_section(sec); }).stopped);
  EXPECT_NE(deck->run_log().find("ELMD27: TSOLAG cannot take a RIGID material"), std::string::npos);
}
