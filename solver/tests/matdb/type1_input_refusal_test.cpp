// The type-1 reader refuses anisotropy and kinematic-hardening data that
// make no sense: r-values that are not positive, a Hill 1979 or 1990
// exponent below 1 (a yield locus that is not convex), Yoshida-Uemori
// surfaces of no positive size and negative Yoshida-Uemori rates; the
// limits themselves (a Hill exponent of 1, rates and radii of 0) pass.
#include <gtest/gtest.h>

#include <string>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The caller's plastic text must end its own line, because END_MATERIAL is joined straight onto
// it. The section uses the same material number 7 that the expected messages quote.
std::string t1_deck(const std::string& defin, const std::string& plastic) {
  return "MATERIAL\nDEFINITION: MATNO = 7, " + defin + ", MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" +
         plastic +
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL2\nNUMAT = 7, THICK = 1, NLAYR = 3\n"
         "END_SECTION\nEND_STRATEGY\n";
}

// The deck has to live until mat_inp has read it, and each call gets a fresh one. The space
// dimension is global state, so it is set before every read and stays 3 afterwards.
tk::stop_info t1_read(const std::string& defin, const std::string& plastic) {
  tk::card_deck deck(t1_deck(defin, plastic));
  ctrl_db::ndime = 3;
  return tk::catch_stop([] { mat_dba::mat_inp(); });
}

// Ends in a comma so that r-values can follow directly; t1_yu has none, so text added to it must
// start with one.
const std::string t1_law = "UNIAX = 250, HARDS = 1000, ";
const std::string t1_yu = "YIELDS = 200, PARAMB = 40, KINMAX = 300, HARDMO = 12, HBOUND = 320";

}  // namespace

TEST(Type1InputRefusal, DataThatMakeNoSenseStopAtTheMaterial) {
  const std::string m = "MINP01: material 7, ";
  const std::string rm = m + "RM must be positive", dir = m + "R0, R45 and R90 must be positive";
  const std::string mhill = m + "MHILL must be 1 or more (the yield locus of a smaller exponent is not convex)";
  struct row {
    std::string defin, plastic, message;
  };
  // A row spoils one value and keeps the rest acceptable, so the message can be tied to it: RM =
  // 1.5 passes, which leaves MHILL = 0.5 as the cause. Leaving out HBOUND is refused like a
  // negative one.
  const row rows[] = {
      {"HILL48, IHLINE", t1_law + "R0 = 1.8, R45 = 1.4, R90 = 0\n", dir},
      {"HILL48, IHLINE", t1_law + "R0 = -1, R45 = 1.4, R90 = 2.2\n", dir},
      {"HILL79, IHLINE", t1_law + "RM = -1\n", rm},
      {"HILL79, IHLINE", t1_law + "RM = 1.5, MHILL = 0.5\n", mhill},
      {"HILL79, IHLINE", t1_law + "RM = 1.5, MHILL = -2\n", mhill},
      {"HILL90, IHLINE", t1_law + "R0 = -0.5, R45 = 1.4, R90 = 2.2\n", dir},
      {"HILL90, IHLINE", t1_law + "R0 = 1.8, R45 = 1.4, R90 = 2.2, MHILL = 0.9\n", mhill},
      {"MISES, YOSUEM", "YIELDS = 0, HBOUND = 300\n", m + "YIELDS must be positive"},
      {"MISES, YOSUEM", "YIELDS = 200\n", m + "HBOUND must be positive"},
      {"MISES, YOSUEM", "YIELDS = 200, HBOUND = -50\n", m + "HBOUND must be positive"},
      {"MISES, YOSUEM", "YIELDS = 200, HBOUND = 300, PARAMB = -40\n", m + "PARAMB must not be negative"},
      {"MISES, YOSUEM", "YIELDS = 200, HBOUND = 300, HARDMO = -12\n", m + "HARDMO must not be negative"},
      {"MISES, YOSUEM", "YIELDS = 200, HBOUND = 300, KINMAX = -300\n", m + "KINMAX and KINMOD must not be negative"},
      {"MISES, YOSUEM", "YIELDS = 200, HBOUND = 300, EXPRAT = -0.1\n", m + "EXPRAT must not be negative"},
      {"HILL48, YOSUEM", "RM = 0.8, YIELDS = 200, HBOUND = 300, RINITI = -2\n", m + "RINITI must not be negative"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin + " " + r.plastic);
    const auto s = t1_read(r.defin, r.plastic);
    EXPECT_TRUE(s.stopped);
    // The whole text is compared, since a deck that stopped for some other reason would also
    // satisfy the check above.
    EXPECT_EQ(s.message, r.message);
  }
}

TEST(Type1InputRefusal, TheLimitsPass) {
  struct row {
    std::string defin, plastic;
  };
  // Counterparts of the refused rows: MHILL = 1 passes where 0.9 stops, and HILL48 without
  // r-values passes where a typed R90 = 0 stops. HBOUND = 120 under YIELDS = 200 shows that the
  // bound has to be positive but not larger than the yield stress.
  const row rows[] = {
      {"HILL79, IHLINE", t1_law + "RM = 1.5, MHILL = 1\n"},
      {"HILL90, IHLINE", t1_law + "R0 = 1.8, R45 = 1.4, R90 = 2.2\n"},  // MHILL omitted: 2
      {"HILL48, IHLINE", t1_law + "\n"},                                 // no r-values
      {"MISES, YOSUEM", t1_yu + ", HSATST = 0, EXPRAT = 0, RINITI = 0\n"},
      {"MISES, YOSUEM", "YIELDS = 200, HBOUND = 120\n"},  // HBOUND below Y: the offset of B
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin + " " + r.plastic);
    const auto s = t1_read(r.defin, r.plastic);
    EXPECT_FALSE(s.stopped) << s.message;
  }
}
