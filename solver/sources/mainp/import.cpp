// The import driver: the IMPORT block of a strategy (or the outside solver's
// result file for "SPBFIL"), the head records of every file, then one pass
// over all files per kind of data, each continuing where the previous one
// left the file: nodes, eigen data, materials and sections, element sets,
// conditions.
#include "mainp/import.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/file_name_part.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/eigp_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/ifx_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

constexpr int first_unit = 71, last_unit = 89;  // the file table's import units
constexpr int default_files = 20;
constexpr int namelen = 30;

int unit_of(std::size_t k) { return first_unit + int(k); }

// Opens the k-th file (0-based) of the block in the data file's directory.
void open_import_file(std::size_t k, std::string name) {
  const int unit = unit_of(k);
  if (unit > last_unit)
    runend("IMPORT: AT MOST " + std::to_string(last_unit - first_unit + 1) + " FILES CAN BE IMPORTED IN ONE BLOCK");
  int oflag = 0;
  c_input::openfi(unit, &name, nullptr, nullptr, &oflag);
  if (oflag != 0) runend("IMPORT: CANNOT OPEN THE IMPORT FILE " + name + ": " + fio::last_error());
}

// The file's flags record: cooro, matsc, bound, narin, displ, tempr, inter,
// and the eigen flag when the record holds it (the solver's result file
// does, the export files of this program do not).
void read_flags(int unit, import_file& f) {
  fio::record_in r = import_record(unit, "IMPORT");
  if (!r.counts_fit(7, 4)) runend("IMPORT: THE FLAGS RECORD OF THE IMPORT FILE IS SHORT");
  f.cooro = r.l4();
  f.matsc = r.l4();
  f.bound = r.l4();
  f.narin = r.l4();
  f.displ = r.l4();
  f.tempr = r.l4();
  f.inter = r.l4();
  f.eigen = r.remaining() >= 4 && r.l4();
}

// The integer value of keyword w on the current card.
int card_value(std::string_view w) {
  int pos = 0;
  double value = 0.0;
  c_input::exists(w, pos, value);
  return c_input::card_integer(value, "IMPORT");
}

// The block from the card after IMPORT up to ENDIMP.
std::vector<import_file> read_block() {
  int maxfiles = c_input::getint("IMPORT", 0, " Number of imported sets ..........");
  if (maxfiles <= 0) maxfiles = default_files;
  std::vector<import_file> files;
  files.reserve(std::size_t(std::min(maxfiles, last_unit - first_unit + 1)));
  for (int k = 1;; ++k) {
    c_input::listen("IMPORT");
    if (c_input::exists("ENDIMP")) break;
    if (k > maxfiles) runend("IMPORT: too many imported element sets");
    import_file f;
    const std::string fname =
        file_name_part(c_input::get_name("FILE", {.texts = "!Import File Name:"}), "IMPORT");
    const std::size_t at = files.size();
    open_import_file(at, fname);
    const int unit = unit_of(at);
    fio::record_in name = import_record(unit, "IMPORT");
    if (c_input::exists("ELSNAM")) {
      f.els_name = c_input::get_name("ELSNAM", {.stype = "ESET"});
      if (f.els_name.size() > namelen) f.els_name.resize(namelen);
      f.els_name = std::string(trim(f.els_name));
      f.named = true;
    } else {
      f.els_name = name.text(namelen);
    }
    f.overw = c_input::exists("OVERWR");
    if (!f.overw) esets_db::add_name(f.els_name, 2);
    f.renum = c_input::exists("RENUMB");
    if (c_input::exists("FROM")) {
      f.seque = true;
      f.lab1 = card_value("FROM") - 1;
    } else if (c_input::exists("ADD")) {
      f.seque = false;
      f.lab1 = card_value("ADD");
    } else {
      runend("IMPORT: ADD or FROM is compulsory");
    }
    read_flags(unit, f);
    files.push_back(std::move(f));
  }
  return files;
}

// The outside solver's result file: one set, overwriting, never renumbered.
std::vector<import_file> result_file(std::string& path) {
  lispa0::nwopa = 0;
  std::string name = std::string(trim(name_db::output)) + ".sbf_s";
  path = c_input::dir_prefix() + name;
  open_import_file(0, name);
  std::vector<import_file> files(1);
  import_file& f = files[0];
  f.els_name = import_record(first_unit, "IMPORT").text(namelen);
  f.overw = true;
  read_flags(first_unit, f);
  return files;
}

// Eigenvalues and eigenvectors after the node block: (neigv), then per
// eigenvalue (value) and one record (label, ndofn components) per node of
// the file's node block, in its order, so a set that is not the whole model
// (a blank beside its tools) gives its own nodes only. Each vector record is
// stored under the node its label names, by the file's label rule; the
// other nodes' components are zero.
void eigen_data(const import_file& f, int unit, bool keep) {
  fio::record_in r = import_record(unit, "IMPORT");
  const int neigv = r.i4();
  if (neigv < 0) runend("IMPORT: NEGATIVE NUMBER OF EIGENVALUES IN THE IMPORT FILE");
  const int ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin, nodes = f.nodes;
  // An eigenvalue takes its record and a vector record of a label at least
  // per node, before the arrays are sized by the count.
  import_count(unit, neigv, (8 + 8) + (8 + 4) * (long long)nodes, "IMPORT", "EIGENVALUES");
  if (keep) {
    eigp_db::egval.deallocate();
    eigp_db::egvec.deallocate();
    eigp_db::neigv = neigv;
    eigp_db::egval.allocate(neigv);
    eigp_db::egvec.allocate(ndofn, npoin, neigv);
    std::fill(eigp_db::egvec.data(), eigp_db::egvec.data() + eigp_db::egvec.size(), 0.0);
  }
  for (int i = 1; i <= neigv; ++i) {
    fio::record_in v = import_record(unit, "IMPORT");
    const double value = v.r8();
    if (keep) eigp_db::egval(i) = value;
    for (int k = 1; k <= nodes; ++k) {
      fio::record_in e = import_record(unit, "IMPORT");
      if (!e.counts_fit(1, 4)) runend("IMPORT: AN EIGENVECTOR RECORD OF THE IMPORT FILE IS EMPTY");
      const int lab = e.i4();
      if (!keep) continue;
      if (!e.counts_fit(ndofn, 8)) runend("IMPORT: AN EIGENVECTOR RECORD OF THE IMPORT FILE IS SHORT");
      const int model_label = !f.renum ? lab : f.seque ? f.lab1 + k : lab + f.lab1;
      const int n = chnode_quiet(model_label);
      if (n < 1)
        runend("IMPORT: THE EIGENVECTORS NAME NODE " + std::to_string(model_label) + ", WHICH DOES NOT EXIST");
      for (int j = 1; j <= ndofn; ++j) eigp_db::egvec(j, n, i) = e.r8();
    }
  }
}

// The import options of file k for the readers of its set.
void set_options(const import_file& f, std::size_t k) {
  gvar_db::fimpo = unit_of(k);
  gvar_db::renum = f.renum;
  gvar_db::seque = f.seque;
  gvar_db::lab1 = f.lab1;
  gvar_db::overw = f.overw;
  gvar_db::inter = f.inter;
}

// (numpo) and the labels of the set's nodes as the file lists them.
void read_node_list(int unit, int numpo) {
  if (numpo < 0) runend("IMPORT: NEGATIVE NUMBER OF SET NODES IN THE IMPORT FILE");
  fio::record_in r = import_record(unit, "IMPORT");
  if (!r.counts_fit(numpo, 4)) runend("IMPORT: THE NODE LIST OF THE IMPORT FILE IS SHORTER THAN ITS COUNT");
  meshmo_db::numpo = numpo;
  meshmo_db::nodset.deallocate();
  meshmo_db::nodset.allocate(numpo);
  r.ints(meshmo_db::nodset);
}

void element_set(const import_file& f, std::size_t k) {
  const int unit = unit_of(k);
  set_options(f, k);
  mat_dba::snn = f.sn;
  read_node_list(unit, import_record(unit, "IMPORT").i4());
  // The block's first record: the type code (ten times the type and a
  // variant digit above 30) and the stored set name, which the set input
  // does not read again.
  int itype = import_record(unit, "IMPORT").i4();
  if (itype > 30) itype /= 10;
  elmdat("IMPORT", 0, f.els_name, itype);
}

void conditions(const import_file& f, std::size_t k) {
  const int unit = unit_of(k);
  set_options(f, k);
  fio::record_in r = import_record(unit, "IMPORT");
  const int numpo = r.i4(), ndim1 = r.i4(), neul1 = r.i4();
  read_node_list(unit, numpo);
  impnar(f.narin);
  if (f.bound) impfix(ndim1, neul1);
}

// Nodes with a system of their own get their rotation matrix back from the
// three angles the node import left in its first entries. Needed wherever
// the node pass kept the numbering: the equation numbering then keeps the
// systems as they are and never rebuilds them.
void rotation_matrices() {
  if (ctrl_db::neulr != 9) return;
  const int npoin = ctrl_db::npoin;
  if (npo_db::naeul.size() < npoin || npo_db::euler.size(1) < 9 || npo_db::euler.size(2) < npoin) return;
  for (int n = 1; n <= npoin; ++n) {
    if (!npo_db::naeul(n)) continue;
    const double a[3] = {npo_db::euler(1, n), npo_db::euler(2, n), npo_db::euler(3, n)};
    inrotm(a, npo_db::euler.ptr(1, n));
  }
}

}  // namespace

fio::record_in import_record(int unit, std::string_view who) {
  fio::record_in r;
  const int rc = fio::read_record(unit, r);
  if (rc != 0)
    runen3(std::string(who) + ": ERROR WHILE READING THE EXPORT FILE: " +
           (rc < 0 ? "END OF FILE " + fio::name_of(unit) : fio::last_error()));
  return r;
}

void import_count(int unit, long long n, long long min_bytes, std::string_view who, std::string_view what) {
  const long long left = fio::bytes_left(unit);
  // Compared as n <= left / min_bytes, which cannot overflow.
  if (n >= 0 && (n == 0 || (left >= 0 && min_bytes > 0 && n <= left / min_bytes))) return;
  runen3(std::string(who) + ": THE IMPORT FILE " + fio::name_of(unit) + " IS DAMAGED: " + std::string(what) + " " +
         std::to_string(n) + " DO NOT FIT IN IT");
}

void import(std::string& actio) {
  // Every real of an import file is finite: a NaN stress or coordinate of
  // the outside solver's results stops here, naming the file and record,
  // instead of reaching the model and its dumps.
  fio::finite_reals_scope finite("IMPORT");
  const bool spbfil = trim(actio) == "SPBFIL";
  std::string result_path;
  std::vector<import_file> files;
  if (spbfil) {
    files = result_file(result_path);
  } else {
    c_input::listen("IMPORT");
    if (!c_input::exists("IMPORT")) {
      c_input::backs = true;
      return;
    }
    files = read_block();
  }

  imcoor(files, actio);
  // The node pass left every node's system as its three angles. A new
  // numbering ("NEW", "NSTRA2") builds the matrices again; any other action
  // keeps the nodal arrays, and with them these angles, unless they are
  // turned back here.
  if (trim(actio) != "NEW" && trim(actio) != "NSTRA2") rotation_matrices();

  // Eigen data stand after the node block of a file whose eigen flag is set;
  // the last file's are kept, any other file's are read past so that its
  // later passes find their records.
  for (std::size_t k = 0; k < files.size(); ++k)
    if (files[k].eigen) eigen_data(files[k], unit_of(k), k + 1 == files.size());

  for (std::size_t k = 0; k < files.size(); ++k) {
    import_file& f = files[k];
    if (!f.matsc) continue;
    fio::record_in r = import_record(unit_of(k), "IMPORT");
    const int nm = r.i4(), ns = r.i4();
    immtsc(unit_of(k), nm, ns, f.mn, f.sn);
  }

  for (std::size_t k = 0; k < files.size(); ++k) element_set(files[k], k);
  esets_db::elsets();

  if (spbfil) {
    fio::close(first_unit);
    std::error_code ec;
    std::filesystem::remove(result_path, ec);
  } else {
    ifx_db::nd1 = ctrl_db::ndofn + (esets_db::rot_free ? 1 : 0);
    for (std::size_t k = 0; k < files.size(); ++k) {
      if (files[k].bound || files[k].narin) conditions(files[k], k);
      fio::close(unit_of(k));
    }
  }
  meshmo_db::nodset.deallocate();
}

}  // namespace vosk
