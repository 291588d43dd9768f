// The refinement control object: parameters by name with their not-found
// lines, the domain lookup, the target-length factors, the mesh properties
// of a set and the completion of the domain definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautorefinement::autorefinement;

namespace {

class RefinementParameters : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // the run's units, for the stops; resets the modules
};

TEST_F(RefinementParameters, NamesAreStrippedAndComparedWholeAndCaseSensitively) {
  auto& ar = autorefinement;
  ar.domainnumbers = 3;
  int n = -1;
  EXPECT_TRUE(ar.getvalue(n, "  domainNumbers  "));
  EXPECT_EQ(n, 3);

  // Fixed values, whatever the fields hold.
  ar.maxrefinementlevelallowed = 7;
  EXPECT_TRUE(ar.getvalue(n, "numberOfRefLevelAllowed"));
  EXPECT_EQ(n, 4);
  double r = 0.0;
  EXPECT_TRUE(ar.getvalue(r, "minLengthThicknessRatioToUseTwoRefDmains"));
  EXPECT_EQ(r, 10.0);

  // Misses of every getter and setter: value kept, false, one line each.
  n = 11;
  r = 12.5;
  bool b = true;
  std::string c = "kept";
  std::vector<double> v{1.0};
  const auto out = tk::catch_stop([&] {
    EXPECT_FALSE(ar.getvalue(n, "DomainNumbers"));
    EXPECT_FALSE(ar.getvalue(b, " isActiveHexaCurves"));
    EXPECT_FALSE(ar.getvalue(r, "maxinitialthickness"));
    EXPECT_FALSE(ar.getvalue(v, "domainHexahedralsize", 1));
    EXPECT_FALSE(ar.getvalue(c, "DomainName", 1));
    EXPECT_FALSE(ar.setvalue(5, "domainNumbers"));
    EXPECT_FALSE(ar.setvalue(0.5, "tolerAngleBlankDef"));
  });
  EXPECT_FALSE(out.stopped) << out.message;
  EXPECT_EQ(out.screen,
            " Variable [DomainNumbers] not found in GET:INTEGERS\n"
            " Variable [isActiveHexaCurves] not found in GET:LOGICALS\n"
            " Variable [maxinitialthickness] not found in GET:REALS\n"
            " Variable [domainHexahedralsize] not found in GET:REAL_DIM\n"
            " Variable [DomainName] not found in GET:CHAR\n"
            " Variable [domainNumbers] not found in SET:INTEGERS\n"
            " Variable [tolerAngleBlankDef] not found in SET:REALS\n");
  EXPECT_EQ(n, 11);
  EXPECT_TRUE(b);
  EXPECT_EQ(r, 12.5);
  EXPECT_EQ(v, std::vector<double>{1.0});
  EXPECT_EQ(c, "kept");
  EXPECT_EQ(ar.domainnumbers, 3);
  EXPECT_EQ(ar.tolerangleblankdef, 1.5);
}

TEST_F(RefinementParameters, DefaultsSettersAndTheSwitchMirror) {
  auto& ar = autorefinement;
  struct ientry {
    const char* name;
    int value;
  } ints[] = {{"minNumberOfNodesToRefine", 50},       {"numberOfStepToCheckForRefinement", 400},
              {"numberOfStepToUpdateAngleAtNode", 400}, {"maxNumberOfRefinementInLoop", 10},
              {"maxRefinementLevelAllowed", 4},       {"numberOfRefinementInStrategy", 0}};
  for (const auto& e : ints) {
    int n = -1;
    EXPECT_TRUE(ar.getvalue(n, e.name));
    EXPECT_EQ(n, e.value) << e.name;
  }
  struct lentry {
    const char* name;
    bool value;
  } switches[] = {{"debugAutoRefinement", false},
                  {"markNeighborNodesToRefine", false},
                  {"useMinNumberOfNodesToRefine", true},
                  {"checkForRefinementViaToolCurvature", false},
                  {"checkForRefinementViaBlankCurvature", true},
                  {"isActive_IsRequiredCheckingForRefinement", false},
                  {"isActiveHexaCurve", true},
                  {"isActiveHexaBorder", false},
                  {"isActiveRefLengthTargetFactor", true}};
  for (const auto& e : switches) {
    bool b = !e.value;
    EXPECT_TRUE(ar.getvalue(b, e.name));
    EXPECT_EQ(b, e.value) << e.name;
  }
  EXPECT_TRUE(ar.isrequiredcheck());

  EXPECT_TRUE(ar.setvalue(2, "numberOfRefinementInStrategy"));
  EXPECT_TRUE(ar.setvalue(0.8, " maxInitialThickness"));
  EXPECT_TRUE(ar.setvalue(12.0, "maxLengthThicknessRatio"));
  int n = 0;
  double r = 0.0, t = 0.0;
  ar.getvalue(n, "numberOfRefinementInStrategy");
  ar.getvalue(r, "maxInitialThickness");
  ar.getvalue(t, "maxLengthThicknessRatio");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(r, 0.8);
  EXPECT_EQ(t, 12.0);

  ar.activate();
  EXPECT_TRUE(ar.isactive());
  EXPECT_TRUE(ctrl_db::isactiveautorefinement);
  ar.deactivate();
  EXPECT_FALSE(ar.isactive());
  EXPECT_FALSE(ctrl_db::isactiveautorefinement);
}

TEST_F(RefinementParameters, TargetLengthFactorsFollowTheCurvatureClassAndTheFinestDensity) {
  const auto& ar = autorefinement;
  const double curvatures[] = {50.0, 100.0, 100.5, 5000.0, 6000.0};
  struct column {
    int label;
    std::vector<double> factors;
  } columns[] = {{4, {16, 16, 8, 4, 2}}, {1, {4, 4, 2, 1, 0.5}}};
  for (const column& col : columns) {
    mautorefinement::labeloffinestmeshdentity = col.label;
    for (std::size_t k = 0; k < 5; ++k) {
      double f = 0.0;
      EXPECT_TRUE(ar.getvalue(f, "refLengthFactorByCurvature", std::nullopt, std::nullopt, curvatures[k]));
      EXPECT_EQ(f, col.factors[k]) << col.label << " " << curvatures[k];
    }
  }
  mautorefinement::labeloffinestmeshdentity = 4;
  std::vector<double> range;
  EXPECT_TRUE(ar.getvalue(range, "refLengthTargetFactorRangeFull"));
  EXPECT_EQ(range, (std::vector<double>{16, 8, 4, 2}));

  std::vector<double> band;
  EXPECT_TRUE(ar.getvalue(band, "lengthThicknessRatiosByMeshDentities", std::nullopt, std::nullopt, " FINE "));
  EXPECT_EQ(band, (std::vector<double>{0.75, 1.25}));
  const auto out = tk::catch_stop([&] {
    EXPECT_FALSE(ar.getvalue(band, "lengthThicknessRatiosByMeshDentities", std::nullopt, std::nullopt, "fine"));
  });
  EXPECT_EQ(out.screen, " Variable [lengthThicknessRatiosByMeshDentities] not found in GET:REAL_DIM\n");
  EXPECT_EQ(band, (std::vector<double>{0.75, 1.25}));
}

TEST_F(RefinementParameters, MeshPropertiesHalveTheRatioIntoTheDensityBand) {
  auto& ar = autorefinement;
  // Levels and smallest allowed ratio worked out by halving by hand.
  struct row {
    const char* density;
    double ratio;
    int levels;
    double minratio;
  } rows[] = {{"MEDIUM", 6.0, 2, 1.75},            // 6 -> 3 -> 1.5
              {"MEDIUM", 100.0, 4, 1.05 * 6.25},   // capped after four halvings
              {"MEDIUM", 1.0, 0, 0.3},             // below the band: left alone
              {"FINE", 2.0, 1, 1.25}};             // 2 -> 1
  for (const row& r : rows) {
    int levels = -1;
    double minratio = 0.3;
    EXPECT_TRUE(ar.computemeshproperties(r.density, levels, minratio, r.ratio));
    EXPECT_EQ(levels, r.levels) << r.density << " " << r.ratio;
    EXPECT_DOUBLE_EQ(minratio, r.minratio) << r.density << " " << r.ratio;
  }
  // FINE lowered the finest label to 2; a later COARSE set leaves it.
  EXPECT_EQ(mautorefinement::labeloffinestmeshdentity, 2);
  int levels = 0;
  double minratio = 0.0;
  ar.computemeshproperties("COARSE", levels, minratio, 2.0);
  EXPECT_EQ(mautorefinement::labeloffinestmeshdentity, 2);

  const auto out = tk::catch_stop([&] { ar.computemeshproperties("ROUGH", levels, minratio, 2.0); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(deck.run_log().find("COMPUTEMESHPROPERTIES: THE MESH DENSITY ROUGH IS NONE OF"), std::string::npos)
      << deck.run_log();
}

TEST_F(RefinementParameters, InitializeCreatesTheDefaultDefinitionsOnlyWhenThereAreNone) {
  auto& ar = autorefinement;
  struct row {
    double ratio;
    std::vector<std::string> names;
  } rows[] = {{9.99, {"REF_0"}}, {10.0, {"REF_0", "REF_1"}}};
  for (const row& r : rows) {
    mautorefinement::reset();
    ar.maxlengththicknessratio = r.ratio;
    ar.maxinitialthickness = 0.8;
    EXPECT_FALSE(ar.initialize());
    int n = 0;
    ar.getvalue(n, "domainNumbers");
    ASSERT_EQ(n, int(r.names.size()));
    for (int i = 1; i <= n; ++i) {
      std::string name;
      int w = 0;
      std::vector<double> h;
      EXPECT_TRUE(ar.getvalue(name, "domainName", i));
      EXPECT_TRUE(ar.getvalue(w, "domainNumberOfNeighborOfHexahedral", i));
      EXPECT_TRUE(ar.getvalue(h, "domainHexahedralSize", i));
      EXPECT_EQ(name, r.names[std::size_t(i - 1)]);
      EXPECT_EQ(w, 1);
      const double side = i == 1 ? 1.6 : 3.2;  // 2 and 4 times 0.8
      EXPECT_EQ(h, (std::vector<double>{side, side, side}));
    }
  }

  // Three definitions already there keep their names and ratios.
  mautorefinement::reset();
  ar.domainnumbers = 3;
  ar.domains = {{"A", 2, 1.0, {}}, {"REF_7", 3, 3.0, {}}, {"B", 1, 0.5, {}}};
  ar.maxlengththicknessratio = 50.0;
  ar.maxinitialthickness = 2.0;
  ar.initialize();
  ASSERT_EQ(ar.domains.size(), 3u);
  const double sides[] = {2.0, 6.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ar.domains[std::size_t(i)].hexahedralsize, (std::array<double, 3>{sides[i], sides[i], sides[i]}));
  }
  EXPECT_EQ(ar.domains[1].name, "REF_7");
  EXPECT_EQ(ar.domains[1].numberofneighborofhexahedral, 3);
}

TEST_F(RefinementParameters, DomainValuesByIdThenByName) {
  auto& ar = autorefinement;
  ar.maxinitialthickness = 1.0;
  ar.initialize();  // "REF_0" only (ratio 0)
  ar.domains[0].numberofneighborofhexahedral = 5;

  std::vector<double> h{9.0};
  const auto miss = tk::catch_stop([&] {
    EXPECT_FALSE(ar.getvalue(h, "domainHexahedralSize", std::nullopt, "REF_1"));  // name alone, no match
    int w = -1;
    EXPECT_FALSE(ar.getvalue(w, "domainNumberOfNeighborOfHexahedral"));  // neither
    EXPECT_EQ(w, -1);
  });
  EXPECT_FALSE(miss.stopped);
  EXPECT_EQ(miss.screen,
            " Variable [domainHexahedralSize] not found in GET:REAL_DIM\n"
            " Variable [domainNumberOfNeighborOfHexahedral] not found in GET:INTEGERS\n");
  EXPECT_EQ(h, std::vector<double>{9.0});

  ar.domainnumbers = 2;
  ar.domains.push_back({"REF_1", 2, 4.0, {4.0, 4.0, 4.0}});
  double r = 0.0;
  EXPECT_TRUE(ar.getvalue(r, "domainSizeRatioOfHexahedral", 1, "REF_1 "));  // the name overrides the id
  EXPECT_EQ(r, 4.0);
  EXPECT_TRUE(ar.getvalue(r, "domainSizeRatioOfHexahedral", 2, "REF_9"));  // no match: the id's answer
  EXPECT_EQ(r, 4.0);
  EXPECT_TRUE(ar.getvalue(r, "domainSizeRatioOfHexahedral", 1));
  EXPECT_EQ(r, 2.0);
  int id = 0;
  EXPECT_TRUE(ar.getvalue(id, "domainId", std::nullopt, "REF_1"));
  EXPECT_EQ(id, 2);

  // Lookups no caller makes stop the run, naming the getter.
  struct bad {
    const char* message;
    void (*call)();
  } bads[] = {
      {"GETVALUEREAL: DOMAIN ID 3 OUTSIDE 1 TO 2", [] {
         double x = 0.0;
         autorefinement.getvalue(x, "domainSizeRatioOfHexahedral", 3);
       }},
      {"GETVALUECHAR: DOMAIN ID 0 OUTSIDE 1 TO 2", [] {
         std::string x;
         autorefinement.getvalue(x, "domainName", 0);
       }},
      {"GETVALUEREAL: refLengthFactorByCurvature NEEDS A CURVATURE", [] {
         double x = 0.0;
         autorefinement.getvalue(x, "refLengthFactorByCurvature");
       }},
      {"GETVALUEREALDIM: lengthThicknessRatiosByMeshDentities NEEDS A MESH DENSITY", [] {
         std::vector<double> x;
         autorefinement.getvalue(x, "lengthThicknessRatiosByMeshDentities");
       }},
  };
  for (const bad& b : bads) {
    // A stop closes the run log: a fresh deck and the two definitions for
    // each case.
    tk::card_deck fresh("");
    autorefinement.domainnumbers = 2;
    autorefinement.domains = {{"REF_0", 1, 2.0, {}}, {"REF_1", 1, 4.0, {}}};
    EXPECT_TRUE(tk::catch_stop(b.call).stopped) << b.message;
    EXPECT_NE(fresh.run_log().find(b.message), std::string::npos) << fresh.run_log();
  }
}

}  // namespace
