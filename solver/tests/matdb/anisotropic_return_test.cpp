// The plane-stress return mappings of Hill 1979, Hill 1990 and the Yoshida
// function: their reductions to Mises, gradients against finite
// differences, the yield condition and the effective plastic strain of the
// results, the pass limits, the shears and the rolling-direction tension of
// a whole material through the point driver.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "matdb/mat_dba.h"
#include "matdb/point_driver.h"
#include "matdb/stre14.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

const double aniso_mises_d[6] = {1.0, -0.5, 1.0, 3.0, 3.0, 3.0};
const double aniso_mises_b[4] = {1.0, -0.5, 1.0, 3.0};
// Hill 1979 with m = 2, r = 1: weights 1/(2(1+r)) and (1+2r)/(2(1+r)).
const double h79_mises[3] = {2.0, 0.25, 0.75};
// Hill 1990 with m = 2, c = 3, a = b = 0; (2 sb, m/2 - 1, k, m - 2) with sb = k = 1.
const double h90_mises_d[4] = {2.0, 3.0, 0.0, 0.0};
const double h90_mises_b[4] = {2.0, 0.0, 1.0, 0.0};
// Yoshida with every C = 1 is the sixth power of Mises; k = 1.
const double yos_mises[17] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

double aniso_mises(double s11, double s22, double s12, double tx = 0, double ty = 0) {
  return std::sqrt(s11 * s11 - s11 * s22 + s22 * s22 + 3 * (s12 * s12 + tx * tx + ty * ty));
}

// Plane-stress constants of E = 210000, nu = 0.3.
struct aniso_steel {
  double c[4];
  aniso_steel() {
    const double e = 210000.0, nu = 0.3;
    c[0] = e / (1 - nu * nu);
    c[1] = nu * e / (1 - nu * nu);
    c[2] = c[0];
    c[3] = e / (2 * (1 + nu));
  }
};

// One return of any mapping.
struct aniso_result {
  double s[3], efpst = 0, dstpl[3] = {0, 0, 0}, yield, fi = 0;
  int ierr = 0;
};
using aniso_mapping = std::function<void(aniso_result&, double, double)>;  // (result, tx, ty)

aniso_result aniso_run(const aniso_mapping& f, double s11, double s22, double s12, double yield, double tx = 0,
                       double ty = 0) {
  aniso_result r;
  r.s[0] = s11;
  r.s[1] = s22;
  r.s[2] = s12;
  r.yield = yield;
  f(r, tx, ty);
  return r;
}

aniso_mapping aniso_mapping_of(int which, const double* c, double aprim, const double* d = nullptr,
                               const double* b = nullptr) {
  return [=](aniso_result& r, double tx, double ty) {
    switch (which) {
      case 0:
        corr14(r.s[0], r.s[1], r.s[2], r.efpst, c, aniso_mises_b, aniso_mises_d, r.ierr, r.dstpl, r.yield, aprim,
               r.fi, tx, ty);
        break;
      case 1:
        corr14_79(r.s[0], r.s[1], r.s[2], r.efpst, c, d ? d : h79_mises, r.ierr, r.dstpl, r.yield, aprim, r.fi,
                  tx, ty);
        break;
      case 2:
        corr14_90(r.s[0], r.s[1], r.s[2], r.efpst, c, d ? d : h90_mises_d, b ? b : h90_mises_b, r.ierr, r.dstpl,
                  r.yield, aprim, r.fi, tx, ty);
        break;
      default:
        corr14_yyf(r.s[0], r.s[1], r.s[2], r.efpst, c, d ? d : yos_mises, r.ierr, r.dstpl, r.yield, aprim, r.fi,
                   tx, ty);
    }
  };
}

// A general Hill 1979 set (m = 1.7, r = 1.6), a general Hill 1990 set
// (m = 1.6, c = 4.2, a = 0.15, b = -0.3, sb = 1.1, k = 0.93) and a general
// Yoshida set.
const double h79_gen[3] = {1.7, 1.0 / (2 * 2.6), 4.2 / (2 * 2.6)};
const double h90_gen_d[4] = {1.6, 4.2, 0.15, -0.3};
const double h90_gen_b[4] = {2.2, -0.2, 0.93, -0.4};
const double yos_gen[17] = {1.2, 0.9, 1.1, 0.8, 1.3, 1.05, 0.95, 1.1, 0.9, 1.2, 0.85, 1.0, 1.15, 0.9, 1.05, 1.2, 1.1};

}  // namespace

TEST(AnisotropicReturn, FunctionsReduceToMises) {
  const double states[][3] = {{250, 0, 0}, {120, -80, 45}, {-60, -200, -30}, {0, 0, 90}, {75, 75, 0}};
  for (const auto& s : states) {
    const double want = aniso_mises(s[0], s[1], s[2]);
    double fi = -1;
    yield_hill79(h79_mises, s[0], s[1], s[2], fi);
    EXPECT_NEAR(fi, want, 1e-12 * (1 + want));
    yield_hill90(h90_mises_d, h90_mises_b, s[0], s[1], s[2], fi);
    EXPECT_NEAR(fi, want, 1e-12 * (1 + want));
    yield_yos2d(yos_mises, s[0], s[1], s[2], fi);
    EXPECT_NEAR(fi, want, 1e-12 * (1 + want));
    // the transverse shear term T = 4 (tx^2 + ty^2) of the Hill forms
    yield_hill79(h79_mises, s[0], s[1], s[2], fi, 4 * (20.0 * 20 + 35.0 * 35));
    EXPECT_NEAR(fi, aniso_mises(s[0], s[1], s[2], 20, 35), 1e-12 * (1 + want));
    yield_hill90(h90_mises_d, h90_mises_b, s[0], s[1], s[2], fi, 4 * (20.0 * 20 + 35.0 * 35));
    EXPECT_NEAR(fi, aniso_mises(s[0], s[1], s[2], 20, 35), 1e-12 * (1 + want));
  }
  // Yoshida in uniaxial stress: C1^(1/6) |s11|
  double fi = 0;
  yield_yos2d(yos_gen, -300, 0, 0, fi);
  EXPECT_NEAR(fi, std::pow(1.2, 1.0 / 6) * 300, 1e-10);
  // Hill 1990 at zero stress leaves out the P2 term (0^(m/2 - 1) with m < 2)
  yield_hill90(h90_gen_d, h90_gen_b, 0, 0, 0, fi);
  EXPECT_EQ(fi, 0.0);
}

TEST(AnisotropicReturn, GradientsAgainstCentralDifferences) {
  struct fn {
    std::string name;
    std::function<double(double, double, double)> value;
    std::function<void(double, double, double, double*)> grad;
  };
  const double t = 4 * (30.0 * 30 + 12.0 * 12);
  const fn fns[] = {
      {"hill79",
       [](double a, double b, double c) { double f; yield_hill79(h79_gen, a, b, c, f); return f; },
       [](double a, double b, double c, double* g) { double f; flow_hill79(h79_gen, a, b, c, f, g[0], g[1], g[2]); }},
      {"hill79 T",
       [t](double a, double b, double c) { double f; yield_hill79(h79_gen, a, b, c, f, t); return f; },
       [t](double a, double b, double c, double* g) { double f; flow_hill79(h79_gen, a, b, c, f, g[0], g[1], g[2], t); }},
      {"hill90",
       [](double a, double b, double c) { double f; yield_hill90(h90_gen_d, h90_gen_b, a, b, c, f); return f; },
       [](double a, double b, double c, double* g) {
         double f;
         flow_hill90(h90_gen_d, h90_gen_b, a, b, c, f, g[0], g[1], g[2]);
       }},
      {"hill90 T",
       [t](double a, double b, double c) { double f; yield_hill90(h90_gen_d, h90_gen_b, a, b, c, f, t); return f; },
       [t](double a, double b, double c, double* g) {
         double f;
         flow_hill90(h90_gen_d, h90_gen_b, a, b, c, f, g[0], g[1], g[2], t);
       }},
      {"yoshida",
       [](double a, double b, double c) { double f; yield_yos2d(yos_gen, a, b, c, f); return f; },
       [](double a, double b, double c, double* g) {
         double f;
         yield_yos2d(yos_gen, a, b, c, f);
         flow_yos2d(yos_gen, a, b, c, f, g[0], g[1], g[2]);
       }},
  };
  // general states, one with s11 + s22 = 0 (the power term's limit 0)
  const double states[][3] = {{230, -40, 65}, {-120, -210, -35}, {90, 160, -120}, {150, -150, 40}, {310, 20, 0}};
  for (const fn& f : fns) {
    for (const auto& s : states) {
      SCOPED_TRACE(f.name + " at " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]));
      double g[3];
      f.grad(s[0], s[1], s[2], g);
      for (int i = 0; i < 3; ++i) {
        const double h = 1e-4;
        double sp[3] = {s[0], s[1], s[2]}, sm[3] = {s[0], s[1], s[2]};
        sp[i] += h;
        sm[i] -= h;
        const double fd = (f.value(sp[0], sp[1], sp[2]) - f.value(sm[0], sm[1], sm[2])) / (2 * h);
        EXPECT_NEAR(g[i], fd, 1e-6) << i;
      }
    }
  }
}

TEST(AnisotropicReturn, MisesReductionsReturnAsTheQuadraticMapping) {
  aniso_steel m;
  const double trials[][3] = {{300, 0, 0}, {280, 140, 60}, {-150, 210, -90}, {600, -100, 150}};
  for (const auto& t : trials) {
    const aniso_result want = aniso_run(aniso_mapping_of(0, m.c, 1000.0), t[0], t[1], t[2], 250);
    ASSERT_EQ(want.ierr, 0);
    ASSERT_GT(want.efpst, 0.0);
    for (int which = 1; which <= 3; ++which) {
      SCOPED_TRACE(which);
      const aniso_result r = aniso_run(aniso_mapping_of(which, m.c, 1000.0), t[0], t[1], t[2], 250);
      EXPECT_EQ(r.ierr, 0);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.s[i], want.s[i], 1e-9 * 250) << i;
        EXPECT_NEAR(r.dstpl[i], want.dstpl[i], 1e-12) << i;
      }
      EXPECT_NEAR(r.efpst, want.efpst, 1e-12);
      EXPECT_NEAR(r.yield, want.yield, 1e-9);
    }
    // with transverse shears and no hardening the Hill stress follows Mises too
    const aniso_result ws = aniso_run(aniso_mapping_of(0, m.c, 0.0), t[0], t[1], t[2], 250, 40, -25);
    for (int which = 1; which <= 2; ++which) {
      const aniso_result r = aniso_run(aniso_mapping_of(which, m.c, 0.0), t[0], t[1], t[2], 250, 40, -25);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.s[i], ws.s[i], 1e-9 * 250) << which << i;
    }
  }
}

TEST(AnisotropicReturn, ResultsLieOnTheirSurfaceWithTheirEffectivePlasticStrain) {
  aniso_steel m;
  const double aprim = 800.0, y0 = 200.0;
  const double trials[][3] = {{420, 60, 90}, {-300, -380, 40}, {260, -240, -150}};
  for (int which = 1; which <= 3; ++which) {
    const double* d = which == 1 ? h79_gen : which == 2 ? h90_gen_d : yos_gen;
    for (const auto& t : trials) {
      for (double tx : {0.0, 60.0}) {
        SCOPED_TRACE(std::to_string(which) + " tx " + std::to_string(tx));
        const aniso_result r = aniso_run(aniso_mapping_of(which, m.c, aprim, d, h90_gen_b), t[0], t[1], t[2], y0,
                                         tx, -0.5 * tx);
        ASSERT_EQ(r.ierr, 0);
        const double yield = y0 + aprim * r.efpst;  // linear hardening from the step start
        EXPECT_NEAR(r.yield, yield, 1e-9 * yield);
        double fi = 0;
        const double tt = 4 * (tx * tx + 0.25 * tx * tx);
        if (which == 1) yield_hill79(d, r.s[0], r.s[1], r.s[2], fi, tt);
        if (which == 2) yield_hill90(d, h90_gen_b, r.s[0], r.s[1], r.s[2], fi, tt);
        if (which == 3) yield_yos2d(d, r.s[0], r.s[1], std::abs(r.s[2]), fi);  // all shear in s12 on return
        EXPECT_NEAR(fi, yield, 0.01 * yield);
        EXPECT_NEAR(r.fi, fi, 1e-9 * fi);
      }
    }
  }
}

TEST(AnisotropicReturn, OnePassIncrementsFromTheFlowOfTheTrialState) {
  // A trial 2 % above the surface converges in one pass, so the plastic
  // strain is one multiplier times the gradient at the trial state: Hill 1979
  // gives efpst = trial . dstpl / fi (fi is of degree 1), Hill 1990 and
  // Yoshida the Mises equivalent of dstpl divided by k.
  aniso_steel m;
  const double s[3] = {180, -60, 70};
  for (int which = 1; which <= 3; ++which) {
    SCOPED_TRACE(which);
    const double* d = which == 1 ? h79_gen : which == 2 ? h90_gen_d : yos_gen;
    double fi = 0;
    if (which == 1) yield_hill79(d, s[0], s[1], s[2], fi);
    if (which == 2) yield_hill90(d, h90_gen_b, s[0], s[1], s[2], fi);
    if (which == 3) yield_yos2d(d, s[0], s[1], s[2], fi);
    const aniso_result r = aniso_run(aniso_mapping_of(which, m.c, 500.0, d, h90_gen_b), s[0], s[1], s[2], fi / 1.02);
    ASSERT_EQ(r.ierr, 0);
    ASSERT_GT(r.efpst, 0.0);
    const double* p = r.dstpl;
    if (which == 1) {
      EXPECT_NEAR(r.efpst, (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / fi, 1e-12);
    } else {
      const double k = which == 2 ? h90_gen_b[2] : yos_gen[16];
      EXPECT_NEAR(r.efpst, std::sqrt(4.0 / 3 * (p[0] * p[0] + p[1] * p[1] + p[0] * p[1] + p[2] * p[2] / 4)) / k,
                  1e-12);
    }
  }
}

TEST(AnisotropicReturn, PassLimitsAndShears) {
  aniso_steel m;
  {  // The same iteration (the Mises reductions): replayed by hand, a uniaxial
     // trial of 5e5 over a yield stress of 250 needs six passes, one of 1e5
     // five. Hill 1979 goes on to 15 passes, Yoshida stops after 5.
    const aniso_result h = aniso_run(aniso_mapping_of(1, m.c, 0.0), 5e5, 0, 0, 250);
    EXPECT_EQ(h.ierr, 0);
    testing::internal::CaptureStdout();
    const aniso_result y = aniso_run(aniso_mapping_of(3, m.c, 0.0), 5e5, 0, 0, 250);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  NO convergence in constitutive equation * STOP *\n");
    EXPECT_EQ(y.ierr, 1);
    EXPECT_EQ(y.s[0], 5e5);  // nothing written
    EXPECT_EQ(y.efpst, 0.0);
    EXPECT_EQ(y.dstpl[0], 0.0);
    EXPECT_EQ(aniso_run(aniso_mapping_of(3, m.c, 0.0), 1e5, 0, 0, 250).ierr, 0);
  }
  {  // a negative trial shear returns negative and smaller, its plastic strain negative too
    const aniso_result y = aniso_run(aniso_mapping_of(3, m.c, 0.0), 100, 50, -300, 250);
    EXPECT_EQ(y.ierr, 0);
    EXPECT_LT(y.s[2], 0.0);
    EXPECT_GT(y.s[2], -300.0);
    EXPECT_LT(y.dstpl[2], 0.0);
  }
  {  // transverse shears: Yoshida folds them into the returned in-plane shear,
     // Hill keeps them in T and corrects s12 only
    const aniso_result y = aniso_run(aniso_mapping_of(3, m.c, 0.0), 300, 100, 0, 250, 60, 40);
    EXPECT_EQ(y.ierr, 0);
    EXPECT_GT(y.s[2], 0.0);
    EXPECT_NEAR(aniso_mises(y.s[0], y.s[1], y.s[2]), 250, 0.01 * 250);
    const aniso_result h = aniso_run(aniso_mapping_of(1, m.c, 0.0), 300, 100, 0, 250, 60, 40);
    EXPECT_EQ(h.ierr, 0);
    EXPECT_EQ(h.s[2], 0.0);
    EXPECT_NEAR(aniso_mises(h.s[0], h.s[1], 0, 60, 40), 250, 0.01 * 250);
  }
}

TEST(AnisotropicReturn, RollingDirectionTensionOfWholeMaterials) {
  // Hill 1990 and Yoshida of r0 = 2 (Yoshida: the cube of the Hill 1948 form
  // s11^2 - 2 rho s11 s22 + s22^2 + ..., rho = r/(1 + r)): the increments are
  // the axial plastic strain, and the lateral strain follows r0.
  const double r = 2.0, rho = r / (1 + r);
  const std::string c2 = std::to_string(2 * rho), c3 = std::to_string((3 + 12 * rho * rho) / 6),
                    c4 = std::to_string((12 * rho + 8 * rho * rho * rho) / 7);
  // continued lines, each within the 88 columns of a card
  const std::string yos = ", /\nYC1 = 1, YC2 = " + c2 + ", YC3 = " + c3 + ", YC4 = " + c4 + ", /\nYC5 = " + c3 +
                          ", YC6 = " + c2 + ", YC7 = 1, YC8 = 1, YC9 = 1, YC10 = 1, /\n"
                          "YC11 = 1, YC12 = 1, YC13 = 1, YC14 = 1, YC15 = 1, YC16 = 1";
  const std::string rv = "R0 = 2, R45 = 2, R90 = 2";
  for (const std::string defin : {"HILL90", "YOSHID"}) {
    SCOPED_TRACE(defin);
    tk::card_deck deck("MATERIAL\nDEFINITION: MATNO = 1, " + defin + ", IHLINE, MATYPE = 1\n" +
                       "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\nUNIAX = 250, HARDS = 1000, " + rv +
                       (defin == "YOSHID" ? yos : std::string()) +
                       "\nEND_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n");
    tk::read_materials();
    tk::point_driver drv(*pmats(1).p);
    // small steps: each pass flows along the gradient at its start, the trial
    // of a large step lies far off the uniaxial state
    const auto path = drv.uniaxial(1, 0.01, 400);
    EXPECT_EQ(drv.failures(), 0);
    const auto& last = path.back();
    ASSERT_GT(last.varin[3], 0.005);
    EXPECT_NEAR(last.varin[3], last.varin[0], 0.005 * last.varin[0]);
    EXPECT_NEAR(-last.varin[1] / (last.varin[0] + last.varin[1]), r, 0.03 * r);  // e22/e33
  }
}
