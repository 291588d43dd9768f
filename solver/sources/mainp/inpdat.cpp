// The model part of an explicit strategy, read in one fixed order of blocks:
// import, geometry, materials and sections, deleted element sets, new element
// sets, kinematic conditions, temperature conditions, concentrated masses and
// selective mass scaling; then the element tasks that complete the sets.
//
// Every block is stored by the database that owns it; the driver only
// decides which reader runs and how the action word changes. An optional
// block that is absent leaves its card to the next reader (c_input::backs).
// The action word changes here only from "NSTRA0": deleting or defining
// element sets makes it "NSTRA2", kinematic and temperature conditions
// "NSTRA1", so a strategy that does both ends with "NSTRA2".
#include "mainp/inpdat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "autoRefinement/mautorefinement.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/ifx_db.h"
#include "mainp/import.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outp_db.h"
#include "mainp/rdcoor.h"
#include "mainp/rfdp_db.h"
#include "mainp/rve_db.h"
#include "mainp/sms_db.h"
#include "mainp/timing.h"
#include "matdb/mat_dba.h"
#include "therm/ift_db.h"
#include "therm/rdfsur.h"
#include "therm/rdtemp.h"

namespace vosk {

namespace {

constexpr int namelen = 30;
constexpr int inpdat_run_log = 55;

void inpdat_out(std::string_view s) { wline(lispa0::lures, s); }

bool is(const std::string& actio, std::string_view word) { return trim(actio) == word; }

// The first six characters of the first word of the current card: the key
// the blocks dispatch on.
std::string first_word() {
  c_input::take(1);  // the blocks take their cards by it or stop
  return lispa0::words(1).substr(0, 6);
}

std::string cut(const std::string& name) { return name.substr(0, std::min<std::size_t>(name.size(), namelen)); }

// The value of a key of the current card truncated to an integer; 0 when
// the key is absent.
int card_int(std::string_view key) {
  int pos = 0;
  double v = 0.0;
  if (!c_input::exists(key, pos, v)) return 0;
  const double t = std::trunc(v);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) runend("INPDAT: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// DEL_SET ... END_DEL_SET: each card names one element set, which is taken
// out of the name registry and sent the element task "DELETE". A set that
// does not exist is reported and passed over.
void delete_sets(std::string& actio) {
  c_input::listen("INPDAT");
  if (!c_input::exists("DELSET")) {
    c_input::backs = true;
    return;
  }
  if (is(actio, "NSTRA0")) actio = "NSTRA2";
  for (;;) {
    c_input::listen("INPDAT");
    if (c_input::exists("ENDDEL")) return;
    const std::string name = cut(c_input::get_name("ELSNAM", {.texts = "! Element set to delete ", .stype = "ESET"}));
    esets_db::delete_name(name, 2);
    bool found = false;
    elemnt("DELETE", name, found);
    inpdat_out("");
    if (found)
      inpdat_out(" Set (or some elements from the set) " + name + " has been deleted");
    else
      inpdat_out(" Set " + name + " to be deleted not found");
  }
}

// One element set of the SET_DEFINITION block, its ELM_TYPE card being the
// current card: type, name, registration, then the type's own input routine.
void element_set() {
  int pos = 0;
  c_input::exists("ELMTY", pos);
  const std::string elmty = pos < lispa0::nwopa ? lispa0::words(pos + 1).substr(0, 6) : std::string();
  if (pos < lispa0::nwopa) c_input::take(pos + 1);
  const int nelem = card_int("NELEM");
  if (elmty == "QUAD4" && nelem == 0) runend("INPDAT: NELEM > 0 parameter expected");

  int itype = 0;
  for (int i = 1; i <= esets_db::ntypes; ++i) {
    if (trim(esets_db::elty(i)) == trim(elmty)) {
      itype = i;
      break;
    }
  }
  if (itype == 0) {
    inpdat_out(fmt::ld(" Unrecognizable element type ", pad(elmty, 6)));
    runend("INPDAT:A NON-VALID ELEMNT TYPE READ");
  }

  bool named = false;
  std::string elsnam = cut(c_input::get_name("ELSNAM", {.founds = &named, .stype = "ESET"}));
  if (named) {
    inpdat_out(" Element set named: " + elsnam + "  will be read");
  } else {
    // ES, the type number and the number of sets of the type read so far.
    elsnam = "ES" + inttoch(itype, 2) + inttoch(esets_db::nelms(itype), 2);
    inpdat_out(" Warning:");
    inpdat_out(" An element set without name has been defined. Name " + elsnam + " will be used for future reference");
  }
  esets_db::add_name(elsnam, 2);

  inpdat_out("");
  inpdat_out("   Elements type (" + esets_db::elty(itype) + ")");
  inpdat_out("");

  // Shells and beams with nodal rotations need the nodal systems.
  if (itype >= 6 && itype <= 9 && ctrl_db::neulr == 0) {
    const std::string msg = " *ERROR, set NEULR=1 if beam/shell elements";
    inpdat_out(msg);
    runend(msg);
  }

  elmdat("INPUT", nelem, elsnam, itype);
}

// SET_DEFINITION ... END_SET: compulsory in the first strategy (no set exists
// yet), optional later.
void define_sets(std::string& actio) {
  c_input::listen("INPDAT");
  if (!c_input::exists("SETDEF")) {
    if (esets_db::esets != 0) {
      c_input::backs = true;
      return;
    }
    runend("INPDAT: SET_DEFINITION EXPECTED");
  }
  inpdat_out("");
  inpdat_out(std::string(80, '-'));
  inpdat_out("");
  inpdat_out(" ELEMENT SETS DEFINITION");
  inpdat_out("");
  c_input::listen("INPDAT");
  if (is(actio, "NEW"))
    esets_db::nelms.fill(0);
  else if (is(actio, "NSTRA0"))
    actio = "NSTRA2";
  for (;;) {
    if (c_input::exists("ENDSET")) {
      esets_db::elsets();
      return;
    }
    if (!c_input::exists("ELMTY")) runend("INPDAT: ELM_TYPE CARD EXPECTED");
    element_set();
    c_input::listen("INPDAT");
  }
}

// A real table of ndoft rows by npoin columns, zero-filled.
void zeros(rmat& a) {
  a.deallocate();
  a.allocate(ctrl_db::ndoft, ctrl_db::npoin);
}

// KINEMATIC_CONDITIONS ... END_KINEMATIC_CONDITIONS: each sub-block is read
// by the reader of its kind.
void kinematic_conditions(std::string& actio) {
  c_input::listen("INPDAT");
  if (!c_input::exists("KINEMA")) {
    c_input::backs = true;
    return;
  }
  inpdat_out("");
  inpdat_out("");
  inpdat_out(" KINEMATIC CONDITIONS read in this strategy");
  inpdat_out("");
  const int iwrit = outp_db::iwrit, ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  for (;;) {
    c_input::listen("INPDAT");
    const std::string w = first_word();
    if (w == "ENDKIN") break;
    if (w == "NESCVN")
      nes_db::reasd0(iwrit, actio);
    else if (w == "NDEPDN")
      readp0(iwrit, actio);
    else if (w == "SLIDIN")
      rdsldn(iwrit, actio);
    else if (w == "RFNDEP")
      rdrfd0(iwrit, actio);
    else if (w == "NARISN")
      arisi0(kinc_db::naris, iwrit, actio);
    else if (w == "BOUNDA")
      fixva0(iwrit, ndime, ndofn, actio, esets_db::rot_free, kinc_db::nvelr);
    else if (w == "PRESCR")
      rdvel0(iwrit, ndime, ndofn, actio, kinc_db::nvelr);
    else if (w == "RIGIDB")
      rearb0(iwrit, actio);
    else
      runend("INPDAT: UNEXPECTED DATA READ.");
  }
  // Counted from the whole block: the readers may have changed any counter.
  kinc_db::ndepd = ndp_db::nndp + kinc_db::ndumn + kinc_db::nrign;
  if (ctrl_db::neulr == 0 && kinc_db::ndepd + kinc_db::naris > 0) {
    const std::string msg = " WARNING, set NEULR=1 if ndepd >0 or naris >0 ";
    inpdat_out(msg);
    fio::screen(msg);
  }
  if (is(actio, "NSTRA0")) actio = "NSTRA1";
}

// The nodes' temperature tables of a strategy that integrates temperatures.
// A table smaller than the model (a placeholder, or none in a model that is
// not coupled but whose THERM card asks for temperatures) cannot hold the
// nodes' temperatures: it is made afresh, of zeros, like a missing one.
void temperature_table() {
  const rmat& t = npo_db::tempe;
  if (!t.allocated() || t.size(1) < ctrl_db::ndoft || t.size(2) < ctrl_db::npoin) {
    zeros(npo_db::tempe);
    zeros(npo_db::dtemp);
    npo_db::iftmp.deallocate();
    npo_db::iftmp.allocate(ctrl_db::ndoft, ctrl_db::npoin);
  }
}

// TEMPERATURE ... END_TEMPERATURE: fixed and prescribed temperatures and the
// convection and radiation surfaces.
void temperature_conditions(std::string& actio) {
  c_input::listen("INPDAT");
  if (!c_input::exists("TEMPER")) {
    c_input::backs = true;
    return;
  }
  inpdat_out("");
  inpdat_out("");
  inpdat_out(" TEMPERATURE CONDITIONS read in this strategy");
  inpdat_out("");
  const int iwrit = outp_db::iwrit;
  for (;;) {
    c_input::listen("INPDAT");
    const std::string w = first_word();
    if (w == "ENDTEM") break;
    if (w == "FIXEDC")
      rdtemp(iwrit, actio, 1);
    else if (w == "PRESCR")
      rdtemp(iwrit, actio, 2);
    else if (w == "CONVEC") {
      // A surface exchanges heat only with conduction to carry it.
      if (!ctrl_db::therm)
        runend("INPDAT: CONVECTION AND RADIATION SURFACES NEED A COUPLED ANALYSIS: COUPLED IS MISSING ON THE "
               "CONTROL CARD");
      rdfsur(iwrit, 1);
    } else {
      runend("INPDAT: UNEXPECTED DATA READ.");
    }
    if (is(actio, "NSTRA0")) actio = "NSTRA1";
  }
  if (!ctrl_db::therm) {
    // Fixed and prescribed temperatures stand in a mechanical run (the
    // thermo-mechanical sheets expand with them), but no heat is conducted.
    std::string sets;
    for (const ift_db::rpt_set* p = ift_db::headv.get(); p; p = p->next.get())
      sets += (sets.empty() ? " " : ", ") + std::string("'") + std::string(trim(p->lc)) + "'";
    wline(inpdat_run_log, " WARNING: TEMPERATURE conditions without COUPLED on the CONTROL card: the fixed and "
                          "prescribed temperatures are imposed, no heat is conducted");
    if (!sets.empty()) wline(inpdat_run_log, "          prescribed temperature sets:" + sets);
  }
  ctrl_db::itemp = true;
  temperature_table();
}

}  // namespace

void inpdat(std::string& actio) {
  const int iwrit = outp_db::iwrit;

  import(actio);
  rdcoor(actio);
  mat_dba::mat_inp();

  if (!is(actio, "NEW")) delete_sets(actio);
  define_sets(actio);

  if (is(actio, "NEW") && ctrl_db::therm) {
    zeros(npo_db::tempe);
    zeros(npo_db::dtemp);
  }

  kinematic_conditions(actio);
  temperature_conditions(actio);
  if (ctrl_db::itemp) temperature_table();

  rdconm(actio, ctrl_db::ndofn, iwrit);
  sms_db::read_sms_inf(actio, iwrit);

  elemnt("NEIGELE");
  elemnt("COMPUTE_INIMINTHICKNESS");
  elemnt("COMPUTE_GLOBAL_INITIALMINTHICKNESS");
  if (mautorefinement::autorefinement.isactive()) {
    elemnt("AUTOREFINEMENT_INITIAL_COMPUTATION");
    mautorefinement::autorefinement.initialize();
  }
}

}  // namespace vosk
