// The hydroforming cards of a 3-D FOLLOWER block, after its HYDROFORMING
// card: the pressure card (DIREC, PRESS), the optional sealing line
// (ENCLOSED, one segment a card, END_ENCLOSED), the SURFACE card, the
// optional face cards (ELEMENTS ... END_ELEMENTS, END_SURFACE; without them
// the faces of the element set of that name) and END_HYDROFORMING.
#include <string>

#include "drawb/db3_db.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/hydf_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/line_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk::hydf_db {

namespace {

// The internal number of a sealing-line node label; a label that names no
// node stops the input (no coordinates may be taken from it).
int rdhyd_line_node(double value) {
  const int label = c_input::card_integer(value, "RDHYD");
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  const int n = label > 0 ? chnode(label) : 0;
  ctrl_db::echo_chnode = echo;
  if (n < 1 || n > ctrl_db::npoin) runend("Rdhyd: SEALING LINE NODE " + std::to_string(label) + " DOES NOT EXIST");
  return n;
}

// The sealing line: the segments up to END_ENCLOSED, chained, closed, and
// its vertices (the first node of each segment in chain order) projected.
void rdhyd_line(hydf_load& h) {
  line_db::ini_lsg(line_db::headli, line_db::tailli);
  h.npoic = 0;
  for (;;) {
    c_input::listen("RDHYD");
    if (c_input::exists("ENDENC")) break;
    const double a = lispa0::param(1), b = lispa0::param(2);
    rdhyd_line_node(a);
    rdhyd_line_node(b);
    line_db::add_lsg(std::make_unique<lsg>(c_input::card_integer(a, "RDHYD"), c_input::card_integer(b, "RDHYD")),
                     line_db::headli, line_db::tailli);
    ++h.npoic;
  }
  bool sorted = false, closed = false, broken = false;
  line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed, &broken);
  if (!sorted) {
    line_db::ini_lsg(line_db::headli, line_db::tailli);
    runend("Rdhyd:Check nodes on sealing line!!");
  }
  if (!closed || line_db::tailli->nods(2) != line_db::headli->nods(1)) {
    line_db::ini_lsg(line_db::headli, line_db::tailli);
    runend("Rdhyd:Sealing line should be closed");
  }
  h.xl.allocate(h.npoic);
  h.yl.allocate(h.npoic);
  int i = 0;
  for (const lsg* s = line_db::headli.get(); s && i < h.npoic; s = s->next.get()) {
    ++i;
    const int n = rdhyd_line_node(s->nods(1));
    h.xl(i) = npo_db::coora(h.ix, n);
    h.yl(i) = npo_db::coora(h.iy, n);
  }
  line_db::ini_lsg(line_db::headli, line_db::tailli);
}

// The faces of surface (node numbers in its segments) into lnods; a
// triangle repeats its third node.
void rdhyd_faces(hydf_load& h, const cont_srf& surface) {
  int n = 0;
  for (const srf_seg* s = surface.head.get(); s; s = s->next.get()) ++n;
  h.nelem = n;
  h.lnods.allocate(h.nnode, n);
  int e = 0;
  for (const srf_seg* s = surface.head.get(); s; s = s->next.get()) {
    ++e;
    for (int k = 1; k <= h.nnode && k <= 4; ++k) h.lnods(k, e) = s->nodes(k);
    if (h.nnode == 4 && s->nodes(4) == 0) h.lnods(4, e) = s->nodes(3);
  }
}

// Face cards give node labels: each becomes its internal number, a label
// that is not positive or names no node is reported and leaves its slot
// without a node.
void rdhyd_labels(hydf_load& h) {
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  for (int e = 1; e <= h.nelem; ++e)
    for (int k = 1; k <= h.nnode; ++k) {
      const int label = h.lnods(k, e);
      const int n = label > 0 ? chnode(label) : 0;
      if (label <= 0 || n < 1) hydmsg(label <= 0 ? "invalid node labeld:" : "node label not found:", label);
      h.lnods(k, e) = n;
    }
  ctrl_db::echo_chnode = echo;
}

}  // namespace

void rdhyd(hydf_load& h) {
  // 1. Pressing direction and reference pressure.
  c_input::listen("RDHYD");
  h.ix = 1, h.iy = 2, h.iz = 3;
  int pos = 0;
  if (c_input::exists("DIREC", pos) && pos < lispa0::nwopa && pos < lispa0::maxpos) {
    const std::string& w = lispa0::words(pos + 1);
    c_input::take(pos + 1);
    const char axis = w.empty() ? 'Z' : w[0];
    if (axis == 'X' || axis == 'x') {
      h.ix = 2, h.iy = 3, h.iz = 1;
    } else if (axis == 'Y' || axis == 'y') {
      h.ix = 3, h.iy = 1, h.iz = 2;
    }
  }
  h.press = c_input::getrea("PRESS", 0.0, "!Reference pressure                ");

  // 2. The sealing line, when given.
  c_input::listen("RDHYD");
  if (c_input::exists("ENCLOS"))
    rdhyd_line(h);
  else
    c_input::backs = true;

  // 3. The name of the surface or element set; a number n stands for SURFn
  // before face cards and for ESETn before an element set.
  // A SURFACE card with nothing after the keyword gives a blank name.
  c_input::listen("RDHYD");
  if (!c_input::exists("SURFAC", pos)) runend("Rdhyd : Surface name expected.");
  const bool named = lispa0::param(pos) != 0.0 || pos < lispa0::nwopa;
  const std::string as_eset = named ? c_input::get_name("SURFAC", {.stype = "ESET"}).substr(0, 30) : "";
  const std::string as_surf = named ? c_input::get_name("SURFAC", {.stype = "SURF"}).substr(0, 30) : "";

  // 4. The faces.
  c_input::listen("RDHYD");
  const bool cards = c_input::exists("ELEMEN");
  if (!cards) c_input::backs = true;
  std::string name(trim(cards ? as_surf : as_eset));
  wline(lispa0::lures, "");
  wline(lispa0::lures, "Surface name: " + name);
  auto surface = surf_db::new_srf();
  if (cards) {
    if (name.empty()) name = "SURF";
    rdsegs(h.nnode, *surface);
    rdhyd_faces(h, *surface);
    rdhyd_labels(h);
  } else {
    if (name.empty()) name = "ESET";
    surf_db::dalloc_srf(surf_db::surfa);
    surf_db::surfa = std::move(surface);
    bool found = false;
    elemnt(etask::SURFAC, {.name = name, .flag2 = &found});
    surface = std::move(surf_db::surfa);
    if (!found || !surface) {
      surf_db::dalloc_srf(surface);
      runend("Rdhyd: ELEMENT SET NOT FOUND");
    }
    rdhyd_faces(h, *surface);
  }
  surf_db::dalloc_srf(surface);
  h.sname = name;

  // 5. The end of the block.
  c_input::listen("RDHYD");
  if (!c_input::exists("ENDHYD")) runend("Rdhyd: END_HYDROFORMING expected");

  // 6, 7. The node tables.
  countn(h);
  localn(h);
}

}  // namespace vosk::hydf_db
