// The EXPORT block of a strategy and the export driver: one file per request
// at the end of the strategy, in the card form or the binary form (the
// record layout is listed in export_db.h).
#include "mainp/export_db.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "auxil/farray.h"
#include "auxil/rotation_helpers.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/file_name_part.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/wrt_mat_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::export_db {

namespace {

// Each request uses just one of the two units: card_unit through line and wline, binary_unit
// through wrec. export_one closes the chosen unit before opening and again after writing, so
// successive requests of the same form can share it.
constexpr int card_unit = 10, binary_unit = 46;
constexpr int namelen = 30, fnamelen = 128;
constexpr int default_capacity = 20;
constexpr double deg = std::numbers::pi / 180.0;  // radians per degree

// The text is cut before it is trimmed, so blanks that the cut leaves at the end go as well and
// the result can be shorter than n.
std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return std::string(trim(s));
}

// ---------------------------------------------------------------------------
// What one request writes, gathered once per file.
// ---------------------------------------------------------------------------
struct node_view {
  int numpo = 0;
  int ndime = 0;
  // The value steers every angle field: 0 writes none, 1 writes one angle a node, and 9 means that
  // euler holds a 3x3 matrix, which is written as three angles.
  int neulr = 0;
  int h = 0;  // angles per node
};

// Current angles of node m in radians (h values): 0 without a system of its
// own; the angle of a 2-D system; the Euler angles of a 3-D matrix.
void current_angles(int m, int neulr, double* a) {
  // All three entries are cleared first, so a caller may read h of them for a node without its own
  // system and gets zeros rather than leftovers of the node before.
  a[0] = a[1] = a[2] = 0.0;
  if (!npo_db::naeul(m)) return;
  if (neulr == 1)
    a[0] = npo_db::euler(1, m);
  else if (neulr == 9)
    angeul(&npo_db::euler(1, m), a, true);
}

// coord is the reference position and coora the present one; the displacements written elsewhere
// are coora minus coord whichever of the two is chosen here.
const rmat& positions(const export_set& e) { return e.cooro ? npo_db::coord : npo_db::coora; }

// Internal number of the n-th set node (the driver turned the list in place).
int node(int n) { return meshmo_db::nodset(n); }

// ---------------------------------------------------------------------------
// Hanging nodes and boundary codes of the set nodes.
// ---------------------------------------------------------------------------
struct hanging {
  int slave, mast1, mast2;
  bool slide;
};

// A set node is a hanging node when all its dofs are dependent (codes -1 to
// -9999999) and its label is a slave of the hanging-node table; the table
// marks a sliding slave by a negated label.
std::vector<hanging> hanging_nodes(const node_view& v) {
  std::vector<hanging> out;
  const imat& t = nar_db::nardat;
  // A table that was never allocated counts as zero columns, so no node can match and the result
  // is empty.
  const int ncol = t.allocated() ? int(t.size(2)) : 0;
  for (int n = 1; n <= v.numpo; ++n) {
    const int m = node(n);
    // Starting from ndofn > 0 keeps a model without degrees of freedom from passing every node as
    // dependent, as the loop below would then not run at all.
    bool dependent = ctrl_db::ndofn > 0;
    for (int i = 1; i <= ctrl_db::ndofn && dependent; ++i) {
      const int c = npo_db::ifpre(i, m);
      // One other code is enough to rule the node out. Codes -3 and -4 on a node with two degrees
      // of freedom pass; -3 with -10000002 fails, because the second is a prescribed degree of
      // freedom, and so does -3 with 0 or with a positive equation number.
      dependent = c <= -1 && c >= -9999999;
    }
    if (!dependent) continue;
    const int lab = npo_db::label(m);
    for (int j = 1; j <= ncol; ++j) {
      // The sign only marks sliding, so labels are compared by absolute value. The first matching
      // column wins, and a dependent node without a match gives no record.
      if (std::abs(t(1, j)) != lab) continue;
      out.push_back({lab, t(2, j), t(3, j), t(1, j) < 0});
      break;
    }
  }
  return out;
}

// One boundary record. Within one export every code vector has the same length, the one
// boundary_codes returns, and the binary writer relies on this when it writes that many codes per
// record.
struct boundary {
  int label;
  std::vector<int> code;
};

// code(i) = 1 for a dof that is fixed, prescribed or dependent (code 0 or
// negative); with rotation-free sets the node's rotation-free boundary code
// follows. A node gets a record when one of its dof codes is 1 or its
// rotation-free code is positive.
int boundary_codes(const node_view& v, std::vector<boundary>& out) {
  const int ndofn = ctrl_db::ndofn;
  const bool rf = esets_db::rot_free;
  const int ncod = ndofn + (rf ? 1 : 0);
  // iffix may be shorter than the node count; it is then not read and the rotation-free code
  // counts as 0.
  const bool have_iffix = npo_db::iffix.size() >= ctrl_db::npoin;
  for (int n = 1; n <= v.numpo; ++n) {
    const int m = node(n);
    boundary b{npo_db::label(m), std::vector<int>(std::size_t(ncod), 0)};
    bool any = false;
    for (int i = 1; i <= ndofn; ++i) {
      // Code 12 gives 0 (a free equation), while 0, -3 and -10000001 all give 1; the kind of
      // restraint is not kept.
      b.code[std::size_t(i - 1)] = npo_db::ifpre(i, m) <= 0 ? 1 : 0;
      any = any || b.code[std::size_t(i - 1)] == 1;
    }
    const int ff = have_iffix ? npo_db::iffix(m) : 0;
    // The rotation-free code is stored as it is, not reduced to 0 or 1 like the others.
    if (rf) b.code[std::size_t(ndofn)] = ff;
    // A negative rotation-free code does not bring about a record by itself, though it is written
    // when another code does.
    if (any || ff > 0) out.push_back(std::move(b));
  }
  return ncod;
}

// ---------------------------------------------------------------------------
// Element block through the element type of the set.
// ---------------------------------------------------------------------------
void element_block(const export_set& e, bool ascii, int itask) {
  // elemnt takes its switches by address, so the arguments are copied to locals first. itask is 1
  // when the internal variables are wanted and 0 otherwise; the output unit must already be open.
  bool form = ascii, found = false;
  elemnt(etask::EXPORT, {.name = e.name, .istop = &itask, .flag1 = &form, .flag2 = &found});
}

// ---------------------------------------------------------------------------
// Binary form.
// ---------------------------------------------------------------------------
void labels_record(const node_view& v) {
  fio::record r;
  for (int n = 1; n <= v.numpo; ++n) r.i4(npo_db::label(node(n)));
  wrec(binary_unit, r);
}

void binary_nodes(const export_set& e, const node_view& v) {
  const rmat& x = positions(e);
  const int ndoft = ctrl_db::ndoft;
  // The sizes are tested before the first node is written, as the loop below reads ndoft rows of
  // both arrays at any node number up to npoin.
  if (e.tempr && ndoft > 0 &&
      (npo_db::tempe.size(1) < ndoft || npo_db::dtemp.size(1) < ndoft ||
       npo_db::tempe.size(2) < ctrl_db::npoin || npo_db::dtemp.size(2) < ctrl_db::npoin))
    runen3("EXPORT: THE TEMPERATURE ARRAYS DO NOT HOLD NDOFT VALUES A NODE");
  for (int n = 1; n <= v.numpo; ++n) {
    const int m = node(n);
    // One record a node: the label, the coordinates, the h initial angles and the h current ones,
    // in radians. With ndime 3 and neulr 9 that is one integer and nine reals.
    fio::record r;
    r.i4(npo_db::label(m));
    for (int i = 1; i <= v.ndime; ++i) r.r8(x(i, m));
    if (v.neulr != 0) {
      for (int i = 1; i <= v.h; ++i) r.r8(npo_db::eule0(i, m));
      double a[3];
      current_angles(m, v.neulr, a);
      for (int i = 0; i < v.h; ++i) r.r8(a[i]);
    }
    wrec(binary_unit, r);
    // The displacement and temperature records follow their own node's record directly, so a node
    // takes one to three records depending on the request flags.
    if (e.displ) {
      fio::record d;
      for (int i = 1; i <= v.ndime; ++i) d.r8(npo_db::coora(i, m) - npo_db::coord(i, m));
      wrec(binary_unit, d);
    }
    if (e.tempr) {
      fio::record t;
      for (int i = 1; i <= ndoft; ++i) t.r8(npo_db::tempe(i, m));
      for (int i = 1; i <= ndoft; ++i) t.r8(npo_db::dtemp(i, m));
      wrec(binary_unit, t);
    }
  }
}

// The counts written before the arrays must be their lengths, else the
// reader would misread everything after them.
void check_length(std::ptrdiff_t have, int count, std::string_view what, int number) {
  // A negative count is taken as zero, matching the limits used where the arrays are written.
  // Longer arrays pass, and only their first count values go out.
  if (have < std::max(count, 0))
    runen3("EXPORT: " + std::string(what) + " " + std::to_string(number) + " holds fewer values than its count");
}

void write_material(const mat_dba::mater& m) {
  const ivec& d = m.matdef;
  // The whole of matdef goes out first because entries 9, 10 and 11 are the lengths of the three
  // property arrays in the next record and entry 12 is the number of curves.
  wrec(binary_unit, fio::record().i4(m.matno).i4(m.mtype).ints(d));
  check_length(m.prope.size(), d(9), "material", m.matno);
  check_length(m.propp.size(), d(10), "material", m.matno);
  check_length(m.props.size(), d(11), "material", m.matno);
  wrec(binary_unit, fio::record()
                        .reals(m.prope.data(), std::max(d(9), 0))
                        .reals(m.propp.data(), std::max(d(10), 0))
                        .reals(m.props.data(), std::max(d(11), 0)));
  const int nc = d(12);
  // A material without curves ends here and has no sscur record either, so a reader must look at
  // entry 12 before it expects one.
  if (nc < 1) return;
  wrec(binary_unit, fio::record().i4(m.sscur > 0 ? m.sscur : 0));
  int k = 0;
  // The walk stops at the end of the list or after nc curves, whichever comes first. Surplus
  // curves are left out, and a list that is too short is caught by the check after the loop.
  for (const mat_dba::curve* c = m.chead.get(); c && k < nc; c = c->next.get(), ++k) {
    // A curve point takes three values. For np = 4 twelve are needed; with eleven the integer
    // division gives 3 and the run stops.
    check_length(c->val.size() / 3, c->np, "curve of material", m.matno);
    wrec(binary_unit, fio::record().r8(c->temp).text(c->name, namelen));
    wrec(binary_unit, fio::record().i4(c->np));
    wrec(binary_unit, fio::record().reals(c->val.data(), 3 * std::ptrdiff_t(std::max(c->np, 0))));
  }
  check_length(k, nc, "material", m.matno);
}

void write_section(const mat_dba::section& s, bool spback) {
  const ivec& d = s.secdef;
  // secdef precedes the data it describes: entries 1 and 2 are the lengths of iprop and rprop, and
  // entry 4 is the number of post-processing records that follow.
  wrec(binary_unit, fio::record().i4(s.secno).i4(s.secty).i4(s.mabas).ints(d));
  check_length(s.iprop.size(), d(1), "section", s.secno);
  check_length(s.rprop.size(), d(2), "section", s.secno);
  wrec(binary_unit, fio::record().ints(s.iprop.data(), std::max(d(1), 0)).reals(s.rprop.data(), std::max(d(2), 0)));
  int ng = 0;
  for (const mat_dba::postv* p = s.postp.get(); p && ng < d(4); p = p->next.get(), ++ng) {
    fio::record r;
    r.i4(p->type).i4(p->dim);
    // Every name takes a fixed 15 characters, so the length of this record depends on how many
    // names the entry has.
    for (const std::string& n : p->name) r.text(n, 15);
    wrec(binary_unit, r);
  }
  check_length(ng, d(4), "section", s.secno);
  if (d(5) < 3) return;
  if (spback) {
    fio::screen("     WARNING: FLC curves aren\xB4t allowed in this elastic springback version");
    return;
  }
  // The third integer property is the number of the curve handed to wrflc; a section with fewer
  // than three integers, or with none set there, adds nothing.
  if (s.iprop.size() >= 3 && s.iprop(3) > 0) wrflc(s.iprop(3), binary_unit);
}

// The sections the set uses ("SECDAT": positions in psecs, ending at the
// first negative entry) and their base materials, in list order.
void materials_and_sections(const export_set& e, bool spback) {
  ivec list(100);
  // Filling with -1 provides the end mark behind whatever positions the element type enters; a
  // completely full list ends at its size instead.
  list.fill(-1);
  elemnt(etask::SECDAT, {.name = e.name, .ivect = &list});
  const int ns = int(mat_dba::psecs.size());
  std::vector<const mat_dba::section*> used;
  for (int k = 1; k <= list.size() && list(k) >= 0; ++k) {
    const int p = list(k);
    // A position must lie within psecs and hold a section, otherwise the pointer stored below
    // would be bad or null when section_used and material_used work with it.
    if (p < 1 || p > ns || !mat_dba::psecs(p).p)
      runen3("EXPORT: THE SET " + e.name + " NAMES NO SECTION AT " + std::to_string(p));
    used.push_back(mat_dba::psecs(p).p);
  }
  // Sections and materials are matched by address, not by number, so the pointers in psecs and
  // mtbas must refer to the very objects in the lists from shead and mhead.
  auto section_used = [&](const mat_dba::section* s) { return std::find(used.begin(), used.end(), s) != used.end(); };
  auto material_used = [&](const mat_dba::mater* m) {
    for (const mat_dba::section* s : used)
      if (s->mtbas == m) return true;
    return false;
  };
  // The counts come before the data in the file, hence two passes with the same tests. Going
  // through the global lists also removes duplicates: two used sections on one base material give
  // nsec = 2 and nmat = 1, and that material is written once.
  int nmat = 0, nsec = 0;
  for (const mat_dba::mater* m = mat_dba::mhead.get(); m; m = m->next.get()) nmat += material_used(m);
  for (const mat_dba::section* s = mat_dba::shead.get(); s; s = s->next.get()) nsec += section_used(s);
  wrec(binary_unit, fio::record().i4(nmat).i4(nsec));
  for (const mat_dba::mater* m = mat_dba::mhead.get(); m; m = m->next.get())
    if (material_used(m)) write_material(*m);
  for (const mat_dba::section* s = mat_dba::shead.get(); s; s = s->next.get())
    if (section_used(s)) write_section(*s, spback);
}

// Both tables are written as soon as either narin or bound is set, whereas the card form writes
// just the one asked for. An empty table still writes its count record with 0.
void binary_conditions(const node_view& v) {
  wrec(binary_unit, fio::record().i4(v.numpo).i4(v.ndime).i4(v.neulr));
  labels_record(v);
  // The counts precede their records: the records are gathered first.
  const std::vector<hanging> hn = hanging_nodes(v);
  wrec(binary_unit, fio::record().i4(int(hn.size())));
  for (const hanging& h : hn)
    wrec(binary_unit, fio::record().i4(h.slave).i4(h.mast1).i4(h.mast2).i4(h.slide ? 1 : -1));
  std::vector<boundary> bc;
  // ncod is written beside the number of records because it varies: it is ndofn, or ndofn + 1 with
  // rotation-free sets.
  const int ncod = boundary_codes(v, bc);
  wrec(binary_unit, fio::record().i4(int(bc.size())).i4(ncod));
  for (const boundary& b : bc) wrec(binary_unit, fio::record().i4(b.label).ints(b.code.data(), ncod));
}

void write_binary(const export_set& e, const node_view& v, bool spback) {
  wrec(binary_unit, fio::record().text(e.name, namelen));
  // These flags tell a reader which of the optional blocks follow, so they must precede them; the
  // order of the blocks below is part of the format.
  wrec(binary_unit,
       fio::record().l4(e.cooro).l4(e.matsc).l4(e.bound).l4(e.narin).l4(e.displ).l4(e.tempr).l4(e.inter));
  wrec(binary_unit, fio::record().i4(v.numpo).i4(v.ndime).i4(v.neulr));
  // The number of temperatures a node has its own record, present only with temperatures, and must
  // come before the node records, which carry twice that many values.
  if (e.tempr) wrec(binary_unit, fio::record().i4(ctrl_db::ndoft));
  binary_nodes(e, v);
  if (e.matsc) materials_and_sections(e, spback);
  wrec(binary_unit, fio::record().i4(v.numpo));
  labels_record(v);
  element_block(e, false, e.inter ? 1 : 0);
  if (e.narin || e.bound) binary_conditions(v);
}

// ---------------------------------------------------------------------------
// Card form.
// ---------------------------------------------------------------------------
void line(std::string_view s) { wline(card_unit, s); }

void card_nodes(const export_set& e, const node_view& v) {
  const rmat& x = positions(e);
  for (int n = 1; n <= v.numpo; ++n) {
    const int m = node(n);
    // Without nodal systems the fields are wider: label in 10, coordinates in 15 with 6 decimals.
    // With them the label takes 8 and each number 13 with 5 decimals, so a 3-D node with three
    // angles fills 8 + 9 * 13 = 125 columns.
    if (v.neulr == 0) {
      std::string s = fmt::I(npo_db::label(m), 10);
      for (int i = 1; i <= v.ndime; ++i) s += fmt::E(x(i, m), 15, 6);
      line(s);
      continue;
    }
    std::string s = fmt::I(npo_db::label(m), 8);
    for (int i = 1; i <= v.ndime; ++i) s += fmt::E(x(i, m), 13, 5);
    // Card angles are in degrees, unlike the radians of the binary form: a stored pi/2 is written
    // as 90.
    for (int i = 1; i <= v.h; ++i) s += fmt::E(npo_db::eule0(i, m) / deg, 13, 5);
    double a[3];
    current_angles(m, v.neulr, a);
    for (int i = 0; i < v.h; ++i) s += fmt::E(a[i] / deg, 13, 5);
    line(s);
  }
}

// I10, 4X, then the codes in I2, seven a line: further codes go on the
// next line, which starts again with the I10 field (format reversion).
void boundary_line(const boundary& b) {
  std::string s = fmt::I(b.label, 10) + fmt::X(4);
  int k = 0;
  for (std::size_t i = 0; i < b.code.size(); ++i) {
    // With eight codes the first line holds the label and seven codes, and the eighth stands alone
    // in the I10 field of the second line. That code is not counted in k, so a continuation line
    // has room for seven more behind it.
    if (k == 7) {
      line(s);
      s = fmt::I(b.code[i], 10) + fmt::X(4);
      k = 0;
      continue;
    }
    s += fmt::I(b.code[i], 2);
    ++k;
  }
  line(s);
}

void card_conditions(const export_set& e, const node_view& v) {
  line("KINEMATIC_CONDITIONS");
  line("");
  if (e.narin) {
    line("NARIS_NODES");
    for (const hanging& h : hanging_nodes(v)) {
      const std::string s = fmt::X(4) + "SLAVE = " + fmt::I(h.slave, 10) + " MAST01 = " + fmt::I(h.mast1, 10) +
                            " MAST02 = " + fmt::I(h.mast2, 10);
      // The leading word is the only sign of a sliding slave in this form; the binary form uses 1
      // and -1 in a fourth integer.
      line(h.slide ? " SLIDE " + s : s);
    }
    line("END_NARIS_NODES");
    line("");
  }
  if (e.bound) {
    line("BOUNDARY_CONDITIONS");
    std::vector<boundary> bc;
    boundary_codes(v, bc);
    for (const boundary& b : bc) boundary_line(b);
    line("END_BOUNDARY_CONDITIONS");
    line("");
  }
  line("END_KINEMATIC_CONDITIONS");
}

void write_cards(const export_set& e, const node_view& v) {
  const std::string name(trim(e.name));
  line("GEOMETRY_DEFINITION");
  line("GENERAL:  GSCALE= 1.00");
  line("SET " + name);
  card_nodes(e, v);
  line("END_SET " + name);
  line("END_GEOMETRY_DEFINITION");
  if (e.matsc) {
    for (const char* w : {"MATERIAL_DEFINITION", "END_MATERIAL_DEFINITION", "SECTION_DEFINITION",
                          "END_SECTION_DEFINITION"}) {
      line(w);
      line("");
    }
  }
  line("SET_DEFINITION");
  // The element type is called twice when internal variables are wanted: here with task 0 inside
  // the set definition, and later with task 1 inside GAUSS_INITIALIZATION. The binary form makes a
  // single call.
  element_block(e, true, 0);
  line("  END_ELEMENT_DEFINITON");
  line("END_SET_DEFINITON");
  if (e.narin || e.bound) card_conditions(e, v);
  if (e.displ || e.inter) {
    line("INITIAL_CONDITIONS");
    if (e.displ) {
      line("DISPLACEMENTS");
      for (int n = 1; n <= v.numpo; ++n) {
        const int m = node(n);
        std::string s = fmt::I(npo_db::label(m), 10);
        for (int i = 1; i <= v.ndime; ++i) s += fmt::E(npo_db::coora(i, m) - npo_db::coord(i, m), 15, 6);
        line(s);
      }
      line("END_DISPLACEMENTS");
    }
    if (e.inter) {
      line("GAUSS_INITIALIZATION " + name);
      element_block(e, true, 1);
      line("END_GAUSS_INITIALIZATION");
    }
    line("END_INITIAL_CONDITIONS");
  }
}

// The set's nodes ("NODSET"), turned in place into internal numbers.
node_view set_nodes(const export_set& e) {
  // The shared list is emptied first so that nodes of an earlier request cannot remain in it. What
  // was there before is not kept.
  meshmo_db::numpo = 0;
  meshmo_db::nodset = ivec(0);
  bool found = false;
  elemnt(etask::NODSET, {.name = e.name, .flag2 = &found});
  if (!found) runen3("EXPORT: THE ELEMENT SET " + e.name + " GIVES NO NODES TO EXPORT");
  node_view v;
  v.numpo = meshmo_db::numpo;
  for (int n = 1; n <= v.numpo; ++n) {
    // The label is saved because the next line overwrites its entry, and the message needs it if
    // the node is unknown.
    const int lab = meshmo_db::nodset(n);
    meshmo_db::nodset(n) = chnode(lab);
    if (meshmo_db::nodset(n) == 0) runen3("EXPORT: NODE " + std::to_string(lab) + " OF THE SET DOES NOT EXIST");
  }
  v.ndime = ctrl_db::ndime;
  v.neulr = ctrl_db::neulr;
  // Gives 3 angles for neulr 9, 1 for 1 and 0 for 0.
  v.h = v.neulr == 9 ? 3 : v.neulr;
  const int np = ctrl_db::npoin;
  // The writers index these arrays by node number without further tests, so their extents are
  // settled here, before the file is opened. euler needs nine rows for matrices but one for plane
  // angles, while eule0 needs only h.
  if (v.neulr != 0 && (npo_db::eule0.size(1) < v.h || npo_db::eule0.size(2) < np ||
                       npo_db::euler.size(1) < (v.neulr == 9 ? 9 : 1) || npo_db::euler.size(2) < np ||
                       npo_db::naeul.size() < np))
    runen3("EXPORT: THE NODAL SYSTEMS DO NOT COVER EVERY NODE");
  return v;
}

void export_one(const export_set& e, bool spback) {
  // The nodes are found before the file is opened, so a set that fails here leaves an existing
  // file of that name as it was.
  const node_view v = set_nodes(e);
  std::string fname = file_name_part(e.fname, "EXPORT");
  // A request without temperatures writes none; the run keeps its count.
  const int ndoft = ctrl_db::ndoft;
  // Code called while the file is written, the element types included, sees zero temperatures a
  // node through ctrl_db::ndoft; the saved value goes back after the unit is closed.
  if (!e.tempr) ctrl_db::ndoft = 0;
  const int unit = e.ascii ? card_unit : binary_unit;
  // An existing file of that name is overwritten from its start.
  fio::close(unit);
  c_input::openfi(unit, fname);
  if (e.ascii)
    write_cards(e, v);
  else
    write_binary(e, v, spback);
  fio::close(unit);
  ctrl_db::ndoft = ndoft;
}

}  // namespace

void exp_data() {
  c_input::listen("EXPDAT");
  int pos = 0;
  double value = 0.0;
  // The block is optional. Without it the requests of an earlier strategy are dropped, so export_
  // writes nothing.
  if (!c_input::exists("EXPORT", pos, value)) {
    c_input::backs = true;
    neset = 0;
    exp_d.clear();
    return;
  }
  int capacity = c_input::card_integer(value, "EXPORT");
  if (capacity == 0) capacity = default_capacity;
  // Tested before the conversion to an unsigned size below, where a negative number would become a
  // huge length. Zero or no number has already become 20.
  if (capacity < 0) runend("EXPORT: THE NUMBER OF SETS TO EXPORT MUST NOT BE NEGATIVE");
  exp_d.assign(std::size_t(capacity), export_set{});
  int n = 0;
  for (;;) {
    // A request takes two cards: this one names the set or ends the block, and the one read
    // further down gives the file and the options.
    c_input::listen("EXPORT");
    if (c_input::exists("ENDEXP")) break;
    export_set e;
    e.name = cut(c_input::get_name("ELMSET", {.texts = "!Element set to Export:"}), namelen);
    bool found = false;
    int stype = 2;
    esets_db::search_name(e.name, found, stype);
    if (!found) {
      wline(lispa0::lures, "  element set to export not found " + e.name);
      runend("EXPORT: Elm Set not found ");
    }
    // A set whose family gives no nodes (TETRA) cannot be exported: in a run
    // that stops here, in a data check too, rather than at the end of the run.
    if (c_input::check_words) {
      // The trial call fills the shared node list, so the list and its count are put aside and
      // restored. Only the answer in gives is used.
      const int numpo = meshmo_db::numpo;
      ivec nodset = meshmo_db::nodset;
      meshmo_db::numpo = 0;
      meshmo_db::nodset = ivec(0);
      bool gives = false;
      elemnt(etask::NODSET, {.name = e.name, .flag2 = &gives});
      meshmo_db::numpo = numpo;
      meshmo_db::nodset = std::move(nodset);
      if (!gives) runend("EXPORT: THE ELEMENT SET " + e.name + " GIVES NO NODES TO EXPORT");
    }
    c_input::listen("EXPORT");
    e.fname = cut(c_input::get_name("FILE", {.texts = "!Export File Name:"}), fnamelen);
    file_name_part(e.fname, "EXPORT");
    // The card form needs both words on the card; with either one missing the binary form is
    // written.
    e.ascii = c_input::exists("TYPE") && c_input::exists("ASCII");
    // The reference coordinates are the default, and the present ones are taken only when both
    // words are given.
    e.cooro = !(c_input::exists("GEOMET") && c_input::exists("STAGE"));
    e.matsc = c_input::exists("MATERI");
    e.bound = c_input::exists("BOUNDA");
    e.narin = c_input::exists("NARISN");
    e.displ = c_input::exists("DISPLA");
    e.tempr = c_input::exists("TEMPER");
    e.inter = c_input::exists("INTERN");
    // Tested once a further request has been read, so ENDEXP straight after the last allowed set
    // is accepted. With a capacity of 2 the third request stops the run.
    if (n == capacity)
      runend("EXPORT: MORE SETS TO EXPORT THAN THE " + std::to_string(capacity) + " GIVEN ON THE EXPORT CARD");
    exp_d[std::size_t(n++)] = std::move(e);
  }
  // exp_d keeps its full capacity with default entries at the end; neset marks how many are real.
  // A card without a number and three requests give 20 entries and neset = 3.
  neset = n;
}

void export_(std::string_view flag) {
  // The flag matters only to binary exports with material data, where it replaces the curve output
  // of a section by a warning.
  const bool spback = trim(flag) == "spback";
  // The requests stay in place afterwards, so another call would write the same files again until
  // exp_data or reset changes the list.
  for (int k = 0; k < neset && k < int(exp_d.size()); ++k) export_one(exp_d[std::size_t(k)], spback);
}

void reset() {
  neset = 0;
  exp_d.clear();
}

}  // namespace vosk::export_db
