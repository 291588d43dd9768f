// The refinement object in the restart file and in the import records.
//
// Restart records: 1 the switch (l4); while it is on, 2 the version (i4, 3),
// 3 the finest mesh-density label, 4 the request and check flags, 5 the
// refinements of the stage, 6 the two thickness values, 7 the nine
// switches, 8 the five counts, 9 the blank angle tolerance, 10 the number of
// definitions, then four records per definition (name c5, neighbour count,
// size ratio, cell sizes). Import records carry the same values without the
// version: 1 the label, 2 switch and flags, 3 to 8 as restart records 5 to
// 10, then the definitions.
//
// Every record's length is checked against what it must hold, and the
// definitions are read one by one, so that a damaged count stops at the
// first missing record instead of allocating wildly.
#include <iterator>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::mautorefinement {

namespace {

constexpr int restart_version = 3;
constexpr int run_log = 55;
constexpr const char* who = "RESTARTREAD_AUTOREFINEMENT";

void put(int unit, fio::record& r) {
  wrec(unit, r);
  r.clear();
}

// The next record, which must hold exactly `bytes` bytes.
fio::record_in take(int unit, const char* rec, std::size_t bytes) {
  fio::record_in r = rrec(unit, who);
  rest_require(r.length() == bytes, who, rec, "THE RECORD LENGTH DOES NOT FIT ITS ITEMS");
  return r;
}

// The nine switches of record 7 and the five counts of record 8, in order.
constexpr bool autorefinement_::*switches[] = {
    &autorefinement_::debugautorefinement,
    &autorefinement_::markneighbornodestorefine,
    &autorefinement_::useminnumberofnodestorefine,
    &autorefinement_::checkforrefinementviatoolcurvature,
    &autorefinement_::checkforrefinementviablankcurvature,
    &autorefinement_::isactive_isrequiredcheckingforrefinement,
    &autorefinement_::isactivehexacurve,
    &autorefinement_::isactivehexaborder,
    &autorefinement_::isactivereflengthtargetfactor,
};
constexpr int autorefinement_::*counts[] = {
    &autorefinement_::minnumberofnodestorefine,        &autorefinement_::numberofsteptocheckforrefinement,
    &autorefinement_::numberofsteptoupdateangleatnode, &autorefinement_::maxnumberofrefinementinloop,
    &autorefinement_::maxrefinementlevelallowed,
};

// The records shared by the restart (5 to 10) and the import (3 to 8).
void put_fields(int unit, const autorefinement_& ar) {
  fio::record r;
  put(unit, r.i4(ar.numberofrefinementinstrategy));
  put(unit, r.r8(ar.maxinitialthickness).r8(ar.maxlengththicknessratio));
  for (bool autorefinement_::*m : switches) r.l4(ar.*m);
  put(unit, r);
  for (int autorefinement_::*m : counts) r.i4(ar.*m);
  put(unit, r);
  put(unit, r.r8(ar.tolerangleblankdef));
  put(unit, r.i4(ar.domainnumbers));
  const domainrefinement_ blank;
  for (int i = 1; i <= ar.domainnumbers; ++i) {
    const domainrefinement_& d = i <= int(ar.domains.size()) ? ar.domains[std::size_t(i - 1)] : blank;
    put(unit, r.text(d.name, 5));
    put(unit, r.i4(d.numberofneighborofhexahedral));
    put(unit, r.r8(d.sizeratioofhexahedral));
    put(unit, r.reals(d.hexahedralsize.data(), 3));
  }
}

void read_fields(int unit, autorefinement_& ar) {
  ar.numberofrefinementinstrategy = take(unit, "NUMBEROFREFINEMENTINSTRATEGY", 4).i4();
  {
    fio::record_in r = take(unit, "THICKNESSES", 16);
    ar.maxinitialthickness = r.r8();
    ar.maxlengththicknessratio = r.r8();
  }
  {
    fio::record_in r = take(unit, "SWITCHES", 4 * std::size(switches));
    for (bool autorefinement_::*m : switches) ar.*m = r.l4();
  }
  {
    fio::record_in r = take(unit, "COUNTS", 4 * std::size(counts));
    for (int autorefinement_::*m : counts) ar.*m = r.i4();
  }
  ar.tolerangleblankdef = take(unit, "TOLERANGLEBLANKDEF", 8).r8();
  ar.domainnumbers = take(unit, "DOMAINNUMBERS", 4).i4();
  // With no definition the list stays as it is.
  if (ar.domainnumbers < 1) return;
  ar.domains.clear();
  for (int i = 1; i <= ar.domainnumbers; ++i) {
    domainrefinement_ d;
    d.name = take(unit, "DOMAIN NAME", 5).text(5);
    d.numberofneighborofhexahedral = take(unit, "DOMAIN NEIGHBOURS", 4).i4();
    d.sizeratioofhexahedral = take(unit, "DOMAIN SIZE RATIO", 8).r8();
    take(unit, "DOMAIN CELL SIZES", 24).reals(d.hexahedralsize.data(), 3);
    ar.domains.push_back(std::move(d));
  }
}

// A restart file written by another version of the refinement: the seven
// lines on the screen and in the run log, then the stop, whose "STOP" record
// of the report carries the reason.
[[noreturn]] void version_stop() {
  const char* const text = "RESTART OF AUTOREFINEMENT DOES NOT MATCH SOLVER VERSION";
  const std::string lines[] = {"",
                               "    ERROR: " + std::string(text) + ".",
                               " ",
                               "    PROGRAM STOPPED",
                               " ",
                               "    PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION.",
                               ""};
  for (const std::string& l : lines) {
    fio::screen(l);
    if (fio::is_open(run_log)) wline(run_log, l);
  }
  // The report's "STOP" record takes the run's title: the run ends here, so
  // the title gives way to the reason.
  ctrl_db::text = text;
  runen3(text);
}

}  // namespace

bool autorefinement_::restartwrite(int unit) const {
  fio::record r;
  put(unit, r.l4(statusautorefinement));
  if (!statusautorefinement) return false;
  put(unit, r.i4(restart_version));
  put(unit, r.i4(labeloffinestmeshdentity));
  put(unit, r.l4(isrequiredrefinement).l4(isrequiredcheckforrefinement));
  put_fields(unit, *this);
  return true;
}

bool autorefinement_::restartread(int unit) {
  statusautorefinement = take(unit, "SWITCH", 4).l4();
  if (!statusautorefinement) return false;
  {
    fio::record_in r = rrec(unit, who);
    if (r.length() != 4 || r.i4() != restart_version) version_stop();
  }
  labeloffinestmeshdentity = rest_range(who, "FINEST MESH DENSITY", "LABEL", take(unit, "LABEL", 4).i4(), 1, 4);
  {
    fio::record_in r = take(unit, "REQUEST", 8);
    isrequiredrefinement = r.l4();
    isrequiredcheckforrefinement = r.l4();
  }
  read_fields(unit, *this);
  return true;
}

bool autorefinement_::importwrite(int unit) const {
  fio::record r;
  put(unit, r.i4(labeloffinestmeshdentity));
  put(unit, r.l4(statusautorefinement).l4(isrequiredrefinement).l4(isrequiredcheckforrefinement));
  put_fields(unit, *this);
  return true;
}

bool autorefinement_::importread(int unit) {
  labeloffinestmeshdentity = rest_range(who, "FINEST MESH DENSITY", "LABEL", take(unit, "LABEL", 4).i4(), 1, 4);
  {
    fio::record_in r = take(unit, "SWITCH", 12);
    statusautorefinement = r.l4();
    isrequiredrefinement = r.l4();
    isrequiredcheckforrefinement = r.l4();
  }
  read_fields(unit, *this);
  return true;
}

}  // namespace vosk::mautorefinement
