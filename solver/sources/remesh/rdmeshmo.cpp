// Reader of the mesh-modification block of a strategy's control data:
//   MESHMO
//     REMESH / REFSET=name / parameter card [TIME cards] / ENDREM
//     REFINE / REFSET=name / option and control cards / ENDREF
//   ENDMES
// It turns the blocks into the remesh and refinement definitions of meshmo_db.
// The remesh parameters and schedule are shared by every remesh set and
// replaced by the last REMESH block; a REFINE block defines (or redefines
// completely) the entry of its set.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/spr_constants.h"

namespace vosk {

namespace {

using namespace meshmo_db;
using c_input::exists;
using c_input::getint;
using c_input::getrea;

void list_line(const std::string& s) { wline(lispa0::lures, s); }

void block_head(const char* title) {
  list_line("");
  list_line(std::string(80, '-'));
  list_line("");
  list_line(title);
  list_line("");
}

void next_card() { c_input::listen("RDMESHMO"); }

// The set name of the REFSET card that must follow REMESH or REFINE.
std::string refset_card(const char* missing) {
  next_card();
  if (!exists("REFSET")) runend(missing);
  std::string name = c_input::get_name("REFSET");
  if (name.size() > 30) name.resize(30);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The criterion word of a refinement control card, tried in the order ALL,
// GEOMET, CORDAL (ALL only where all_ok); false when the card holds none.
bool criterion(bool all_ok, int& code, double& par) {
  if (all_ok && exists("ALL")) {
    list_line("      STRATEGY TO USE : ALL");
    code = 1;
    par = 0.0;
  } else if (exists("GEOMET")) {
    list_line("      STRATEGY TO USE : GEOMETRICAL");
    code = 2;
    par = getrea("ANGLE", huge_value, " Max angle between element normals") * (std::atan(1.0)) / 45.0;
    if (par < 0.0) runend("REFINE: ANGLE must not be negative");
  } else if (exists("CORDAL")) {
    list_line("      STRATEGY TO USE : CORDAL");
    code = 3;
    par = getrea("CRDERR", huge_value, " Cordal error for the element");
    if (par < 0.0) runend("REFINE: CRDERR must not be negative");
  } else {
    return false;
  }
  return true;
}

void remesh_parameters() {
  r_elm_size = getrea("ELMSIZ", 0.0, " Average element size .............");
  if (r_elm_size < 0.0) runend("REMESH: ELMSIZ must not be negative");
  if (r_elm_size == 0.0) fio::screen(" Warning, Remeshing Element Size set to to zero");
  r_elm_ratio = getrea("ELMRAT", 1.0, " Element Size Ratio between meshes ");
  r_min_size = getrea("MINSIZ", 0.0, " Element Size that triggers remesh ");
  r_t_freq = getrea("TFREQ", 1.0e9, " Time frequency to check remesh cri");
  r_s_freq = getint("SFREQ", 100000000, " step frequency to check remesh cri");
  n_first = getint("NUMFST", 0, " Label of 1st node in the new mesh.");
  r_elm_zone = exists("ZONE");
  list_line(r_elm_zone ? " Zone remeshing strategy will be used" : " Full remeshing strategy will be used");
  r_l_dist = getrea("RATLIM", 0.6, " Down limit of element distortion");
  r_b_dist = getrea("RATUPP", 0.8, " Upper limit of element distortion");
  r_crit = getint("CRIT", 0, " Criteria for element distortion me");
  r_mesher_minutes = getrea("MSHLIM", 10.0, " Time limit of the mesher (minutes)");
  if (!(r_mesher_minutes > 0.0) || !std::isfinite(r_mesher_minutes))
    runend("REMESH: MSHLIM (time limit of the mesher, minutes) must be positive");

  if (exists("TRANSF") && exists("AVERNO")) {
    itransf = 2;
  } else {
    // Patch recovery, asked for or by default: with the balance of the new
    // mesh it keeps the platen load of a remeshed upsetting closer than nodal
    // averaging does, for triangles and quadrilaterals alike.
    itransf = 1;
    list_line("  Control data for Superconvergent Patch Recovery  ");
    spr_constants::scp_shap_default = 2;
    spr_constants::scp_n_default = 6;
    if (exists("TRANSF") && exists("SCPREC") && exists("PSHAPE")) {
      if (exists("QUADRI")) {
        spr_constants::scp_shap_default = 3;
        list_line("  Patch shape: Quadrilateral");
      } else {
        list_line("  Patch shape: Triangular");
      }
      spr_constants::scp_n_default = getint("SCPRN", 0, "!Number of nodes in patch definition.");
    } else {
      list_line("  Patch shape: Triangular");
      list_line("  Number of nodes in patch definition:" + fmt::I(6, 5));
    }
  }

  ltype = 1;
  if (exists("LTYPE") && exists("NURBS")) {
    ltype = 2;
    list_line("  Line type for boundary interpolation: NurbsLine");
    if (r_elm_zone) {
      ltype = 1;
      list_line("  Change boundary interpolation: PolyLine (Zone Remeshing)");
    }
  } else if (exists("LTYPE") && exists("PLINE")) {
    list_line("  Line type for boundary interpolation: PolyLine");
  }
}

void remesh_block(const names& known) {
  block_head("  R E M E S H   P A R A M E T E R S  ");
  const std::string name = refset_card("REMESH: REFSET is compulsory, set!!");
  if (!search_refset(name, known)) {
    ++r_nrfset;
    r_refset.resize(r_nrfset);
    r_meshmo.resize(r_nrfset);
    r_last.resize(r_nrfset);
    r_refset(r_nrfset) = name;
    r_meshmo(r_nrfset) = false;
    r_last(r_nrfset) = false;
  }

  next_card();
  remesh_parameters();

  r_times.deallocate();
  r_size = 0;
  std::vector<double> times;
  auto one_time = [&] {
    const double t = getrea("TIME", 0.0, " -remesh at time");
    list_line(" remesh at time" + fmt::E(t, 12, 4));
    times.push_back(t);
  };
  if (exists("TIME")) {
    one_time();
    for (;;) {
      next_card();
      if (!exists("TIME")) {
        c_input::backs = true;
        break;
      }
      one_time();
    }
  }
  r_size = int(times.size());
  r_times.allocate(r_size);
  for (int i = 1; i <= r_size; ++i) r_times(i) = times[std::size_t(i - 1)];
  r_t_star = ctrl_db::ttime;
  r_s_star = ctrl_db::istep;

  next_card();
  if (!exists("ENDREM")) runend("MESHMO: data sequence error");
  // The per-step check divides by the intervals.
  if (r_s_freq <= 0) runend("REMESH: SFREQ must be a positive number of steps");
  if (!(r_t_freq > 0.0)) runend("REMESH: TFREQ must be positive");
}

void refine_options(int k) {
  const double s = getrea("MINSIZ", 0.0, " Element Size that stops refinement");
  if (s < 0.0) runend("REFINE: MINSIZ must not be negative");
  f_min_size(k) = 0.25 * 1.7320508075688772 * s * s;
  f_max_eref(k) = getint("LEVMAX", 0, " Number of refinements that stops refinement");
  if (f_max_eref(k) < 0) runend("REFINE: LEVMAX must not be negative");
  if (exists("NOTRST")) f_reset(k) = true;
  f_incpnl(k) = getint("ICONTA", f_incpnl(k), " Incrm. for total contact forces ..");
  minlbl = std::max(getint("MINLBL", minlbl, " Minimum label for refined nodes .."), 100010000);
  if (exists("POINT")) {
    const int point = getint("POINT", 0, " Label point for disp. refine contr");
    const int dof = getint("DOF", 0, " DOF for disp. refinement control");
    f_point(k) = dof + 10 * point;
  }
}

// The TIME or DISP list that starts at the current card: one entry per card
// holding the keyword, appended to the set's column after its entries.
void refine_list(int k, const char* key, const char* echo) {
  struct entry {
    double value;
    int code;
    double par;
  };
  std::vector<entry> added;
  for (;;) {
    entry e{getrea(key, huge_value, echo), 0, 0.0};
    if (!criterion(true, e.code, e.par)) runend("REFINE: UNKNOWN TYPE OF CRITERIA");
    added.push_back(e);
    next_card();
    if (!exists(key)) {
      c_input::backs = true;
      break;
    }
  }
  const int first = f_size(k);
  f_size(k) += int(added.size());
  if (f_size(k) > f_times.size(1)) {
    const int rows = f_size(k);
    f_times.resize_fill(huge_value, rows, f_nrfset);
    f_times_c.resize_fill(0, rows, f_nrfset);
    f_times_e.resize_fill(huge_value, rows, f_nrfset);
  }
  for (std::size_t i = 0; i < added.size(); ++i) {
    const int row = first + int(i) + 1;
    f_times(row, k) = added[i].value;
    f_times_c(row, k) = added[i].code;
    f_times_e(row, k) = added[i].par;
  }
}

// A refinement control card; false for ENDREF.
bool refine_control(int k) {
  int code = 0;
  double par = 0.0;
  if (exists("TIME")) {
    f_refcon(k) = 1;
    refine_list(k, "TIME", " Time value to check refine crit ..");
  } else if (exists("TFREQ") || exists("TSNAPS")) {
    f_refcon(k) = 1;
    const int n = getint("TSNAPS", 0, " Number of refinements in strategy....");
    f_t_snaps(k) = n;
    const double defau = n > 0 ? (ctrl_db::endtm - ctrl_db::ttime) / n : huge_value;
    f_t_freq(k) = getrea("TFREQ", defau, " Time frequency to check refine cri");
    if (!criterion(false, code, par)) runend("REFINE: UNKNOWN TYPE OF CRITERIA");
    f_t_freq_c(k) = code;
    f_t_freq_e(k) = par;
  } else if (exists("DISP")) {
    f_refcon(k) = 2;
    refine_list(k, "DISP", " Disp value to check refine crit ..");
  } else if (exists("DFREQ")) {
    f_refcon(k) = 2;
    f_t_freq(k) = getrea("DFREQ", huge_value, " Disp frequency to check refine cri");
    if (!criterion(false, code, par)) runend("REFINE: UNKNOWN TYPE OF CRITERIA");
    f_t_freq_c(k) = code;
    f_t_freq_e(k) = par;
  } else if (exists("ENDSTG")) {
    f_t_ends(k) = ctrl_db::endtm;
    f_t_ends_n(k) = getint("NREFI", 1, " Number of refinements at end of stg");
    if (!criterion(true, code, par)) runend("REFINE: UNKNOWN TYPE OF CRITERIA");
    f_t_freq_c(k) = code;
    f_t_freq_e(k) = par;
  } else if (exists("SFREQ")) {
    f_s_freq(k) = getint("SFREQ", huge_steps, " step frequency to check refine cri");
    if (!criterion(true, code, par)) runend("REFINE: UNKNOWN TYPE OF REFINEMENT");
    f_s_freq_c(k) = code;
    f_s_freq_e(k) = par;
  } else if (exists("ENDREF")) {
    return false;
  } else {
    runend("REFINE: END_REFINEMENT is espected!!");
  }
  return true;
}

bool option_card() {
  for (const char* key : {"MINSIZ", "NOTRST", "LEVMAX", "ICONTA", "MINLBL", "POINT"})
    if (exists(key)) return true;
  return false;
}

void refine_block(const names& known) {
  block_head("  R E F I N E   P A R A M E T E R S  ");
  const std::string name = refset_card("REFINE: REFSET is compulsory, set!!");
  const int k = search_refset(name, known) ? refset_index(name, f_refset, f_nrfset) : f_nrfset + 1;
  new_refine_entry(k, name);

  for (;;) {
    next_card();
    if (option_card()) {
      refine_options(k);
    } else if (!refine_control(k)) {
      break;
    }
  }

  if (f_max_eref(k) == 0 && f_min_size(k) == 0.0) f_max_eref(k) = 4;
  if (f_refcon(k) == 1) {
    f_t_star(k) = ctrl_db::ttime;
  } else if (f_refcon(k) == 2) {
    if (f_point(k) <= 10) runend("REFINE: POINT or DOF parameters is missing");
    // The control reads coordinate row DOF of the node.
    const int d = f_point(k) % 10;
    if (d < 1 || d > ctrl_db::ndime)
      runend("REFINE: DOF " + std::to_string(d) + " of the control point is not a coordinate direction (1 to " +
             std::to_string(ctrl_db::ndime) + ")");
    if (npo_db::label.allocated() && npo_db::label.size() > 0) {
      const int n = chnode_quiet(f_point(k) / 10);
      if (n > 0) f_t_star(k) = std::abs(npo_db::coora(d, n) - npo_db::coord(d, n));
    }
  }
  // The per-step check divides by the intervals.
  if (f_s_freq(k) <= 0) runend("REFINE: SFREQ must be a positive number of steps");
  if (!(f_t_freq(k) > 0.0)) runend(f_refcon(k) == 2 ? "REFINE: DFREQ must be positive" : "REFINE: TFREQ must be positive");
  f_s_star = ctrl_db::istep;
  if (!exists("ENDREF")) runend("MESHMO: data sequence error");
}

}  // namespace

void rdmeshmo() {
  block_head("  M E S H   M O D I F I C A T I O N S     D E F I N I T I O N");
  // Sets defined before this block; a name given twice within it counts
  // twice.
  names remeshed(r_nrfset), refined(f_nrfset);
  for (int i = 1; i <= r_nrfset; ++i) remeshed(i) = r_refset(i);
  for (int i = 1; i <= f_nrfset; ++i) refined(i) = f_refset(i);

  for (;;) {
    next_card();
    if (exists("ENDMES")) break;
    if (exists("REMESH")) {
      remesh_block(remeshed);
    } else if (exists("REFINE")) {
      refine_block(refined);
    } else {
      runend("MESHMO: data sequence error");
    }
  }
  // The strategy loop tests the remesh requests for the presence of any
  // mesh-modification data: they exist (possibly empty) once a set does.
  if ((r_nrfset > 0 || f_nrfset > 0) && !r_meshmo.allocated()) r_meshmo.allocate(r_nrfset);
}

}  // namespace vosk
