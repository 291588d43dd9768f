// A SHELL1 section ties its material to the BST shell: the user-defined
// shell model and every yield function and hardening form of the BST shell
// pass and reach their submodel. The type-2 reader refuses r-values that are
// not positive and a Hill 1979 or 1990 exponent below 1.
#include <gtest/gtest.h>

#include <string>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Each fragment ends with its own newline because type2 and deck_of join the pieces without adding
// separators.
const std::string elastic = "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n";
// Two points on a line from 250 to 350 over a strain of 0.1, a slope of 1000, the same law as
// UNIAX = 250, HARDS = 1000. NUMPTS has to match the number of STRAIN rows.
const std::string curve_block =
    "CURVED\nSTRAIN = EFFPLA, STRESS = CAUCHY\nDEFINITION 'HARD', NUMPTS = 2\n"
    "STRAIN 0 STRESS 250\nSTRAIN 0.1 STRESS 350\nEND_CURVES\n";

// The section takes its material by NUMAT = 7, so each material passed in must carry MATNO = 7.
std::string deck_of(const std::string& material) {
  return "MATERIAL\n" + material +
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 7, THICK = 1\n"
         "END_SECTION\nEND_STRATEGY\n";
}

// The option words go inside the DEFINITION line and must hold no newline, while the plastic text
// must end with one.
std::string type2(const std::string& defin, const std::string& plastic) {
  return "DEFINITION: MATNO = 7, " + defin + ", MATYPE = 2\n" + elastic + plastic;
}

}  // namespace

TEST(BstInputRefusal, TheUserDefinedShellModelPasses) {
  tk::card_deck deck(deck_of("DEFINITION: MATNO = 7, MATYPE = 30\nNPROP = 1, SUBMO = 31\n" + elastic + "1\n"));
  ctrl_db::ndime = 3;
  // The stop is caught as a value, so a refusal shows its message in the failed expectation.
  const auto s = tk::catch_stop([] { mat_dba::mat_inp(); });
  EXPECT_FALSE(s.stopped) << s.message;
}

TEST(BstInputRefusal, EveryYieldFunctionAndHardeningFormPasses) {
  // Unlike bbc below, this has no newline: it also serves as the tail of a line that has begun
  // with other constants.
  const std::string rv = "R0 = 1.8, R45 = 1.4, R90 = 2.2";
  const std::string bbc = "S90=1.02,BIUNI=.98,S45=.97,R0=.7,R45=.6,R90=.8\n";
  struct row {
    std::string material;
    int submodel;
  };
  // The submodel depends on how the r-values are given as well as on the options: HILL48 with
  // IHLINE is 5 from RM and 9 from R0, R45 and R90, and by points the pair is 6 and 10.
  const row rows[] = {
      {type2("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, RM = 1.5\n"), 5},
      {type2("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, " + rv + "\n"), 9},
      {type2("HILL48, IHSATU", "CONS0 = 100, UNIAX = 250, CONSN = 10, RM = 1\n"), 5},
      {type2("HILL48, IHLINE, KHLINE", "UNIAX = 250, KINET = 100, RM = 1.5\n"), 15},
      {type2("HILL48, IHLINE, KHSATU", "UNIAX = 250, KINMOD = 100, KINSAT = 2, " + rv + "\n"), 17},
      {type2("HILL79, IHLINE", "UNIAX = 250, HARDS = 1000, RM = 1.5, MHILL = 1.8\n"), 7},
      {type2("HILL79, IHLINE, KHSATU", "UNIAX = 250, KINMOD = 100, KINSAT = 1, RM = 1.5\n"), 16},
      {type2("HILL90, IHLINE", "UNIAX = 250, HARDS = 1000, " + rv + "\n"), 13},
      {type2("HILL90, IHLINE, KHLINE", "UNIAX = 250, KINET = 100, " + rv + "\n"), 19},
      {type2("HILL48, IHPOIN", "RM = 1.5\n" + curve_block), 6},
      {type2("HILL48, IHPOIN", rv + "\n" + curve_block), 10},
      {type2("HILL79, IHPOIN", "RM = 1.5\n" + curve_block), 8},
      {type2("HILL90, IHPOIN", rv + "\n" + curve_block), 12},
      {type2("BBC03, IHLUDW", "CONS0=500,EFREF=.01,CONSN=.2," + bbc), 25},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.material);
    tk::card_deck deck(deck_of(r.material));
    ctrl_db::ndime = 3;
    const auto s = tk::catch_stop([] { mat_dba::mat_inp(); });
    EXPECT_FALSE(s.stopped) << s.message;
    // An assertion, since psecs(1) is dereferenced next. The count stays 1 in each row, so
    // sections of earlier rows must not pile up.
    ASSERT_EQ(mat_dba::nusect, 1);
    EXPECT_EQ(mat_dba::psecs(1).p->mtbas->matdef(8), r.submodel);
  }
}

TEST(BstInputRefusal, RValuesThatAreNotPositiveAndANonConvexHillExponentAreRefused) {
  const std::string law = "UNIAX = 250, HARDS = 1000, ";
  const std::string rm = "MINP02: material 7, RM must be positive";
  const std::string dir = "MINP02: material 7, R0, R45 and R90 must be positive";
  const std::string mhill =
      "MINP02: material 7, MHILL must be 1 or more (the yield locus of a smaller exponent is not convex)";
  struct row {
    std::string material, message;
  };
  // Zero is refused like a negative value, and one bad direction out of three is enough. The MHILL
  // rows have valid r-values, so only the exponent can cause their stop.
  const row rows[] = {
      {type2("HILL79, IHLINE", law + "RM = -1\n"), rm},
      {type2("HILL48, IHLINE", law + "R0 = 1.8, R45 = 0, R90 = 2.2\n"), dir},
      {type2("HILL90, IHLINE", law + "R0 = 1.8, R45 = 1.4, R90 = -2\n"), dir},
      {type2("HILL48, IHPOIN", "R0 = 0, R45 = 1.4, R90 = 2.2\n" + curve_block), dir},
      {type2("HILL79, IHLINE", law + "RM = 1.5, MHILL = 0.5\n"), mhill},
      {type2("HILL90, IHLINE", law + "R0 = 1.8, R45 = 1.4, R90 = 2.2, MHILL = -2\n"), mhill},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.material);
    tk::card_deck deck(deck_of(r.material));
    ctrl_db::ndime = 3;
    const auto s = tk::catch_stop([] { mat_dba::mat_inp(); });
    EXPECT_TRUE(s.stopped);
    // The whole text is compared, so rewording a reader message means changing it here too.
    EXPECT_EQ(s.message, r.message);
  }
}
