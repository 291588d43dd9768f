// The node pass of the import: the node blocks of every file merged into
// the model through one node-record list sorted by label (a later record of
// a label replaces the earlier one), then the nodal arrays rebuilt and,
// when nodes were added to a model of an earlier strategy, every database
// that stores node numbers renumbered.
//
// Node block of a file: (np, idime, ieulr), (ndoft) when the file carries
// temperatures, then per node (label, x(ndime)[, initial angles, current
// angles]), (d(ndime)) when displ, (tempe(ndoft), dtemp(ndoft)) when tempr.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/import.h"
#include "mainp/ndinf_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/rdcoor.h"

namespace vosk {

namespace {
namespace imcoor_pass {

constexpr int run_log = 55;

void listing(std::string_view s) { wline(lispa0::lures, s); }

// One node group of a file, as read.
struct node_group {
  int label = 0;
  int nreal = 0;
  double real[9] = {};    // coordinates, initial angles, current angles
  double displ[3] = {};
  double temp[3] = {}, dtmp[3] = {};
};

// What a file says of its nodes, and how this model takes them.
struct block {
  int np = 0;
  int n = 0;      // reals of a node record
  int nn = 0;     // angles of a nodal system
  int ieulr = 0;  // the file's nodal-system code
  int idoft = 0;  // the file's temperature dofs
};

node_group read_group(int unit, const import_file& f, const block& b) {
  node_group g;
  fio::record_in r = import_record(unit, "IMCOOR");
  if (!r.counts_fit(1, 4)) runend("IMPORT: AN EMPTY NODE RECORD IN THE FILE OF SET " + f.els_name);
  g.label = r.i4();
  if (!r.counts_fit(b.n, 8)) runend("IMPORT: NODE " + std::to_string(g.label) + " HAS A SHORT RECORD IN THE FILE");
  g.nreal = b.n;
  for (int i = 0; i < b.n; ++i) g.real[i] = r.r8();
  const int ndime = ctrl_db::ndime;
  if (f.displ) {
    fio::record_in d = import_record(unit, "IMCOOR");
    if (!d.counts_fit(ndime, 8)) runend("IMPORT: NODE " + std::to_string(g.label) + " HAS A SHORT DISPLACEMENT RECORD");
    for (int i = 0; i < ndime; ++i) g.displ[i] = d.r8();
  }
  if (f.tempr) {
    fio::record_in t = import_record(unit, "IMCOOR");
    if (!t.counts_fit(2LL * b.idoft, 8))
      runend("IMPORT: NODE " + std::to_string(g.label) + " HAS A SHORT TEMPERATURE RECORD");
    for (int i = 0; i < b.idoft; ++i) g.temp[i] = t.r8();
    for (int i = 0; i < b.idoft; ++i) g.dtmp[i] = t.r8();
  }
  return g;
}

// Coordinates, angles and temperatures of a group into a node record. The
// file's coordinates are the reference ones (cooro) or the current ones;
// the displacements give the others.
void take_state(const node_group& g, const import_file& f, const block& b, ndinf_db::ndata& d) {
  const int ndime = ctrl_db::ndime;
  for (int i = 1; i <= ndime; ++i) {
    const double x = g.real[i - 1], u = f.displ ? g.displ[i - 1] : 0.0;
    d.coord(i) = f.cooro ? x : x - u;
    d.coora(i) = f.cooro ? x + u : x;
  }
  if (ctrl_db::neulr > 0) {
    // The file's angles when it has systems like the model's; else zero.
    const bool given = b.ieulr > 0 && b.ieulr >= ctrl_db::neulr;
    for (int i = 1; i <= b.nn; ++i) {
      d.euler(i, 1) = given ? g.real[ndime + i - 1] : 0.0;
      d.euler(i, 2) = given ? g.real[ndime + b.nn + i - 1] : 0.0;
    }
  }
  for (int i = 1; i <= 6; ++i) d.veloc(i) = 0.0;
  for (int i = 1; i <= 3; ++i) {
    d.temp(i) = f.tempr && i <= b.idoft ? g.temp[i - 1] : 0.0;
    d.dtmp(i) = f.tempr && i <= b.idoft ? g.dtmp[i - 1] : 0.0;
  }
}

block read_head(int unit, const import_file& f) {
  block b;
  fio::record_in r = import_record(unit, "IMCOOR");
  b.np = r.i4();
  const int idime = r.i4();
  b.ieulr = r.i4();
  const int ndime = ctrl_db::ndime;
  if (f.tempr) {
    b.idoft = import_record(unit, "IMCOOR").i4();
    if (b.idoft < 0 || b.idoft > 3) runend("IMPORT: THE FILE GIVES " + std::to_string(b.idoft) + " TEMPERATURE DOFS");
  }
  if (idime != ndime) {
    listing(" Ndime of present problem is:" + fmt::I(ndime, 5));
    listing(" While imported set " + f.els_name + " has ndime:" + fmt::I(idime, 5));
    runend("IMPORT: NDIME must be the same");
  }
  if (ctrl_db::therm && f.tempr && b.idoft != ctrl_db::ndoft) runend("IMPORT: NDOFT must be the same");
  if (b.np < 0) runend("IMPORT: NEGATIVE NUMBER OF NODES IN THE FILE OF SET " + f.els_name);
  if (b.ieulr != 0 && b.ieulr != (ndime == 2 ? 1 : 9))
    runend("IMPORT: NODAL-SYSTEM CODE " + std::to_string(b.ieulr) + " OF SET " + f.els_name + " DOES NOT FIT NDIME");
  if (b.ieulr > ctrl_db::neulr) ctrl_db::neulr = ndime == 2 ? 1 : 9;
  b.nn = 2 * ndime - 3;
  b.n = ndime + (b.ieulr > 0 ? 2 * b.nn : 0);
  // A node group: its record, and the displacement and temperature records
  // the flags announce.
  const long long group = (8 + 4 + 8LL * b.n) + (f.displ ? 8 + 8LL * ndime : 0) + (f.tempr ? 8 + 16LL * b.idoft : 0);
  import_count(unit, b.np, group, "IMCOOR", "NODES OF SET " + f.els_name);
  return b;
}

// An OVERWR set: its nodes update the model's nodes of the same labels (as
// read, never renumbered); one the model lacks is reported and skipped.
void overwrite_nodes(int unit, const import_file& f, const block& b, ndinf_db::list_ndata& list) {
  for (int i = 1; i <= b.np; ++i) {
    const node_group g = read_group(unit, f, b);
    bool found = false;
    ndinf_db::l_search(list, g.label, found);
    if (!found) {
      const std::string s =
          " imported node as OVERWRITE does not exists, ELM_SET " + f.els_name + " NODE " + fmt::I(g.label, 7);
      fio::screen(s);
      listing(s);
      wline(run_log, s);
      continue;
    }
    ndinf_db::ndata d = ndinf_db::get_ndata(list);
    take_state(g, f, b, d);
    ndinf_db::put_ndata(list, d);
  }
}

// Any other set: its nodes are added (a label already in the list is
// replaced) under the labels of the import's label rule, and listed in a
// node set of the set's name.
void add_nodes(int unit, const import_file& f, const block& b, ndinf_db::list_ndata& list) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, f.els_name);
  esets_db::add_name(ns->name, 1);
  listing("=============  nodes in set " + std::string(trim(ns->name)) + " ============");
  for (int i = 1; i <= b.np; ++i) {
    const node_group g = read_group(unit, f, b);
    if (outp_db::iwrit == 1) {
      std::string s = fmt::I(g.label, 10);
      for (int k = 0; k < g.nreal; ++k) s += fmt::F(g.real[k], 10, 5);
      listing(s);
    }
    ndinf_db::ndata d;
    d.label = !f.renum ? g.label : f.seque ? f.lab1 + i : g.label + f.lab1;
    d.isabletocontact = true;
    take_state(g, f, b, d);
    for (int k = 1; k <= 3; ++k) d.coorc(k) = d.coors(k) = d.coora(k);
    ndinf_db::l_insert(list, d);
    nsets_db::add_at_end(*ns, d.label);
  }
  nsets_db::add_ns_at_end(std::move(ns));
}

}  // namespace imcoor_pass
}  // namespace

void imcoor(std::vector<import_file>& files, std::string& actio) {
  using namespace imcoor_pass;
  const bool newprb = trim(actio) == "NEW";
  ndinf_db::list_ndata list;
  if (!newprb) {
    load_existing_nodes(list);
    ctrl_db::npoio = ctrl_db::npoin;
    npo_db::oldlb = npo_db::label;
    release_nodal_arrays();
    ctrl_db::npoin = ndinf_db::get_npoin(list);
    listing("");
    listing("Number of nodes kept from the previous strategy: " + fmt::I(ctrl_db::npoin, 6));
    listing(std::string(70, '-'));
    listing("");
  }
  if (outp_db::iwrit == 1) {
    listing("");
    listing("");
    listing("   ECHO of the Coordinate Data ");
    listing(std::string(5, ' ') + " Node      X" + std::string(9, ' ') + "Y" + std::string(9, ' ') + "Z" +
            std::string(7, ' ') + "Alfa      Beta      Gamma");
  }

  bool added = false;
  for (std::size_t k = 0; k < files.size(); ++k) {
    import_file& f = files[k];
    const int unit = 71 + int(k);
    const block b = read_head(unit, f);
    f.nodes = b.np;
    if (f.overw) {
      overwrite_nodes(unit, f, b, list);
    } else {
      added = true;
      add_nodes(unit, f, b, list);
    }
  }

  ctrl_db::npoin = ndinf_db::get_npoin(list);
  build_arrays(list);

  if (newprb) {
    // A block that brought no node leaves the problem new: its geometry
    // block creates the nodes.
    if (ctrl_db::npoin == 0) return;
    ctrl_db::npoio = ctrl_db::npoin;
    npo_db::oldlb = npo_db::label;
    actio = "NSTRA2";
    return;
  }
  if (!added) return;
  actio = "NSTRA2";
  ctrl_db::echo_chnode = false;
  relabel_databases();
  ctrl_db::echo_chnode = true;
  npo_db::oldlb = npo_db::label;
}

}  // namespace vosk
