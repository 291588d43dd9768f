// The SOLID section in its two forms, the elastic matrix of a material
// (elastiff) and the turned plane stiffness of a layer (rotortm).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/outp_db.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

int count_lines(const strings& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line;
  return n;
}

// The first and second names of the section's groups, in list order.
std::vector<std::pair<std::string, std::string>> group_names(const section& s) {
  std::vector<std::pair<std::string, std::string>> v;
  for (const postv* p = s.postp.get(); p; p = p->next.get()) {
    EXPECT_EQ(p->type, 0);
    EXPECT_EQ(p->dim, 1);
    for (int k = 2; k < 7; ++k) EXPECT_EQ(p->name[k], "");
    v.emplace_back(p->name[0], p->name[1]);
  }
  return v;
}

const std::vector<std::pair<std::string, std::string>> damage_groups = {{"Damage//Average", "Average_damage"},
                                                                        {"Damage//Maximum", "Maximum_damage"},
                                                                        {"Damage//Layers", "Layers_damaged"},
                                                                        {"Damage//Matrix", "Matrix_damage"},
                                                                        {"Damage//Fiber", "Fiber_damage"}};

// An orthotropic type-5 material whose 6x6 matrix (11, 22, 33, 12, 13, 23)
// stands in prope(45..80): C11 100, C22 50, C33 30, C12 20, C13 10, C23 5,
// G12 15, G13 8, G23 6.
mater& add_orthotropic5(int matno) {
  std::vector<double> e(80, 0.0);
  auto d = [&e](int i, int j, double v) {
    e[44 + i + 6 * (j - 1) - 1] = v;
    e[44 + j + 6 * (i - 1) - 1] = v;
  };
  d(1, 1, 100);
  d(2, 2, 50);
  d(3, 3, 30);
  d(1, 2, 20);
  d(1, 3, 10);
  d(2, 3, 5);
  d(4, 4, 15);
  d(5, 5, 8);
  d(6, 6, 6);
  e[0] = 100;
  e[4] = 3.0;  // density
  for (int i = 16; i <= 19; ++i) e[i - 1] = i;
  return tk::add_material(matno, 5, {{2, 3}, {3, 1}}, e);
}

}  // namespace

TEST(SolidSection, SingleMaterialSlots) {
  struct row {
    bool tfdpost;
    int kind;  // 0 elastic type 1, 1 Mises type 1 with Yoshida-Uemori hardening, 2 Hill 1948, 3 damage type 7
    std::string card;
    int nvar, groups;
    double thick, rmean;
  };
  const row rows[] = {
      {false, 0, "NUMAT 1", 0, 0, 1.0, 0.0},
      {false, 0, "NUMAT 1 THICK 0.5 LBLTFC 7", 0, 0, 0.5, 0.0},
      {true, 0, "NUMAT 1", 55, 4, 1.0, 0.0},
      {true, 1, "NUMAT 1", 28 + 55, 4, 1.0, 0.0},
      // (propp 13 + 2 propp 14 + propp 15) / 4 with 1, 2, 3
      {false, 2, "NUMAT 1", 7, 0, 1.0, 2.0},
      {true, 3, "NUMAT 1", 7, 5, 1.0, 0.0},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\nNEXT\n");
    outp_db::tfdpost = r.tfdpost;
    switch (r.kind) {
      case 0:
        tk::add_elastic1(1, 200, 0.25);
        break;
      case 1:
        tk::add_plastic1(1, 200, 0.25, {}, {{5, 6}});
        break;
      case 2:
        tk::add_plastic1(1, 200, 0.25, {{12, 0.0}, {13, 1.0}, {14, 2.0}, {15, 3.0}}, {{3, 3}});
        break;
      default:
        tk::add_material(1, 7, {{2, 3}, {3, 7}}, std::vector<double>(80, 1.0));
        break;
    }
    const section& s = tk::read_section(sc_solid);
    EXPECT_EQ(s.secty, 0);
    EXPECT_EQ(s.mabas, 1);
    EXPECT_EQ(s.mtbas, pmats(1).p);
    const int d[5] = {4, 2, 0, r.groups, r.groups};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]) << r.card << " " << i;
    EXPECT_EQ(s.iprop(1), 0);
    EXPECT_EQ(s.iprop(2), r.nvar) << r.card << " " << r.kind;
    EXPECT_EQ(s.iprop(3), 0);
    EXPECT_EQ(s.iprop(4), r.card.find("LBLTFC") != std::string::npos ? 7 : 0);
    EXPECT_EQ(s.rprop(1), r.thick);
    EXPECT_DOUBLE_EQ(s.rprop(2), r.rmean);
    const auto g = group_names(s);
    if (r.groups == 4) {
      EXPECT_EQ(g, (std::vector<std::pair<std::string, std::string>>{{"Triaxiality", "Smoothed_Triax"},
                                                                     {"Le_ep", "Linear_EquivEp"},
                                                                     {"Tfd_map", "Tfd_map"},
                                                                     {"Hist_ep", "Hist_ep"}}));
    } else if (r.groups == 5) {
      EXPECT_EQ(g, damage_groups);
    } else {
      EXPECT_TRUE(g.empty());
    }
    c_input::listen("TEST");  // the card after the section is read again
    EXPECT_EQ(lispa0::words(1), "NEXT");
  }
}

TEST(SolidSection, HillMeanLankfordAndRubberWarningAndCurveLabel) {
  {
    tk::card_deck deck("NUMAT 1\nNEXT\n");
    tk::add_plastic1(1, 200, 0.25, {{12, 1.7}}, {{3, 5}});
    EXPECT_EQ(tk::read_section(sc_solid).rprop(2), 1.7);
  }
  {
    tk::card_deck deck("NUMAT 1\nNEXT\n");
    tk::add_material(1, 6, {{2, 2}, {3, 2}, {4, 2}}, std::vector<double>(22, 1.0),
                     std::vector<double>(16, 1.0));
    const section& s = tk::read_section(sc_solid);
    EXPECT_EQ(s.secdef(4), 0);
    const std::string w = " WARNING: Hyperelastic rubber can only be elastic for solid elements";
    EXPECT_EQ(count_lines(deck.listing(), w), 1);
    EXPECT_NE(deck.run_log().find(w + "\n"), std::string::npos);
  }
  {
    // an FLCDEF block after the card replaces the label
    tk::card_deck deck("NUMAT 1 LBLFLC 3\nFLCDEF LABEL 4\n0 30\n10 20\n0 0 0 0\nEND_FLC\nNEXT\n");
    tk::add_elastic1(1, 200, 0.25);
    const section& s = tk::read_section(sc_solid);
    EXPECT_EQ(s.iprop(3), 4);
    ASSERT_NE(flc_db::tpflc, nullptr);
    EXPECT_EQ(flc_db::tpflc->lbl, 4);
    EXPECT_EQ(flc_db::tpflc->npt, 2);
    c_input::listen("TEST");
    EXPECT_EQ(lispa0::words(1), "NEXT");
  }
}

TEST(SolidSection, LayersOfIsotropicMaterials) {
  // E 200 and 100 with nu 0.25: 3-D matrices with diagonal 240 / 120,
  // off-diagonal 80 / 40 and shear 80 / 40 (lambda + 2 mu, lambda, mu)
  tk::card_deck deck(
      "THICK 2 MINSTR 0.01 NLAYR 2\n"
      "NUMAT 7 THICKL 50\n"
      "NUMAT 3 THICKL 50\n"
      "NEXT\n");
  tk::add_elastic1(3, 100, 0.25, 4.0);
  tk::add_elastic1(7, 200, 0.25, 2.0);
  const section& s = tk::read_section(sc_solid);
  EXPECT_EQ(s.secty, 0);
  EXPECT_EQ(s.mabas, -1);
  EXPECT_EQ(s.mtbas, nullptr);
  const int d[5] = {8, 41, 0, 5, 5};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]) << i;
  const int ip[8] = {2, 0, 0, 0, 2, 1, 1, 1};  // material 7 is second in the list
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(s.iprop(i), ip[i - 1]) << i;
  EXPECT_EQ(s.rprop(1), 2.0);
  EXPECT_DOUBLE_EQ(s.rprop(2), 150.0);
  EXPECT_DOUBLE_EQ(s.rprop(3), 3.0);
  EXPECT_EQ(s.rprop(4), 0.01);
  EXPECT_DOUBLE_EQ(s.rprop(5), 6.0);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      double v = 0.0;
      if (i <= 3 && j <= 3) v = i == j ? 180.0 : 60.0;
      if (i > 3 && i == j) v = 60.0;
      EXPECT_NEAR(s.rprop(5 + i + 6 * (j - 1)), v, 1e-12) << i << "," << j;
    }
  EXPECT_EQ(group_names(s), damage_groups);
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST(SolidSection, LayerThicknessForms) {
  struct row {
    std::string deck;
    double t1, t2, total;
  };
  const row rows[] = {
      {"THICK 3 NLAYR 2\nNUMAT 1\nNUMAT 1\n", 1.5, 1.5, 3.0},  // 100/NLAYR per cent each
      {"THICK 0 NLAYR 2\nNUMAT 1 THICKL 0.3\nNUMAT 1 THICKL 0.7\n", 0.3, 0.7, 1.0},  // absolute
      {"NLAYR 2\nNUMAT 1 THICKL 25\nNUMAT 1 THICKL 75\n", 0.25, 0.75, 1.0},          // THICK defaults to 1
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck);
    tk::add_plastic1(1, 200, 0.25);  // 7 internal variables per layer in 3-D
    const section& s = tk::read_section(sc_solid);
    EXPECT_DOUBLE_EQ(s.rprop(1), r.total) << r.deck;
    ASSERT_EQ(s.rprop.size(), 41 + 16);
    EXPECT_DOUBLE_EQ(s.rprop(42), r.t1) << r.deck;
    EXPECT_DOUBLE_EQ(s.rprop(43), r.t2) << r.deck;
  }
}

TEST(SolidSection, LayersWithInternalVariablesKeepTheirAngles) {
  tk::card_deck deck(
      "THICK 0 NLAYR 2\n"
      "NUMAT 1 THICKL 1 ANGLE 30\n"
      "NUMAT 2 THICKL 1\n");
  tk::add_plastic1(1, 200, 0.25);
  tk::add_elastic1(2, 200, 0.25);
  const section& s = tk::read_section(sc_solid);
  const int ip[8] = {2, 7, 1, 0, 1, 2, 1, 8};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(s.iprop(i), ip[i - 1]) << i;
  ASSERT_EQ(s.secdef(2), 57);
  EXPECT_EQ(s.rprop(42), 1.0);
  EXPECT_EQ(s.rprop(43), 1.0);
  EXPECT_EQ(s.rprop(44), 30.0);
  EXPECT_EQ(s.rprop(45), 0.0);
  EXPECT_EQ(s.rprop(46), 0.0);
  EXPECT_EQ(s.rprop(47), 0.0);
  const double r3 = std::sqrt(3.0);
  const double trig[10] = {0.75, 0.25, r3 / 4, r3 / 2, 0.5, 1, 0, 0, 0, 1};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(s.rprop(48 + i), trig[i], 1e-13) << 48 + i;
  // an isotropic layer looks the same at any angle
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(s.rprop(5 + i + 6 * (i - 1)), 240.0, 1e-10);
  EXPECT_NEAR(s.rprop(5 + 1 + 6 * 3), 0.0, 1e-12);  // D(1,4)
}

TEST(SolidSection, AnOrthotropicLayerTurnsAboutTheNormal) {
  // At 45 degrees, by the tensor transformation (c = s = 1/sqrt 2):
  // D11 = D22 = (C11 + 2 C12 + C22 + 4 G12)/4, D12 = (C11 + C22 - 4 G12)/4 + C12/2,
  // D14 = D24 = (C11 - C22)/4, D44 = (C11 - 2 C12 + C22)/4,
  // D13 = D23 = (C13 + C23)/2, D34 = (C13 - C23)/2,
  // D55 = D66 = (G13 + G23)/2, D56 = (G13 - G23)/2; the rest 0.
  tk::card_deck deck("THICK 0 NLAYR 1\nNUMAT 1 THICKL 1 ANGLE 45\n");
  add_orthotropic5(1);
  const section& s = tk::read_section(sc_solid);
  double e[7][7] = {};
  auto set = [&e](int i, int j, double v) { e[i][j] = e[j][i] = v; };
  set(1, 1, 62.5);
  set(2, 2, 62.5);
  set(1, 2, 32.5);
  set(1, 4, 12.5);
  set(2, 4, 12.5);
  set(4, 4, 27.5);
  set(3, 3, 30.0);
  set(1, 3, 7.5);
  set(2, 3, 7.5);
  set(3, 4, 2.5);
  set(5, 5, 7.0);
  set(6, 6, 7.0);
  set(5, 6, 1.0);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(s.rprop(5 + i + 6 * (j - 1)), e[i][j], 1e-12) << i << "," << j;
  EXPECT_EQ(s.rprop(3), 3.0);  // density
}

TEST(Elastiff, MatricesBySourceAndWarnings) {
  tk::card_deck deck("");
  const std::string warning = "WARNING for developer: please check subroutine ELASTIFF!";
  rvec c;
  // type 1 in 3-D: E 200, nu 0.25, G 80 give 240 / 80 / 80
  const mater& iso = tk::add_elastic1(1, 200, 0.25);
  elastiff(c, iso, 0);
  ASSERT_EQ(c.size(), 36);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      double v = 0.0;
      if (i <= 3 && j <= 3) v = i == j ? 240.0 : 80.0;
      if (i > 3 && i == j) v = 80.0;
      EXPECT_NEAR(c(i + 6 * (j - 1)), v, 1e-12) << i << "," << j;
    }
  elastiff(c, iso, 1);
  ASSERT_EQ(c.size(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c(i), iso.prope(6 + i));

  // the plane-stress source of each type: prope from `first`, or props(1..4)
  struct row {
    int type, first;
    bool props;
  };
  const row rows[] = {{2, 7, false},  {3, 7, false},  {4, 10, false}, {5, 16, false},
                      {7, 16, false}, {6, 19, false}, {9, 1, true},   {92, 1, true}};
  std::vector<double> e(80), s(40);
  for (int i = 1; i <= 80; ++i) e[i - 1] = i;
  for (int i = 1; i <= 40; ++i) s[i - 1] = 1000 + i;
  int matno = 10;
  for (const row& r : rows) {
    const mater& m = tk::add_material(++matno, r.type, {}, e, {0.0}, s);
    elastiff(c, m, 1);
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(c(i), (r.props ? 1000 : 0) + r.first + i - 1) << r.type << " " << i;
  }
  const mater& m5 = tk::add_material(++matno, 5, {}, e);
  elastiff(c, m5, 0);
  for (int i = 1; i <= 36; ++i) EXPECT_EQ(c(i), 44 + i);
  const mater& m92 = tk::add_material(++matno, 92, {}, e, {0.0}, s);
  elastiff(c, m92, 0);
  for (int i = 1; i <= 36; ++i) EXPECT_EQ(c(i), 1004 + i);
  EXPECT_EQ(count_lines(deck.listing(), warning), 0);

  // no source: zeros and the warning, without reading beyond the arrays
  const mater& m8 = tk::add_material(++matno, 8, {}, e);
  const auto screen = tk::catch_stop([&] { elastiff(c, m8, 0); }).screen;
  EXPECT_NE(screen.find(warning), std::string::npos);
  for (int i = 1; i <= 36; ++i) EXPECT_EQ(c(i), 0.0);
  const mater& m91 = tk::add_material(++matno, 91, {}, std::vector<double>(7, 5.0));
  tk::catch_stop([&] { elastiff(c, m91, 1); });
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c(i), 0.0);
  const mater& rigid = tk::add_material(++matno, 1, {{2, 1}}, {0, 0, 0, 0, 7.8});
  tk::catch_stop([&] { elastiff(c, rigid, 1); });
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c(i), 0.0);
  elastiff(c, rigid, 0);  // the 3-D row of type 1 has its source: all zero
  for (int i = 1; i <= 36; ++i) EXPECT_EQ(c(i), 0.0);
  EXPECT_EQ(count_lines(deck.listing(), warning), 3);
  // any other state: c unchanged, and the warning
  rvec keep(4);
  keep = 9.0;
  tk::catch_stop([&] { elastiff(keep, iso, 2); });
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(keep(i), 9.0);
  EXPECT_EQ(count_lines(deck.listing(), warning), 4);
}

TEST(Rotortm, TurnedPlaneStiffness) {
  rvec c(4), rr(5), q(6);
  c(1) = 100;  // C11
  c(2) = 20;   // C12
  c(3) = 50;   // C22
  c(4) = 15;   // G
  auto angle = [&rr](double deg) {
    const double t = deg * 3.141592653589793 / 180.0, cs = std::cos(t), sn = std::sin(t);
    rr(1) = cs * cs;
    rr(2) = sn * sn;
    rr(3) = sn * cs;
    rr(4) = 2 * sn * cs;
    rr(5) = cs * cs - sn * sn;
  };
  angle(0);
  rotortm(c, rr, q);
  const double at0[6] = {100, 20, 0, 50, 0, 15};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(q(i), at0[i - 1]) << i;
  angle(90);
  rotortm(c, rr, q);
  const double at90[6] = {50, 20, 0, 100, 0, 15};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(q(i), at90[i - 1], 1e-12) << i;
  // 45 degrees: Q11 = Q22 = (C11 + 2 C12 + C22 + 4 G)/4, Q12 = (C11 + C22 - 4 G)/4 + C12/2,
  // Q16 = Q26 = (C11 - C22)/4, Q66 = (C11 - 2 C12 + C22)/4
  angle(45);
  rotortm(c, rr, q);
  const double at45[6] = {62.5, 32.5, 12.5, 62.5, 12.5, 27.5};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(q(i), at45[i - 1], 1e-12) << i;
  // 30 degrees by the classical formulas, with m = cos, n = sin
  angle(30);
  rotortm(c, rr, q);
  const double m = std::sqrt(3.0) / 2, n = 0.5;
  const double m2 = m * m, n2 = n * n;
  const double q11 = 100 * m2 * m2 + 2 * (20 + 2 * 15) * m2 * n2 + 50 * n2 * n2;
  const double q16 = (100 - 20 - 2 * 15) * m2 * m * n + (20 - 50 + 2 * 15) * m * n2 * n;
  const double q66 = (100 + 50 - 2 * 20 - 2 * 15) * m2 * n2 + 15 * (m2 * m2 + n2 * n2);
  EXPECT_NEAR(q(1), q11, 1e-12);
  EXPECT_NEAR(q(3), q16, 1e-12);
  EXPECT_NEAR(q(6), q66, 1e-12);
}
