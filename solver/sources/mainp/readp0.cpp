// readp0 and rearb0: the NDEPDN block of dependent-node pairs and the RIGIDB
// block of node-defined rigid bodies. Both take one card a pair or body:
// SLAVE and MASTER with their values, or two bare numbers (slave first), or
// SLAVE SET and a node-set name with MASTER, which takes every node of the
// set but the master.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nsets_db.h"

namespace vosk {

namespace {

void readp0_out(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2(" error while writing data to the disk");
}

int card_int(double v, const char* who) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend(std::string(who) + ": NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// The slaves and the master of the current card. A single slave comes back
// as itself; SLAVE SET gives the labels of the set in set order, the master
// left out.
void card_slaves(const char* who, int iwrit, int& master, std::vector<int>& slaves) {
  int ps = 0, pm = 0;
  double vs = 0.0, vm = 0.0;
  // SLAVE takes a node label or the word SET before a set name.
  const bool has_slave = c_input::exists("SLAVE", ps);
  if (has_slave) {
    vs = lispa0::param(ps);
    if (c_input::word_for_number(ps) != "SET") c_input::need_number(ps, who);
  }
  const bool has_master = c_input::exists("MASTER", pm, vm);
  int slave = 0;
  if (has_slave && has_master) {
    slave = card_int(vs, who);
    master = card_int(vm, who);
  } else {
    // slave and master by position
    if (!has_slave && !has_master) c_input::numbers_only(who, c_input::card_named("NODE"), 0, lispa0::maxpos);
    slave = card_int(lispa0::param(1), who);
    master = card_int(lispa0::param(2), who);
  }
  slaves.clear();

  if (slave != 0) {
    slaves.push_back(slave);
    if (iwrit == 1) readp0_out(fmt::X(5) + " master node:" + fmt::I(master, 8) + "  slave node:" + fmt::I(slave, 8));
    return;
  }
  if (has_slave && ps < lispa0::nwopa && trim(lispa0::words(ps + 1)) == "SET") {
    if (iwrit == 1) readp0_out(fmt::X(5) + " master node:" + fmt::I(master, 8));
    std::string name = c_input::get_name("", {.posin = ps + 1, .stype = "NSET"});
    name = std::string(trim(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 30))));
    bool found = false;
    nsets_db::nset* ns = nullptr;
    nsets_db::nsdb_search(name, found, ns);
    if (!found) {
      readp0_out(" Set " + name + " not found");
      runend("Kinematic constraints: Set not found ");
    }
    if (iwrit == 1) readp0_out("SLAVE SET " + name);
    for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) {
      const int label = nsets_db::get_label(*ns);
      if (label != master) slaves.push_back(label);
    }
    return;
  }
  readp0_out(" Invalid data for SLAVE node/s");
  runend("Kinematic constraints: invalid data ");
}

}  // namespace

void readp0(int iwrit, std::string& actio) {
  using namespace ndp_db;
  readp0_out("");
  readp0_out("");
  readp0_out("   Slave/Master nodes Data");
  readp0_out("");

  std::unique_ptr<ndp_nod> head;
  ndp_nod* tail = nullptr;
  ini_ndp(head, tail);
  auto append = [&](int slave, int master) {
    auto rec = std::make_unique<ndp_nod>();
    rec->slave = slave;
    rec->master = master;
    add_ndp(std::move(rec), head, tail);
  };
  if (actio != "NEW" && c_input::exists("ADD")) {
    readp0_out("");
    readp0_out("");
    readp0_out("   Kept Slave/Master nodes Data from the previous strategy");
    readp0_out("");
    const int n = ndpdat.allocated() ? int(std::min<std::ptrdiff_t>(nndp, ndpdat.size(2))) : 0;
    for (int i = 1; i <= n; ++i) append(ndpdat(1, i), ndpdat(2, i));
    nndp = n;
  } else {
    nndp = 0;
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  ndpdat.deallocate();

  std::vector<int> slaves;
  for (;;) {
    c_input::listen("READP0");
    if (c_input::exists("ENDNDE")) break;
    int master = 0;
    card_slaves("READP0", iwrit, master, slaves);
    for (const int s : slaves) {
      append(s, master);
      ++nndp;
    }
  }

  if (nndp > 0) {
    ndpdat.allocate(2, nndp);
    store_ndp(head);
  }
  ini_ndp(head, tail);
}

void rearb0(int iwrit, std::string& actio) {
  using namespace ndp_db;
  readp0_out("");
  readp0_out("");
  readp0_out("   Rigid Bodies Data");
  readp0_out("");
  kinc_db::nrigb = 0;
  kinc_db::nrign = 0;
  if (actio != "NEW" && c_input::exists("ADD")) {
    readp0_out("");
    readp0_out("");
    readp0_out("   Kept Rigid Bodies Data from the previous strategy");
    readp0_out("");
    for (const rigid_body* b = head_rgb.get(); b; b = b->next.get()) {
      ++kinc_db::nrigb;
      kinc_db::nrign += b->nn_slaves;
    }
  } else {
    ini_rgb(head_rgb, tail_rgb);
  }

  std::vector<int> slaves;
  for (;;) {
    c_input::listen("REARB0");
    if (c_input::exists("ENDRIG")) break;
    auto body = std::make_unique<rigid_body>();
    card_slaves("REARB0", iwrit, body->master, slaves);
    body->first = true;
    body->nn_slaves = int(slaves.size());
    body->slaves.allocate(body->nn_slaves);
    for (int i = 1; i <= body->nn_slaves; ++i) body->slaves(i) = slaves[std::size_t(i) - 1];
    ++kinc_db::nrigb;
    kinc_db::nrign += body->nn_slaves;
    add_rgb(std::move(body), head_rgb, tail_rgb);
  }
}

}  // namespace vosk
