// The closing cycle on the punch, blank and die of closing_fixture.h (the
// punch's curve: 0 at 0, 1 from 1 to 9, 0 at 10; dt 1e-3; t = 1), with
// outputs off.
//
// Expected positions follow from the methods alone: the domains step by
// 0.25 and the projection by 0.05 until the first penetration, then back
// by two steps; every gap is 0.02 or 0.03 past a multiple of 0.05, so the
// position found is 0.07 above the blank and 0.08 above the die. The time is
// the curve time of that travel less dt, and the tools stand at the travel
// of that time (on the plateau, travel 0.5 + (time - 1)):
//   cycle 1: travel 4.95, time 5.45 - dt = 5.449, punch travel 4.949;
//   cycle 2: travel 4.949 + 2.95, time 8.399 - dt = 8.398, travel 7.898.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "closing_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautoclosing::autoclosing_;

namespace {

constexpr double cyc_tol = 1e-9;

std::vector<std::string> cyc_group(const autoclosing_& ac, int i) { return ac.previousstepgroupedsurfaces(i).list; }

struct cyc_hexa_result {
  double acum = 0.0;
  std::string moving, target;
  bool eos = true;
};

// The closing domains built and one search through them from where the
// tools stand (endtime pushed to `endtime` when given).
cyc_hexa_result cyc_hexa(autoclosing_& ac, double endtime = -1.0) {
  ac.createdomains();
  ac.initialize("HEXA", "ALL", false);
  if (endtime >= 0.0) ac.endtime = endtime;
  rvec acum(1);
  acum.fill(0.0);
  cyc_hexa_result r;
  ac.approximationbyhexasmethod(acum, r.moving, r.target, r.eos);
  r.acum = acum(1);
  return r;
}

// A punch above a surface out of its way, sideways.
std::unique_ptr<tk::closing_model> cyc_sideways() {
  auto m = std::make_unique<tk::closing_model>(std::vector<tk::closing_grid>{
      {"PUNCH", 1, 1, 2.0, 2.0, 6.0, 6.0, 5.0, false, "TOOL", "TRANSLATION"},
      {"SIDE", 1, 1, 50.0, 2.0, 6.0, 6.0, 0.0, true, "TOOL", "FIXED"}});
  m->pair("P", "SIDE", "PUNCH");
  tk::closing_model::curve("PUNCH", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
  return m;
}

void cyc_expect_heights(double punch, double blank, double die) {
  for (const auto& [name, z] : {std::pair<const char*, double>{"PUNCH", punch}, {"BLANK", blank}, {"DIE", die}}) {
    const surf3_db& s = tk::closing_model::surface(name);
    for (int i = 1; i <= s.ncnod; ++i) EXPECT_NEAR(npo_db::coora(3, s.lcnod(i)), z, cyc_tol) << name << " " << i;
  }
}

}  // namespace

TEST(ClosingCycle, ThePunchClosesOntoTheBlankThenBothOntoTheDie) {
  tk::closing_press m;
  autoclosing_ ac;
  ac.createdomains();
  ac.initialize(std::nullopt, std::nullopt, false);
  ASSERT_FALSE(ac.endautoclosing);
  const domain_& pd = *mautoclosing::closingdomain(tk::closing_model::surface("PUNCH"));
  const double box = pd.pmin[2];

  ac.startautoclosing();
  EXPECT_FALSE(ac.endautoclosing);
  EXPECT_NEAR(ctrl_db::ttime, 5.449, cyc_tol);
  EXPECT_NEAR(ac.distancemovedtotal(1), 4.949, cyc_tol);
  cyc_expect_heights(5.02 - 4.949, 0.0, -3.03);
  // The blank joined the punch; the die is the target now. The punch's
  // closing domain stands where the punch stands.
  EXPECT_EQ(ac.movingsurfaces(1).list, (std::vector<std::string>{"PUNCH", "BLANK"}));
  EXPECT_EQ(ac.targetsurfaces.list, std::vector<std::string>{"DIE"});
  EXPECT_NEAR(pd.pmin[2], box - 4.949, cyc_tol);
  EXPECT_FALSE(ac.previousstepgroupedsurfaces.allocated());

  ac.startautoclosing();
  EXPECT_TRUE(ac.endautoclosing);  // the die is fixed
  EXPECT_NEAR(ctrl_db::ttime, 8.398, cyc_tol);
  cyc_expect_heights(5.02 - 7.898, -(7.898 - 4.949), -3.03);
  ASSERT_EQ(ac.previousstepgroupedsurfaces.size(), 1);
  EXPECT_EQ(cyc_group(ac, 1), (std::vector<std::string>{"PUNCH", "BLANK"}));
  EXPECT_NEAR(pd.pmin[2], box - 7.898, cyc_tol);
  ac.deletedomains();
}

TEST(ClosingCycle, ALaunchEndsWithThePreviousCoordinatesAtTheClosedPositionAndNoDomains) {
  // Every target is free: the die joins too, and no target is left.
  tk::closing_press m;
  autoclosing_ ac;
  ac.launch("ALL", "ENDSTROKE", false);
  EXPECT_NEAR(ctrl_db::ttime, 8.398, cyc_tol);
  ASSERT_EQ(ac.previousstepgroupedsurfaces.size(), 1);
  EXPECT_EQ(cyc_group(ac, 1), (std::vector<std::string>{"PUNCH", "BLANK", "DIE"}));
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(npo_db::coorc(k, n), npo_db::coora(k, n));
  for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) EXPECT_EQ(mautoclosing::closingdomain(*s), nullptr);
}

TEST(ClosingCycle, SurfaceNamesOfThirtyCharactersClose) {
  // The closing domains alone: the same closing under a short and a long
  // name.
  double time[2];
  const std::string names[2] = {"PUNCH", "PUNCH_OF_THE_UPPER_TOOL_SET_A"};  // 5 and 29 characters
  for (int k = 0; k < 2; ++k) {
    tk::closing_press m(5.02, 3.03, 1.0, names[k]);
    autoclosing_ ac;
    ac.launch("HEXA", "ALL", false);
    time[k] = ctrl_db::ttime;
    EXPECT_EQ(cyc_group(ac, 1), (std::vector<std::string>{names[k], "BLANK"}));
  }
  EXPECT_GT(time[0], 5.0);
  EXPECT_EQ(time[1], time[0]);
}

TEST(ClosingCycle, ContactAtTheStartMovesNoGroup) {
  // The punch 0.1 above the blank: the domains touch before any step.
  tk::closing_press m(0.1);
  autoclosing_ ac;
  const cyc_hexa_result r = cyc_hexa(ac);
  EXPECT_DOUBLE_EQ(r.acum, -0.25);
  EXPECT_FALSE(r.eos);
  EXPECT_EQ(r.moving, "PUNCH");
  EXPECT_EQ(r.target, "BLANK");
  EXPECT_NEAR(tk::closing_model::z("PUNCH"), 0.35, 1e-12);  // one step behind
  ac.deletedomains();
}

TEST(ClosingCycle, ACycleThatTouchesAtTheStartMovesNoGroup) {
  // The cycle clamps the distance: nothing moves, the time is the curve's
  // start, and the blank still joins.
  tk::closing_press m(0.1);
  autoclosing_ ac;
  ac.createdomains();
  ac.initialize("HEXA", "ALL", false);
  ac.startautoclosing();
  EXPECT_NEAR(tk::closing_model::z("PUNCH"), 0.1, 1e-12);
  EXPECT_EQ(ctrl_db::ttime, 0.0);
  EXPECT_EQ(ac.distancemovedtotal(1), 0.0);
  EXPECT_FALSE(ac.endautoclosing);
  EXPECT_EQ(ac.movingsurfaces(1).list, (std::vector<std::string>{"PUNCH", "BLANK"}));
  ac.deletedomains();
}

TEST(ClosingCycle, ATargetBelowALargeToolIsFoundByItsOwnNodes) {
  // A tool of one cell [0, 10]^2 over a target [4, 6]^2: the tool's nodes
  // never enter the target's domain; the target's nodes enter the tool's
  // marked cells within three cells (0.9) of it.
  tk::closing_model m({{"TOOL", 1, 1, 0.0, 0.0, 10.0, 10.0, 3.0, false, "TOOL", "TRANSLATION"},
                       {"SMALL", 1, 1, 4.0, 4.0, 2.0, 2.0, 0.0, true, "TOOL", "FIXED"}});
  m.pair("P", "SMALL", "TOOL");
  tk::closing_model::curve("TOOL", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
  autoclosing_ ac;
  const cyc_hexa_result r = cyc_hexa(ac);
  EXPECT_FALSE(r.eos);
  EXPECT_EQ(r.moving, "TOOL");
  EXPECT_EQ(r.target, "SMALL");
  const double gap = tk::closing_model::z("TOOL");
  EXPECT_GT(gap, 0.25);
  EXPECT_LE(gap, 0.9 + 0.25 + 1e-12);
  EXPECT_NEAR(r.acum, 3.0 - gap, 1e-12);
  ac.deletedomains();
}

TEST(ClosingCycle, NoTargetInTheWayEndsTheStroke) {
  {
    const auto m = cyc_sideways();
    autoclosing_ ac;
    ac.launch("ALL", "ALL", false);
    // The end time less one increment; the punch stands at its travel.
    EXPECT_NEAR(ctrl_db::ttime, 10.0 - 1e-3, cyc_tol);
    EXPECT_NEAR(tk::closing_model::z("PUNCH"), 5.0 - (9.0 - 0.5e-6), 1e-9);
    EXPECT_EQ(cyc_group(ac, 1), std::vector<std::string>{"PUNCH"});
  }
  // A search that can never reach its end (the end time pushed out of
  // reach) stops after more steps than the stroke holds.
  const auto m = cyc_sideways();
  autoclosing_ stuck;
  const tk::stop_info s = tk::catch_stop([&] { cyc_hexa(stuck, std::numeric_limits<double>::max()); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("FOUND NEITHER A CONTACT NOR THE END OF THE STROKE AFTER 46 STEPS"), std::string::npos)
      << s.message;
}

TEST(ClosingCycle, TheNewTimeComesFromTheCurves) {
  tk::closing_model m({{"A", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true}, {"B", 1, 1, 0.0, 0.0, 1.0, 1.0, 9.0, true},
                       {"T", 1, 1, 0.0, 0.0, 1.0, 1.0, -5.0, true}});
  m.pair("PA", "T", "A");
  m.pair("PB", "T", "B");
  tk::closing_model::curve("A", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
  tk::closing_model::curve("B", 0.0, 1.0, 19.0, 20.0, 1.0, {0.0, 0.0, -1.0});
  ctrl_db::endtm = 15.0;
  autoclosing_ ac;
  ac.initialize("ALL", "ALL", false);
  ASSERT_EQ(ac.numberofmovingsurfaces, 2);
  EXPECT_EQ(ac.endtime, 15.0);
  lvec moved(2);
  rvec d(2), aux(2);

  // Travels 2 and 1 (times 2.5 and 1.5): the earlier time less dt, even
  // though the cycle started later (only the start time of the curves
  // bounds the step back).
  ctrl_db::ttime = 7.0;
  d(1) = 2.0;
  d(2) = 1.0;
  aux.fill(0.0);
  bool eos = false;
  ac.checkautoclosingtimes(moved, d, aux, eos);
  EXPECT_FALSE(eos);
  EXPECT_NEAR(ctrl_db::ttime, 1.5 - 1e-3, 1e-12);
  EXPECT_TRUE(moved(1) && moved(2));
  EXPECT_EQ(aux(1), 2.0);

  // The first group beyond its stroke, the second not: the end of the
  // stroke, the time at the end time less dt.
  d(1) = 9.5;
  d(2) = -1.0;  // clamped
  aux.fill(0.0);
  ac.checkautoclosingtimes(moved, d, aux, eos);
  EXPECT_TRUE(eos);
  EXPECT_NEAR(ctrl_db::ttime, 15.0 - 1e-3, 1e-12);
  EXPECT_FALSE(moved(2));
  EXPECT_EQ(d(2), 0.0);

  // At the start time there is no step back.
  d.fill(0.0);
  aux.fill(0.0);
  eos = false;
  ac.checkautoclosingtimes(moved, d, aux, eos);
  EXPECT_EQ(ctrl_db::ttime, 0.0);
}

TEST(ClosingCycle, TargetsLeaveOutGuidesAndTakeTheirProperties) {
  tk::closing_model m({{"PUNCH", 1, 1, 0.0, 0.0, 1.0, 1.0, 5.0, false, "TOOL", "TRANSLATION"},
                       {"G1", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "GUIDE", "FIXED"},
                       {"G2", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "GUIDE", "FIXED"},
                       {"FIX", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "TOOL", "FIXED"},
                       {"LOOSE", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "BLANK", "FREE"},
                       {"SLIDE", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "TOOL", "TRANSLATION"},
                       {"DRIVEN", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "TOOL", "TRANSLATION"}});
  for (const char* t : {"G1", "G2", "FIX", "LOOSE", "SLIDE", "DRIVEN"}) m.pair(std::string("P") + t, t, "PUNCH");
  tk::closing_model::curve("PUNCH", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
  tk::closing_model::curve("DRIVEN", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, 1.0}, 1);
  autoclosing_ ac;
  ac.initialize("ALL", "ALL", false);
  EXPECT_EQ(ac.targetsurfaces.list, (std::vector<std::string>{"FIX", "LOOSE", "SLIDE", "DRIVEN"}));
  EXPECT_EQ(ac.numberoftargetsurfaces, 4);
  ac.computetargetproperties();
  ASSERT_EQ(ac.targetproperties.size(), 4);
  const char* want[] = {"FIXED", "FREE", "TRANSLATION", "FIXED"};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ac.targetproperties(k), want[k - 1]) << k;
  ac.exitcriteria = "ENDSTROKE";
  ac.computetargetproperties();
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ac.targetproperties(k), "FREE") << k;
}

TEST(ClosingCycle, GroupsTakeTheirEarlierPartnersAndTheirLinkedSurfaces) {
  tk::closing_model m({{"PUNCH", 1, 1, 0.0, 0.0, 1.0, 1.0, 5.0, false, "TOOL", "TRANSLATION"},
                       {"PAD", 1, 1, 0.0, 0.0, 1.0, 1.0, 4.0, false, "PAD", "FREE"},
                       {"RING", 1, 1, 0.0, 0.0, 1.0, 1.0, 4.0, false, "TOOL", "FREE"},
                       {"BLANK", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true, "BLANK", "FREE"}});
  m.pair("P", "BLANK", "PUNCH");
  tk::closing_model::curve("PUNCH", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
  tk::closing_model::surface("RING").linkedto = "PUNCH";
  // A curve that ended opens no group and has its points cleared.
  tk::closing_model::curve("BLANK", 0.0, 1.0, 1.5, 2.0, 1.0, {0.0, 0.0, 1.0});
  ctrl_db::ttime = 2.0;
  autoclosing_ ac;
  ac.previousstepgroupedsurfaces.allocate(1);
  ac.previousstepgroupedsurfaces(1).add("PAD");
  ac.previousstepgroupedsurfaces(1).add("PUNCH");
  mautoclosing::computemovingsurfaces(ac);
  ASSERT_EQ(ac.numberofmovingsurfaces, 1);
  EXPECT_EQ(ac.movingsurfaces(1).list, (std::vector<std::string>{"PUNCH", "PAD", "RING"}));
  EXPECT_EQ(tk::closing_model::surface("BLANK").movementcurve.getnumberpoints(), 0);
}

TEST(ClosingCycle, BadInputStopsWithAClearMessage) {
  {
    // The velocity does not return to 0 at the last point.
    tk::closing_press m;
    tk::closing_model::surface("PUNCH").movementcurve.movementcurve(8) = 0.5;
    autoclosing_ ac;
    const tk::stop_info s = tk::catch_stop([&] { ac.launch(); });
    ASSERT_TRUE(s.stopped);
    EXPECT_NE(s.message.find("OF SURFACE PUNCH IS NOT TRAPEZOIDAL"), std::string::npos) << s.message;
  }
  {
    tk::closing_press m;
    ctrl_db::initialminthickness = std::numeric_limits<double>::max();
    autoclosing_ ac;
    const tk::stop_info s = tk::catch_stop([&] { ac.launch(); });
    ASSERT_TRUE(s.stopped);
    EXPECT_NE(s.message.find("NO ELEMENT SET GIVES A SHEET THICKNESS"), std::string::npos) << s.message;
  }
}

TEST(ClosingCycle, WithoutAClosingToolTheCloseSurfacesAreGrouped) {
  // Punch and die of the blank's size class, 0.3 above and below it: the
  // punch (represents code 1) holds blank nodes in its domain, the blank
  // holds die nodes in its own.
  const auto model = [] {
    return std::make_unique<tk::closing_model>(std::vector<tk::closing_grid>{
        {"PUNCH", 1, 1, 2.0, 2.0, 6.0, 6.0, 0.3, false, "TOOL", "TRANSLATION"},
        {"BLANK", 4, 4, 0.0, 0.0, 2.5, 2.5, 0.0, true, "BLANK", "FREE"},
        {"DIE", 1, 1, 2.0, 2.0, 6.0, 6.0, -0.3, true, "TOOL", "FIXED"}});
  };
  {
    auto m = model();
    m->pair("PUNCHP", "BLANK", "PUNCH");
    m->pair("DIEP", "BLANK", "DIE");
    tk::closing_model::curve("PUNCH", 0.0, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0}, 1);
    ctrl_db::ttime = 0.25;
    autoclosing_ ac;
    ac.launch("HEXA", "ENDSTROKE", false);
    EXPECT_EQ(ctrl_db::ttime, 0.25);
    ASSERT_EQ(ac.previousstepgroupedsurfaces.size(), 1);
    EXPECT_EQ(cyc_group(ac, 1), (std::vector<std::string>{"PUNCH", "BLANK", "DIE"}));
    EXPECT_EQ(ac.getnearsurfaces(), (std::vector<std::string>{"PUNCH", "BLANK", "DIE"}));
  }
  {
    // No surface of represents code 1: the grouped surfaces stay.
    auto m = model();
    m->pair("PUNCHP", "BLANK", "PUNCH");
    autoclosing_ ac;
    ac.previousstepgroupedsurfaces.allocate(1);
    ac.previousstepgroupedsurfaces(1).add("DIE");
    ac.launch("HEXA", "ENDSTROKE", false);
    EXPECT_EQ(cyc_group(ac, 1), std::vector<std::string>{"DIE"});
    EXPECT_EQ(ac.getnearsurfaces(), std::vector<std::string>{"DIE"});
  }
}
