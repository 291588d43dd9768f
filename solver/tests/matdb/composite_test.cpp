// Mixtures (type 9) and fibre composites (types 91 and 92) read through the
// material block: what each mixes, their component histories, fibre
// buckling inside a composite, and the refused component types.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "matdb/bst_cache.h"
#include "matdb/composite.h"
#include "matdb/corr05.h"
#include "matdb/damage.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// 1: elastic type 1, E 1000, nu 0.25 (plane stress 1066.67, 266.67, 1066.67,
// 400); 2: orthotropic plastic type 5; 3: damage type 7 (SIGAS 100, ENE 2);
// 4: elastic type 1, E 50000, nu 0.2 (a fibre).
const std::string cmp_components =
    "DEFINITION: MATNO = 1, ELASTI, MATYPE = 1\nYOUNG 1000 POISS 0.25 DENS 1\n"
    "DEFINITION: MATNO = 2, MATYPE = 5, HILL48, IHSATU\n"
    "D1111 100 D1122 30 D2222 80 D1212 25 DENS 1E-9\n"
    "UNIAX 5 HARDS 7 SATEXP 2 REFLST 9 S90 1.25 SXY 0.8\n"
    "DEFINITION: MATNO = 3, MATYPE = 7\nYOUNG 1000 POISS 0.25 DENS 1\nSIGAS 100 ENE 2 GDTEN 5\n"
    "DEFINITION: MATNO = 4, ELASTI, MATYPE = 1\nYOUNG 50000 POISS 0.2 DENS 1\n";

// The four component materials come first, so the composite definitions can name them by number 1
// to 4. An empty string gives a deck with the components alone.
std::string cmp_deck(const std::string& composites) {
  return "MATERIAL\n" + cmp_components + composites + "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
}

// A missing number throws, so a deck that was not read as expected fails its test instead of
// dereferencing a null pointer.
const mater& cmp_mat(int matno) {
  bool found = false;
  mater* m = nullptr;
  mat_search(matno, found, m);
  if (!found) throw std::runtime_error("material missing");
  return *m;
}

// The components of a composite record, by their list positions.
const mater* cmp_component(const mater& m, int slot) { return mat_dba::pmats(m.matdef(slot)).p; }

}  // namespace

// With one component of fraction 1 there is nothing to average, so stress, history and flag must
// match corr05 driven by hand from the same stored constants.
TEST(Composites, MixtureOfOneComponentIsItsOrthotropicLaw) {
  tk::card_deck deck(cmp_deck("DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 1\nMATER 2 FRACT 1\n"));
  tk::read_materials();
  const mater& mix = cmp_mat(9);
  namespace T = slots::t09;
  // The first index of q and fract is the number of components in the mixture, the second the
  // position of the component. The test of two components therefore reads q(2, 1).
  const double* cm = &mix.prope(T::q(1, 1));
  const double* prop = &mix.propp(1);
  const double* volfr = &mix.prope(T::fract(1, 1));
  ASSERT_GT(prop[0], 0.0);
  // a path into plasticity and back, against corr05 stepped by hand
  double varin[4] = {0, 0, 0, 0}, ep[3] = {0, 0, 0}, epef = 0;
  // Rows are total strains, not increments, so the plastic strain has to be carried from row to
  // row, in varin by stre09 and in ep and epef here. The last row drops the first strain from 0.1
  // to 0.06.
  const double path[][3] = {{0.02, 0, 0}, {0.05, -0.01, 0.02}, {0.1, -0.02, 0.05}, {0.06, -0.02, 0.03}};
  bool pflag = false;
  for (const auto& e : path) {
    double sig[3], aux = 0;
    int ierr = 0;
    stre09(1, e, sig, cm, prop, volfr, varin, ierr, 4, aux, pflag);
    const double c1 = mix.prope(T::q(1, 1)), c2 = mix.prope(T::q(1, 1) + 1), c3 = mix.prope(T::q(1, 1) + 2),
                 c4 = mix.prope(T::q(1, 1) + 3);
    // The trial stress comes from the total strain less the plastic strain gathered so far. In the
    // first row that is 0.02, 0, 0, giving 0.02 c1, 0.02 c2 and 0.
    const double x[3] = {e[0] - ep[0], e[1] - ep[1], e[2] - ep[2]};
    double s[3] = {c1 * x[0] + c2 * x[1], c2 * x[0] + c3 * x[1], c4 * x[2]}, dst[3] = {0, 0, 0}, fi = 0;
    // dep goes into corr05 as the accumulated effective plastic strain and comes back as the
    // increment of this step. It must be reloaded for each row, and a result above 0 marks a
    // plastic step.
    double dep = epef;
    const double cc[4] = {c1, c2, c3, c4};
    corr05(s[0], s[1], s[2], dep, cc, prop, ierr, dst, fi);
    if (dep > 0) {
      for (int k = 0; k < 3; ++k) ep[k] += dst[k];
      epef += dep;
    }
    // The history of a component is its three plastic strains followed by the effective plastic
    // strain at index 3.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(sig[k], s[k], 1e-12 * (std::abs(s[k]) + 1));
      EXPECT_NEAR(varin[k], ep[k], 1e-15);
    }
    EXPECT_NEAR(varin[3], epef, 1e-15);
    // aux is the plane-stress Mises value of the mixture stress, although the component itself
    // yields by HILL48.
    EXPECT_NEAR(aux, std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3 * s[2] * s[2]), 1e-9);
    EXPECT_EQ(ierr, 0);
  }
  // The flag is never cleared between the rows here, so this check does not tell which row set it.
  EXPECT_TRUE(pflag);
  EXPECT_GT(epef, 0.0);
}

TEST(Composites, MixtureKeepsAnElasticComponentElastic) {
  tk::card_deck deck(cmp_deck("DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 2\nMATER 2 FRACT 1\nMATER 1 FRACT 3\n"));
  tk::read_materials();
  const mater& mix = cmp_mat(9);
  namespace T = slots::t09;
  // Four history values per component: 0 to 3 belong to the plastic material 2, 4 to 7 to the
  // elastic material 1 and must stay zero.
  double varin[8] = {}, sig[3], aux = 0;
  bool pflag = false;
  int ierr = 0;
  const double e[3] = {0.1, -0.02, 0.05};
  stre09(2, e, sig, &mix.prope(T::q(2, 1)), &mix.propp(1), &mix.prope(T::fract(2, 1)), varin, ierr, 4, aux, pflag);
  EXPECT_TRUE(pflag);
  EXPECT_GT(varin[3], 0.0);
  for (int k = 4; k < 8; ++k) EXPECT_EQ(varin[k], 0.0) << k;
  // sigma = 1/4 of the plastic component + 3/4 of the elastic one
  const double q = 1000 / 0.9375;
  double s2[3] = {0, 0, 0}, v2[4] = {0, 0, 0, 0}, a2 = 0;
  // The plastic component is run alone from a zero history with count 1 and fraction 1, which
  // works because its constants are the first in the record. The temporary vector lives until the
  // call returns, so its pointer stays valid.
  stre09(1, e, s2, &mix.prope(T::q(2, 1)), &mix.propp(1), std::vector<double>{1.0}.data(), v2, ierr, 4, a2, pflag);
  // Plane stress with q = 1066.67: 106.67 - 5.33 = 101.33, then 26.67 - 21.33 = 5.33, and 400 *
  // 0.05 = 20 for the shear.
  const double el[3] = {q * e[0] + 0.25 * q * e[1], 0.25 * q * e[0] + q * e[1], 400 * e[2]};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(sig[k], 0.25 * s2[k] + 0.75 * el[k], 1e-9) << k;
}

// Matrix and fibre are the same material under the same strain, so the fractions 0.3 and 0.9 must
// cancel out of the result.
TEST(Composites, FibreCompositeOfOneElasticMaterialIsThatMaterial) {
  tk::card_deck deck(cmp_deck("DEFINITION: MATNO = 91, MATYPE = 91\nMMATER 1 MFRACT 0.3 FMATER 1 FFRACT 0.9\n"));
  tk::read_materials();
  const mater& m = cmp_mat(91);
  // matdef(3) holds the length of the whole history, and matdef(4) and matdef(5) the list
  // positions of matrix and fibre.
  std::vector<double> varin(std::size_t(m.matdef(3)), 0.0);
  const double e[3] = {0.01, -0.004, 0.006}, q = 1000 / 0.9375;
  double s[3] = {0, 0, 0}, aux = 0;
  bool pflag = false;
  int ierr = 0;
  stress_stop stop;
  stre91(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, stop, 1);
  // The values are 1066.67 * 0.009 = 9.6, 1066.67 * -0.0015 = -1.6 and 400 * 0.006 = 2.4.
  const double want[3] = {q * (e[0] + 0.25 * e[1]), q * (0.25 * e[0] + e[1]), 400 * e[2]};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k], want[k], 1e-12) << k;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(varin[std::size_t(k)], e[k]);      // matrix strain
    EXPECT_EQ(varin[std::size_t(3 + k)], e[k]);  // fibre strain
    // Stresses follow the strains, matrix at 6 to 8 and fibre at 9 to 11. The histories of the two
    // components start at 12.
    EXPECT_NEAR(varin[std::size_t(6 + k)], want[k], 1e-12);
    EXPECT_NEAR(varin[std::size_t(9 + k)], want[k], 1e-12);
  }
  EXPECT_FALSE(pflag);
  EXPECT_EQ(ierr, 0);
}

TEST(Composites, FibreOfAType91CompositeSeesTheTransverseShears) {
  // a damage fibre: its shell form, called alone with the same transverse
  // shears, is what the composite holds for it
  tk::card_deck deck(cmp_deck("DEFINITION: MATNO = 91, MATYPE = 91\nMMATER 1 MFRACT 1 FMATER 3 FFRACT 1\n"));
  tk::read_materials();
  const mater& m = cmp_mat(91);
  std::vector<double> varin(std::size_t(m.matdef(3)), 0.0);
  const double e[3] = {0.01, 0, 0};
  // s is input as well as output: on entry it carries the transverse shears, on return the
  // stresses. The lone call below needs the same 70 in its own array.
  double s[3] = {70, 0, 0}, aux = 0;
  bool pflag = false;
  int ierr = 0;
  stress_stop stop;
  stre91(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, stop, 1);
  double alone[3] = {70, 0, 0}, intv[3] = {0, 0, 0};
  bool pf = false;
  stre07_sh(e, alone, intv, cmp_mat(3), ierr, 1.0, pf);
  ASSERT_TRUE(pf);  // the shear 70 damages it
  // The matrix history, matdef(6) values long, lies between the twelve strains and stresses and
  // the history of the fibre.
  const std::size_t f = 12 + std::size_t(m.matdef(6));  // the fibre history
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(varin[std::size_t(9 + k)], alone[k]) << k;
    EXPECT_EQ(varin[f + std::size_t(k)], intv[k]) << k;
  }
  EXPECT_TRUE(pflag);
  EXPECT_EQ(ierr, 0);
}

TEST(Composites, FibresAlongDirectionOneCarryOnlyTheirStress) {
  tk::card_deck deck(cmp_deck(
      "DEFINITION: MATNO = 92, MATYPE = 92\nMMATER 1 MFRACT 1 FMATER 4 FFRACT 1\n"
      "DEFINITION: MATNO = 93, MATYPE = 92\nMMATER 1 MFRACT 1 FMATER 4 FFRACT 1 RFIBR 0.0035 AMPLI 0.005 WAVEL 0.5\n"
      "DEFINITION: MATNO = 94, MATYPE = 92\nMMATER 3 MFRACT 1 FMATER 4 FFRACT 1\n"));
  tk::read_materials();
  const double q = 1000 / 0.9375;
  stress_stop stop;
  for (double e1 : {0.01, -0.01}) {
    for (int matno : {92, 93}) {
      // Each pairing of sign and material starts from a fresh zero history, so no state passes
      // from tension to compression.
      const mater& m = cmp_mat(matno);
      std::vector<double> varin(std::size_t(m.matdef(3)), 0.0);
      const double e[3] = {e1, -0.004, 0.006};
      double s[3] = {0, 0, 0}, aux = 0;
      bool pflag = false;
      int ierr = 0;
      stre92(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, 3, stop, 1);
      // a compressed elastic fibre is reduced by 1 - r only with buckling data
      const double r = matno == 93 && e1 < 0 ? m.propp(8) : 0.0;
      if (matno == 93) {
        // With a zero reduction, material 93 would give the same stress as 92 and the compressed
        // case would prove nothing.
        EXPECT_GT(m.propp(8), 0.0);
      }
      // Equal fractions give the weights 0.5. For material 92 at 0.01 this is 0.5 * 9.6 + 0.5 *
      // 500 = 254.8.
      EXPECT_NEAR(s[0], 0.5 * q * (e[0] + 0.25 * e[1]) + 0.5 * (1 - r) * 50000 * e1, 1e-9) << matno << " " << e1;
      // The other directions take the full matrix stress without the factor 0.5, as the fibres
      // have no share in them.
      EXPECT_NEAR(s[1], q * (0.25 * e[0] + e[1]), 1e-12);
      EXPECT_NEAR(s[2], 400 * e[2], 1e-12);
      EXPECT_EQ(varin[4], 0.0);  // the fibre strain has direction 1 only
      EXPECT_EQ(varin[3], e1);
    }
  }
  // in a solid, with a damage matrix
  const mater& m = cmp_mat(94);
  std::vector<double> varin(std::size_t(m.matdef(3)), 0.0);
  const double e[6] = {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3};
  double s[6] = {0, 0, 0, 0, 0, 0}, aux = 0;
  bool pflag = false;
  int ierr = 0;
  stre92(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, 6, stop, 1);
  // The trace 6e-3 times 400 is 2.4, and 2 G times 1e-3 adds 0.8, giving 3.2. The shears are
  // engineering strains, so 400 * 4e-3 = 1.6. These are undamaged values.
  const double matrix[6] = {3.2, 4.0, 4.8, 1.6, 2.0, 2.4};  // lambda 400, G 400
  EXPECT_NEAR(s[0], 0.5 * 3.2 + 0.5 * 50000 * 1e-3, 1e-12);
  for (int k = 1; k < 6; ++k) EXPECT_NEAR(s[k], matrix[k], 1e-12) << k;
  EXPECT_EQ(ierr, 0);
}

TEST(Composites, ElasticFibreOfAType91CompositeBuckles) {
  tk::card_deck deck(cmp_deck(
      "DEFINITION: MATNO = 91, MATYPE = 91\nMMATER 1 MFRACT 1 FMATER 4 FFRACT 1 RFIBR 0.0035 AMPLI 0.005 WAVEL "
      "0.5\n"));
  tk::read_materials();
  const mater& m = cmp_mat(91);
  std::vector<double> varin(std::size_t(m.matdef(3)), 0.0);
  // The buckling record lies behind both component histories, and its entry k - 1 matches
  // propp(k).
  const std::size_t b = 12 + std::size_t(m.matdef(6) + m.matdef(7));  // the buckling record
  const double crit = m.propp(9);
  ASSERT_LT(crit, 0.0);
  stress_stop stop;
  bool pflag = false;
  int ierr = 0;
  // compressed below the critical stress: the record is the material's, the
  // fibre stress scaled by 1 - r
  const double e1 = 0.5 * crit / (50000 / 0.96 * (1 - m.propp(8)));
  double e[3] = {e1, 0, 0}, s[3] = {0, 0, 0}, aux = 0;
  stre91(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, stop, 1);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(varin[b + std::size_t(k - 1)], m.propp(k)) << k;
  EXPECT_NEAR(varin[9], (1 - m.propp(8)) * 50000 / 0.96 * e1, 1e-9);
  EXPECT_FALSE(pflag);
  // beyond it the fibre buckles: new shape, threshold made positive
  e[0] = 3 * e1;
  stre91(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, stop, 1);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(pflag);
  // This entry held the negative critical stress of propp(9) after the first call, so its sign
  // tells a buckled fibre from an intact one.
  EXPECT_GT(varin[b + 8], 0.0);
  EXPECT_NE(varin[b + 1], m.propp(2));
}

TEST(Composites, RefusedComponentTypes) {
  const std::string deck_text = cmp_deck(
      "DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 1\nMATER 2 FRACT 1\n"
      "DEFINITION: MATNO = 92, MATYPE = 92\nMMATER 1 MFRACT 1 FMATER 2 FFRACT 1\n");
  struct row {
    int matno;  // the mixture 9 or the elastic type 1
    int nstr;
    std::string message;
  };
  const row rows[] = {
      {9, 3, "STRE09_2D: Wrong component material type"},
      {1, 6, "STRE09_3D: mtype=1 not acepted for SOLID composite"},
      {9, 6, "STRE09_3D: Wrong component material type"},
      {1, 1, "STRE09 - Fibre: Right now fibres can only be elastic or simulated with damage"},
  };
  // nstr selects the form that refuses: 3 the plane one, 6 the solid one, 1 the fibre. Elastic
  // type 1 is refused here with nstr 1, though stre92 accepts an elastic fibre.
  for (const row& r : rows) {
    tk::card_deck deck(deck_text);
    tk::read_materials();
    double e[6] = {0.01, 0, 0, 0, 0, 0}, s[6] = {0, 0, 0, 0, 0, 0}, v[40] = {};
    int ierr = 0;
    bool pflag = false;
    stress_stop stop;
    const mater& m = cmp_mat(r.matno);
    const auto st = tk::catch_stop([&] { comp_stre(e, s, m, v, ierr, 1.0, pflag, r.nstr, 1, nullptr, stop, 3); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, r.message);
  }
  // a plastic fibre in a type-92 composite
  tk::card_deck deck(deck_text);
  tk::read_materials();
  const mater& m = cmp_mat(92);
  std::vector<double> varin(std::size_t(m.matdef(3)), 0.0);
  double e[3] = {0.01, 0, 0}, s[3] = {0, 0, 0}, aux = 0;
  int ierr = 0;
  bool pflag = false;
  stress_stop stop;
  const auto st = tk::catch_stop([&] {
    stre92(e, s, varin.data(), m, cmp_component(m, 4), cmp_component(m, 5), ierr, 1.0, aux, pflag, 3, stop, 1);
  });
  EXPECT_EQ(st.message, "STRE09 - Fibre: Right now fibres can only be elastic or simulated with damage");
}

TEST(Composites, RefusalInsideAParallelLoopWaitsForTheLoopEnd) {
  tk::card_deck deck(cmp_deck(""));
  tk::read_materials();
  const mater& t1 = cmp_mat(1);
  stress_stop stop;
  int ierr = 0;
  bool thrown = false;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    {
      // The single construct makes one thread of the team run the call, so the plain variables
      // ierr and thrown have one writer.
      double e[6] = {0.01, 0, 0, 0, 0, 0}, s[6] = {}, v[8] = {};
      bool pflag = false;
      try {
        comp_stre(e, s, t1, v, ierr, 1.0, pflag, 6, 1, nullptr, stop, 3);
      } catch (...) {
        // An exception must not leave an OpenMP region, as that ends the program. It is caught
        // here and checked after the region.
        thrown = true;
      }
    }
  }
  EXPECT_FALSE(thrown);
  EXPECT_EQ(ierr, 1);
  // Inside the region the refusal shows only as ierr = 1. The message waits in stop until
  // make_pending raises it on the serial side.
  const auto st = tk::catch_stop([&] { stop.make_pending(); });
  EXPECT_EQ(st.message, "STRE09_3D: mtype=1 not acepted for SOLID composite");
}
