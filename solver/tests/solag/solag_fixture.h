// Small SOLAG sets for the unit tests: nodes by label and coordinates,
// hexahedra as boxes given by node 1 and the three edges from it, SOLID
// sections on materials made directly, and the element cards of such boxes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

using point3 = std::array<double, 3>;

// Nodes labelled labels(k) at pts(k) (labels ascending), every degree-of-
// freedom code 1, skipnodes 0.
inline void solag_nodes(const std::vector<int>& labels, const std::vector<point3>& pts) {
  const int n = int(pts.size());
  ctrl_db::npoin = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(3, n);
  npo_db::ifpre = imat(3, n);
  npo_db::ifpre.fill(1);
  npo_db::skipnodes = ivec(n);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = labels[std::size_t(k - 1)];
    for (int d = 1; d <= 3; ++d) npo_db::coord(d, k) = pts[std::size_t(k - 1)][std::size_t(d - 1)];
  }
}

// The eight corners of the hexahedron with node 1 at o and the edges e12
// (to node 2), e14 (to node 4) and e15 (to node 5), in local order.
inline std::array<point3, 8> solag_box(const point3& o, const point3& e12, const point3& e14, const point3& e15) {
  std::array<point3, 8> x{};
  const double c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // bottom corners as (along e12, along e14)
  for (int i = 0; i < 8; ++i)
    for (int d = 0; d < 3; ++d)
      x[std::size_t(i)][std::size_t(d)] = o[std::size_t(d)] + c[i % 4][0] * e12[std::size_t(d)] +
                                          c[i % 4][1] * e14[std::size_t(d)] + (i >= 4 ? e15[std::size_t(d)] : 0.0);
  return x;
}

// A section of type secty on material m (mabas -1: a layered section).
inline mat_dba::section& solag_section(int secno, int secty, mat_dba::mater* m) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = m ? m->matno : -1;
  s->mtbas = m;
  s->iprop = ivec(4);
  s->rprop = rvec(4);
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// Boxes with nodes of their own: box k (from 1) has the labels 100 k + 1 to
// 100 k + 8 and is element k of section 1. nodes() makes the nodes, cards()
// the element cards.
struct solag_boxes {
  std::vector<std::array<point3, 8>> boxes;

  void add(const point3& e12, const point3& e14, const point3& e15) {
    const double shift = 100.0 * double(boxes.size());
    boxes.push_back(solag_box({shift, 0, 0}, e12, e14, e15));
  }
  // Labels of box k (from 1).
  static int label(int k, int i) { return 100 * k + i; }
  void nodes() const {
    std::vector<int> labels;
    std::vector<point3> pts;
    for (std::size_t k = 0; k < boxes.size(); ++k)
      for (int i = 1; i <= 8; ++i) {
        labels.push_back(label(int(k) + 1, i));
        pts.push_back(boxes[k][std::size_t(i - 1)]);
      }
    solag_nodes(labels, pts);
  }
  std::string cards(int from = 1) const {
    std::string text;
    for (int k = from; k <= int(boxes.size()); ++k) {
      text += std::to_string(k) + " 1";
      for (int i = 1; i <= 8; ++i) text += " " + std::to_string(label(k, i));
      text += "\n";
    }
    return text;
  }
};

// A set named name of the given elements (internal node numbers, active,
// section position 1, element labels from 1), appended to the module's list, with
// its positions and node-to-element table.
inline ele18_db::ele18_set& solag_hex_set(const std::string& name, const std::vector<std::array<int, 8>>& elems) {
  using namespace ele18_db;
  auto s = std::make_unique<ele18_set>();
  s->sname = name;
  for (std::size_t k = 0; k < elems.size(); ++k) {
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->numel = int(k) + 1;
    e->matno = 1;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = elems[k][std::size_t(i - 1)];
    add_ele18e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(elems.size());
  ele18_set& r = *s;
  add_ele18(std::move(s), head, tail);
  updatepelems18(r);
  computeinverseconnectivity18(r);
  return r;
}

// The set named name, or null.
inline ele18_db::ele18_set* solag_set(const std::string& name) {
  ele18_db::ele18_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  ele18_db::srch_ele18(ele18_db::head, anter, posic, name, found);
  return posic;
}

// The elements of a set in list order.
inline std::vector<ele18_db::ele18*> solag_elements(const ele18_db::ele18_set& s) {
  std::vector<ele18_db::ele18*> out;
  for (ele18_db::ele18* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
  return out;
}

// One element of a set laid out by hand: its number, nodes (internal
// numbers), activity and refinement data, and neighbour entries as (face,
// position, face).
struct solag_elem {
  int numel;
  std::array<int, 8> lnods;
  bool active = true;
  int matno = 1;
  int level = 0;
  bool split = false;
  double reflength = 0.0;
  std::vector<std::array<int, 3>> neighbors = {};
};

// The set appended to the module's list with its element positions filled.
inline ele18_db::ele18_set& solag_positioned_set(const std::string& name, const std::vector<solag_elem>& defs) {
  auto s = std::make_unique<ele18_db::ele18_set>();
  s->sname = name;
  for (const solag_elem& d : defs) {
    std::unique_ptr<ele18_db::ele18> e;
    ele18_db::new_ele18e(e);
    e->numel = d.numel;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = d.lnods[std::size_t(i - 1)];
    e->active = d.active;
    e->matno = d.matno;
    e->reflevel = std::int8_t(d.level);
    e->split = d.split;
    e->reflength = d.reflength;
    for (const auto& n : d.neighbors) {
      e->neighbors(1, n[0]) = n[1];
      e->neighbors(2, n[0]) = n[2];
    }
    ele18_db::add_ele18e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(defs.size());
  ele18_db::updatepelems18(*s);
  ele18_db::ele18_set& r = *s;
  ele18_db::add_ele18(std::move(s), ele18_db::head, ele18_db::tail);
  return r;
}

// Nodes by label with the same reference and current coordinates.
inline void solag_current_nodes(const std::vector<int>& labels, const std::vector<point3>& pts) {
  solag_nodes(labels, pts);
  ctrl_db::ndime = 3;
  npo_db::coora = npo_db::coord;
}

}  // namespace vosk::testkit
