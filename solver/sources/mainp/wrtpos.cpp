#include "mainp/wrtpos.h"

#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/wrtfl.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "matdb/mat_dba.h"
#include "matdb/wrt_mat_db.h"

namespace vosk {

namespace {

constexpr int owner_width = 30;

void open_unit(int unit, int flag) {
  int f = flag;
  c_input::openfi(unit, nullptr, nullptr, &f);
}

// Header and owner records of a node history file. letter: the file starts
// with the output-mode letter (all but .p14).
void history_header(int unit, bool letter, int nreq, int nvals, const ivec& nprq, bool disp) {
  fio::record h;
  if (letter) h.text(outp_db::postype, 1);
  h.i4(nreq).i4(nvals);
  for (int i = 1; i <= nreq; ++i) h.i4(npo_db::label(nprq(i)));
  wrec(unit, h);
  for (int i = 1; i <= nreq; ++i) wrec(unit, fio::record().text(node_owner::owner(nprq(i), disp), owner_width));
}

// The mesh block of .f17: header, nodes, sections, element sets, end.
void mesh_block() {
  using namespace ctrl_db;
  const int f17 = 17;
  wrec(f17, fio::record().i4(ndime).i4(ndofn).i4(itemp ? ndoft : 0));
  wrec(f17, fio::record().i4(output_node_count()).i4(gvar_db::static_ ? 0 : 1).text(text, 99));
  fio::record r;  // a node's record
  for (int n = 1; n <= npoin; ++n) {
    if (!output_node(n)) continue;
    r.clear();
    r.i4(npo_db::label(n));
    for (int i = 1; i <= ndime; ++i) put_r4(r, npo_db::coord(i, n));
    for (int i = 1; i <= ndime; ++i) put_r4(r, npo_db::coors(i, n));
    wrec(f17, r);
  }
  wrec(f17, fio::record().i4(mat_dba::nusect));
  mat_dba::wrt_mat_db();
  elemnt(etask::WRTPOS);
  wrec(f17, fio::record().i4(0).i4(0).text("", owner_width));
}

// After a restart: the Gauss-point history files of the element sets, which
// came back with the dump, go on at their end. They were given the units
// 21, 22, ... in the order in which the sets opened them, so reopening each
// file in that order gives every set its unit again. A file whose copy was
// not beside the dump starts anew from the dump's time, with the header the
// dump kept for it.
void reopen_set_histories() {
  const std::string stem = c_input::dir_prefix() + std::string(trim(name_db::output)) + ".p";
  for (int u = 21; u <= 40; ++u) {
    std::error_code ec;
    const bool there = std::filesystem::is_regular_file(stem + inttoch(u, 2), ec);
    if (!there && !c_input::has_history_header(u)) return;
    int narch = 0, at_end = 1;
    c_input::openfi(21, nullptr, &narch, &at_end);
    if (!there) c_input::write_history_header(narch);
  }
}

}  // namespace

bool output_node(int n) { return outp_db::nskip < 1 || npo_db::skipnodes(n) < 1; }

int output_node_count() {
  int k = 0;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (output_node(n)) ++k;
  return k;
}

void actcd() {
  using namespace npo_db;
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const bool shaped = coorc.size(1) == ndime && coorc.size(2) == npoin;
  if (ctrl_db::initial_displacements) {
    if (shaped)
      for (int n = 1; n <= npoin; ++n)
        for (int i = 1; i <= ndime; ++i) coora(i, n) += coorc(i, n);
    ctrl_db::initial_displacements = false;
  }
  if (!shaped) coorc.allocate(ndime, npoin);
  coors.allocate(ndime, npoin);
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= ndime; ++i) {
      coors(i, n) = coora(i, n);
      coorc(i, n) = coora(i, n);
    }
}

void wrtpos(int flag) {
  using namespace outp_db;
  const bool dynamic = !gvar_db::static_;
  const int ndofn = ctrl_db::ndofn;

  if (flag == 1) {
    // After a restart: the files of the dumped strategy go on at their end.
    if (nreqd > 0) open_unit(11, 1);
    if (nreql > 0) open_unit(12, 1);
    if (iener == 1 && dynamic) open_unit(15, 1);
    if (nreqv > 0 && dynamic) open_unit(19, 1);
    if (nreqa > 0 && dynamic) open_unit(20, 1);
    if (nreqt > 0) open_unit(70, 1);
    open_unit(16, 1);
    open_unit(17, 1);
    reopen_set_histories();
    // The volume history came back with the dump: its header follows it.
    wrtfl0(true);
    if (ctrl_db::numct > 0) {
      if (nreqc > 0) open_unit(14, 1);
      contac(ctask::WRTSUR, 1);
    }
    return;
  }

  if (isdumpedmesh) return;
  isdumpedmesh = true;

  if (nreqd > 0) {
    open_unit(11, 0);
    history_header(11, true, nreqd, ndofn, nprqd, true);
  }
  if (nreql > 0) {
    open_unit(12, 0);
    history_header(12, true, nreql, ndofn, nprql, false);
  }
  if (iener == 1 && dynamic) {
    open_unit(15, 0);
    wrec(15, fio::record().text(postype, 1).i4(11));
  }
  if (nreqv > 0 && dynamic) {
    open_unit(19, 0);
    history_header(19, true, nreqv, ndofn, nprqv, false);
  }
  if (nreqa > 0 && dynamic) {
    open_unit(20, 0);
    history_header(20, true, nreqa, ndofn, nprqa, false);
  }
  if (nreqt > 0) {
    open_unit(70, 0);
    history_header(70, true, nreqt, ctrl_db::ndoft, nprqt, false);
  }

  open_unit(16, 0);
  open_unit(17, 0);
  wrtfl0();
  actcd();
  mesh_block();

  if (ctrl_db::numct > 0) {
    if (nreqc > 0) {
      open_unit(14, 0);
      history_header(14, false, nreqc, ctrl_db::ndime, nprqc, false);
    }
    contac(ctask::WRTSUR, 0);
  }
}

}  // namespace vosk

namespace vosk::node_owner {

std::string owner(int n, bool disp) {
  const search order_disp[] = {srf4, srf3, srf2, srf1, ele18};
  const search order_other[] = {srf4, srf3, srf1, srf2, ele18};
  for (search s : disp ? order_disp : order_other) {
    std::string name;
    bool found = false;
    s(n, name, found);
    if (found) return name.substr(0, 30);
  }
  return {};
}

void reset() {
  srf4 = &cont4_db::srch_nod_in_srf4;
  srf3 = &cont3_db::srch_nod_in_srf3;
  srf2 = &cont2_db::srch_nod_in_srf2;
  srf1 = &cont1_db::srch_nod_in_srf1;
  ele18 = &ele18_db::srch_nod_in_ele18;
}

}  // namespace vosk::node_owner
