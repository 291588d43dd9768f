// rdvels: the node cards of one prescribed-velocity set, up to ENDVEL. A
// card gives one node (its label first, then its values) or, with SET, every
// node of a node set with the values that follow the set's name.
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

int card_label(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDVELS: NODE LABEL OUT OF RANGE");
  return int(t);
}

}  // namespace

void rdvels(int iwrit, std::unique_ptr<rve_db::rve_nod>& headn, rve_db::rve_nod*& tailn, int& nrve, int ndofn) {
  rve_db::ini_rven(headn, tailn);
  nrve = 0;
  const int m = std::min(ndofn, 6);
  auto add = [&](int label, const std::array<double, 6>& v) {
    auto n = std::make_unique<rve_db::rve_nod>();
    n->node = label;
    n->v = v;
    rve_db::add_rven(std::move(n), headn, tailn);
    ++nrve;
    if (iwrit == 1) rve_db::echo_node(label, v.data(), m);
  };
  for (;;) {
    c_input::listen("RDVELS");
    if (lispa0::words(1) == "END") runend("RDVELS: END_VEL_SET card expected!");
    if (c_input::closes_block("ENDVEL", "RDVELS", c_input::card_named("NODE", "A NODE-SET LINE"))) break;
    c_input::numbers_only("RDVELS", c_input::card_named("NODE", "A NODE-SET LINE"), 0, lispa0::maxpos,
                          c_input::after_set_name());
    // Value j of a node is the (j+1)-th number of the card: the label, or the
    // node set's name, takes the first position.
    std::array<double, 6> v{};
    for (int j = 1; j <= m; ++j) v[j - 1] = lispa0::param(j + 1);
    if (c_input::exists("SET")) {
      std::string name = c_input::get_name("SET", {.stype = "NSET"});
      name = std::string(trim(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 30))));
      nsets_db::nset& ns = nsets_db::nsdb_search_or_stop(name);
      for (nsets_db::ns_head(ns); !nsets_db::end_ns(ns); nsets_db::ns_next(ns)) add(nsets_db::get_label(ns), v);
    } else {
      const int label = card_label(lispa0::param(1));
      card_node(label, "RDVELS", "PRESCRIBED VELOCITIES");
      add(label, v);
    }
  }
}

}  // namespace vosk
