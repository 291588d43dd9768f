// The deletion block of a later strategy's geometry input.
#include <cmath>
#include <limits>
#include <unordered_set>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/esets_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rdcoor.h"

namespace vosk {

namespace {

int card_label() {
  const double t = std::trunc(lispa0::param(1));
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("DELNOD: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// Removes the node of label lab from the list. A node deleted earlier in the
// same block (a set that lists a label twice, two sets that share nodes) is
// already gone and passed over; a label that was never in the list stops.
void delete_label(ndinf_db::list_ndata& ndi, int lab, std::unordered_set<int>& deleted) {
  bool found = false;
  ndinf_db::l_search(ndi, lab, found);
  if (found) {
    ndinf_db::delete_nd(ndi);
    deleted.insert(lab);
  } else if (!deleted.contains(lab)) {
    runend("Delnod: Node not found ");
  }
}

}  // namespace

void delnod(int iwrit, ndinf_db::list_ndata& ndi) {
  const int u = lispa0::lures;
  c_input::listen("DELNOD");
  if (!c_input::exists("DELETE")) {
    c_input::backs = true;
    return;
  }
  if (iwrit == 1) {
    wline(u, "");
    wline(u, "");
    wline(u, "   ECHO of the deleted Nodes ");
  }
  std::unordered_set<int> deleted;
  for (;;) {
    c_input::listen("DELNOD");
    if (c_input::exists("ENDDEL")) break;
    if (c_input::exists("SET")) {
      std::string name = c_input::get_name("SET", {.texts = "!-Node set to delete", .stype = "NSET"});
      name = std::string(trim(name.substr(0, std::min<std::size_t>(name.size(), 30))));
      bool found = false;
      nsets_db::nset* ns = nullptr;
      nsets_db::nsdb_search(name, found, ns);
      if (!found) {
        wline(u, " Set " + name + " to be deleted not found");
        runend("Delnod: Set not found ");
      }
      wline(u, "");
      wline(u, " Nodes from the Set " + name + " will be deleted");
      for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) {
        const int lab = nsets_db::get_label(*ns);
        if (iwrit == 1) wline(u, " node no." + fmt::I(lab, 8));
        delete_label(ndi, lab, deleted);
      }
      // The database cursor is still on the set that nsdb_search found.
      nsets_db::delete_ns();
      esets_db::delete_name(name, 1);
    } else {
      // A node line names one node: a second number ("1 2", or a node card
      // with its coordinates) would be passed over, so it stops.
      c_input::numbers_only("DELNOD", c_input::card_named("NODE"), 1, 1);
      const int lab = card_label();
      if (iwrit == 1) wline(u, " node no." + fmt::I(lab, 8));
      delete_label(ndi, lab, deleted);
      // The label leaves the first node set that holds it.
      nsets_db::nset* ns = nullptr;
      for (nsets_db::nsdb_head(ns); ns; nsets_db::nsdb_next(ns)) {
        bool found = false;
        nsets_db::ns_search(*ns, lab, found);
        if (found) {
          nsets_db::delete_node(*ns);
          break;
        }
      }
    }
  }
}

}  // namespace vosk
