// The geometry block of a strategy and the renumbering it implies.
#include "mainp/rdcoor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "auxil/rotation_helpers.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/cms_db.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/updlon_kc.h"

namespace vosk {

namespace {

constexpr double deg2rad = std::numbers::pi / 180.0;

void trace(std::string_view who) {
  if (updlon_trace) updlon_trace(who);
}

// A node line holds numbers only: the label and the ndime coordinates, then
// either nothing more or, with nodal systems, all nang angles. A word (a
// mistyped digit, "nan", a value beyond the range of a real) or a missing
// value would be read as 0.
void check_node_line(int ndime, int nang) {
  if (lispa0::nnwor > 0) {
    std::string word;
    for (int i = 1; i <= std::min(lispa0::nwopa, lispa0::maxpos) && word.empty(); ++i) word = lispa0::words(i);
    runend("RDCOOR: A NODE LINE HOLDS NUMBERS ONLY, NOT " + (word.empty() ? std::string("A LABEL") : word));
  }
  const int n = lispa0::nnpar;
  if (n < 1 + ndime)
    runend("RDCOOR: A NODE LINE NEEDS THE LABEL AND " + std::to_string(ndime) + " COORDINATES");
  if (nang > 0 && n > 1 + ndime && n < 1 + ndime + nang)
    runend("RDCOOR: A NODE LINE WITH A NODAL SYSTEM NEEDS " + std::to_string(nang) + " ANGLES");
}

// The node label of a node line: its first number, truncated; at least 1.
int node_label() {
  const double t = std::trunc(lispa0::param(1));
  if (!(t >= 1.0)) runend("NODE label must be positive integers");
  if (t > std::numeric_limits<int>::max()) runend("RDCOOR: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

}  // namespace

void load_existing_nodes(ndinf_db::list_ndata& ndi) {
  using namespace npo_db;
  const int ndime = ctrl_db::ndime, ndofn = std::min(ctrl_db::ndofn, 6), ndoft = std::min(ctrl_db::ndoft, 3);
  const int neulr = ctrl_db::neulr, nang = 2 * ndime - 3;
  const int npoin = ctrl_db::npoin;
  const bool velo = velnp.allocated() && velnp.size(1) >= ndofn && velnp.size(2) >= npoin;
  const bool contact = isabletocontact.allocated() && isabletocontact.size() >= npoin;
  const bool heat = ctrl_db::therm && tempe.allocated() && tempe.size(1) >= ndoft && tempe.size(2) >= npoin &&
                    dtemp.allocated() && dtemp.size(1) >= ndoft && dtemp.size(2) >= npoin;
  const bool initial = eule0.allocated() && eule0.size(1) >= nang && eule0.size(2) >= npoin;
  const bool systems = euler.allocated() && euler.size(1) >= neulr && euler.size(2) >= npoin;
  for (int n = 1; n <= npoin; ++n) {
    ndinf_db::ndata d;
    d.label = label(n);
    d.isabletocontact = contact ? isabletocontact(n) : true;
    for (int i = 1; i <= ndime; ++i) {
      d.coord(i) = coord(i, n);
      d.coorc(i) = coorc(i, n);
      d.coora(i) = coora(i, n);
    }
    if (neulr > 0 && systems) {
      if (initial)
        for (int i = 1; i <= nang; ++i) d.euler(i, 1) = eule0(i, n);
      if (ndime == 3 && neulr == 9) {
        // A node whose system is a matrix (entries 4 to 9 not all zero) gets
        // its angles back; one that still holds its three angles keeps them.
        bool matrix = false;
        for (int i = 4; i <= 9; ++i) matrix = matrix || euler(i, n) != 0.0;
        double ang[3] = {euler(1, n), euler(2, n), euler(3, n)};
        if (matrix) angeul(euler.ptr(1, n), ang, true);
        for (int i = 1; i <= 3; ++i) d.euler(i, 2) = ang[i - 1];
      } else {
        // Two dimensions: the stored value is the angle in radians.
        for (int i = 1; i <= nang; ++i) d.euler(i, 2) = euler(i, n);
      }
    }
    if (velo)
      for (int i = 1; i <= ndofn; ++i) d.veloc(i) = velnp(i, n);
    if (heat) {
      for (int i = 1; i <= ndoft; ++i) {
        d.temp(i) = tempe(i, n);
        d.dtmp(i) = dtemp(i, n);
      }
    }
    ndinf_db::add_nd_at_end(ndi, d);
  }
}

void build_arrays(ndinf_db::list_ndata& ndi) {
  using namespace npo_db;
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, ndoft = ctrl_db::ndoft;
  const int neulr = ctrl_db::neulr, nang = 2 * ndime - 3;
  const int npoin = ndinf_db::get_npoin(ndi);
  const int nv = std::min(ndofn, 6), nt = std::min(ndoft, 3);
  coord.allocate(ndime, npoin);
  coora.allocate(ndime, npoin);
  coorc.allocate(ndime, npoin);
  coors.allocate(ndime, npoin);
  label.allocate(npoin);
  velnp.allocate(ndofn, npoin);
  isabletocontact.allocate(npoin);
  if (mautorefinement::autorefinement.isactive()) {
    reflengthcurrent.allocate(npoin);
    reflevel.allocate(npoin);
  }
  if (ctrl_db::therm) {
    tempe.allocate(ndoft, npoin);
    dtemp.allocate(ndoft, npoin);
  }
  if (neulr == 0) {
    euler.allocate(1, 1);
  } else {
    eule0.allocate(nang, npoin);
    euler.allocate(neulr, npoin);
  }
  ndinf_db::l_head(ndi);
  for (int n = 1; n <= npoin; ++n, ndinf_db::l_next(ndi)) {
    const ndinf_db::ndata d = ndinf_db::get_ndata(ndi);
    label(n) = d.label;
    for (int i = 1; i <= ndime; ++i) {
      coord(i, n) = d.coord(i);
      coorc(i, n) = d.coorc(i);
      coora(i, n) = d.coora(i);
    }
    for (int i = 1; i <= nv; ++i) velnp(i, n) = d.veloc(i);
    isabletocontact(n) = d.isabletocontact;
    if (neulr > 0) {
      for (int i = 1; i <= std::min(nang, neulr); ++i) {
        eule0(i, n) = d.euler(i, 1);
        euler(i, n) = d.euler(i, 2);
      }
    }
    if (ctrl_db::therm) {
      for (int i = 1; i <= nt; ++i) {
        tempe(i, n) = d.temp(i);
        dtemp(i, n) = d.dtmp(i);
      }
    }
  }
  ndinf_db::dalloc_list_ndata(ndi);
}

void relabel_databases() {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  trace("elemnt UPDLON");
  elemnt("UPDLON");
  if (mautorefinement::autorefinement.isactive()) {
    trace("elemnt AUTOREFINEMENT_ELEMENTS_REFLENGTH");
    elemnt("AUTOREFINEMENT_ELEMENTS_REFLENGTH");
    trace("elemnt AUTOREFINEMENT_NODES_REFLEVEL");
    elemnt("AUTOREFINEMENT_NODES_REFLEVEL");
  }
  trace("updlon_kc");
  updlon_kc_tables(ndime);
  trace("nrem_db::updlon_nrem");
  nrem_db::updlon_nrem();
  if (cms_db::nconm > 0) {
    trace("cms_db::updlon_cm");
    cms_db::updlon_cm(ndofn);
  }
  if (sms_db::selective_mass_scaling) {
    trace("sms_db::updlon_sms");
    sms_db::updlon_sms();
  }
  trace("outp_db::updlon_outp");
  outp_db::updlon_outp(npo_db::oldlb);
  trace("damp_db::updlon_damp");
  damp_db::updlon_damp();
  trace("loa_db::updlon_lo");
  loa_db::updlon_lo(ctrl_db::nload, npo_db::oldlb);
  trace("contac UPDLON");
  contac("UPDLON", 0);
}

void release_nodal_arrays() {
  npo_db::coora.deallocate();
  npo_db::coorc.deallocate();
  npo_db::coord.deallocate();
  npo_db::velnp.deallocate();
  npo_db::isabletocontact.deallocate();
  npo_db::euler.deallocate();
  npo_db::eule0.deallocate();
  if (ctrl_db::therm) {
    npo_db::tempe.deallocate();
    npo_db::dtemp.deallocate();
  }
}

void rdcoor(std::string& actio) {
  using ctrl_db::ndime;
  using ctrl_db::neulr;
  const int u = lispa0::lures;
  const int iwrit = outp_db::iwrit;
  const bool newprb = trim(actio) == "NEW";

  c_input::listen("RDCOOR");
  if (!c_input::exists("GEOMET")) {
    if (ctrl_db::npoin > 0) {
      // The model keeps its nodes and their numbering.
      c_input::backs = true;
      ctrl_db::npoio = ctrl_db::npoin;
      npo_db::oldlb = npo_db::label;
      return;
    }
    runend("RDCOOR: GEOMETRY_DEFINITION EXPECTED");
  }

  ndinf_db::list_ndata ndi;
  if (!newprb) {
    load_existing_nodes(ndi);
    ctrl_db::npoio = ctrl_db::npoin;
    npo_db::oldlb = npo_db::label;
    release_nodal_arrays();
    delnod(iwrit, ndi);
    ctrl_db::npoin = ndinf_db::get_npoin(ndi);
    wline(u, "");
    wline(u, "Number of nodes kept from the previous strategy: " + fmt::I(ctrl_db::npoin, 6));
    wline(u, std::string(70, '-'));
    wline(u, "");
  }

  c_input::listen("RDCOOR");
  if (!c_input::exists("GENERA")) runend("RDCOOR: GENERAL CARD EXPECTED");
  wline(u, "");
  wline(u, std::string(80, '-'));
  wline(u, "");
  wline(u, "  G E O M E T R Y   DEFINITION");
  wline(u, "");
  const double gscale = c_input::getrea("GSCALE", 1.0, " SCALE Factor for Coordinates .....");
  const int nrads = c_input::getint("NRADS", 0, " Coordinates Sys 0:CART 1:CYL 2:SPH");
  if (nrads < 0 || nrads > 2) runend("RDCOOR: NRADS must be 0 (Cartesian), 1 (cylindrical) or 2 (spherical)");
  if (nrads == 2 && ndime < 3) runend("RDCOOR: spherical coordinates (NRADS=2) need three dimensions");
  if (iwrit == 1) {
    wline(u, "");
    wline(u, "");
    wline(u, "   ECHO of the Coordinate Data ");
    wline(u, "  Counter  NodeLabel" + std::string(8, ' ') + "X" + std::string(12, ' ') + "Y" + std::string(12, ' ') +
                 "Z" + std::string(12, ' ') + "Alfa        Beta       Gamma");
  }
  if (newprb) nsets_db::nsdb_ini();
  int counter = ndinf_db::get_npoin(ndi);

  // Positions of the coordinates and angles on a node line.
  const int nang = neulr == 1 ? 1 : neulr == 9 ? 3 : 0;
  const int first_angle = neulr == 1 ? 4 : 5;

  for (;;) {
    c_input::listen("RDCOOR");
    if (c_input::exists("ENDGEO")) break;
    if (!c_input::exists("SET")) runend("RDCOOR: SET card for nodes expected");
    std::string name = c_input::get_name("SET", {.texts = "!-Node set name", .stype = "NSET"});
    std::unique_ptr<nsets_db::nset> ns;
    nsets_db::ns_ini(ns);
    nsets_db::put_nsname(*ns, name);
    name = ns->name;  // cut to 30 characters
    esets_db::add_name(name, 1);
    wline(u, "=============  nodes in set " + name + " ============");

    std::string line;  // a node's echo line
    for (;;) {
      c_input::listen("RDCOOR");
      if (c_input::exists("ENDSET")) {
        c_input::pass_over();  // the set's name may follow, as a reminder
        break;
      }
      check_node_line(std::min(ndime, 3), nang);
      const int lab = node_label();
      ++counter;
      double x[3] = {0.0, 0.0, 0.0}, ang[3] = {0.0, 0.0, 0.0};
      for (int i = 1; i <= std::min(ndime, 3); ++i) x[i - 1] = lispa0::param(i + 1);
      for (int i = 1; i <= nang; ++i) ang[i - 1] = lispa0::param(first_angle + i - 1);
      if (iwrit == 1) {
        line.clear();
        fmt::put_I(line, counter, 10);
        fmt::put_I(line, lab, 10);
        if (neulr == 0) {
          for (int i = 1; i <= ndime; ++i) fmt::put_F(line, x[i - 1], 13, 5);
        } else if (neulr == 1) {
          line += fmt::F(x[0], 13, 5) + fmt::F(x[1], 13, 5) + std::string(13, ' ') + fmt::F(ang[0], 13, 5);
        } else {
          for (int i = 1; i <= 3; ++i) line += fmt::F(x[i - 1], 13, 5);
          for (int i = 1; i <= 3; ++i) line += fmt::F(ang[i - 1], 13, 5);
        }
        wline(u, line);
      }

      for (double& a : ang) a *= deg2rad;
      if (nrads == 1) {
        const double r = x[0], t = x[1] * deg2rad;
        x[0] = r * std::sin(t);
        x[1] = r * std::cos(t);
      } else if (nrads == 2) {
        const double r = x[0], t = x[1] * deg2rad, f = x[2] * deg2rad;
        x[0] = r * std::sin(f) * std::sin(t);
        x[1] = r * std::sin(f) * std::cos(t);
        x[2] = r * std::cos(f);
      }
      for (double& c : x) c *= gscale;

      ndinf_db::ndata d;
      d.label = lab;
      d.isabletocontact = true;
      for (int i = 1; i <= std::min(ndime, 3); ++i) d.coord(i) = d.coorc(i) = d.coora(i) = x[i - 1];
      for (int i = 1; i <= nang; ++i) d.euler(i, 1) = d.euler(i, 2) = ang[i - 1];
      ndinf_db::l_insert(ndi, d);  // a record of the same label is replaced whole
      nsets_db::add_at_end(*ns, lab);
    }

    nsets_db::add_ns_at_end(std::move(ns));
    ctrl_db::npoin = ndinf_db::get_npoin(ndi);
    if (counter > ctrl_db::npoin) {
      const std::string info = "  INFO: " + std::to_string(counter - ctrl_db::npoin) + " nodes in set " + name +
                               " has been updated with new values.";
      fio::screen(info);
      wline(u, info);
      counter = ctrl_db::npoin;
    }
  }

  ctrl_db::npoin = ndinf_db::get_npoin(ndi);
  build_arrays(ndi);

  if (newprb) {
    ctrl_db::npoio = ctrl_db::npoin;
    npo_db::oldlb = npo_db::label;
    nrem_db::ini_nrem(nrem_db::head_nrem, nrem_db::tail_nrem);
    return;
  }
  actio = "NSTRA2";
  ctrl_db::echo_chnode = false;
  relabel_databases();
  ctrl_db::echo_chnode = true;
  // Both now describe the numbering just built, the previous one of the next
  // renumbering.
  npo_db::oldlb = npo_db::label;
  ctrl_db::npoio = ctrl_db::npoin;
}

}  // namespace vosk
