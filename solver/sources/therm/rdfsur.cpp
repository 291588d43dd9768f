// rdfsur: the convection and radiation surfaces. The input pass reads the
// surface cards, their factors and temperatures (values or curves) and
// their faces (an explicit list or the boundary of an element set); the
// completion pass fills what depends on the temperature codes.
#include "therm/rdfsur.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/strip.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "therm/heat_db.h"

namespace vosk {

namespace {

using heat_db::srf_con;

constexpr int fsur_runlog = 55;

void fsur_out(const std::string& s) { wline(lispa0::lures, s); }

std::string fsur_cut(const std::string& n) {
  return std::string(trim(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), 30))));
}

int fsur_integer(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDFSUR: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// The temperature of slot s at keyword key: a curve when the word right
// after the keyword is exactly CURVE, else the keyword's value.
void fsur_temperature(srf_con& c, int s, const char* key, const char* value_text, const char* curve_text) {
  int p = 0;
  if (c_input::exists(key, p) && p < lispa0::nwopa && lispa0::words(p + 1) == "CURVE") {
    c.tcur(s) = 1;
    c.lbl(s) = fsur_cut(c_input::get_name("", {.posin = p + 1, .stype = "CURV"}));
    fsur_out(fmt::A(curve_text, 34) + "...." + key + " = " + c.lbl(s));
    return;
  }
  c.tf(s) = c_input::getrea(key, 0.0, value_text);
}

// The factor card: convection in slots 1 to 3, radiation in slots 4 to 6.
void fsur_factors(srf_con& c) {
  c_input::listen("RDFSUR");
  if (c_input::exists("HCONV")) {
    c.solid = true;
    c.hf(1) = c_input::getrea("HCONV", 0.0, " Convection factor for surface......");
    c.conve = c.hf(1) != 0.0;
    fsur_temperature(c, 1, "TAMBN", " Ambient temperature for surface....", "Ambient temperature defined by curve...");
  } else {
    c.hf(1) = c_input::getrea("HCONC", 0.0, " Convection factor Central surface..");
    c.hf(2) = c_input::getrea("HCONT", 0.0, " Convection factor Top surface......");
    c.hf(3) = c_input::getrea("HCONB", 0.0, " Convection factor Bottom surface...");
    if (c.hf(1) != 0.0)
      fsur_temperature(c, 1, "TAMBC", " Ambient temp. for Central surface..", "Ambient temp. (Central) defined by curve");
    if (c.hf(2) != 0.0)
      fsur_temperature(c, 2, "TAMBT", " Ambient temp. for Top surface......", "Ambient temp. (TOP) defined by curve");
    if (c.hf(3) != 0.0)
      fsur_temperature(c, 3, "TAMBB", " Ambient temp. for Bottom surface...", "Ambient temp. (Bottom) defined by curve");
    c.conve = c.hf(1) != 0.0 || c.hf(2) != 0.0 || c.hf(3) != 0.0;
  }
  if (c_input::exists("HRADS")) {
    c.solid = true;
    c.hf(4) = c_input::getrea("HRADS", 0.0, " Radiation factor for surface.......");
    c.radia = c.hf(4) != 0.0;
    fsur_temperature(c, 4, "TRADS", " Radiation temperature for surface..", "Radiation temperature defined by curve.");
  } else {
    c.hf(4) = c_input::getrea("HRADC", 0.0, " Radiation factor Central surface...");
    c.hf(5) = c_input::getrea("HRADT", 0.0, " Radiation factor TOP     surface...");
    c.hf(6) = c_input::getrea("HRADB", 0.0, " Radiation factor Bottom  surface...");
    if (c.hf(4) != 0.0)
      fsur_temperature(c, 4, "TRADC", " Radiation temp. for Central surface..",
                       "Radiation Temp.(Central) defined by curve");
    if (c.hf(5) != 0.0)
      fsur_temperature(c, 5, "TRADT", " Radiation temp. for Top surface......", "Radiation Temp.(TOP) defined by curve");
    if (c.hf(6) != 0.0)
      fsur_temperature(c, 6, "TRADB", " Radiation temp. for Bottom surface...",
                       "Radiation Temp.(Bottom) defined by curve");
    c.radia = c.hf(4) != 0.0 || c.hf(5) != 0.0 || c.hf(6) != 0.0;
  }
  // A negative coefficient would pump heat against the temperature difference.
  for (int s = 1; s <= 6; ++s)
    if (c.hf(s) < 0.0)
      runend(std::string("RDFSUR: ") + (s <= 3 ? "THE CONVECTION" : "THE RADIATION") +
             " COEFFICIENT MUST NOT BE NEGATIVE, NOT " + std::string(strip(fmt::G(c.hf(s), 14, 5))));
}

// The one curve definition a surface may carry, after its factor card.
void fsur_curve(srf_con& c) {
  if (std::all_of(c.tcur_, c.tcur_ + 6, [](int t) { return t == 0; })) return;
  c_input::listen("RDFSUR");
  if (c_input::exists("CURVED")) {
    const std::string name = fsur_cut(c_input::get_name("CURVED", {.stype = "CURV"}));
    bool taken = false;
    for (int s = 1; s <= 6 && !taken; ++s)
      if (c.tcur(s) == 1 && c.lbl(s) == name) {
        c.tcur(s) = -1;
        taken = true;
      }
    if (!taken) {
      wline(fsur_runlog, "Curve " + name + " is not associated to any temperature");
      runend("RDFSUR: Defined Curved not associated");
    }
    c_input::backs = true;
    rdcurv("FORCE", name);
  } else {
    c_input::backs = true;
  }
  bool undefined = false;
  for (int s = 1; s <= 6; ++s)
    if (c.tcur(s) == 1) {
      wline(fsur_runlog, "Curve undefined" + c.lbl(s));
      undefined = true;
    }
  if (undefined) runend("RDFSUR: There are undefined curves");
}

// The faces of the surface into the scratch surface: an explicit list
// (ELEMENTS ... END_ELEMENTS) or the boundary of the element set sname.
void fsur_faces(int iwrit, const srf_con& c) {
  surf_db::surfa = surf_db::new_srf();
  cont_srf& sa = *surf_db::surfa;
  c_input::listen("RDFSUR");
  if (!c_input::exists("ELEMEN")) {
    c_input::backs = true;
    bool found = false;
    elemnt("SURFAC", c.sname, found);
    if (!found) runend("RDFSUR:ELEMENT SET NOT FOUND");
    return;
  }
  if (iwrit == 1) fsur_out("List of Faces read in this strategy");
  for (;;) {
    c_input::listen("RDFSUR");
    if (c_input::closes_block("ENDELE", "RDFSUR", "A FACE CARD")) break;
    c_input::numbers_only("RDFSUR", "A FACE CARD", 0, lispa0::maxpos);
    if (lispa0::nnpar != c.nn) {
      fsur_out(" nnpar" + fmt::I(lispa0::nnpar, 5) + " nnseg" + fmt::I(c.nn, 5));
      runend("RDFSUR:erroneous number of nodes");
    }
    auto seg = surf_db::new_seg();
    std::string line;
    for (int i = 1; i <= c.nn; ++i) {
      const int lab = fsur_integer(lispa0::param(i));
      const int n = chnode_quiet(lab);
      // A face on a node that does not exist could not be integrated.
      if (n == 0) runend("RDFSUR: NODE " + std::to_string(lab) + " OF A FACE DOES NOT EXIST");
      seg->nodes(i) = n;
      line += fmt::I(n, 8);
    }
    if (iwrit == 1) fsur_out(line);
    surf_db::add_seg(std::move(seg), sa.head, sa.tail);
    ++sa.nelem;
  }
}

void fsur_input(int iwrit) {
  for (;;) {
    c_input::listen("RDFSUR");
    if (!c_input::exists("SURF")) {
      if (!c_input::exists("ENDCON")) runend("RDFSUR: ENDCON keyword expected");
      return;
    }
    auto c = std::make_unique<srf_con>();
    c->nn = c_input::getint("NN", 3, " Number of Nodes in surface.......");
    c->sname = fsur_cut(c_input::get_name("ISURF", {.texts = " CONVECT SURFACE: ", .defau = "", .stype = "SURF"}));
    c->afreq = c_input::getint("AFREQ", 100000, " Interval to compute areas........");
    // A face is a segment of at most four nodes; the areas are recomputed
    // every afreq steps.
    if (c->nn < 2 || c->nn > 4) runend("RDFSUR: NN MUST BE 2, 3 OR 4");
    if (c->afreq <= 0) runend("RDFSUR: AFREQ MUST BE POSITIVE");
    {
      srf_con *anter = nullptr, *posic = nullptr;
      bool found = false;
      heat_db::srch_csr(heat_db::headsc, anter, posic, c->sname, found);
      if (found) runend("RDFSUR: Surface already defined !!!");
    }
    fsur_factors(*c);
    fsur_curve(*c);
    fsur_faces(iwrit, *c);
    c_input::listen("RDFSUR");
    if (!c_input::exists("ENDSUR")) runend("RDFSUR: END_SURFACE expected");

    int nelem = 0;
    if (surf_db::surfa->head) {
      surf_db::store_segs(surf_db::surfa->head.get(), c->lnods, c->nn, &nelem);
      c->lnods.resize(c->nn, nelem);
    }
    c->nelem = nelem;
    c->area.allocate(nelem);
    c->area.fill(0.0);
    surf_db::dalloc_srf(surf_db::surfa);
    c->carea = true;
    heat_db::add_csr(std::move(c), heat_db::headsc, heat_db::tailsc);
    ++heat_db::ncsur;
  }
}

// Completing slot a from slot b: a factor 0 takes b's; a temperature 0
// without curve takes b's temperature or curve.
void fsur_complete(srf_con& c, int a, int b) {
  if (c.hf(a) == 0.0) c.hf(a) = c.hf(b);
  if (c.tf(a) == 0.0 && c.tcur(a) == 0) {
    c.tf(a) = c.tf(b);
    c.tcur(a) = c.tcur(b);
    if (c.tcur(b) != 0) c.lbl(a) = c.lbl(b);
  }
}

void fsur_completion() {
  const int ndoft = ctrl_db::ndoft;
  const imat& iftmp = npo_db::iftmp;
  for (srf_con* c = heat_db::headsc.get(); c; c = c->next.get()) {
    c->mdof = 0;
    for (int e = 1; e <= c->nelem; ++e)
      for (int i = 1; i <= c->nn; ++i) {
        const int n = c->lnods(i, e);
        for (int k = ndoft; k > c->mdof; --k)
          if (iftmp(k, n) > 0) {
            c->mdof = k;
            break;
          }
      }
    if (!c->solid) {
      if (c->conve) {
        if (c->mdof == 1)
          fsur_complete(*c, 1, 2);
        else
          fsur_complete(*c, 2, 1);
      }
      if (c->radia) {
        if (c->mdof == 1)
          fsur_complete(*c, 4, 5);
        else
          fsur_complete(*c, 5, 4);
      }
    }
    for (int s = 1; s <= 6; ++s)
      if (c->tcur(s) == -1) c->tcur(s) = curv_db::getcun(c->lbl(s));
  }
}

}  // namespace

void rdfsur(int iwrit, int mode) {
  if (mode == 1)
    fsur_input(iwrit);
  else
    fsur_completion();
}

}  // namespace vosk
