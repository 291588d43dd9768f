// A SHELL1 section ties its material to the BST shell: a material whose
// submodel needs a return mapping this build does not hold is refused there,
// with a message naming the material and the mapping; the Hill 1948 forms
// with a hardening law pass.
#include <gtest/gtest.h>

#include <string>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

const std::string elastic = "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n";
const std::string curve_block =
    "CURVED\nSTRAIN = EFFPLA, STRESS = CAUCHY\nDEFINITION 'HARD', NUMPTS = 2\n"
    "STRAIN 0 STRESS 250\nSTRAIN 0.1 STRESS 350\nEND_CURVES\n";

std::string deck_of(const std::string& material) {
  return "MATERIAL\n" + material +
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 7, THICK = 1\n"
         "END_SECTION\nEND_STRATEGY\n";
}

std::string type2(const std::string& defin, const std::string& plastic) {
  return "DEFINITION: MATNO = 7, " + defin + ", MATYPE = 2\n" + elastic + plastic;
}

}  // namespace

TEST(BstInputRefusal, SubmodelsWithoutTheirMappingAreRefusedAtTheSection) {
  const std::string rv = "UNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2\n";
  const std::string rm = "UNIAX = 250, HARDS = 1000, RM = 1.5\n";
  const std::string head = "STRE11: material 7 needs ";
  const std::string tail = " of the BST shell, which is not available yet";
  struct row {
    std::string material, mapping;
  };
  const row rows[] = {
      {type2("HILL79, IHLINE", rm), "the Hill 1979 return mapping"},
      {type2("HILL79, IHLINE, KHSATU", "UNIAX = 250, KINMOD = 100, KINSAT = 1, RM = 1.5\n"), "the Hill 1979 return mapping"},
      {type2("HILL90, IHLINE", rv), "the Hill 1990 return mapping"},
      {type2("HILL90, IHLINE, KHLINE", "UNIAX = 250, KINET = 100, R0 = 1.8, R45 = 1.4, R90 = 2.2\n"), "the Hill 1990 return mapping"},
      {type2("HILL48, IHPOIN", "RM = 1.5\n" + curve_block),
       "the Hill 1948 return mapping with hardening by points"},
      {type2("HILL48, IHPOIN", "R0 = 1.8, R45 = 1.4, R90 = 2.2\n" + curve_block),
       "the Hill 1948 return mapping with hardening by points"},
      {type2("HILL79, IHPOIN", "RM = 1.5\n" + curve_block),
       "the Hill 1979 return mapping with hardening by points"},
      {type2("HILL90, IHPOIN", "R0 = 1.8, R45 = 1.4, R90 = 2.2\n" + curve_block),
       "the Hill 1990 return mapping with hardening by points"},
      {"DEFINITION: MATNO = 7, MATYPE = 30\nNPROP = 1, SUBMO = 31\n" + elastic + "1\n",
       "the user-defined shell model"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.material);
    tk::card_deck deck(deck_of(r.material));
    ctrl_db::ndime = 3;
    const auto s = tk::catch_stop([] { mat_dba::mat_inp(); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, head + r.mapping + tail);
    EXPECT_NE(deck.run_log().find(head + r.mapping + tail), std::string::npos);
  }
}

TEST(BstInputRefusal, HillFortyEightWithAHardeningLawPasses) {
  const std::string rows[] = {
      type2("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, RM = 1.5\n"),
      type2("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2\n"),
      type2("HILL48, IHSATU", "CONS0 = 100, UNIAX = 250, CONSN = 10, RM = 1\n"),
      type2("HILL48, IHLINE, KHLINE", "UNIAX = 250, KINET = 100, RM = 1.5\n"),
      type2("HILL48, IHLINE, KHSATU", "UNIAX = 250, KINMOD = 100, KINSAT = 2, R0 = 1.8, R45 = 1.4, R90 = 2.2\n"),
  };
  const int submodels[] = {5, 9, 5, 15, 17};
  for (int i = 0; i < 5; ++i) {
    tk::card_deck deck(deck_of(rows[i]));
    ctrl_db::ndime = 3;
    const auto s = tk::catch_stop([] { mat_dba::mat_inp(); });
    EXPECT_FALSE(s.stopped) << s.message;
    ASSERT_EQ(mat_dba::nusect, 1);
    EXPECT_EQ(mat_dba::psecs(1).p->mtbas->matdef(8), submodels[i]);
  }
}
