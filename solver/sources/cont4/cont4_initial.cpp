// The initial penetration check of contact 4 (task "INITIA"): every pair
// that is active at the start of a strategy and was not active before gets
// its automatic cut-offs, gap-disabling limits, hardening gap and
// automatic-penalty start values from the sheet thickness, one search
// without forces, a report of the slave nodes that start inside the master
// (screen, run log, ".pai" and, with IWRIC 1, a mesh and a result file of
// the pair) and, in a thermal analysis, the slave's inverse tributary areas
// and the temperature layers of both sides. Nodes are never moved: a
// penetrating node's gap is replaced by the largest double, so that the
// first force step does not take it for a contact.
#include <cmath>
#include <limits>
#include <string>

#include "auxil/vector_helpers.h"
#include "cont2/csdata.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int ini4_runlog = 55;
constexpr int ini4_pairinfo = 57;
constexpr double ini4_unset = std::numeric_limits<double>::max();

// A thickness the automatic parameters can be derived from: positive,
// finite and not the "never set" mark of a model without shells.
void ini4_check_thickness(double t, const pair3_db& pair) {
  if (t > 0.0 && std::isfinite(t) && t < ini4_unset) return;
  runend("CELMN4P: NO SHEET THICKNESS FOR THE AUTOMATIC PARAMETERS OF CONTACT PAIR " + std::string(trim(pair.pname)));
}

// Lower and upper bound of the automatic penalty: the rotation-free shell
// and beam families (types 11 to 15) take softer ones.
void ini4_penalty_start(pair3_db& pair, int eltype) {
  autopnlt_& a = pair.autopnlt;
  if (eltype >= 11 && eltype <= 15) {
    a.amin = 0.0005;
    a.amax = 0.1;
  } else {
    a.amin = 0.01;
    a.amax = 0.25;
  }
  a.gincralpha = 0.01 * pair.d_hard;
  a.alpha = a.amin;
  a.previousmaxgap = 0.0;
  a.slope_factor = 1.0;
}

// The element set of a name: found and its type (0 when none answers).
bool ini4_element_set(std::string_view name, int& eltype) {
  bool found = false;
  eltype = 0;
  elemnt(etask::SEARCH, {.name = name, .igrav = &eltype, .flag2 = &found});
  if (!found) eltype = 0;
  return found;
}

std::string ini4_base() { return std::string(trim(name_db::rsfprj)) + std::string(trim(name_db::rsfstg)); }

// The report blocks of a pair with np penetrating nodes, the deepest maxi
// at node label: screen, run log, then the pair-information file.
void ini4_report(const pair3_db& pair, const surf3_db& master, const surf3_db& slave, int np, double maxi,
                 int label, double tol) {
  fio::screen("");
  fio::screen(std::string(5, ' ') + "*** WARNING Initial Penetrations in pair: " + std::string(trim(pair.pname)));
  const std::string b15(15, ' ');
  const std::string head = std::string(5, ' ') + "*** WARNING: Initial penetrations in pair: " + pad(pair.pname, 30);
  const std::string deepest =
      b15 + "   Max penetration found: " + fmt::F(1000.0 * maxi, 12, 4) + "(mm)  in node:" + fmt::I(label, 10);
  wline(ini4_runlog, head);
  wline(ini4_runlog, b15 + "   Master Surface            : " + pad(master.sname, 128));
  wline(ini4_runlog, b15 + "   Slave Surface             : " + pad(slave.sname, 128));
  wline(ini4_runlog, b15 + "   Number of penetrated nodes: " + fmt::I(np, 8));
  wline(ini4_runlog, deepest);
  wline(ini4_runlog, "");
  wline(ini4_runlog, b15 + ">>>Please check post results when first reported!<<<");
  wline(ini4_runlog, "");

  std::string name = ini4_base();
  c_input::openfi(ini4_pairinfo, name);
  wline(ini4_pairinfo, head);
  wline(ini4_pairinfo, b15 + "   Master Surface            :" + pad(master.sname, 128));
  wline(ini4_pairinfo, b15 + "   Slave Surface             :" + pad(slave.sname, 128));
  wline(ini4_pairinfo, b15 + "   Number of penetrated nodes:" + fmt::I(np, 8));
  wline(ini4_pairinfo, deepest);
  wline(ini4_pairinfo, "");
  wline(ini4_pairinfo, "   Node   Penetration");
  for (int i = 1; i <= slave.ncnod; ++i)
    if (pair.rssdb(3, i) < tol) wline(ini4_pairinfo, fmt::ld(npo_db::label(slave.lcnod(i)), pair.rssdb(3, i)));
  if (fio::close(ini4_pairinfo) != 0) runen2("");
}

int ini4_open(const std::string& path) {
  const int unit = fio::free_unit();
  if (fio::open(unit, path, {fio::form::formatted, fio::status::replace, fio::position::rewind, fio::action::write}) !=
      0)
    runen3("CELMN4P: THE FILE " + path + " CANNOT BE OPENED: " + fio::last_error());
  return unit;
}

// One mesh block: the surface's nodes (list nodes, coordinates x) and its
// triangles numbered from 1.
void ini4_mesh_block(int unit, const surf3_db& s, const ivec& nodes, int nnodes, const rmat& x) {
  wline(unit, " MESH \"" + std::string(trim(s.sname)) + "\"  dimension = 3 ElemType Triangle    Nnode =  3");
  wline(unit, " Coordinates");
  for (int i = 1; i <= nnodes; ++i) {
    const int n = nodes(i);
    wline(unit, fmt::I(npo_db::label(n), 10) + fmt::E(x(1, n), 15, 6) + fmt::E(x(2, n), 15, 6) +
                    fmt::E(x(3, n), 15, 6));
  }
  wline(unit, " End Coordinates");
  wline(unit, " Elements");
  const ivec& label = npo_db::label;
  for (int j = 1; j <= s.nsegm; ++j)
    wline(unit, fmt::I(j, 8) + fmt::I(label(s.lcseg(1, j)), 8) + fmt::I(label(s.lcseg(2, j)), 8) +
                    fmt::I(label(s.lcseg(3, j)), 8));
  wline(unit, " end elements");
}

// The mesh (slave, then master of a two-surface pair) and the gaps of the
// slave nodes as NuQ texts "<base>-PAIR-<pair>.msh" and ".res".
void ini4_files(const pair3_db& pair, surf3_db& master, const surf3_db& slave, const rmat& coors, const rmat& coorm,
                double ttime) {
  const std::string stem = c_input::dir_prefix() + ini4_base() + "-PAIR-" + cont4_db::filenamepart(pair.pname);
  const int msh = ini4_open(stem + ".msh");
  ini4_mesh_block(msh, slave, slave.lcnod, slave.ncnod, coors);
  if (!pair.auto_) {
    if (master.lcnod.allocated()) {
      ini4_mesh_block(msh, master, master.lcnod, master.ncnod, coorm);
    } else {
      // A master read as triangles only: its nodes for the mesh, then gone.
      ivec nodes(3 * master.nsegm);
      int n = 0;
      getnod(n, 3 * master.nsegm, master.nsegm, 3, nodes, master.lcseg);
      ini4_mesh_block(msh, master, nodes, n, coorm);
    }
  }
  if (fio::close(msh) != 0) runen2("");

  const int res = ini4_open(stem + ".res");
  const ivec& label = npo_db::label;
  wline(res, " NuQ Post Results File 1.0");
  wline(res, " Result \"Penetration\" \"Time Step \"" + fmt::ld(ttime) + " Scalar OnNodes");
  wline(res, " ComponentNames \"Gap\"");
  wline(res, " Values");
  for (int i = 1; i <= slave.ncnod; ++i)
    wline(res, fmt::I(label(slave.lcnod(i)), 10) + fmt::E(std::min(pair.rssdb(3, i), 0.0), 12, 4));
  wline(res, " End Values");
  wline(res, " Result \"Distance\" \"Time Step \"" + fmt::ld(ttime) + " Scalar OnNodes");
  wline(res, " ComponentNames \"Distance\"");
  wline(res, " Values");
  for (int i = 1; i <= slave.ncnod; ++i) wline(res, fmt::I(label(slave.lcnod(i)), 10) + fmt::E(pair.rssdb(3, i), 12, 4));
  wline(res, " End Values");
  if (fio::close(res) != 0) runen2("");
}

// The temperature layer used on a side: the highest layer above the first
// that node has, one lower from a negative side.
int ini4_layer(int node, int side) {
  int a = 1;
  for (int j = ctrl_db::ndoft; j >= 2; --j)
    if (npo_db::iftmp(j, node) != 0) {
      a = j;
      break;
    }
  return a > 1 && side < 0 ? a - 1 : a;
}

void ini4_thermal(pair3_db& pair, const surf3_db& master, surf3_db& slave, const rmat& coord) {
  slave.area.deallocate();
  slave.area.allocate(slave.ncnod);
  for (int j = 1; j <= slave.nsegm; ++j) {
    const int n1 = slave.lcseg(1, j), n2 = slave.lcseg(2, j), n3 = slave.lcseg(3, j);
    double a[3], b[3], c[3];
    for (int k = 1; k <= 3; ++k) {
      a[k - 1] = coord(k, n2) - coord(k, n1);
      b[k - 1] = coord(k, n3) - coord(k, n1);
    }
    vecpro(a, b, c);
    const double third = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 6.0;
    for (int v = 1; v <= 3; ++v) {
      const int n = slave.lcseg(v, j);
      for (int i = 1; i <= slave.ncnod; ++i)
        if (slave.lcnod(i) == n) {
          slave.area(i) += third;
          break;
        }
    }
  }
  for (int i = 1; i <= slave.ncnod; ++i)
    if (slave.area(i) > 0.0) slave.area(i) = 1.0 / slave.area(i);
  if (ctrl_db::ndoft < 2) {
    pair.mtdof = pair.sldof = 1;
    return;
  }
  pair.mtdof = master.nsegm > 0 ? ini4_layer(master.lcseg(1, 1), pair.mtsur) : 1;
  pair.sldof = slave.ncnod > 0 ? ini4_layer(slave.lcnod(1), pair.slsur) : 1;
}

}  // namespace

void cont4_db::celmn4p_pair(int ipair, pair3_db& pair, surf3_db& master, double ttime, const rmat& coord,
                            const rmat& coorb, const rmat& coort) {
  pair.prev = true;
  const rmat& coorm = sidecoordinates(pair.mtsur, coord, coorb, coort);
  surf3_db* slavep = pair.auto_ ? &master : surfaceat(pair.islav);
  if (!slavep) return;
  surf3_db& slave = *slavep;
  const rmat& coors = pair.auto_ ? coorm : sidecoordinates(pair.slsur, coord, coorb, coort);

  if (pair.auto_ || slave.ncnod >= 1) {
    int eltype = 0;
    double t = 0.0;
    if (pair.auto_) {
      t = master.initialminthickness;
      ini4_check_thickness(t, pair);
      ini4_element_set(master.sname.substr(0, std::min<std::size_t>(master.sname.size(), 30)), eltype);
      if (ctrl_db::autocff) pair.d_hard = -t / 20.0;
      pair.cutoffborders = -0.7 * t;
      pair.gapdisabledmax = -t / 50.0;
      pair.deltagapadmisible = -t / 200.0;
      if (ctrl_db::flag_autopnlt) ini4_penalty_start(pair, eltype);
      double maxleng = 0.0, minleng = 0.0;
      maxelemside(coorm, master.lcseg, master.nsegm, maxleng, minleng);
      pair.cutoff = -minleng / 2.5;
    } else {
      t = ini4_element_set(pair.slave, eltype) ? slave.initialminthickness : ctrl_db::initialminthickness;
      ini4_check_thickness(t, pair);
      if (ctrl_db::autocff) {
        pair.cutoff = -t / 3.0;
        pair.d_hard = -t / 20.0;
      }
      pair.cutoffborders = -0.75 * t;
      pair.gapdisabledmax = -t / 50.0;
      pair.deltagapadmisible = -t / 200.0;
      if (ctrl_db::flag_autopnlt) ini4_penalty_start(pair, eltype);
    }
    if (pair.cutoffnodal.allocated()) pair.cutoffnodal.fill(pair.cutoff);

    // One search without forces classifies every slave node.
    const double disma = pair.cutoff > -1.0 ? -10.0 * pair.cutoff : 1.0;
    pair.issdb.fill(0);
    pair.rssdb.fill(0.0);
    rmat nothing(1, 1);
    if (pair.auto_) {
      csrfc4a(ipair, coorm, disma, 1.0, pair, master, 1.0, nothing, nothing, false, 0.0);
      pair.issdb.fill(0);
    } else {
      csrfc4(ipair, coors, coorm, disma, 1.0, pair, master, slave, 1.0, nothing, nothing, false, 0.0);
      for (int i = 1; i <= pair.ncnod; ++i) pair.issdb(4, i) = 0;
    }

    // The nodes deeper than a five-thousandth of the thinnest sheet.
    const double gmin = ctrl_db::initialminthickness;
    const double tol = -((gmin < ini4_unset ? gmin : t) / 5000.0);
    int np = 0, label = 0;
    double maxi = 0.0;
    for (int i = 1; i <= pair.ncnod; ++i) {
      const double g = pair.rssdb(3, i);
      if (!(g < tol)) continue;
      ++np;
      if (-g > maxi) {
        maxi = -g;
        label = npo_db::label(slave.lcnod(i));
      }
    }
    if (np > 0) ini4_report(pair, master, slave, np, maxi, label, tol);
    if (slave.nsegm > 0 && print_data) ini4_files(pair, master, slave, coors, coorm, ttime);
    for (int i = 1; i <= pair.ncnod; ++i)
      if (pair.rssdb(3, i) < tol) pair.rssdb(3, i) = ini4_unset;
  } else if (slave.nsegm > 0 && print_data) {
    ini4_files(pair, master, slave, coors, coorm, ttime);
  }

  if (ctrl_db::therm) ini4_thermal(pair, master, slave, coord);
}

void cont4_db::celmn4p(double ttime, const rmat& coord, const rmat& coorb, const rmat& coort) {
  surtf_columns();
  int ipair = 0;
  for (pair3_db* pair = headp.get(); pair && ipair < npair; pair = pair->next.get()) {
    ++ipair;
    if (pair->prev || !(pair->start <= ttime && ttime <= pair->end)) continue;
    surf3_db* master = surfaceat(pair->imast);
    if (!master || master->nsegm < 1) continue;
    celmn4p_pair(ipair, *pair, *master, ttime, coord, coorb, coort);
  }
}

}  // namespace vosk
