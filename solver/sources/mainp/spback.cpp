// The springback data of the outside implicit solver: the set exported to
// the ".sbf" file and the data file ".rel" in the card or the short layout.
#include "mainp/spback.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/export_db.h"
#include "mainp/kinc_db.h"
#include "mainp/spb_db.h"

namespace vosk {

namespace implicit_data {

// The export, the IMPORT block and the short layout take the file name from here, so they cannot
// drift apart. An output base of "part" gives "part.sbf", and export_head adds "_s" for the
// results.
std::string sbf_name() { return std::string(trim(name_db::output)) + ".sbf"; }

// Records that are followed by more of the same card end in a slash; the last one has none. That
// is why the DIRECT and CGSEP records, either of which may close the section, are written without
// it.
void solver_section(int unit, const solver_choice& s) {
  if (trim(s.solty) != "PARALE") return;
  wline(unit, pad("SOLVER: /", 37));
  wline(unit, pad("         TYPE  =" + fmt::A(s.solty, 6) + "   /", 37));
  wline(unit, pad("         REDUC =" + fmt::I(s.fredu, 3) + "   /", 34));
  if (s.fredu == 3) wline(unit, pad("         NPROC =" + fmt::I(s.nproc, 3) + "   /", 34));
  if (s.idire == 1) {
    wline(unit, pad("         ITERATIVE      /", 37));
    wline(unit, pad("         CGSEP =" + fmt::I(s.epcgs, 3), 34));
  } else {
    wline(unit, pad("         DIRECT", 37));
  }
}

namespace {
const std::string comment_card = "$------------------------------------";
}

// Leaves the CONTROL card open with a slash, so the caller has to go on with further records of
// that card.
void card_head(int unit) {
  wline(unit, "TITLE " + std::string(trim(ctrl_db::text)));
  wline(unit, "CONTROL: /");
  wline(unit, "         NDIME =" + fmt::I(ctrl_db::ndime, 2) + " /");
}

// Begins with END_CONTROL, so it must come after the last record of the control data.
void import_section(int unit) {
  wline(unit, pad("END_CONTROL", 37));
  wline(unit, comment_card);
  wline(unit, pad("IMPORT     1", 37));
  wline(unit, "   FILE: \"" + sbf_name() + "\" ADD" + fmt::X(19));
  wline(unit, pad("END_IMPORT", 37));
  wline(unit, comment_card);
}

// The last record here ends in a slash: the caller has to add the result records and then
// END_EXPORT.
void export_head(int unit, const std::string& name) {
  wline(unit, pad("EXPORT DATA", 27));
  wline(unit, "   ELM_SET : '" + std::string(trim(name)) + "'" + fmt::X(9));
  wline(unit, "   FILE : '" + sbf_name() + "_s'   /" + fmt::X(8));
  for (const char* s : {"     TYPE : BINARY   /", "     GEOMETRY: STAGE /", "     MATERIAL        /"})
    wline(unit, pad(s, 27));
}

void card_end(int unit) {
  wline(unit, pad("END_STRATEGY", 13));
  wline(unit, pad("END_DATA", 13));
}

// Column 1 holds the label, so the codes start at column 2. With ndime = 3 and ndofn = 6 these are
// columns 2 to 4, plus column 8 when rot_free is set; the columns between are not written.
std::string restraint_codes(const imat& fixsp, int i) {
  std::string s;
  for (int k = 2; k <= ctrl_db::ndime + 1; ++k) s += fmt::I(fixsp(i, k), 2);
  if (esets_db::rot_free) s += fmt::I(fixsp(i, ctrl_db::ndofn + 2), 2);
  return s;
}

void restraint_section(int unit, const imat& fixsp, int nfix) {
  if (nfix <= 0) return;
  wline(unit, "KINEMATIC_CONDITIONS ");
  wline(unit, "  BOUNDARY_CONDITIONS, ADD ");
  for (int i = 1; i <= nfix; ++i) wline(unit, fmt::I(fixsp(i, 1), 10) + fmt::X(3) + restraint_codes(fixsp, i));
  wline(unit, "  END_BOUNDARY_CONDITIONS ");
  wline(unit, "END_KINEMATIC_CONDITIONS ");
}

// The export driver works from module state, not from arguments. The strategy's own requests are
// therefore moved aside, a single request takes their place for the call, and list and count are
// put back together. neset has to match the length of exp_d at both changes.
void export_alone(const std::string& name, bool bound, bool displ, bool tempr, bool inter, const char* flag) {
  std::vector<export_db::export_set> own = std::move(export_db::exp_d);
  const int own_count = export_db::neset;
  export_db::export_set e;
  e.name = name;
  e.fname = sbf_name();
  e.ascii = false;
  e.cooro = false;
  e.matsc = true;
  e.bound = bound;
  e.narin = kinc_db::naris > 0;
  e.displ = displ;
  e.tempr = tempr;
  e.inter = inter;
  export_db::exp_d.assign(1, e);
  export_db::neset = 1;
  export_db::export_(flag);
  export_db::exp_d = std::move(own);
  export_db::neset = own_count;
}

}  // namespace implicit_data

namespace {

namespace spback_file {

using namespace implicit_data;
constexpr int unit = 1;
constexpr double toler = 0.001;

enum class layout { card, short_form, none };

// A type missing from this switch is refused by checked_layout, so a new element type needs a case
// here before it can be written.
layout layout_of(int etype) {
  switch (etype) {
    case 13: case 14: case 18: case 20: case 23: case 24: case 27: case 28:
      return layout::card;
    case 3: case 5: case 12:
      return layout::short_form;
    default:
      return layout::none;
  }
}

// The first load set with gravity, or none.
const loa_db::loa_set* gravity_set() {
  // The first match in list order wins; later sets with gravity are not combined with it. The list
  // keeps ownership of the returned set.
  for (const loa_db::loa_set* s = loa_db::headls.get(); s; s = s->next.get())
    if (s->igrav != 0) return s;
  return nullptr;
}

// A width of 0 writes the line as it stands.
void w(const std::string& line, std::size_t to = 0) { wline(unit, to ? pad(line, to) : line); }

void card_layout() {
  using namespace spb_db;
  if (spbrbst) {
    const std::string text = "Springs not allowed in this elastic springback version";
    wline(55, " " + text);
    fio::screen("WARNING: " + text);
  }
  card_head(unit);
  if (ctrl_db::therm) w("         NDOFT =" + fmt::I(ctrl_db::ndoft, 2) + " /");
  if (ctrl_db::ndime == 2) w("         NTYPE =" + fmt::I(ctrl_db::ntype, 2) + " /");
  // This record has no slash and closes the CONTROL card, so the optional NDOFT and NTYPE records
  // must come before it.
  w("         NRENU =" + fmt::I(1, 2));
  w("ADVANCE_PARAMETERS: /", 37);
  w("         NSTEP =" + fmt::I(nstep, 3) + "  /", 34);
  w("         EVERY = 1      /", 37);
  w("         NITER =" + fmt::I(niter, 4) + "  /", 35);
  w("         TOLER =" + fmt::F(toler, 10, 6) + "  /", 38);
  w("         ITTOL =   1       /", 38);
  if (sprngs) {
    w("         SPRINGS        /", 37);
    w("         FWRIT =" + fmt::I(fwrit, 4) + "  /", 35);
    w("         NATTM =" + fmt::I(nattm, 4), 35);
  } else {
    w("         NO_SPRINGS", 39);
  }
  w("STATIC: /", 37);
  // Ten steps give 0.100000. The division relies on nstep being at least 1, which read_parameters
  // enforces; the load value of 0 does not meet it.
  w("         DLAMB =" + fmt::F(1.0 / double(nstep), 10, 6), 38);
  solver_section(unit, {solty, fredu, nproc, idire, epcgs});
  w("OUTPUT:  /", 37);
  w("         REACT = 1          /", 37);
  w("         IWRIT = 0          /", 37);
  w("         NOUTD = 1          /", 37);
  w("         NOUTP =" + fmt::I(pstep, 3), 34);
  import_section(unit);
  restraint_section(unit, fixsp, nfix);
  w(comment_card);
  // The internal forces fall from factor 1 at time 0 to 0 at time 1, which is the unloading. The
  // gravity set below runs the other way, from 0 to 1.
  for (const char* s : {"LOAD_DATA", "   LOAD_SET= 1  INTERNAL", "     TITLE = INTERNAL FORCES",
                        "       CURVE_D 1 LTYPE= 3  NUMPTS = 2", "         TIME =  0.000    VALUE = 1.0",
                        "         TIME =  1.000    VALUE = 0.0", "     GRAVITY: IGRAV = 0", "   END_SET"})
    w(s, 42);
  // Load set 2 needs both the GRAVIT word and a load set with gravity. If either is missing it is
  // left out, whereas the short layout writes zeros when only the load set is missing.
  if (const loa_db::loa_set* g = spbgrav ? gravity_set() : nullptr) {
    for (const char* s : {"   !--------------------------------------", "   LOAD_SET= 2", "     TITLE = GRAVITY LOAD",
                          "       CURVE_D 1 LTYPE= 3  NUMPTS = 2", "         TIME =  0.000    VALUE = 0.0",
                          "         TIME =  1.000    VALUE = 1.0", "     GRAVITY: IGRAV = 1   /"})
      w(s, 42);
    w("       GCONS   =" + fmt::E(g->gravy, 15, 6) + " /");
    w("       GVECT_X =" + fmt::E(g->gvect[0], 15, 6) + " /");
    w("       GVECT_Y =" + fmt::E(g->gvect[1], 15, 6) + " /");
    w("       GVECT_Z =" + fmt::E(g->gvect[2], 15, 6));
    w("   END_SET", 42);
  }
  w("END_LOAD_DATA", 42);
  w(comment_card);
  export_head(unit, spbnam);
  w("     DISPLACEMENTS   /", 27);
  if (ctrl_db::therm) w("     TEMPERATURES    /", 27);
  w("     INTERNAL", 27);
  w("END_EXPORT DATA", 27);
  card_end(unit);
}

// Writes the same module data as bare records: title, file, counts and switches first, then the
// restraints and gravity if present, and last one record per step. The NFIX count written ahead
// equals the number of restraint rows that follow.
void short_layout() {
  using namespace spb_db;
  w(fmt::ld("TITLE ", std::string(trim(ctrl_db::text))));
  w(fmt::ld("FILE ", sbf_name()));
  w(" NFIX:" + fmt::I(nfix, 5) + " NSTEP:" + fmt::I(nstep, 5) + " PSTEP:" + fmt::I(pstep, 5) + " NITER:" +
    fmt::I(niter, 5));
  w(" TOLER:" + fmt::E(toler, 12, 4) + " GRAV: " + fmt::L(spbgrav, 3) + " RBST: " + fmt::L(spbrbst, 3) +
    " RVS : " + fmt::L(spbrvs, 3) + fmt::E(rgfrz, 10, 2) + fmt::E(rgmtz, 10, 2));
  if (nfix > 0) {
    w(" BOUNDARY_CONDITIONS");
    for (int i = 1; i <= nfix; ++i) w(fmt::I(fixsp(i, 1), 7) + fmt::X(3) + restraint_codes(fixsp, i));
    w(" END_BOUNDARY_CONDITIONS");
  }
  if (spbgrav) {
    // Without a gravity load set the solver gets zeros.
    const loa_db::loa_set* g = gravity_set();
    const double gcons = g ? g->gravy : 0.0;
    const std::array<double, 3> gv = g ? g->gvect : std::array<double, 3>{};
    w(" GCONS   =" + fmt::E(gcons, 15, 6) + " /");
    w(" GVECT_X =" + fmt::E(gv[0], 15, 6) + " /");
    w(" GVECT_Y =" + fmt::E(gv[1], 15, 6) + " /");
    w(" GVECT_Z =" + fmt::E(gv[2], 15, 6));
  }
  // The steps are equal, so one string serves them all. With nstep = 4 and niter = 499 it holds
  // 0.25, 20 * 0.001 = 0.02 and 499, and is written four times.
  const std::string step = fmt::E(1.0 / double(nstep), 15, 5) + fmt::E(20.0 * toler, 15, 5) + fmt::I(niter, 5);
  for (int i = 1; i <= nstep; ++i) w(step);
  w(" END_DATA");
}

// The layout of the set's element type; a type the solver cannot take stops
// the run.
layout checked_layout() {
  const layout l = layout_of(spb_db::etype);
  if (l == layout::none)
    runend("SPBACK: NO IMPLICIT SPRINGBACK DATA FOR ELEMENT TYPE " + std::to_string(spb_db::etype) + " OF SET " +
           std::string(trim(spb_db::spbnam)));
  return l;
}

}  // namespace spback_file

}  // namespace

void spback_data() {
  using namespace spback_file;
  // Checked here again because this function can be called without spback; a refused type stops
  // before the unit is opened.
  const layout l = checked_layout();
  c_input::openfi(unit);
  if (l == layout::card)
    card_layout();
  else
    short_layout();
  if (fio::close(unit) != 0) runen2("");
}

void spback() {
  // The element type is checked before anything is written: a set the solver
  // cannot take gets neither file.
  spback_file::checked_layout();
  // Displacements and internal forces are requested in each case, temperatures only in a thermal
  // run and boundary conditions only with ADD.
  implicit_data::export_alone(spb_db::spbnam, spb_db::add_bc, true, ctrl_db::therm, true, "spback");
  spback_data();
}

}  // namespace vosk
