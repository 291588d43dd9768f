// Element sets that answer "SURFAC" in the contact update tests: the faces
// of each set name, in internal node numbers (a fourth node makes a
// quadrilateral), put into the scratch surface by element type 12.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "input/runend.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/surf_db.h"

namespace vosk::testkit {

using face_sets = std::vector<std::pair<std::string, std::vector<std::array<int, 4>>>>;

inline face_sets& installed_face_sets() {
  static face_sets sets;
  return sets;
}

inline void install_face_sets() {
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
    if (t != etask::SURFAC) return;
    for (const auto& [name, faces] : installed_face_sets()) {
      if (trim(a.name) != name) continue;
      cont_srf& s = *surf_db::surfa;
      surf_db::delete_seg(s.head, s.tail);
      for (const auto& f : faces) {
        auto g = surf_db::new_seg();
        for (int k = 1; k <= 4; ++k) g->nodes(k) = f[std::size_t(k - 1)];
        surf_db::add_seg(std::move(g), s.head, s.tail);
      }
      s.nelem = int(faces.size());
      if (a.flag2) *a.flag2 = true;
    }
  };
}

}  // namespace vosk::testkit
