#include "mainp/ctrl_db.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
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
// last one ends with the explicit update's call counter jstep.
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

  next();
  ndime = r.i4();
  ndofn = r.i4();
  neulr = r.i4();
  ntype = r.i4();
  nload = r.i4();
  npoin = r.i4();
  npoio = r.i4();

  next();
  neq = r.i4();
  memo = r.i4();

  next();
  ptype = r.text(6);
  ptold = r.text(6);
  subty = r.text(6);
  text = r.text(99);

  next();
  istep = r.i4();
  nstra = r.i4();
  ncdlt = r.i4();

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

  next();
  elapsed = r.i4();
  elapstg = r.i4();

  next();
  r.ints(nconp);
  numct = r.i4();
  ndimc = r.i4();
  r.ints(ctype);
  for (int k = 1; k <= 5; ++k) cactive(k) = r.l4();
  bottom = r.l4();
  top = r.l4();

  next();
  ifixd = r.i4();
  ifunc = r.i4();
  nacce = r.i4();
  dtrec = r.r8();
  tbega = r.r8();
  a0 = r.r8();
  r.reals(xbase);

  next();
  neqt = r.i4();
  neqto = r.i4();
  itemp = r.l4();
  therm = r.l4();
  ndoft = r.i4();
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
  jstep = r.i4();
  istepstrategy = r.i4();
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
  ncdlt = 0;
  vefac = mscal = 0.0;
  aemsc = true;
  upd_aemsc = false;
  rleng = rlengmininplane = rlengmaxinplane = stgtm = oldtm = 0.0;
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
