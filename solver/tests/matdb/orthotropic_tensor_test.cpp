// Orthotropic elasticity given by tensor components (D1111 ... D2323): its
// three-dimensional matrix, as a layered SOLID section and a type-92
// composite read it, is the one of the engineering form of the same
// material, entry by entry, against the inverse of the compliance worked out
// independently (orthotropic_tensor_values.py); a section that needs a 3-D
// matrix of a material that has none stops, naming the material.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// The stiffness of E1 200000, E2 100000, E3 50000, nu12 0.3, nu13 0.2,
// nu23 0.25, G12 40000, G13 30000, G23 20000 (orthotropic_tensor_values.py).
constexpr double c11 = 213793.10344827586, c12 = 35862.068965517239, c22 = 109241.37931034483;
constexpr double c33 = 52689.655172413797, c13 = 15172.413793103447, c23 = 15448.275862068969;
constexpr double g12 = 40000, g13 = 30000, g23 = 20000;
constexpr double fibre_e = 230000, fm = 0.6, ff = 0.4;

const std::string engineering =
    "DEFINITION: MATNO = 1, MATYPE = 5, ELASTI\n"
    "E1 200000 E2 100000 E3 50000 NU12 0.3 NU13 0.2 NU23 0.25 /\n"
    "G12 40000 G13 30000 G23 20000 DENS 1E-9\n";
const std::string tensor =
    "DEFINITION: MATNO = 2, MATYPE = 5, ELASTI\n"
    "D1111 213793.10344827586 D1122 35862.068965517239 /\n"
    "D2222 109241.37931034483 D1212 40000 D3333 52689.655172413797 /\n"
    "D1133 15172.413793103447 D2233 15448.275862068969 /\n"
    "D1313 30000 D2323 20000 DENS 1E-9\n";
const std::string fibre =
    "DEFINITION: MATNO = 3, MATYPE = 7, ELASTI\n"
    "YOUNG 230000 POISS 0.2 DENS 1.8E-9\n";

std::string composite(int matno, int matrix) {
  return "DEFINITION: MATNO = " + std::to_string(matno) + ", MATYPE = 92\nMMATER " + std::to_string(matrix) +
         " MFRACT 0.6 FMATER 3 FFRACT 0.4\n";
}

// A layered SOLID section of one layer, 2 thick, of the material.
std::string layered(int secno, int matno) {
  return "DEFINITION: SECNO = " + std::to_string(secno) + ", SECTYP = SOLID\nTHICK 0 NLAYR 1\nNUMAT " +
         std::to_string(matno) + " THICKL 2\n";
}

std::string ortho_block(const std::string& materials, const std::string& sections) {
  return "MATERIAL\n" + materials + "END_MATERIAL\nSECTION\n" + sections + "END_SECTION\nEND_STRATEGY\n";
}

void ortho_read_block() {
  ctrl_db::ndime = 3;
  mat_inp();
}

// Entry (i, j) of the expected 6x6 matrix (11, 22, 33, 12, 13, 23).
double expected(int i, int j) {
  const double n[3][3] = {{c11, c12, c13}, {c12, c22, c23}, {c13, c23, c33}};
  if (i <= 3 && j <= 3) return n[i - 1][j - 1];
  if (i != j) return 0.0;
  return i == 4 ? g12 : i == 5 ? g13 : g23;
}

// The 36 values of a 6x6 matrix stored column by column from a(first).
void expect_matrix(const rvec& a, int first, double fibre11, const std::string& what) {
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      double w = expected(i, j);
      if (i == 1 && j == 1 && fibre11 > 0.0) w = w * fm + fibre11 * ff;
      EXPECT_NEAR(a(first + i - 1 + 6 * (j - 1)), w, 1e-9 * std::abs(w) + 1e-9) << what << " (" << i << "," << j << ")";
    }
}

const section& section_no(int secno) {
  for (const section* s = shead.get(); s; s = s->next.get())
    if (s->secno == secno) return *s;
  throw std::runtime_error("section " + std::to_string(secno) + " missing");
}

const mater& material_no(int matno) {
  bool found = false;
  mater* m = nullptr;
  mat_search(matno, found, m);
  if (!found) throw std::runtime_error("material " + std::to_string(matno) + " missing");
  return *m;
}

}  // namespace

TEST(OrthotropicTensorData, SolidLayersAndCompositesGetTheMatrixOfTheEngineeringForm) {
  tk::card_deck deck(ortho_block(engineering + tensor + fibre + composite(11, 1) + composite(12, 2),
                           layered(1, 1) + layered(2, 2) + layered(3, 11) + layered(4, 12)));
  const auto s = tk::catch_stop(ortho_read_block);
  ASSERT_FALSE(s.stopped) << s.message;
  for (int matno : {1, 2}) {
    SCOPED_TRACE("material " + std::to_string(matno));
    expect_matrix(material_no(matno).prope, 45, 0.0, "prope");
    // the matrix of a composite over it, stiffened along the fibre
    expect_matrix(material_no(10 + matno).props, 5, fibre_e, "composite props");
    // a layered solid of the material, and of the composite
    const section& sm = section_no(matno);
    expect_matrix(sm.rprop, 6, 0.0, "layered solid");
    EXPECT_NEAR(sm.rprop(2), 200000.0, 1e-6);  // the mean Young's modulus is E1
    expect_matrix(section_no(2 + matno).rprop, 6, fibre_e, "layered solid of the composite");
  }
}

TEST(OrthotropicTensorData, ASolidOfAMaterialWithoutThreeDimensionalMatrixStops) {
  const std::string plane_engineering =
      "DEFINITION: MATNO = 4, MATYPE = 5, ELASTI\nE1 200000 E2 100000 NU12 0.3 G12 40000 DENS 1E-9\n";
  const std::string plane_tensor =
      "DEFINITION: MATNO = 5, MATYPE = 5, ELASTI\nD1111 100 D1122 30 D2222 80 D1212 25 DENS 1E-9\n";
  struct row {
    std::string sections, message;
  };
  const row rows[] = {
      {layered(1, 4), "SC_SOL: MATERIAL 4 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {layered(1, 5), "SC_SOL: MATERIAL 5 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {layered(1, 13), "SC_SOL: MATERIAL 13 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tk::card_deck deck(ortho_block(plane_engineering + plane_tensor + fibre + composite(13, 4), r.sections));
    const auto s = tk::catch_stop(ortho_read_block);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    EXPECT_NE(deck.run_log().find(r.message), std::string::npos);
  }
}
