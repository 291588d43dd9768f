// Any family's element-set block of .f17 and its element results on .f16,
// for a post-processor: how each family lays out its value record (M2), its
// post-process groups, its connectivity records and its result records.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "results/result_files.h"

namespace vosk::results {

namespace {

[[noreturn]] void block_fault(const std::string& what) { throw bad_file(what); }

// What the reader needs to know of the family of a block.
struct family_layout {
  const char* name;
  bool groups;       // post-process groups may follow the value record
  int count_bytes;   // length of the group count record
  int lead;          // items of a connectivity record before the node labels
  int dim;           // 1 lines, 2 surfaces, 3 solids
};

// The family of a block from its type number and value record (types 5 and
// 14 are written by more than one family).
family_layout layout_of(int type, const std::vector<int>& m2) {
  switch (type) {
    case 1: return {"SPOT", false, 0, 1, 1};
    case 2: return {"TRUSS", false, 0, 1, 1};
    case 3: return {"QUAD4", false, 0, 1, 2};
    case 4: return {"SPRISM", true, 8, 2, 3};
    case 5:
      if (m2.size() > 1 && m2[1] == 4) return {"TETRA", true, 4, 2, 3};
      return {"SOLID", false, 0, 2, 3};
    case 6: return {"SHELQ", false, 0, 1, 2};
    case 7: return {"SHELT", false, 0, 1, 2};
    case 8: return {"BEAM", false, 0, 1, 1};
    case 9: return {"SHREV", false, 0, 1, 1};
    case 10: return {"RIGID", false, 0, 0, 2};
    case 11: return {"BEAM2", false, 0, 1, 1};
    case 12: return {"BST", true, 4, 1, 2};
    case 14: return {m2.size() == 5 ? "TLBST" : "LBST", m2.size() != 5, 4, 1, 2};
    case 16: return {"PRISM", true, 4, 2, 3};
    case 17: return {"QUADL", false, 0, 1, 2};
    case 18: return {"SOLAG", true, 4, 2, 3};
    case 20: return {"TR2D", false, 0, 1, 2};
    case 23: return {"SSOLAG", true, 4, 2, 3};
    case 25: return {"BSQ", true, 4, 1, 2};
    case 27: return {"TSOLAG", false, 0, 2, 3};
    case 28: return {"TSSOLA", true, 4, 2, 3};
    default: break;
  }
  block_fault("element sets of type " + std::to_string(type) + " write no blocks of this layout");
}

std::vector<int> ints_of(rec r) {
  std::vector<int> v;
  while (r.left() >= 4) v.push_back(r.i4());
  return v;
}

int item(const std::vector<int>& v, std::size_t k) { return k < v.size() ? v[k] : 0; }

// The names of a result record of the family with n values (m2 the value
// record, extra the names of the post-process groups' values).
std::vector<std::string> value_names(const std::string& fam, const std::vector<int>& m2, int n,
                                     const std::vector<std::string>& extra) {
  std::vector<std::string> v;
  const bool plane = fam == "QUAD4" || fam == "QUADL" || fam == "TR2D";
  const bool solid = fam == "SOLID" || fam == "TETRA" || fam == "PRISM" || fam == "SOLAG" || fam == "SSOLAG" ||
                     fam == "SPRISM" || fam == "TSOLAG" || fam == "TSSOLA";
  const bool rf_shell = fam == "BST" || fam == "LBST" || fam == "TLBST" || fam == "BSQ";
  if (solid) {
    v = {"S-XX", "S-YY", "S-ZZ", "S-XY", "S-XZ", "S-YZ", "plastic_strain", "equivalent_stress"};
  } else if (plane) {
    const bool axisym = item(m2, 0) == 3;
    if (axisym)
      v = {"S-RR", "S-ZZ", "S-RZ", "S-TT", "plastic_strain", "equivalent_stress"};
    else
      v = {"S-XX", "S-YY", "S-XY", "S-ZZ", "plastic_strain", "equivalent_stress"};
  } else if (rf_shell) {
    v = {"N-XX", "N-YY", "N-XY", "M-XX", "M-YY", "M-XY", "Q-X", "Q-Y", "thickness_ratio", "plastic_strain",
         "plastic_strain_last_layer", "equivalent_stress", "equivalent_stress_last_layer"};
  } else if (fam == "SHELQ" || fam == "SHELT") {
    v = {"N-XX", "N-YY", "N-XY", "M-XX", "M-YY", "M-XY", "Q-X", "Q-Y", "plastic_strain", "equivalent_stress",
         "thickness_ratio"};
  } else if (fam == "SHREV") {
    for (int k = 1; k <= n - 3; ++k) v.push_back("resultant_" + std::to_string(k));
    v.insert(v.end(), {"plastic_strain", "equivalent_stress", "thickness_ratio"});
  } else if (fam == "BEAM2") {
    for (int k = 1; k <= n - 3; ++k) v.push_back("resultant_" + std::to_string(k));
    v.insert(v.end(), {"plastic_strain", "plastic_strain_last_layer", "thickness_ratio"});
  } else if (fam == "BEAM") {
    v = {"N", "Q-2", "Q-3", "M-T", "M-2", "M-3", "plastic_strain", "stretch"};
  } else if (fam == "TRUSS") {
    v = {"N", "axial_stress", "plastic_strain"};
  } else if (fam == "SPOT") {
    v = {"N", item(m2, 0) == 6 ? "T" : "M", "EPD"};
  }
  for (const std::string& e : extra) v.push_back(e);
  while (int(v.size()) < n) v.push_back("value_" + std::to_string(v.size() + 1));
  v.resize(std::size_t(std::max(n, 0)));
  return v;
}

// Result records an element writes a step.
int points_of(const std::string& fam, const std::vector<int>& m2) {
  if (fam == "QUAD4" || fam == "QUADL") return item(m2, 1) * item(m2, 1);
  if (fam == "SOLID" || fam == "SOLAG" || fam == "TSOLAG" || fam == "TETRA" || fam == "PRISM") return item(m2, 0);
  if (fam == "SSOLAG" || fam == "SPRISM" || fam == "TSSOLA") return 2;
  if (fam == "SHELQ") return 4;
  if (fam == "SHELT") return item(m2, 1);
  if (fam == "BEAM" || fam == "SHREV" || fam == "BEAM2") return item(m2, 2);
  if (fam == "RIGID") return 0;
  return 1;
}

// Labels a cell of the family takes from a connectivity record's labels.
int cell_nodes(const std::string& fam, const std::vector<int>& m2, int given) {
  if (fam == "BST" || fam == "LBST" || fam == "TLBST") return 3;
  if (fam == "BSQ") return 4;
  if (fam == "SHELT") return item(m2, 0) == 6 ? 6 : 3;
  return given;
}

}  // namespace

void any_set(cursor& c, set_block& b) {
  b.body.push_back(c.next());
  const std::vector<int> m2 = ints_of(b.body.back());
  const family_layout f = layout_of(b.type, m2);
  if (f.groups && !c.done() && c.peek_size() == std::size_t(f.count_bytes)) read_groups(c, b, f.name);
  // The connectivity records and what the family writes after them, up to
  // the first record of the next block.
  while (!c.done() && c.peek_size() != 38u) b.body.push_back(c.next());
}

set_mesh mesh_of(const set_block& b) {
  set_mesh m;
  m.type = b.type;
  m.name = b.name.substr(0, b.name.find_last_not_of(' ') + 1);
  if (b.body.empty()) block_fault("set " + m.name + ": a block without its value record");
  const std::vector<int> m2 = ints_of(b.body[0]);
  const family_layout f = layout_of(b.type, m2);
  m.family = f.name;
  m.dim = f.dim;
  m.points = points_of(m.family, m2);
  m.nodal_points = m.family == "TETRA" && m.points == 5;
  std::size_t k = 1;
  std::vector<std::string> extra;
  if (f.groups && k < b.body.size() && b.body[k].size() == std::size_t(f.count_bytes)) {
    const int ngroups = ints_of(b.body[k])[0];
    ++k;
    for (int g = 0; g < ngroups && k < b.body.size(); ++g, ++k) {
      rec q = b.body[k];
      q.i4();
      const int dim = q.i4();
      for (int i = 0; i < 7; ++i) {
        std::string n = q.s(15);
        n = n.substr(0, n.find_last_not_of(' ') + 1);
        if (!n.empty() && i < std::max(dim, 1)) extra.push_back(n);
      }
    }
  }
  int nvals = 0;
  if (m.family == "RIGID") {
    // one record: the section, then nnode labels of every element
    const int nnode = item(m2, 0);
    if (k >= b.body.size()) block_fault("set " + m.name + ": a rigid block without its element record");
    const std::vector<int> v = ints_of(b.body[k]);
    if (nnode < 1 || v.size() != 1u + std::size_t(nnode) * std::size_t(b.nelem))
      block_fault("set " + m.name + ": a rigid element record of " + std::to_string(v.size()) + " items");
    for (int e = 0; e < b.nelem; ++e) {
      m.sections.push_back(v[0]);
      m.nodes.emplace_back(v.begin() + 1 + std::ptrdiff_t(e) * nnode, v.begin() + 1 + std::ptrdiff_t(e + 1) * nnode);
    }
    m.dim = nnode == 2 ? 1 : nnode <= 4 ? 2 : 3;
    return m;
  }
  // A six-node spot's connectivity record is followed by its weld point's
  // four area coordinates.
  const bool spot_points = m.family == "SPOT" && item(m2, 0) == 6;
  for (int e = 0; e < b.nelem; ++e, k += spot_points ? 2 : 1) {
    if (k >= b.body.size()) block_fault("set " + m.name + ": the block ends before element " + std::to_string(e + 1));
    const std::vector<int> v = ints_of(b.body[k]);
    if (b.body[k].size() % 4u != 0 || int(v.size()) <= f.lead)
      block_fault("set " + m.name + ": a connectivity record of " + std::to_string(b.body[k].size()) + " bytes");
    m.sections.push_back(v[std::size_t(f.lead) - 1]);
    const int given = int(v.size()) - f.lead;
    const int take = std::min(cell_nodes(m.family, m2, given), given);
    std::vector<int> n(v.begin() + f.lead, v.begin() + f.lead + take);
    n.erase(std::remove(n.begin(), n.end(), 0), n.end());  // a grounded spot's missing node
    m.nodes.push_back(std::move(n));
  }
  if (m.family == "SHREV" || m.family == "BEAM2" || m.family == "BEAM")
    nvals = item(m2, 1);
  else if (m.family == "SPOT" || m.family == "TRUSS")
    nvals = 3;
  else if (m.family == "QUAD4" || m.family == "QUADL" || m.family == "TR2D")
    nvals = 6;
  else if (m.family == "TSSOLA" || m.family == "SSOLAG" || m.family == "SPRISM")
    nvals = 8;  // their value record may announce more: each face record holds eight
  else
    nvals = item(m2, 2);
  m.names = value_names(m.family, m2, nvals, extra);
  return m;
}

struct f16_reader::impl {
  std::ifstream in;
  std::string path;
  const std::vector<set_mesh>* sets = nullptr;
  std::uintmax_t at = 0;
  int step = 0;

  // The next record's payload; false at the end of the file.
  bool record(std::vector<double>& v) {
    std::int32_t n1 = 0, n2 = 0;
    if (!in.read(reinterpret_cast<char*>(&n1), 4)) {
      if (in.gcount() == 0) return false;
      block_fault(path + ": the file ends inside a record frame at byte " + std::to_string(at));
    }
    if (n1 < 0 || n1 % 8 != 0)
      block_fault(path + ": a record of " + std::to_string(n1) + " bytes at byte " + std::to_string(at) +
            " (element results are reals)");
    v.resize(std::size_t(n1) / 8u);
    if (!in.read(reinterpret_cast<char*>(v.data()), n1) || !in.read(reinterpret_cast<char*>(&n2), 4))
      block_fault(path + ": the file ends inside the record at byte " + std::to_string(at) + " (truncated)");
    if (n1 != n2)
      block_fault(path + ": the record at byte " + std::to_string(at) + " has the lengths " + std::to_string(n1) +
            " and " + std::to_string(n2));
    at += std::uintmax_t(n1) + 8u;
    return true;
  }
};

f16_reader::f16_reader(const std::string& path, const std::vector<set_mesh>& sets) : p_(new impl) {
  p_->in.open(path, std::ios::binary);
  p_->path = path;
  p_->sets = &sets;
  if (!p_->in) {
    delete p_;
    block_fault(path + ": cannot be opened");
  }
}

f16_reader::~f16_reader() { delete p_; }

bool f16_reader::next(std::vector<set_results>& out) {
  out.assign(p_->sets->size(), {});
  bool any = false, first = true;
  std::vector<double> v;
  for (std::size_t s = 0; s < p_->sets->size(); ++s) {
    const set_mesh& m = (*p_->sets)[s];
    if (m.points <= 0) continue;
    out[s].resize(m.nodes.size());
    for (std::size_t e = 0; e < m.nodes.size(); ++e)
      for (int g = 0; g < m.points; ++g) {
        if (!p_->record(v)) {
          if (first) return false;
          block_fault(p_->path + ": step " + std::to_string(p_->step + 1) + " ends in set " + m.name + " at element " +
                std::to_string(e + 1) + " (truncated)");
        }
        first = false;
        any = true;
        out[s][e].push_back(v);
      }
  }
  if (any) ++p_->step;
  return any;
}

}  // namespace vosk::results
