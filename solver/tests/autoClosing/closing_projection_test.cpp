// The projection estimate and its contact question, on the punch, blank and
// die of closing_fixture.h: the punch faces down, the blank up, so a blank
// node above the punch's face (or a punch node below the blank's) is a
// penetration. The cut-off of the question is -0.5 t, its step 0.05 t.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "closing_fixture.h"
#include "cont4/ini_cont4.h"
#include "mainp/ctrl_db.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautoclosing::autoclosing_;

namespace {

struct proj_result {
  double acum;
  std::string moving = "KEEP", target = "KEEP";
  bool eos = false;
};

// The projection alone from the punch's place, with acumdistance start and
// the travel already covered initial (none when negative).
proj_result proj_run(autoclosing_& ac, double start, double initial = -1.0) {
  ac.initialize("PROJ", "ALL", false);
  rvec acum(1), init(1);
  acum(1) = start;
  init(1) = initial;
  proj_result r;
  ac.approximationbyprojectionmethod(acum, r.moving, r.target, r.eos, initial >= 0.0 ? &init : nullptr, 0);
  r.acum = acum(1);
  return r;
}

}  // namespace

TEST(ClosingProjection, StepsUntilTheFirstPenetrationAndBacksOffByTwo) {
  struct row {
    const char* what;
    double zp, t, start;
    double acum, z;  // results
    bool contact, eos;
  } rows[] = {
      // 0.07, 0.02, then -0.03 at the third pass: back at the start.
      {"third pass", 0.07, 1.0, 0.0, 0.0, 0.07, true, false},
      // Touching at the first position: nothing moves, acumdistance kept.
      {"first pass", -0.03, 1.0, 7.5, 7.5, -0.03, true, false},
      // 0.6 through: beyond the cut-off -0.5 of t = 1, so the punch goes
      // on to the end of its stroke; within the cut-off -2 of t = 4.
      {"cut-off of t = 4", -0.6, 4.0, 7.5, 7.5, -0.6, true, false},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    tk::closing_press m(w.zp, 3.03, w.t);
    autoclosing_ ac;
    const proj_result r = proj_run(ac, w.start);
    EXPECT_EQ(r.eos, w.eos);
    EXPECT_NEAR(r.acum, w.acum, 1e-12);
    EXPECT_NEAR(tk::closing_model::z("PUNCH"), w.z, 1e-12);
    EXPECT_EQ(r.moving, w.contact ? "PUNCH" : "KEEP");
    EXPECT_EQ(r.target, w.contact ? "BLANK" : "KEEP");
    // The regular search starts afresh.
    EXPECT_FALSE(ini_cont4::set_cont4);
    for (const pair3_db* p = cont4_db::headp.get(); p; p = p->next.get()) EXPECT_EQ(p->ifreq, 0);
  }
  {
    SCOPED_TRACE("cut-off of t = 1");
    tk::closing_press m(-0.6, 3.03, 1.0);
    // A short stroke: 0.4 (0 at 0, 1 from 0.1 to 0.4, 0 at 0.5).
    tk::closing_model::curve("PUNCH", 0.0, 0.1, 0.4, 0.5, 1.0, {0.0, 0.0, -1.0});
    autoclosing_ ac;
    const proj_result r = proj_run(ac, 0.0);
    EXPECT_TRUE(r.eos);
    EXPECT_EQ(r.moving, "KEEP");
    // Stopped past the stroke and backed off by two steps.
    EXPECT_GT(r.acum, 0.4 - 0.1 - 1e-9);
    EXPECT_LT(r.acum, 0.4 - 0.05 + 1e-9);
    EXPECT_NEAR(tk::closing_model::z("PUNCH"), -0.6 - r.acum, 1e-9);
  }
  {
    SCOPED_TRACE("covered before");
    // The travel covered before counts for the end of the stroke only.
    tk::closing_press m;
    autoclosing_ ac;
    const proj_result r = proj_run(ac, 1.25, 9.5);
    EXPECT_TRUE(r.eos);
    EXPECT_EQ(r.acum, 1.25);
    EXPECT_EQ(tk::closing_model::z("PUNCH"), 5.02);
  }
  EXPECT_EQ(mautoclosing::closingsearchdistance(-0.5), 5.0);
  EXPECT_EQ(mautoclosing::closingsearchdistance(-2.0), 1.0);
}

TEST(ClosingProjection, TheContactQuestionLeavesTheModelPairsAsTheyWere) {
  tk::closing_press m(-0.03);
  surf3_db& punch = tk::closing_model::surface("PUNCH");
  surf3_db& blank = tk::closing_model::surface("BLANK");
  surf3_db& die = tk::closing_model::surface("DIE");
  pair3_db& pp = *cont4_db::headp;
  pp.autopnlt.alpha = 0.125;
  pp.autopnlt.amax = 0.5;
  bool contact = false;

  // The model's pair of these roles.
  mautoclosing::findcontactbetweensurfaces(&blank, &punch, -0.5, contact);
  EXPECT_TRUE(contact);
  EXPECT_EQ(pp.cutoff, -0.3);
  for (int i = 1; i <= pp.ncnod; ++i) EXPECT_EQ(pp.cutoffnodal(i), -0.3) << i;
  EXPECT_EQ(pp.autopnlt.alpha, 0.125);

  // The punch's nodes on the blank: a temporary pair of opposite roles,
  // gone afterwards.
  contact = false;
  mautoclosing::findcontactbetweensurfaces(&punch, &blank, -0.5, contact);
  EXPECT_TRUE(contact);
  EXPECT_EQ(cont4_db::npair, 2);
  int n = 0;
  for (const pair3_db* p = cont4_db::headp.get(); p; p = p->next.get(), ++n) EXPECT_NE(p->pname, "PAIR_AUXI");
  EXPECT_EQ(n, 2);

  // No pair between punch and die; a self-contact pair answers nothing.
  contact = true;
  mautoclosing::findcontactbetweensurfaces(&punch, &die, -0.5, contact);
  EXPECT_FALSE(contact);
  m.pair("SELF", "BLANK", "BLANK").auto_ = true;
  contact = true;
  mautoclosing::findcontactbetweensurfaces(&blank, &blank, -0.5, contact);
  EXPECT_FALSE(contact);

  // A master used from its reverse side gets its reversed connectivity; the
  // bottom flags stay the surfaces' own.
  pp.mtsur = -1;
  ASSERT_FALSE(punch.lcseb.allocated());
  mautoclosing::findcontactbetweensurfaces(&blank, &punch, -0.5, contact);
  EXPECT_TRUE(punch.lcseb.allocated());
  EXPECT_EQ(punch.lcseb(2, 1), punch.lcseg(3, 1));
  EXPECT_FALSE(punch.bottom);
  EXPECT_FALSE(blank.bottom);
}
