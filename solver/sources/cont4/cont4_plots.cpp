// Diagnostic plots of contact 4 in the NuQ mesh and result texts: the contact
// state of all surfaces and pairs, a surface with its properties and its
// box domains, a surface on given coordinates, the neighbours across the
// sides of the triangles and the side curvatures.
//
// Free-format lines start with one blank; the fixed-field lines and the mesh
// block keywords come from nuq_text.h. Names taken from the data file become file names through
// cont4_db::filenamepart, and files are replaced by their exact names.
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "cont4/cont4_db.h"
#include "cont4/nuq_text.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {
namespace {

using geomdim::dim;

// State kept from call to call for the whole run.
struct plots_state {
  // While this is false, plot_contact replaces its files and writes the headers; once it is true,
  // the call only appends to the result file.
  bool contactprinted = false;  // plot_contact: mesh and reference taken
  bool curvedprinted = false;   // plotcurved: mesh written, coordinates kept
  // Reference for the displacements of plotcurved: a copy of the coordinates as the first call got
  // them. Later calls skip nodes whose number exceeds its column count.
  rmat curvedcoor;
};
// The state is created at the first use and shared by plot_contact and plotcurved, each with its
// own flag; resetplots is the way back to the initial state.
plots_state& plots() {
  static plots_state s;
  return s;
}

// With append false an old file is replaced and writing starts at its top; with append true the
// file may exist or not, and writing goes on after its end. The caller owns the returned unit and
// has to close it. A failed open is passed to runen2 with the file name and the reason.
int plots_open(const std::string& name, bool append) {
  const int unit = fio::free_unit();
  if (fio::open(unit, name,
                {fio::form::formatted, append ? fio::status::unknown : fio::status::replace,
                 append ? fio::position::append : fio::position::rewind, fio::action::write}) != 0)
    runen2("Error opening the plot file " + name + ": " + fio::last_error());
  return unit;
}

// The blanks on both sides matter, because callers join "Istep" and the result type directly to
// it: step 200 gives "Istep 200 Vector OnNodes".
std::string plots_step() { return " " + std::to_string(ctrl_db::istep) + " "; }

void plots_lines(int unit, std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) wline(unit, l);
}

// The triangle mesh of a surface with internal node numbers (contact-state
// and neighbour plots).
void plots_surface_mesh(int unit, const surf3_db& s, const rmat& x, std::string_view name) {
  nuq::mesh_begin(unit, name, nuq::triangles);
  for (int j = 1; j <= s.ncnod; ++j) {
    const int n = s.lcnod(j);
    wline(unit, nuq::node_spaced(n, x(1, n), x(2, n), x(3, n)));
  }
  nuq::mesh_elements(unit);
  // The entries of lcseg are used as they stand, since the nodes above are labelled with the same
  // internal numbers. Results for this mesh must therefore be written by lcnod(j), not by the
  // position j.
  for (int i = 1; i <= s.nsegm; ++i) wline(unit, nuq::triangle(i, s.lcseg(1, i), s.lcseg(2, i), s.lcseg(3, i)));
  nuq::mesh_end(unit);
}

// Here j is the position in the surface, not a node number. An array that is missing or too short
// gives the zero vector, so callers can write a row for the node without a check of their own.
dim plots_normal(surf3_db& s, int j, int each) {
  return s.normalatnodes.allocated() && j <= s.normalatnodes.size() ? s.getnormalatnode(j, each) : dim{0, 0, 0};
}

// ---- the contact-state plot ----

void plots_head(int unit, const std::string& name, std::string_view kind) {
  wline(unit, " Result \"" + name + "\" Istep" + plots_step() + std::string(kind));
}
const char* const plots_xyz = " ComponentNames \"X\" \"Y\" \"Z\"";

// One block per pair (slave nodes in lcnod order, per-node data by position
// in the slave surface) for the pairs where `has` holds.
template <class Has, class Row>
void plots_per_pair(int unit, std::string_view word, std::string_view kind, const char* extra, Has has, Row row) {
  // A pair whose slave surface is not found, or whose arrays fail the test, gets no block at all
  // rather than an empty one. The test runs before the header is written, so row may index the
  // arrays without checks.
  for (pair3_db* p = cont4_db::headp.get(); p; p = p->next.get()) {
    surf3_db* s = cont4_db::surfaceat(p->islav);
    if (!s || !has(*p, *s)) continue;
    // The names are joined without a separator: slave "A" and master "B" with the word "gap" give
    // the result "ABgap". This keeps the blocks of different pairs apart within one step.
    plots_head(unit, cont4_db::trimmed_both(p->slave) + cont4_db::trimmed_both(p->master) + std::string(word), kind);
    if (extra) wline(unit, extra);
    wline(unit, " Values");
    // Two indices go to row: i finds the column in the pair's arrays, lcnod(i) is the label that
    // the mesh knows.
    for (int i = 1; i <= s->ncnod; ++i) row(unit, *p, i, s->lcnod(i));
    wline(unit, " End Values");
  }
}

// The blocks read rows 1 to 6 of gap_out and one column per slave node, so both extents are
// tested. A new row read in a block needs a higher limit here.
bool plots_gap_ok(const pair3_db& p, const surf3_db& s) {
  return p.gap_out.allocated() && p.gap_out.size(1) >= 6 && p.gap_out.size(2) >= s.ncnod;
}
bool plots_clas_ok(const pair3_db& p, const surf3_db& s) {
  return p.clasproj.allocated() && p.clasproj.size() >= s.ncnod;
}

void plots_contact_blocks(int unit, const rmat& coors, const rmat& fcont, bool first) {
  using namespace cont4_db;
  // The reference coor1 is filled by plot_contact before the first call, so the first displacement
  // block holds zeros and later ones the movement since then. The loop goes surface by surface, so
  // a node shared by two surfaces gets two rows.
  plots_head(unit, "Displacement", "Vector OnNodes");
  plots_lines(unit, {plots_xyz, " Values"});
  for (surf3_db* s = shead.get(); s; s = s->next.get())
    for (int j = 1; j <= s->ncnod; ++j) {
      const int n = s->lcnod(j);
      wline(unit, nuq::node_spaced(n, coors(1, n) - coor1(1, n), coors(2, n) - coor1(2, n), coors(3, n) - coor1(3, n)));
    }
  wline(unit, " End Values");

  plots_head(unit, "tn", "Vector OnNodes");
  wline(unit, " Values");
  for (surf3_db* s = shead.get(); s; s = s->next.get())
    for (int j = 1; j <= s->ncnod; ++j) {
      const dim t = plots_normal(*s, j, 0);
      wline(unit, nuq::node_packed(s->lcnod(j), t[0], t[1], t[2]));
    }
  wline(unit, " End Values");

  // Only nodes that carry a force get a row. The test adds absolute values so that components
  // cannot cancel: a force (1, -1, 0) sums to 2 and is written, while a plain sum would be 0 and
  // drop it.
  plots_head(unit, "fcont", "Vector OnNodes");
  wline(unit, " Values");
  for (surf3_db* s = shead.get(); s; s = s->next.get())
    for (int j = 1; j <= s->ncnod; ++j) {
      const int n = s->lcnod(j);
      if (std::abs(fcont(1, n)) + std::abs(fcont(2, n)) + std::abs(fcont(3, n)) != 0.0)
        wline(unit, nuq::node_packed(n, fcont(1, n), fcont(2, n), fcont(3, n)));
    }
  wline(unit, " End Values");

  // Rows 1 to 3 of gap_out give a direction and row 4 the gap, and only negative gaps are drawn. A
  // gap of -0.01 along (0, 0, 1) becomes the vector (0, 0, -0.01).
  const auto gap = [&] {
    plots_per_pair(unit, "gap", "Vector OnNodes", plots_xyz, plots_gap_ok, [](int u, const pair3_db& p, int i, int n) {
      const double g = p.gap_out(4, i);
      if (g < 0.0) wline(u, nuq::node_spaced(n, g * p.gap_out(1, i), g * p.gap_out(2, i), g * p.gap_out(3, i)));
    });
  };
  // The block refers to the table "clasTable", which plot_contact writes at the head of the result
  // file in its first call; the two names must stay equal.
  const auto clas = [&] {
    plots_per_pair(unit, "clasProjection", "scalar OnNodes", " ResultRangesTable \"clasTable\"", plots_clas_ok,
                   [](int u, const pair3_db& p, int i, int n) { wline(u, nuq::ipair(n, p.clasproj(i))); });
  };
  // The values come from row 5 of gap_out alone, but the pair must also have clasproj, so this
  // block appears just for pairs that pass the test of the class block too.
  const auto disable = [&] {
    plots_per_pair(
        unit, "isDisableContact", "Scalar OnNodes", nullptr,
        [](const pair3_db& p, const surf3_db& s) { return plots_clas_ok(p, s) && plots_gap_ok(p, s); },
        [](int u, const pair3_db& p, int i, int n) { wline(u, nuq::scalar(n, p.gap_out(5, i))); });
  };
  const auto nearn = [&] {
    plots_per_pair(unit, "nearn", "scalar OnNodes", nullptr, plots_gap_ok,
                   [](int u, const pair3_db& p, int i, int n) { wline(u, nuq::scalar(n, p.gap_out(6, i))); });
  };
  const auto cutoff = [&] {
    plots_per_pair(
        unit, "cutoff", "Scalar OnNodes", nullptr,
        [](const pair3_db& p, const surf3_db& s) {
          return p.cutoffnodal.allocated() && p.cutoffnodal.size() >= s.ncnod;
        },
        [](int u, const pair3_db& p, int i, int n) { wline(u, nuq::scalar(n, p.cutoffnodal(i))); });
  };
  gap();
  // The same pair blocks follow in a different order in the first call and in later ones. The
  // border nodes are written only in the first call, the wear only in later ones.
  if (first) {
    clas();
    plots_head(unit, "nodesBorder", "Vector OnNodes");
    wline(unit, " Values");
    // Surfaces with a zero imcod or without nodesborder add nothing. A marked node gets the fixed
    // vector (1, 0, 0) as a flag, an unmarked one no row.
    for (surf3_db* s = shead.get(); s; s = s->next.get())
      if (s->imcod && s->nodesborder.allocated())
        for (int j = 1; j <= s->ncnod; ++j)
          if (s->nodesborder(j)) wline(unit, nuq::node_packed(s->lcnod(j), 1.0, 0.0, 0.0));
    wline(unit, " End Values");
    disable();
    nearn();
  } else {
    nearn();
    clas();
    disable();
    // The wear array is indexed by the node number, unlike the pair arrays, which go by position
    // in the slave surface.
    if (npo_db::wwear.allocated()) {
      plots_head(unit, "wwearing", "scalar OnNodes");
      wline(unit, " Values");
      for (surf3_db* s = shead.get(); s; s = s->next.get())
        for (int j = 1; j <= s->ncnod; ++j) wline(unit, nuq::scalar(s->lcnod(j), npo_db::wwear(s->lcnod(j))));
      wline(unit, " End Values");
    }
  }
  cutoff();
}

// ---- the surface property plot ----

const char* const plots_ranges[] = {
    " ResultRangesTable \"AnglesAtNodes\"",
    " 0.0 - 2.0 : \"No Angle\"",
    " 2.0 - 90.0 : \"Angle\"",
    " End ResultRangesTable",
    " ResultRangesTable \"CurvatureAtNodes\"",
    " 0.0 - 100.0 : \"No Refine (0RL)\"",
    " 100.01 - 1500.0 : \"Coarse (2RL)\"",
    " 1500.01 - 5000.0 : \"Medium (3RL)\"",
    " 5000.01 - : \"Fine (4RL)\"",
    " End ResultRangesTable",
    " ResultRangesTable \"EdgesCurved\"",
    " 0 - 1 : \"No Curved\"",
    " 1 - : \"Curved\"",
    " End ResultRangesTable",
    " ResultRangesTable \"EdgesBorder\"",
    " 0 - 1 : \"No Border\"",
    " 1 - : \"Border\"",
    " End ResultRangesTable",
};

// Each column of edges holds the two end nodes of an edge, compared here with the position j in
// the surface. No edges means false. The scan is linear, so a block over all nodes costs nodes
// times edges.
bool plots_on_edge(const imat& edges, int j) {
  for (int e = 1; e <= int(edges.size(2)); ++e)
    if (edges(1, e) == j || edges(2, e) == j) return true;
  return false;
}

// Rows are labelled by the position j in the surface, matching the mesh of plotsurface_surf3_db.
// They would not fit a mesh from plots_surface_mesh, which uses internal numbers.
void plots_property_results(int unit, surf3_db& s, const std::string& name) {
  constexpr int cached = INT_MAX;  // the cached values as they stand
  plots_lines(unit, {" NuQ Post Results File 1.0", " GaussPoints \"GaussTri\" ElemType Triangle",
                     " Number Of Gauss Points: 1", " Natural Coordinates: Internal", " End GaussPoints",
                     " GaussPoints \"GaussTres\" ElemType Triangle", " Number Of Gauss Points: 3",
                     "  Natural Coordinates: Given ", " 0.33 0.33", " 0.33 0.33", " 0.33 0.33", " End GaussPoints"});
  for (const char* l : plots_ranges) wline(unit, l);

  // With table set, the result name also serves as the name of its range table, so it has to match
  // an entry of plots_ranges exactly. That is why these results do not carry the surface name that
  // the vector results append.
  const auto block = [&](const std::string& result, std::string_view type, bool table, auto&& values) {
    wline(unit, " Result \"" + result + "\" Istep" + plots_step() + std::string(type));
    if (table) wline(unit, " ResultRangesTable \"" + result + "\"");
    wline(unit, " Values");
    values();
    wline(unit, " End Values");
  };
  // Marked nodes are shown by their normal vector, so a flag appears as an arrow on the surface.
  // Without nodal normals the marked nodes still get rows, with zero vectors.
  const auto normals_where = [&](auto&& pick) {
    for (int j = 1; j <= s.ncnod; ++j)
      if (pick(j)) {
        const dim t = plots_normal(s, j, cached);
        wline(unit, nuq::node_packed(j, t[0], t[1], t[2]));
      }
  };
  if (s.normalatnodes.allocated())
    block("NormalAtNodes" + name, "Vector OnNodes", false, [&] { normals_where([](int) { return true; }); });
  if (s.normalatsegments.allocated())
    block("NormalAtSegments" + name, "Vector OnGaussPoints GaussTri", false, [&] {
      for (int i = 1; i <= s.nsegm; ++i) {
        const dim t = s.getnormalatsegment(i, cached);
        wline(unit, nuq::node_packed(i, t[0], t[1], t[2]));
      }
    });
  if (s.nodesborder.allocated())
    block("NodesBorder" + name, "Vector OnNodes", false, [&] { normals_where([&](int j) { return s.nodesborder(j); }); });
  if (s.sidenodes.allocated())
    block("SideNodes" + name, "Vector OnNodes", false, [&] { normals_where([&](int j) { return s.sidenodes(j); }); });
  if (s.nodescurved.allocated())
    block("NodesCurved" + name, "Vector OnNodes", false,
          [&] { normals_where([&](int j) { return s.getcurvednode(j, cached); }); });
  if (s.angleatnodes.allocated())
    block("AnglesAtNodes", "Scalar OnNodes", true, [&] {
      for (int j = 1; j <= s.ncnod; ++j) wline(unit, nuq::scalar(j, s.getangleatnode(j, cached)));
    });
  if (s.curvatureatnodes.allocated())
    block("CurvatureAtNodes", "Scalar OnNodes", true, [&] {
      for (int j = 1; j <= s.ncnod; ++j) wline(unit, nuq::scalar(j, s.getcurvatureatnode(j, cached)));
    });
  if (s.reflengthtargetfactoratnodes.allocated())
    block("refLengthTargetFactor", "Scalar OnNodes", false, [&] {
      for (int j = 1; j <= s.ncnod; ++j) wline(unit, nuq::scalar(j, s.reflengthtargetfactoratnodes(j)));
    });
  // The values 2 and 0 fall clear of the limit 1 in the range table: 0 lies in "0 - 1", no curved
  // edge, and 2 in "1 -", curved. The border edges below use the same pair.
  if (s.edgescurved.allocated())
    block("EdgesCurved", "Scalar OnNodes", true, [&] {
      for (int j = 1; j <= s.ncnod; ++j) wline(unit, nuq::ipair(j, plots_on_edge(s.edgescurved, j) ? 2 : 0));
    });
  if (s.edgesborder.allocated())
    block("EdgesBorder", "Scalar OnNodes", true, [&] {
      for (int j = 1; j <= s.ncnod; ++j) wline(unit, nuq::ipair(j, plots_on_edge(s.edgesborder, j) ? 2 : 0));
    });
}

// ---- the neighbour and curvature plots ----

dim plots_point(const rmat& x, int n) { return {x(1, n), x(2, n), x(3, n)}; }
dim plots_centroid(const surf3_db& s, const rmat& x, int i) {
  const dim a = plots_point(x, s.lcseg(1, i)), b = plots_point(x, s.lcseg(2, i)), c = plots_point(x, s.lcseg(3, i));
  return {(a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0, (a[2] + b[2] + c[2]) / 3.0};
}
// Column k of sides, with k from 1 to 3, names the two local vertices that bound side k; lcseg
// turns them into nodes.
dim plots_midside(const surf3_db& s, const rmat& x, int i, int k) {
  const dim a = plots_point(x, s.lcseg(cont4_db::sides(1, k), i));
  const dim b = plots_point(x, s.lcseg(cont4_db::sides(2, k), i));
  return {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0};
}
dim plots_minus(const dim& a, const dim& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
std::string plots_e3(const dim& v) { return fmt::E(v[0], 15, 7) + fmt::E(v[1], 15, 7) + fmt::E(v[2], 15, 7); }

// Six values per triangle, as the six Gauss points declared by plotcurved demand: three pair
// means, then the three curvatures. With c = (2, 4, 6) they are 4, 3, 5, 2, 4, 6. Only the first
// line carries the triangle number. Without stored curvatures the rows are zeros, so the block
// keeps its full length.
void plots_curvature_block(int unit, const surf3_db& s) {
  wline(unit, " Result \"curvature\" Istep" + plots_step() + "scalar OnGaussPoints GaussTri");
  wline(unit, " Values");
  const bool have = s.curvaturesatsegments.allocated();
  for (int i = 1; i <= s.nsegm; ++i) {
    const dim c = have ? s.curvaturesatsegments.value(i) : dim{0, 0, 0};
    const double v[6] = {0.5 * (c[0] + c[2]), 0.5 * (c[0] + c[1]), 0.5 * (c[2] + c[1]), c[0], c[1], c[2]};
    wline(unit, nuq::scalar(i, v[0]));
    for (int k = 1; k < 6; ++k) wline(unit, fmt::E(v[k], 15, 7));
  }
  wline(unit, " End Values");
}

}  // namespace

namespace cont4_db {

// After this the next plot_contact and plotcurved act as first calls: they replace their files and
// take new reference coordinates.
void resetplots() { plots() = plots_state{}; }

// The first call plots at whatever step it comes; afterwards only steps divisible by 100 pass.
// With calls at every step from 37 on, output comes at 37, 100, 200 and so on.
void plot_contact(const rmat& coors, const rmat& fcont, const rmat* /*coorb*/, const rmat* /*coort*/) {
  plots_state& st = plots();
  // The cut to 100 characters comes before the extension is added, so the mesh and result files
  // keep the same stem and their endings.
  const std::string base = ("cs_" + trimmed_both(name_db::input) + ".post.").substr(0, 100);
  const bool first = !st.contactprinted;
  if (!first && ctrl_db::istep % 100 != 0) return;
  fio::screen(fmt::ld("print tn", ctrl_db::istep));
  if (first) {
    st.contactprinted = true;
    // The reference has to be copied before plots_contact_blocks runs, which subtracts it. It is
    // allocated again only when the number of nodes differs.
    if (!coor1.allocated() || coor1.size(2) != coors.size(2)) coor1.allocate(3, coors.size(2));
    for (int n = 1; n <= int(coors.size(2)); ++n)
      for (int k = 1; k <= 3; ++k) coor1(k, n) = coors(k, n);
    const int mesh = plots_open(base + "msh", false);
    for (surf3_db* s = shead.get(); s; s = s->next.get()) plots_surface_mesh(mesh, *s, coors, trimmed_both(s->sname));
    fio::close(mesh);
  }
  const int unit = plots_open(base + "res", !first);
  // Headers and range table stand once at the top, since later calls append. Each range is centred
  // on a whole class number, so class 2 falls in 1.5 - 2.5.
  if (first) {
    plots_lines(unit, {" NuQ Post Results File 1.0", " GaussPoints \"GaussTri\" ElemType Triangle",
                       " Number Of Gauss Points: 1", " Natural Coordinates: Internal", " End GaussPoints",
                       " ResultRangesTable \"clasTable\"",
                       " 0.0 - 1.5 : \"c1 Invalid segment                    \"",
                       " 1.5 - 2.5 : \"c2 Cutoff                             \"",
                       " 2.5 - 3.5 : \"c3 Border candidate non-penetrated    \"",
                       " 3.5 - 4.5 : \"c4 Border candidate penetrated        \"",
                       " 4.5 - 5.5 : \"c5 Blind spot candidate non-penetrated\"",
                       " 5.5 - 6.5 : \"c6 Blind spot candidate penetrated    \"",
                       " 6.5 - 7.5 : \"c7 Blind spot non-penetrated          \"",
                       " 7.5 - 8.5 : \"c8 Full projected non-penetrated      \"",
                       " 8.5 - 9.5 : \"c9 Border non-penetrated              \"",
                       " 9.5 - 10.5 : \"c10 Border penetrated candidate        \"",
                       " 10.5 - 11.5 :\"c11 Border penetrated, segm2segm FORCE\"",
                       " 11.5 - 12.5 : \"c12 Blind spot penetrated       FORCE\"",
                       " 12.5 - 13.5 : \"c13 Full projected penetrated   FORCE\"", " End ResultRangesTable"});
  }
  plots_contact_blocks(unit, coors, fcont, first);
  fio::close(unit);
}

void plotsurface_surf3_db(surf3_db& surf, std::optional<std::string_view> path, std::optional<bool> results,
                          std::optional<int> plotnumber) {
  const std::string name = filenamepart(surf.sname);
  std::filesystem::path base = path ? std::filesystem::path(trimmed_both(*path)) / name : std::filesystem::path(name);
  // A negative number counts as none. The suffix is added to the last path part without a
  // separator: a base "die" with number 3 gives "die_3.msh" and "die_3.res".
  if (plotnumber && *plotnumber >= 0) base += "_" + std::to_string(*plotnumber);
  const std::string msh = base.string() + ".msh", res = base.string() + ".res";
  // The error code keeps a missing file from throwing. The old result file is removed even if this
  // call writes none, so that stale results never stay beside the new mesh.
  std::error_code ec;
  std::filesystem::remove(msh, ec);
  std::filesystem::remove(res, ec);

  const int unit = plots_open(msh, false);
  nuq::mesh_begin(unit, name + "a", nuq::triangles);
  const rmat& x = npo_db::coora;
  // Nodes are labelled 1 to ncnod by position, while the coordinates are fetched by the internal
  // number. The elements below go through nr, which maps the internal number back to that
  // position.
  for (int j = 1; j <= surf.ncnod; ++j) {
    const int n = surf.lcnod(j);
    wline(unit, nuq::node_spaced(j, x(1, n), x(2, n), x(3, n)));
  }
  nuq::mesh_elements(unit);
  for (int i = 1; i <= surf.nsegm; ++i)
    wline(unit, nuq::triangle(i, surf.nr(surf.lcseg(1, i)), surf.nr(surf.lcseg(2, i)), surf.nr(surf.lcseg(3, i))));
  nuq::mesh_end(unit);
  // The domain writer numbers its nodes from the counter plus one.
  int counter = surf.ncnod + 1;
  for (domain_* d = surf.domainhead.get(); d; d = d->next.get())
    mdomain::plotdomainnuq_domain_(unit, *d, d->info.poshexas, &counter);
  fio::close(unit);

  if (!results.value_or(true)) return;
  // An absent results argument means yes, but a file without any block is not created. This list
  // names the same arrays as the blocks of plots_property_results; an array added there has to be
  // added here too.
  if (!(surf.normalatnodes.allocated() || surf.normalatsegments.allocated() || surf.nodesborder.allocated() ||
        surf.sidenodes.allocated() || surf.nodescurved.allocated() || surf.angleatnodes.allocated() ||
        surf.curvatureatnodes.allocated() || surf.reflengthtargetfactoratnodes.allocated() ||
        surf.edgescurved.allocated() || surf.edgesborder.allocated()))
    return;
  const int r = plots_open(res, false);
  plots_property_results(r, surf, name);
  fio::close(r);
}

// The unit belongs to the caller and stays open. The two counters hold the last labels used, on
// entry and on return: with *idnode_ = 100 and 50 nodes, the labels run from 101 to 150 and 150 is
// handed back. A null counter starts at 0 and returns nothing.
void plotsurf_b_surf3_db(surf3_db& surf, int unit, int* idnode_, int* idelem_, std::optional<bool> plotdomain_,
                         std::optional<bool> /*plotnormalatsegments_*/) {
  int n = idnode_ ? *idnode_ : 0;
  const int e0 = idelem_ ? *idelem_ : 0;
  const std::string name = trimmed_both(surf.sname);
  const rmat& x = npo_db::coora;
  nuq::mesh_begin(unit, name, nuq::triangles);
  for (int j = 1; j <= surf.ncnod; ++j) {
    const int p = surf.lcnod(j);
    wline(unit, nuq::node_packed(n + j, x(1, p), x(2, p), x(3, p)));
  }
  nuq::mesh_elements(unit);
  for (int i = 1; i <= surf.nsegm; ++i)
    wline(unit, nuq::ints({e0 + i, n + surf.nr(surf.lcseg(1, i)), n + surf.nr(surf.lcseg(2, i)),
                           n + surf.nr(surf.lcseg(3, i))}));
  nuq::mesh_end(unit);
  n += surf.ncnod;
  const int e = e0 + surf.nsegm;
  // Stored before the early return, so the caller's counters are right when no domains are
  // plotted.
  if (idnode_) *idnode_ = n;
  if (idelem_) *idelem_ = e;
  if (!plotdomain_.value_or(false)) return;

  int dcount = 0;
  for (domain_* d = surf.domainhead.get(); d; d = d->next.get()) {
    ++dcount;
    const std::string dname = trimmed_both(d->name);
    nuq::mesh_begin(unit, dname, nuq::hexahedra);
    // The corners and the element take the same n, which moves on by 8 only after both are
    // written; otherwise the box would refer to foreign nodes.
    nuq::box_corners(unit, n, d->pmin.data(), d->pmax.data());
    nuq::mesh_elements(unit);
    wline(unit, fmt::I(e + dcount, 10) + nuq::hexa_nodes(n));
    nuq::mesh_end(unit);
    n += 8;
    if (idnode_) *idnode_ = n;
    if (idelem_) *idelem_ = e + dcount;
    const container_& c = d->info;
    if (c.nhexa <= 0) continue;
    // The marked cells in grid order, each from pmin plus its indices times
    // the cell sizes.
    const auto walk = [&](auto&& visit) {
      // Cells are counted with x running fastest. For ndiv = (4, 3, 2) nxy is 12, and cell k = 18
      // gives iz = 17 / 12 = 1, r = 5, iy = 5 / 4 = 1, ix = 1.
      const int nx = d->ndiv[0], nxy = d->ndiv[0] * d->ndiv[1];
      for (int k = 1; k <= c.nposhexa; ++k) {
        if (c.poshexas(k) <= 0) continue;
        const int iz = (k - 1) / nxy, r = (k - 1) % nxy, iy = r / nx, ix = r % nx;
        const double lo[3] = {d->pmin[0] + ix * d->sides[0], d->pmin[1] + iy * d->sides[1],
                              d->pmin[2] + iz * d->sides[2]};
        const double hi[3] = {lo[0] + d->sides[0], lo[1] + d->sides[1], lo[2] + d->sides[2]};
        visit(k, lo, hi);
      }
    };
    nuq::mesh_begin(unit, dname + "_ActiveHexas", nuq::hexahedra);
    // The first walk advances n while it writes corners, so the start is kept for the second walk.
    // Both visit the same cells in the same order, which makes b point to the corners of the cell
    // at hand.
    const int n0 = n;
    walk([&](int, const double* lo, const double* hi) {
      nuq::box_corners(unit, n, lo, hi);
      n += 8;
    });
    nuq::mesh_elements(unit);
    int b = n0;
    walk([&](int k, const double*, const double*) {
      // A positive entry of poshexas is the index of the cell's record in hexas.
      const double f = c.hexas(c.poshexas(k)).reflengthtargetfactor;
      // Converting a double outside the integer range is undefined, so large values are replaced
      // by the integer limits; NaN fails both tests and gives INT_MIN. Others are truncated: 2.7
      // is written as 2.
      const long long fi = std::abs(f) < 2.0e9 ? static_cast<long long>(f) : (f > 0 ? INT_MAX : INT_MIN);
      wline(unit, fmt::I(k, 10) + nuq::hexa_nodes(b) + fmt::I(fi, 10));
      b += 8;
    });
    nuq::mesh_end(unit);
    if (idnode_) *idnode_ = n;
    if (idelem_) *idelem_ = e + dcount;
  }
}

void plotsurfbycoordinates_surf3_db(int unit, const surf3_db& surf, const rmat& coordinates,
                                    std::optional<std::string_view> name, int* inilabel) {
  std::string mesh = trimmed_both(surf.sname);
  if (name) mesh += "_" + trimmed_both(*name);
  mesh = mesh.substr(0, 34);
  // Maps the internal node number to the label written for it, so each surface node must lie
  // within npoin. The node loop fills it and must run before the elements, which read their labels
  // from it.
  ivec table(ctrl_db::npoin);
  nuq::mesh_begin(unit, mesh + "a", nuq::triangles);
  // The counter holds the last label used: a start of 10 labels the first node 11, and the last
  // label goes back through inilabel for the next mesh.
  int counter = inilabel ? *inilabel : 0;
  for (int j = 1; j <= surf.ncnod; ++j) {
    const int n = surf.lcnod(j);
    table(n) = ++counter;
    wline(unit, nuq::node_spaced(counter, coordinates(1, n), coordinates(2, n), coordinates(3, n)));
  }
  nuq::mesh_elements(unit);
  for (int i = 1; i <= surf.nsegm; ++i)
    wline(unit, nuq::triangle(i, table(surf.lcseg(1, i)), table(surf.lcseg(2, i)), table(surf.lcseg(3, i))));
  nuq::mesh_end(unit);
  if (inilabel) *inilabel = counter;
}

// Both files are replaced at each call, which is why the results carry the fixed step 1. A zero in
// nhseg(k, i) means that side k of triangle i has no neighbour.
void plotnhseg(surf3_db& surf, const rmat& coor) {
  const std::string name = filenamepart(surf.sname);
  fio::screen(fmt::ld("NHSEG PLOT of ", name));
  const std::string base = "nhseg_" + name + ".post.";
  int unit = plots_open(base + "msh", false);
  plots_surface_mesh(unit, surf, coor, name);
  fio::close(unit);

  unit = plots_open(base + "res", false);
  plots_lines(unit, {" NuQ Post Results File 1.0", " GaussPoints \"GaussTri\" ElemType Triangle",
                     " Number Of Gauss Points: 3", "  Natural Coordinates: Given ", " 0.33 0.33", " 0.33 0.33",
                     " 0.33 0.33", " End GaussPoints", " GaussPoints \"GaussTri1\" ElemType Triangle",
                     " Number Of Gauss Points: 1", " Natural Coordinates: Internal", " End GaussPoints"});
  // Per side k of segment i: the vector for a side with (with = true) or
  // without a neighbour, zero otherwise.
  const auto sides3 = [&](const char* result, auto&& value) {
    wline(unit, " Result \"" + std::string(result) + "\" Istep 1 Vector OnGaussPoints GaussTri");
    wline(unit, " Values");
    for (int i = 1; i <= surf.nsegm; ++i)
      for (int k = 1; k <= 3; ++k) {
        const std::string v = plots_e3(value(i, k));
        // The triangle number stands on the first of three lines only, one line for each of the
        // three Gauss points that stand for the sides.
        wline(unit, k == 1 ? fmt::I(i, 10) + " " + v : v);
      }
    wline(unit, " End Values");
  };
  const dim zero{0, 0, 0};
  // The arrow runs from the centroid to the middle of a shared side. For corners (0,0,0), (3,0,0),
  // (0,3,0) the centroid is (1,1,0), and the side between the first two gives (0.5, -1, 0).
  // "Borders" draws the same arrow for the sides left at zero here.
  sides3("vecinos", [&](int i, int k) {
    return surf.nhseg(k, i) != 0 ? plots_minus(plots_midside(surf, coor, i, k), plots_centroid(surf, coor, i)) : zero;
  });
  sides3("vecino_centroid", [&](int i, int k) {
    const int j = surf.nhseg(k, i);
    return j != 0 ? plots_minus(plots_centroid(surf, coor, j), plots_centroid(surf, coor, i)) : zero;
  });
  sides3("Borders", [&](int i, int k) {
    return surf.nhseg(k, i) == 0 ? plots_minus(plots_midside(surf, coor, i, k), plots_centroid(surf, coor, i)) : zero;
  });
  wline(unit, " Result \"normalAtSegments\" Istep 1 Vector OnGaussPoints GaussTri1");
  wline(unit, " Values");
  for (int i = 1; i <= surf.nsegm; ++i) wline(unit, fmt::I(i, 10) + " " + plots_e3(surf.getnormalatsegment(i, 0)));
  wline(unit, " End Values");
  fio::close(unit);
}

// The first call writes the mesh and the curvatures and keeps the coordinates; later calls append
// displacements from them and the current curvatures. The Gauss point header is written only with
// the first block, on which the appended ones rely.
void plotcurved(surf3_db& surf, const rmat& coor) {
  plots_state& st = plots();
  const std::string name = filenamepart(surf.sname);
  fio::screen(fmt::ld("hey plot curved ", name, "istep", ctrl_db::istep));
  const std::string base = "curved_" + name + ".post.";
  if (!st.curvedprinted) {
    st.curvedprinted = true;
    st.curvedcoor = coor;
    const int mesh = plots_open(base + "msh", false);
    plots_surface_mesh(mesh, surf, coor, name);
    fio::close(mesh);
    const int unit = plots_open(base + "res", false);
    plots_lines(unit, {" NuQ Post Results File 1.0", " GaussPoints \"GaussTri\" ElemType Triangle",
                       " Number Of Gauss Points: 6", " Natural Coordinates: Internal", " End GaussPoints"});
    plots_curvature_block(unit, surf);
    fio::close(unit);
    return;
  }
  const int unit = plots_open(base + "res", true);
  wline(unit, " Result \"Displacement\" Istep" + plots_step() + "Vector OnNodes");
  plots_lines(unit, {plots_xyz, " Values"});
  const rmat& c0 = st.curvedcoor;
  for (int j = 1; j <= surf.ncnod; ++j) {
    const int n = surf.lcnod(j);
    if (n > c0.size(2)) continue;  // a node the first call did not know
    wline(unit, nuq::node_spaced(n, coor(1, n) - c0(1, n), coor(2, n) - c0(2, n), coor(3, n) - c0(3, n)));
  }
  wline(unit, " End Values");
  plots_curvature_block(unit, surf);
  fio::close(unit);
}

}  // namespace cont4_db

// The options are passed on unchanged, so leaving out results still asks for the result file.
void surf3_db::plot(std::optional<std::string_view> path, std::optional<bool> results, std::optional<int> plotnumber) {
  cont4_db::plotsurface_surf3_db(*this, path, results, plotnumber);
}

}  // namespace vosk
