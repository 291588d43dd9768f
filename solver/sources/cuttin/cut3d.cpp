// The cutting data of a trimming strategy (two and three dimensions) and the
// order of the three-dimensional cut.
#include "cuttin/cut3d.h"

#include <memory>
#include <string>

#include "cuttin/cut2_db.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/line_db.h"
#include "mainp/npo_db.h"
#include "mainp/rdcoor.h"

namespace vosk {

namespace {

void cut_listing(const std::string& line) { wline(lispa0::lures, line); }

// The CUT_LINE card: its optional ICLINE name (six characters) goes to the
// listing.
void cut_line_card() {
  // The card may come without a name; then nothing is written to the listing.
  bool named = false;
  const std::string name = c_input::get_name("ICLINE", {.founds = &named});
  if (!named) return;
  cut_listing("");
  cut_listing("Cutting line name:" + name.substr(0, 6));
}

// The element set named on the SURFAC card (30 characters).
std::string cut_set_name() { return c_input::get_name("SURFAC", {.stype = "ESET"}).substr(0, 30); }

// The internal number of a node of the cutting line; a label that names no
// node stops the input.
int cut_line_node(int label, const char* who) {
  const int n = chnode_quiet(label);
  if (n == 0) runend(std::string(who) + ": Node of the cutting line not found: " + std::to_string(label));
  return n;
}

}  // namespace

// The cards are read in a fixed order: options, coordinates, cutting line, its two node labels,
// the end card and the element set. The line and its side must be in cut2_db before the element
// sets are called, because they read them from there.
void cut2d(std::string& actio, int /*iwrit*/, std::string& sname) {
  c_input::listen("CUT2D ");
  c_input::exists("CUTTIN");  // the heading of the options card
  const int noderm = c_input::getint("NODERM", 0, "!Node indicating removed part  ....");
  rdcoor(actio);
  // The label is turned into an internal number only after rdcoor has run. A missing NODERM leaves
  // label 0, which stops here unless a node answers to it.
  const int nrm = chnode_quiet(noderm);
  if (nrm == 0) runend("Cut2d: Node indicating removed part not found: " + std::to_string(noderm));

  c_input::listen("CUT2D ");
  if (!c_input::exists("CUTLIN")) runend("Cut2d: CUT_LINE DEFINITION expectd");
  cut_line_card();
  c_input::listen("CUT2D ");
  // Both labels are taken from the current card before listen moves on to the end card.
  const int labels[2] = {c_input::card_integer(lispa0::param(1), "CUT2D"),
                         c_input::card_integer(lispa0::param(2), "CUT2D")};
  c_input::listen("CUT2D ");
  if (!c_input::exists("ENDCUT")) runend("Cut2d: END_CUT_LINE expectd");

  for (int i = 1; i <= 2; ++i) {
    const int n = cut_line_node(labels[i - 1], "Cut2d");
    cut2_db::xl(i) = npo_db::coord(1, n);
    cut2_db::yl(i) = npo_db::coord(2, n);
  }
  const double xr = npo_db::coord(1, nrm), yr = npo_db::coord(2, nrm);
  // Cross product of the line's direction with the vector from its first node to the marked node;
  // its sign tells the side. For a line from (0,0) to (2,0), a node at (1,1) gives 2 and ir = 1, a
  // node at (1,-1) gives -2 and ir = -1.
  const double c = (cut2_db::xl(2) - cut2_db::xl(1)) * (yr - cut2_db::yl(1)) -
                   (cut2_db::yl(2) - cut2_db::yl(1)) * (xr - cut2_db::xl(1));
  // The test takes the line as endless, so a marked node beyond either end but exactly in line
  // also stops the input, since it shows no side.
  if (c == 0.0) runend("Cut2d: Node indicating removed part lies on the cutting line");
  cut2_db::ir = c > 0.0 ? 1 : -1;

  c_input::listen("CUT2D ");
  if (!c_input::exists("SURFAC")) runend("Cut2d: Surface name expected.");
  sname = cut_set_name();
  cut_listing("");
  cut_listing("Element set name to cut:" + std::string(trim(sname)));

  // found starts false and is passed by address, so a name that no element set answers to is
  // noticed after the call.
  bool found = false;
  elemnt(etask::CUTTIN, {.name = sname, .flag2 = &found});
  if (!found) runend("CUTTIN: Element set not found.");
}

// The input is read and checked first: options, cutting line, side to remove and element set. Then
// the set's triangles are flagged against the projected line, and the finished flags go back to
// the set, which cuts itself. A data check run stops between the two halves.
void cut3d(std::string& actio, int /*iwrit*/, std::string& sname) {
  using namespace cut_db;
  // Ties the plain name to the cut_db variable, since the C library has a function called remove
  // as well.
  std::string& remove = cut_db::remove;

  // Options.
  c_input::listen("CUT3D ");
  c_input::exists("CUTTIN");  // the heading of the options card
  char axis = 'Z';
  int pos = 0;
  // pos receives the place of DIREC on the card and the axis is the word after it. When DIREC is
  // in the last position, the word stays empty and is refused below.
  if (c_input::exists("DIREC", pos)) {
    // The stamping direction is an axis: X, Y or Z (a minus sign changes
    // nothing); any other word stops here rather than cutting along Z.
    const std::string w = pos < lispa0::maxpos ? std::string(trim(lispa0::words(pos + 1))) : std::string();
    if (pos < lispa0::maxpos) c_input::take(pos + 1);
    // at is the index of the axis letter, so the word must end right there: "Y" and "-Y" pass,
    // while "XY", "-" and an empty word stop.
    const std::size_t at = !w.empty() && w[0] == '-' ? 1 : 0;
    if (w.size() != at + 1 || (w[at] != 'X' && w[at] != 'Y' && w[at] != 'Z'))
      runend("CUTTING: DIREC must be X, Y or Z (the stamping axis), not '" + w + "'");
    axis = w[at];
  }
  // The three choices are cyclic, so ix, iy, iz stay right-handed and left and right of the line
  // keep their meaning in the projected plane. The cut works in ix and iy, and iz is the stamping
  // axis.
  if (axis == 'X') {
    ix = 2, iy = 3, iz = 1;
  } else if (axis == 'Y') {
    ix = 3, iy = 1, iz = 2;
  } else {
    ix = 1, iy = 2, iz = 3;
  }
  relief = c_input::exists("RELIEF");
  const int noderm = c_input::getint("NODERM", 0, " Node indicating removed part  ....");
  if (noderm < 0) runend("CUTTING: NODERM must be a node label");
  // Without a marked node the words decide: HOLE gives INSIDE even beside TRIM, neither word also
  // gives INSIDE, and only TRIM alone gives OUTSID. With a node these words are not looked at, and
  // locrm settles the side later.
  if (noderm == 0) remove = c_input::exists("HOLE") || !c_input::exists("TRIM") ? "INSIDE" : "OUTSID";
  ir = remove == "OUTSID" ? -1 : 1;
  // The angle is read in degrees and kept in radians; the default of 135 becomes about 2.356.
  phimin = c_input::getrea("PHIMIN", 135.0, " Minimum angle at the edge ........") * 3.14159265358979323846 / 180.0;
  if (c_input::exists("REFINE")) c_input::getrea("REFINE", 0.0, " Refinement zone tolerance ........");

  rdcoor(actio);
  // Zero stands for no marked node, and the side given by the words then stays in force.
  const int nrm = noderm > 0 ? chnode(noderm) : 0;

  // The cutting line.
  c_input::listen("CUT3D ");
  if (!c_input::exists("CUTLIN")) runend("CUTTING: CUT_LINE DEF expected!");
  cut_line_card();
  line_db::ini_lsg(line_db::headli, line_db::tailli);
  npoic = 0;
  // One segment per card, two node labels each, up to the end card. npoic counts segments here and
  // becomes the number of points further down.
  for (;;) {
    c_input::listen("CUT3D ");
    if (c_input::exists("ENDCUT")) break;
    const int n1 = c_input::card_integer(lispa0::param(1), "CUT3D");
    const int n2 = c_input::card_integer(lispa0::param(2), "CUT3D");
    line_db::add_lsg(std::make_unique<lsg>(n1, n2), line_db::headli, line_db::tailli);
    ++npoic;
  }
  if (npoic == 0) runend("CUTTING: Erroneous cutting line definition!");
  bool sorted = false, closed = false;
  // The segments have to join into one chain before points are taken from them, because the loop
  // below uses just the first node of each.
  line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed);
  if (!sorted) runend("CUTTING: Erroneous cutting line definition!");
  if (closed && relief) runend("CUTTING: Relief cut must be open line!");
  const bool open = !closed;

  ini_nod(headn, tailn);
  const lsg* last = nullptr;
  for (const lsg* s = line_db::headli.get(); s; s = s->next.get()) {
    auto p = std::make_unique<cut_db::node>();
    p->node = cut_line_node(s->nods(1), "CUTTING");
    add_nod(std::move(p), headn, tailn);
    last = s;
  }
  // A closed line has as many points as segments, but an open one has one more. Segments 1-2, 2-3
  // and 3-4 give nodes 1, 2, 3 from the loop and node 4 here, so npoic goes from 3 to 4.
  if (open) {
    auto p = std::make_unique<cut_db::node>();
    p->node = cut_line_node(last->nods(2), "CUTTING");
    add_nod(std::move(p), headn, tailn);
    ++npoic;
  }
  const int n = npoic;
  rvec xl(n), yl(n), zl(n);
  coordn(headn.get(), xl, yl, zl, npo_db::coora);
  bool distinct = false;
  // Only xl and yl are compared, so points that differ just in zl count as one and such a line is
  // refused.
  for (int i = 2; i <= n; ++i) distinct = distinct || xl(i) != xl(1) || yl(i) != yl(1);
  if (!distinct) runend("CUTTING: The cutting line needs two distinct points!");

  if (nrm != 0) {
    locrm(n, open, xl, yl, npo_db::coora(ix, nrm), npo_db::coora(iy, nrm), remove);
    // locrm may have changed remove, so the sign set with the options is worked out again.
    ir = remove == "OUTSID" ? -1 : 1;
  }
  const char letters[] = {'X', 'Y', 'Z'};
  cut_listing("  Direction of stamping:  " + std::string(1, letters[iz - 1]));
  cut_listing("  Part of the blank to remove: " + remove);

  // The element set, through the scratch surface.
  c_input::listen("CUT3D ");
  if (!c_input::exists("SURFAC")) runend("Cuttin: Surface name expected.");
  // The scratch surface must exist before the SURFAC task, which has the named set deliver its
  // triangles into it.
  surf_db::surfa = surf_db::new_srf();
  sname = cut_set_name();
  cut_listing("");
  cut_listing("Surface (element set) name to cut:" + std::string(trim(sname)));
  bool found = false;
  elemnt(etask::SURFAC, {.name = sname, .flag2 = &found});
  if (!found) runend("CUTTIN:ELEMENT SET NOT FOUND ");
  // A data check has covered all the input by now. The scratch surface is released here because
  // this return skips the release at the end.
  if (gvar_db::actchk) {
    surf_db::dalloc_srf(surf_db::surfa);
    return;
  }

  // The cut.
  const int nelem = surf_db::surfa->nelem;
  const int npoin = ctrl_db::npoin;
  imat lnods(3, nelem), insidn(3, nelem);
  rmat xs(3, nelem), ys(3, nelem), zs(3, nelem), gap(3, nelem);
  ivec inside(nelem);
  insidn.fill(0);
  gap.fill(0.0);
  inside.fill(1);
  getxyzs(ix, iy, iz, nelem, surf_db::surfa->head.get(), lnods, xs, ys, zs, npo_db::coora);
  // The points are now held in xl and yl, with their number in n, so the node list is no longer
  // needed.
  delete_nod(headn, tailn);
  del_list_lseg(headl, taill);
  // The flags per corner come first, as crosel takes them to work on the flags per triangle.
  locnod(nelem, n, open, insidn, xs, ys, xl, yl, gap, relief);
  crosel(nelem, insidn, inside);
  {
    cutlp_db::list_pdata list;
    cutlp_db::ln_ini(list);
    prjctl(nelem, n, insidn, inside, lnods, xs, ys, zs, xl, yl, closed, list);
    // edgen has one entry per node of the model, not per node of the surface, and is cleared
    // before cutident receives it.
    edgen.allocate(npoin);
    edgen.fill(0);
    cutident(npoin, nelem, cutlp_db::get_npoin(list), insidn, inside, lnods, edgen, xs, ys, zs, closed, list,
             npo_db::coora);
    cutlp_db::dalloc_list_pdata(list);
  }
  // An ordinary cut needs ir to tell which side goes; a relief cut has an open line and its
  // routine is not handed a side.
  if (relief)
    locelr(nelem, insidn, inside);
  else
    locele(ir, nelem, insidn, inside);
  cedge(nelem, npoin, inside, lnods);
  if (relief) extrem(xl, yl, npo_db::coora, npoin);

  // The set that answered cannot vanish in between, so a set that does not
  // cut is a set of a type that cannot be trimmed.
  elemnt(etask::CUTTIN, {.name = sname, .ivect = &inside, .flag2 = &found});
  if (!found) runend("CUTTIN: Element set not found.");
  elemnt(etask::EORDER, {.name = sname, .flag2 = &found});
  if (!found) runend("EORDER: Element set not found.");
  // Copied after the last step that is handed coora, so both tables hold the same coordinates on
  // leaving.
  npo_db::coorc = npo_db::coora;
  surf_db::dalloc_srf(surf_db::surfa);
  delete_nod(headn, tailn);
}

}  // namespace vosk
