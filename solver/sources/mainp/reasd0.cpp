// reasd0: one NESCVN block. A constraint starts with a CONNOD card (the
// slave node, or SET and a node-set name) with CONDOF (the slave's degree of
// freedom); its masters follow on INDNOD cards with optional INDDOF (default
// the slave's) and FACTOR (default 1.0), the first possibly on the CONNOD
// card itself.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/nes_db.h"
#include "mainp/nsets_db.h"

namespace vosk::nes_db {

namespace {

void out(const std::string& s) { wline(lispa0::lures, s); }

int card_int(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("REASD0: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// The value of a keyword of the current card when it is there.
bool value_of(std::string_view key, double& v) {
  int pos = 0;
  return c_input::exists(key, pos, v);
}

}  // namespace

void reasd0(int iwrit, std::string& actio) {
  out("");
  out("");
  out("     ***** SLAVE D.O.F. DATA *****");
  out("");

  std::vector<nes_data> list;
  if (actio != "NEW" && c_input::exists("ADD")) {
    out("");
    out(" Previous NESCV definitions are kept");
    const int n = int(std::min<std::ptrdiff_t>(nnes, nesdat.size()));
    for (int i = 1; i <= n; ++i) list.push_back(nesdat(i));
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  nesdat.deallocate();
  nnes = 0;
  if (iwrit == 1) {
    out("");
    out("");
    out("   Slave  DOF  Master  DOF  Factor");
  }

  c_input::listen("REASD0");
  while (!c_input::exists("ENDNES")) {
    // The slave.
    int pos = 0;
    double v = 0.0;
    // CONNOD takes a node label or the word SET before a set name.
    if (!c_input::exists("CONNOD", pos)) runend("REASD0: CONNOD expected .......... ");
    v = lispa0::param(pos);
    if (c_input::word_for_number(pos) != "SET") c_input::need_number(pos, "REASD0");
    const int slave = card_int(v);
    double d = 0.0;
    if (!value_of("CONDOF", d)) runend("REASD0: CONDOF is compulsory  .... ");
    const int sdof = card_int(d);
    const std::size_t slave_at = list.size();
    list.push_back({slave, sdof, 0.0});

    nsets_db::nset* ns = nullptr;
    std::string name;
    if (slave == 0 && pos < lispa0::nwopa && trim(lispa0::words(pos + 1)) == "SET") {
      name = c_input::get_name("", {.posin = pos + 1, .stype = "NSET"});
      name = std::string(trim(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 30))));
      bool found = false;
      nsets_db::nsdb_search(name, found, ns);
      if (!found) {
        out(" Set " + name + " not found");
        runend("Intime: Set not found ");
      }
      if (iwrit == 1) out("SET " + pad(name, 30) + fmt::I(sdof, 5));
    } else if (iwrit == 1) {
      out(fmt::I(slave, 8) + fmt::I(sdof, 5));
    }

    // Its masters, up to a card without INDNOD or with CONNOD.
    // A CONNOD card met instead opens the next constraint: this one has no
    // master, which is an error rather than a master for it.
    if (!c_input::exists("INDNOD")) {
      c_input::listen("REASD0");
      if (!c_input::exists("INDNOD") || c_input::exists("CONNOD")) runend("REASD0: INDNOD expected .......... ");
    }
    std::vector<nes_data> masters;
    do {
      double x = 0.0;
      value_of("INDNOD", x);
      const int master = card_int(x);
      int mdof = sdof;
      if (value_of("INDDOF", x)) mdof = card_int(x);
      double factor = 1.0;
      if (value_of("FACTOR", x)) {
        factor = x;
        if (factor == 0.0) runend("REASD0: FACTOR must not be 0 ..... ");
      }
      masters.push_back({master, mdof, factor});
      list.push_back(masters.back());
      if (iwrit == 1) out(fmt::X(13) + fmt::I(master, 8) + fmt::I(mdof, 5) + fmt::E(factor, 12, 4));
      c_input::listen("REASD0");
    } while (c_input::exists("INDNOD") && !c_input::exists("CONNOD"));

    // A set constraint: every node of the set that is not one of the masters
    // (with the slave's degree of freedom) is a slave with the same masters.
    if (ns) {
      bool first = true;
      for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) {
        const int label = nsets_db::get_label(*ns);
        const bool is_master = std::any_of(masters.begin(), masters.end(), [&](const nes_data& m) {
          return m.node == label && m.ndof == sdof;
        });
        if (is_master) continue;
        if (first) {
          list[slave_at].node = label;
          first = false;
          continue;
        }
        list.push_back({label, sdof, 0.0});
        list.insert(list.end(), masters.begin(), masters.end());
      }
      if (first) {
        // No node of the set can be a slave: the constraint names no slave
        // and is left out, instead of keeping a slave without a node.
        list.resize(slave_at);
        out(" WARNING: Set " + name + " gives no slave node, constraint ignored");
      }
    }
  }

  nnes = int(list.size());
  nesdat.allocate(nnes);
  for (int i = 1; i <= nnes; ++i) nesdat(i) = list[std::size_t(i) - 1];
}

}  // namespace vosk::nes_db
