// The small model of the drawbead tests: a 3 x 3 grid of nodes labelled 10
// to 90 (internal numbers 1 to 9) at x, y = 0, 0.5, 1 (z = 0), contact
// forces for every node, and, of type
// 12, one element set "SHEET" whose surface is the eight triangles of the
// grid, in internal node numbers with no fourth node, as a shell set hands
// them over:
//   7 - 8 - 9       elements 1 (1 2 5), 2 (1 5 4), 3 (2 3 6), 4 (2 6 5),
//   4 - 5 - 6                5 (4 5 8), 6 (4 8 7), 7 (5 6 9), 8 (5 9 8)
//   1 - 2 - 3
#pragma once

#include <array>
#include <string>
#include <vector>

#include "drawb/dbea3d.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/hand_model.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "testkit/cards.h"

namespace vosk::testkit::drawbeads {

inline const std::array<std::array<int, 3>, 8> sheet_elements = {
    {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}}};

// extra: further nodes (for drawbead lines off the grid), labelled 100, 110,
// ... (internal numbers 10, 11, ...), at the plan positions given (z = 0).
inline void grid_model(const std::vector<std::array<double, 2>>& extra = {}) {
  const int npoin = 9 + int(extra.size());
  hand_model(3, 3, std::vector<std::vector<int>>(std::size_t(npoin), std::vector<int>(3, 0)), 0);
  for (int n = 1; n <= npoin; ++n) {
    npo_db::coora(1, n) = n <= 9 ? 0.5 * ((n - 1) % 3) : extra[std::size_t(n - 10)][0];
    npo_db::coora(2, n) = n <= 9 ? 0.5 * ((n - 1) / 3) : extra[std::size_t(n - 10)][1];
    npo_db::coora(3, n) = 0.0;
  }
  npo_db::fcont.allocate(3, npoin);
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
    if (t != etask::SURFAC || trim(a.name) != "SHEET") return;
    cont_srf& s = *surf_db::surfa;
    surf_db::delete_seg(s.head, s.tail);
    for (const auto& e : sheet_elements) {
      auto g = surf_db::new_seg();
      for (int k = 1; k <= 3; ++k) g->nodes(k) = e[std::size_t(k - 1)];
      surf_db::add_seg(std::move(g), s.head, s.tail);
    }
    s.nelem = 8;
    if (a.flag2) *a.flag2 = true;
  };
}

// Reads one DRAWBEAD block from the deck, as the contact input hands it
// over; the listing echoes the sheet elements (print-out code 1).
inline stop_info read_block(ctask word = ctask::NEW) {
  return catch_stop([word] {
    outp_db::iwrit = 1;
    dbea3d(word, nullptr, nullptr, nullptr, 1, nullptr);
  });
}

// A drawbead task as the contact dispatcher hands it over.
inline void run_task(ctask t, int flag = 0, double ttime = 0.0) { dbea3d(t, nullptr, &ttime, nullptr, flag, nullptr); }

// A pair card and its segment group on the sheet "SHEET".
inline std::string pair_card(const std::string& name, int idbfou, int nnode = 3) {
  return "PAIR = '" + name + "', TMAX = 50.0, ELMOD = 1000.0, NNODE = " + std::to_string(nnode) +
         ", IDBFOU = " + std::to_string(idbfou) + "\n";
}
inline std::string segment_group(const std::string& name, const std::string& line) {
  return "'" + name + "'\nDRAWBEAD_LINE\n" + line + "END_DRAWBEAD_LINE\nSURFACE = 'SHEET'\nEND_SURFACE\n";
}

}  // namespace vosk::testkit::drawbeads
