// The NuQ and KARVEN meshes of a SOLAG set and the neighbour and
// elements-to-split diagnostic files of its refinement.
//
// Every writer makes one pass over the active elements for the nodes and one
// for the elements, with one written flag per node of the model, so that a
// shared node is written once, where it is first used, without a search.
#include "solag/meshfiles18.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/faces18.h"
#include "solag/records18.h"

namespace vosk::ele18_db {

namespace {

int meshfiles_npoin() { return int(npo_db::coora.allocated() ? npo_db::coora.size(2) : 0); }

// Calls f(e) for every active element in position order.
template <class F>
void meshfiles_active(const ele18_set& s, F&& f) {
  for (int p = 1; p <= s.nelem; ++p) {
    const ele18& e = *s.pelems(p).p;
    if (e.active) f(e);
  }
}

// The number a node is written under: its internal number, or its user
// label.
struct meshfiles_ids {
  bool user;
  nuq::user_labels labels;
  int operator()(int n) const { return user ? labels(npo_db::label(n)) : n; }
};

// The node lines of the active elements, each node once in order of first
// use (I10 and three E15.7, one blank between). Returns the largest number
// written, 0 when none.
int meshfiles_nodes(const ele18_set& s, int unit, const meshfiles_ids& id) {
  std::vector<char> written(std::size_t(meshfiles_npoin()) + 1, 0);
  const rmat& x = npo_db::coora;
  int largest = 0;
  meshfiles_active(s, [&](const ele18& e) {
    for (int i = 1; i <= 8; ++i) {
      const int n = e.lnods(i);
      if (written[std::size_t(n)]) continue;
      written[std::size_t(n)] = 1;
      const int m = id(n);
      largest = std::max(largest, m);
      wline(unit, nuq::node_spaced(m, x(1, n), x(2, n), x(3, n)));
    }
  });
  return largest;
}

bool meshfiles_user(std::string_view numbering) { return trim(numbering) == "USER"; }

int meshfiles_one(const ele18&) { return 1; }
int meshfiles_split(const ele18& e) { return e.split ? 1 : 0; }

// Element centre and the centre of face f of e: means of the current
// coordinates of the eight nodes and of the face's four corners.
void meshfiles_centre(const ele18& e, double c[3]) {
  const rmat& x = npo_db::coora;
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int i = 1; i <= 8; ++i) sum += x(d, e.lnods(i));
    c[d - 1] = sum / 8.0;
  }
}
void meshfiles_face_centre(const ele18& e, int f, double c[3]) {
  const rmat& x = npo_db::coora;
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int c = 1; c <= 4; ++c) sum += x(d, face_node(e, c, f));
    c[d - 1] = sum / 4.0;
  }
}

// The hexahedral mesh block; the records are checked by the caller.
int meshfiles_block(const ele18_set& s, int unit, std::string_view meshname, std::string_view description, bool user,
                    colour18 colour) {
  const meshfiles_ids id{user, {}};
  nuq::mesh_begin(unit, meshname, description);
  const int largest = meshfiles_nodes(s, unit, id);
  nuq::mesh_elements(unit);
  meshfiles_active(s, [&](const ele18& e) {
    int n[8];
    for (int i = 0; i < 8; ++i) n[i] = id(e.lnods.v[i]);
    wline(unit, nuq::hexahedron(e.numel, n, colour(e)));
  });
  nuq::mesh_end(unit);
  return largest;
}

}  // namespace

int writehexablock18(const ele18_set& elset, int unit, std::string_view meshname, std::string_view description,
                     bool user, colour18 colour) {
  checkpositions18(elset, "WRITEHEXABLOCK18");
  return meshfiles_block(elset, unit, meshname, description, user, colour);
}

void writemeshbyunitnuq_ele18_set_(const ele18_set& elset, int unit, std::string_view numbering) {
  checkpositions18(elset, "WRITEMESH_ELE18");
  meshfiles_block(elset, unit, setname18(elset), nuq::hexahedra, meshfiles_user(numbering), meshfiles_one);
}

void writemeshbyunitkarven_ele18_set_(const ele18_set& elset, int unit, std::string_view numbering) {
  checkpositions18(elset, "WRITEMESH_ELE18");
  const std::string_view lab = trim(numbering);
  const bool material = lab == "TALVERON" || lab == "USER";
  const meshfiles_ids id{lab == "USER", {}};
  wline(unit, "MESH_NODES");
  meshfiles_nodes(elset, unit, id);
  wline(unit, "END_MESH_NODES");
  wline(unit, "MESH_ELEMENTS");
  meshfiles_active(elset, [&](const ele18& e) {
    std::string l = fmt::I(e.numel, 10);
    if (material) l += " " + fmt::I(e.matno, 2);
    for (int i = 1; i <= 8; ++i) l += " " + fmt::I(id(e.lnods(i)), 10);
    wline(unit, l + " " + fmt::I(e.reflevel, 1));
  });
  wline(unit, "END_MESH_ELEMENTS");
}

void writemeshbyunit_ele18_set_(const ele18_set& elset, int unit, std::string_view form, std::string_view numbering) {
  const std::string_view f = trim(form);
  if (f == "NUQ")
    writemeshbyunitnuq_ele18_set_(elset, unit, numbering);
  else if (f == "KARVEN")
    writemeshbyunitkarven_ele18_set_(elset, unit, numbering);
}

void writemeshbyfilename_ele18_set_(const ele18_set& elset, std::string_view stem, std::string_view form,
                                    std::string_view numbering) {
  const std::string_view f = trim(form);
  if (f != "NUQ" && f != "KARVEN") return;
  const std::string name = nuq::file_name(stem, f == "NUQ" ? ".msh" : ".txt", "WRITEMESH_ELE18");
  const int unit = nuq::open_new(name);
  writemeshbyunit_ele18_set_(elset, unit, f, numbering);
  nuq::close(unit, name);
}

void writeneighbors18(const ele18_set& elset, std::string_view stem) {
  constexpr std::string_view who = "WRITENEIGHBORS18";
  checkpositions18(elset, who);
  const std::string set = setname18(elset);

  // The set's mesh, then six points at every element's centre, numbered on
  // from the largest node number N: element k (from 0) has the points
  // N + 6k + 1 .. N + 6k + 6 and the point elements 6k + 1 .. 6k + 6.
  std::string name = nuq::file_name(stem, ".msh", who);
  int unit = nuq::open_new(name);
  const int top = meshfiles_block(elset, unit, "elements_" + set, nuq::hexahedra, false, meshfiles_one);
  nuq::mesh_begin(unit, "neighbors_" + set, nuq::points);
  int k = 0;
  meshfiles_active(elset, [&](const ele18& e) {
    double c[3];
    meshfiles_centre(e, c);
    for (int t = 1; t <= 6; ++t) wline(unit, nuq::node_spaced(top + 6 * k + t, c[0], c[1], c[2]));
    ++k;
  });
  nuq::mesh_elements(unit);
  k = 0;
  meshfiles_active(elset, [&](const ele18&) {
    for (int t = 1; t <= 6; ++t) wline(unit, nuq::point(6 * k + t, top + 6 * k + t, 1));
    ++k;
  });
  nuq::mesh_end(unit);
  nuq::close(unit, name);

  // The arrow of face t: from the element's centre to the centre of the
  // neighbour's face against it; across a coarse face with hanging nodes
  // (a negative entry) the neighbour is the finer element linked last.
  name = nuq::file_name(stem, ".res", who);
  unit = nuq::open_new(name);
  nuq::results_begin(unit);
  nuq::result_begin(unit, "neighbors_" + set, "vector", "onnodes", {"x", "y", "z"});
  k = 0;
  meshfiles_active(elset, [&](const ele18& e) {
    double c[3];
    meshfiles_centre(e, c);
    for (int t = 1; t <= 6; ++t) {
      double a[3] = {0.0, 0.0, 0.0};
      const int q = std::abs(e.neighbors(1, t));
      if (q != 0) {
        meshfiles_face_centre(*elset.pelems(q).p, e.neighbors(2, t), a);
        for (int d = 0; d < 3; ++d) a[d] -= c[d];
      }
      wline(unit, nuq::node_spaced(top + 6 * k + t, a[0], a[1], a[2]));
    }
    ++k;
  });
  nuq::result_end(unit);
  nuq::close(unit, name);

  // The table itself: numel, then per face the neighbour's position (I10)
  // and its face (I1).
  name = nuq::file_name(stem, ".txt", who);
  unit = nuq::open_new(name);
  meshfiles_active(elset, [&](const ele18& e) {
    std::string l = fmt::I(e.numel, 10);
    for (int f = 1; f <= 6; ++f) l += " " + fmt::I(e.neighbors(1, f), 10) + " " + fmt::I(e.neighbors(2, f), 1);
    wline(unit, l);
  });
  nuq::close(unit, name);
}

void writeelemstosplit18(const ele18_set& elset, std::string_view stem) {
  constexpr std::string_view who = "WRITEELEMSTOSPLIT18";
  checkpositions18(elset, who);
  std::string name = nuq::file_name(stem, ".msh", who);
  int unit = nuq::open_new(name);
  meshfiles_block(elset, unit, "elements_" + setname18(elset), nuq::hexahedra, false, meshfiles_split);
  nuq::close(unit, name);

  name = nuq::file_name(stem, ".res", who);
  unit = nuq::open_new(name);
  nuq::results_begin(unit);
  nuq::gauss_hexa(unit);
  nuq::result_begin(unit, "refLengthCurrent_OnElem", "scalar", "OnGaussPoints GaussHexa", {"refLengthCurrent_OnElem"});
  meshfiles_active(elset, [&](const ele18& e) { wline(unit, nuq::scalar(e.numel, e.reflength)); });
  nuq::result_end(unit);
  nuq::close(unit, name);
}

}  // namespace vosk::ele18_db
