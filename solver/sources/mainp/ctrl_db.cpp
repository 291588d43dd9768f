#include "mainp/ctrl_db.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ebal_db.h"
#include "mainp/wrtrpt.h"

namespace vosk::ctrl_db {

namespace {

constexpr int dump_unit = 50;
constexpr int rest_unit = 51;
constexpr int run_log = 55;

// Ends the run after a restart file that cannot be used: the lines go to the
// screen and the run log, the report gets its "STOP" record, the data file is
// closed (deleted when it was generated) and nothing else is written.
[[noreturn]] void refuse_restart(std::initializer_list<std::string> lines) {
  auto both = [](std::string_view l) {
    fio::screen(l);
    fio::write_line(run_log, l);  // the run is ending: a failure here changes nothing
  };
  both("");
  for (const auto& l : lines) both(l);
  both("");
  fio::flush(run_log);
  try {
    wrtrpt("STOP", text);
  } catch (const run_stopped&) {
    // The report could not be written; the run ends all the same.
  }
  fio::close(lispa0::ludat, name_db::gen_data_file);
  throw run_stopped(std::string(trim(*lines.begin())));
}

}  // namespace

// Writes the ten records of the control section to the restart dump; the
// last one ends with the explicit update's call counter jstep, the
// strategy's step counter and the thermal increment in force.
void dump_ctrl() {
  const int u = dump_unit;
  fio::record r;
  wrec(u, r.text(last_update, 8));

  r.clear();
  wrec(u, r.i4(ndime).i4(ndofn).i4(neulr).i4(ntype).i4(nload).i4(npoin).i4(npoio));

  r.clear();
  wrec(u, r.i4(neq).i4(memo));

  r.clear();
  wrec(u, r.text(ptype, 6).text(ptold, 6).text(subty, 6).text(text, 99));

  r.clear();
  wrec(u, r.i4(istep).i4(nstra).i4(ncdlt));

  r.clear();
  wrec(u, r.r8(dtuser).r8(dtscal).r8(begtm).r8(endtm).r8(dtime).r8(dtold).r8(ttime).r8(vefac).r8(mscal));

  r.clear();
  wrec(u, r.i4(elapsed).i4(elapstg));

  r.clear();
  r.ints(nconp).i4(numct).i4(ndimc).ints(ctype);
  for (int k = 1; k <= 5; ++k) r.l4(cactive(k));
  wrec(u, r.l4(bottom).l4(top));

  r.clear();
  wrec(u, r.i4(ifixd).i4(ifunc).i4(nacce).r8(dtrec).r8(tbega).r8(a0).reals(xbase));

  r.clear();
  r.i4(neqt).i4(neqto).l4(itemp).l4(therm).i4(ndoft);
  r.r8(tdtuse).r8(tdtsca).r8(tmscal).r8(tref).r8(tscal).r8(stgtm).r8(oldtm).r8(rleng);
  r.l4(aemsc).l4(flag_autopnlt).l4(autocff).l4(thick_sheet).l4(isactiveautorefinement).l4(isrequiredrefinement);
  r.i4(jstep);  // the explicit update's call counter: re-assemblies keep their phase after a restart
  r.i4(istepstrategy);  // the strategy's step counter: a restarted strategy keeps its first-step tests and progress
  // The thermal increment in force: a restart goes on with the increments of
  // the dump until the next recomputation (dtime is in the sixth record).
  r.r8(tdtime);
  r.l4(rleng_derived);  // a refinement derives a derived length again
  // The strategy's first step and the collapse fraction: a restarted
  // strategy tests its step against the same first step.
  r.r8(dtfirst).r8(dtminf).r8(ebtol);
  ebal_db::dump(r);  // the energy balance's sums go on after a restart
  wrec(u, r);
}

// Reads the control section back. The stamp of the first record must be this
// program's; the values are taken only after it has been checked.
void rest_ctrl() {
  const int u = rest_unit;
  const std::string tail = " PROGRAM STOPPED. ***";
  const std::string ten(10, ' ');
  fio::record_in r;
  if (fio::read_record(u, r) != 0 || r.length() < 8)
    refuse_restart({ten + "*** ERROR WHILE READING THE RESTART FILE." + tail});
  std::string stamp(8, ' ');
  r.bytes(stamp.data(), 8);
  if (stamp != last_update)
    refuse_restart({ten + "*** ERROR: THE RESTART FILE DO NOT MATCH THE SOLVER VERSION." + tail,
                    ten + "*** PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION." + " ***"});

  // Records 2 to 10: a record that cannot be read, or holds fewer items than
  // the section has, stops the run.
  int irec = 1;
  auto next = [&]() -> fio::record_in& {
    ++irec;
    if (fio::read_record(u, r) != 0)
      runen3("REST_CTRL: THE RESTART FILE IS DAMAGED, RECORD " + std::to_string(irec) +
             " OF THE CONTROL SECTION CANNOT BE READ. " + fio::last_error());
    return r;
  };

  // The dimensions, counts and step counters are checked as they are read:
  // every later section is sized and indexed by them.
  constexpr std::string_view who = "REST_CTRL";
  constexpr int big = 2147483647;
  auto rec = [&] { return "RECORD " + std::to_string(irec) + " OF THE CONTROL SECTION"; };

  next();
  ndime = rest_range(who, rec(), "NDIME", r.i4(), 2, 3);
  ndofn = rest_range(who, rec(), "NDOFN", r.i4(), 1, 9);
  neulr = rest_range(who, rec(), "NEULR", r.i4(), 0, 9);
  ntype = r.i4();
  nload = rest_range(who, rec(), "NLOAD", r.i4(), 0, 999999);
  npoin = rest_range(who, rec(), "NPOIN", r.i4(), 0, 99999999);
  npoio = rest_range(who, rec(), "NPOIO", r.i4(), 0, 99999999);

  next();
  neq = rest_range(who, rec(), "NEQ", r.i4(), 0, ndofn * npoin);
  memo = r.i4();

  next();
  ptype = r.text(6);
  ptold = r.text(6);
  subty = r.text(6);
  text = r.text(99);

  next();
  // One step short of the largest count, so that the steps can go on.
  istep = rest_range(who, rec(), "ISTEP", r.i4(), 0, big - 1);
  nstra = rest_range(who, rec(), "NSTRA", r.i4(), 1, 9999);
  ncdlt = rest_range(who, rec(), "NCDLT", r.i4(), 0, big);

  next();
  dtuser = r.r8();
  dtscal = r.r8();
  begtm = r.r8();
  endtm = r.r8();
  dtime = r.r8();
  dtold = r.r8();
  ttime = r.r8();
  vefac = r.r8();
  mscal = r.r8();

  // The increment in force and the time: a restarted run steps on with
  // them, so a value that would never reach the end of the strategy (not
  // finite, not positive, or below the user's increment by orders of
  // magnitude it could not have come from) stops the run.
  const bool times_ok = std::isfinite(dtime) && dtime > 0.0 && std::isfinite(dtold) && dtold >= 0.0 &&
                        std::isfinite(ttime) && std::isfinite(endtm) && std::isfinite(dtuser) && dtuser >= 0.0 &&
                        std::isfinite(dtscal) && dtscal >= 0.0 && (dtuser == 0.0 || dtime <= 2.0 * dtuser);
  rest_require(times_ok, who, rec(), "THE TIME INCREMENT OR THE TIMES ARE NOT USABLE");

  next();
  elapsed = r.i4();
  elapstg = r.i4();

  next();
  for (int k = 1; k <= 5; ++k) nconp(k) = rest_range(who, rec(), "NCONP", r.i4(), 0, 99999999);
  numct = rest_range(who, rec(), "NUMCT", r.i4(), 0, 5);
  ndimc = rest_range(who, rec(), "NDIMC", r.i4(), 0, 9);
  for (int k = 1; k <= 5; ++k) ctype(k) = rest_range(who, rec(), "CTYPE", r.i4(), 0, 5);
  for (int k = 1; k <= 5; ++k) cactive(k) = r.l4();
  bottom = r.l4();
  top = r.l4();

  next();
  ifixd = rest_range(who, rec(), "IFIXD", r.i4(), 0, ndime);
  ifunc = r.i4();
  nacce = rest_range(who, rec(), "NACCE", r.i4(), 1, 99999999);
  dtrec = r.r8();
  tbega = r.r8();
  a0 = r.r8();
  r.reals(xbase);

  next();
  neqt = rest_range(who, rec(), "NEQT", r.i4(), 0, 99999999);
  neqto = rest_range(who, rec(), "NEQTO", r.i4(), 0, 99999999);
  itemp = r.l4();
  therm = r.l4();
  ndoft = rest_range(who, rec(), "NDOFT", r.i4(), 0, 9);
  tdtuse = r.r8();
  tdtsca = r.r8();
  tmscal = r.r8();
  tref = r.r8();
  tscal = r.r8();
  stgtm = r.r8();
  oldtm = r.r8();
  rleng = r.r8();
  aemsc = r.l4();
  flag_autopnlt = r.l4();
  autocff = r.l4();
  thick_sheet = r.l4();
  isactiveautorefinement = r.l4();
  isrequiredrefinement = r.l4();
  jstep = rest_range(who, rec(), "JSTEP", r.i4(), 0, big - 1);
  istepstrategy = rest_range(who, rec(), "ISTEPSTRATEGY", r.i4(), 0, istep);
  tdtime = r.r8();
  rleng_derived = r.l4();
  dtfirst = r.r8();
  dtminf = r.r8();
  ebtol = r.r8();
  ebal_db::restore(r);
  rest_require(std::isfinite(dtfirst) && dtfirst >= 0.0 && std::isfinite(dtminf) && dtminf >= 0.0 && dtminf < 1.0,
               who, rec(), "THE FIRST TIME STEP OR ITS COLLAPSE FRACTION IS NOT USABLE");
}

void reset() {
  ndime = ntype = neulr = ndofn = ndoft = npoin = npoio = 0;
  neq = neqt = neqto = nload = nheat = memo = 0;
  nstra = 1;
  ptype = "EXPLCT";
  ptold.clear();
  subty.clear();
  text.clear();
  eigen = false;
  istep = istepstrategy = elapsed = elapstg = 0;
  ttime = begtm = endtm = dtime = dtold = dtuser = dtscal = 0.0;
  dtuser_capped = false;
  dtfirst = 0.0;
  dtminf = 1.0e-3;
  ebtol = 0.0;
  ncdlt = 0;
  vefac = mscal = 0.0;
  aemsc = true;
  upd_aemsc = false;
  rleng = rlengmininplane = rlengmaxinplane = stgtm = oldtm = 0.0;
  rleng_derived = false;
  initialminthickness = std::numeric_limits<double>::max();
  initial_displacements = false;
  therm = itemp = ascal = false;
  tdtime = tdtuse = tdtsca = tmscal = tscal = tref = initmp = 0.0;
  nconp = ivec(5);
  numct = 0;
  ctype = ivec(5);
  cactive = lvec(5);
  ndimc = 0;
  bottom = top = thick_sheet = flag_autopnlt = autocff = false;
  dtrec = 0.0;
  nacce = ifixd = ifunc = 0;
  tbega = 0.0;
  a0 = 1.0;
  xbase = rvec(3);
  isactiveautorefinement = isrequiredrefinement = false;
  echo_chnode = true;
  jstep = 0;
}

}  // namespace vosk::ctrl_db
