// The complete results of a strategy as VTK XML unstructured grids: one
// .vtu a complete output, one piece an element set (then one a contact or
// drawbead surface of .f18). Each piece holds the
// current coordinates of the set's nodes, its elements as cells of their
// VTK type, the nodal results as point arrays and the element results
// (averaged over the element's points) as cell arrays; every piece carries
// every array of the file (NaN where a set has no such value), as the VTK
// readers want. The data are appended raw, after a 64-bit byte count each.
#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <unordered_map>

#include "post.h"
#include "results/contact_files.h"

namespace vosk::post {

namespace {

using results::bad_file;

enum vtk_cell : std::uint8_t {
  vtk_vertex = 1,
  vtk_poly_vertex = 2,
  vtk_line = 3,
  vtk_poly_line = 4,
  vtk_triangle = 5,
  vtk_quad = 9,
  vtk_tetra = 10,
  vtk_hexahedron = 12,
  vtk_wedge = 13,
  vtk_quadratic_triangle = 22,
};

std::uint8_t cell_type(int dim, std::size_t n) {
  if (n == 1) return vtk_vertex;
  if (dim == 1) return n == 2 ? vtk_line : vtk_poly_line;
  if (dim == 2) {
    if (n == 2) return vtk_line;
    if (n == 3) return vtk_triangle;
    if (n == 4) return vtk_quad;
    if (n == 6) return vtk_quadratic_triangle;
  } else {
    if (n == 4) return vtk_tetra;
    if (n == 6) return vtk_wedge;
    if (n == 8) return vtk_hexahedron;
  }
  return vtk_poly_vertex;
}

// One cell array of a set: its components, each taken from a value of the
// result record (-1: 0), times the element's section thickness for a
// thickness.
struct cell_field {
  std::string name;
  std::vector<int> from;
  bool times_thickness = false;
};

// The cell arrays of a set from the names of its result record values.
std::vector<cell_field> fields_of(const results::set_mesh& m) {
  std::vector<cell_field> out;
  const std::vector<std::string>& n = m.names;
  auto at = [&n](const char* name) {
    for (std::size_t i = 0; i < n.size(); ++i)
      if (n[i] == name) return int(i);
    return -1;
  };
  std::vector<bool> used(n.size(), false);
  // Stresses as a symmetric tensor in VTK's order XX, YY, ZZ, XY, YZ, XZ;
  // a plane or axisymmetric set in its plane (r, z, theta as x, y, z).
  std::vector<int> tensor;
  if (at("S-XZ") >= 0)
    tensor = {at("S-XX"), at("S-YY"), at("S-ZZ"), at("S-XY"), at("S-YZ"), at("S-XZ")};
  else if (at("S-RR") >= 0)
    tensor = {at("S-RR"), at("S-ZZ"), at("S-TT"), at("S-RZ"), -1, -1};
  else if (at("S-XX") >= 0)
    tensor = {at("S-XX"), at("S-YY"), at("S-ZZ"), at("S-XY"), -1, -1};
  if (!tensor.empty()) {
    out.push_back({"stress", tensor, false});
    for (int k : tensor)
      if (k >= 0) used[std::size_t(k)] = true;
  }
  const int ratio = at("thickness_ratio");
  if (ratio >= 0 && m.dim == 2) out.push_back({"thickness", {ratio}, true});
  for (std::size_t i = 0; i < n.size(); ++i)
    if (!used[i]) out.push_back({n[i], {int(i)}, false});
  return out;
}

struct appended {
  std::vector<unsigned char> bytes;
  // Appends the array and returns its offset.
  template <class T>
  std::size_t add(const std::vector<T>& v) {
    const std::size_t at = bytes.size();
    const std::uint64_t n = v.size() * sizeof(T);
    const auto* h = reinterpret_cast<const unsigned char*>(&n);
    bytes.insert(bytes.end(), h, h + sizeof n);
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    bytes.insert(bytes.end(), p, p + n);
    return at;
  }
};

std::string array_tag(const char* type, const std::string& name, int ncomp, std::size_t offset) {
  std::string t = "        <DataArray type=\"" + std::string(type) + "\"";
  if (!name.empty()) t += " Name=\"" + name + "\"";
  t += " NumberOfComponents=\"" + std::to_string(ncomp) + "\" format=\"appended\" offset=\"" +
       std::to_string(offset) + "\"/>\n";
  return t;
}

// The union of the cell arrays of the sets: name and components, in order
// of first appearance.
struct array_list {
  std::vector<std::pair<std::string, int>> arrays;
  int find(const std::string& name) const {
    for (std::size_t i = 0; i < arrays.size(); ++i)
      if (arrays[i].first == name) return int(i);
    return -1;
  }
};

// Text fit for an XML comment.
std::string comment_text(std::string s) {
  for (std::size_t k = s.find("--"); k != std::string::npos; k = s.find("--", k)) s[k + 1] = ' ';
  return s;
}

std::string set_index_name(int k) {
  std::string s = std::to_string(k);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

}  // namespace

void write_strategy_series(const std::string& base, results::f17_reader& f17, std::vector<series_entry>& entries,
                           std::vector<double>& times, std::vector<std::string>& written) {
  const results::f17& r = f17.mesh();
  std::vector<results::set_mesh> sets;
  for (const results::set_block& b : r.sets) {
    try {
      sets.push_back(results::mesh_of(b));
    } catch (const bad_file& e) {
      throw bad_file(base + ".f17: " + e.what());
    }
  }

  std::unordered_map<int, std::size_t> node_at;
  for (std::size_t i = 0; i < r.labels.size(); ++i) node_at[r.labels[i]] = i;

  // The contact and drawbead surfaces of .f18 (the tools), each a piece
  // after the element sets, without element results. Their segments name
  // nodes by internal number (contact 3: by label); a number that is no
  // internal number is taken as a label.
  if (std::filesystem::exists(base + ".f18")) {
    for (const results::f18_surface& f : results::read_f18(base + ".f18")) {
      bool internal = true;
      for (int n : f.nodes) internal = internal && n >= 1 && std::size_t(n) <= r.labels.size();
      results::set_mesh m;
      m.family = "SURFACE";
      m.name = f.name;
      m.dim = f.nnode == 2 ? 1 : 2;
      for (std::size_t k = 0; k + std::size_t(f.nnode) <= f.nodes.size(); k += std::size_t(f.nnode)) {
        std::vector<int> e;
        for (int j = 0; j < f.nnode; ++j) {
          const int n = f.nodes[k + std::size_t(j)];
          e.push_back(internal ? r.labels[std::size_t(n) - 1] : n);
        }
        m.nodes.push_back(std::move(e));
        m.sections.push_back(0);
      }
      sets.push_back(std::move(m));
    }
  }
  std::map<int, double> section_thickness;
  for (const results::section_rec& s : r.sections)
    if (!s.rprop.empty()) section_thickness[s.secno] = s.rprop[0];

  // Per set: its nodes (indices into the model's output nodes), the local
  // connectivity and the cell arrays.
  struct set_view {
    std::vector<std::size_t> nodes;
    std::vector<std::int64_t> conn, offsets;
    std::vector<std::uint8_t> types;
    std::vector<cell_field> fields;
  };
  std::vector<set_view> views(sets.size());
  array_list cells;
  for (const char* n : {"set", "element", "section"}) cells.arrays.push_back({n, 1});
  // Point arrays of the sets that keep their stresses at the nodes (each
  // element's records after its first are its nodes'); every piece carries
  // them, NaN where its set has none.
  array_list nodals;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    set_view& v = views[s];
    std::unordered_map<std::size_t, std::int64_t> local;
    for (const std::vector<int>& e : sets[s].nodes) {
      for (int label : e) {
        const auto it = node_at.find(label);
        if (it == node_at.end())
          throw bad_file(base + (sets[s].family == "SURFACE" ? ".f18: surface " : ".f17: set ") + sets[s].name +
                         " names node " + std::to_string(label) + ", which is no output node");
        const auto ins = local.emplace(it->second, std::int64_t(v.nodes.size()));
        if (ins.second) v.nodes.push_back(it->second);
        v.conn.push_back(ins.first->second);
      }
      v.offsets.push_back(std::int64_t(v.conn.size()));
      v.types.push_back(cell_type(sets[s].dim, e.size()));
    }
    v.fields = fields_of(sets[s]);
    for (const cell_field& f : v.fields) {
      if (cells.find(f.name) < 0) cells.arrays.push_back({f.name, int(f.from.size())});
      if (sets[s].nodal_points && !f.times_thickness && nodals.find("nodal_" + f.name) < 0)
        nodals.arrays.push_back({"nodal_" + f.name, int(f.from.size())});
    }
  }

  const bool needs_f16 = std::any_of(sets.begin(), sets.end(), [](const results::set_mesh& m) {
    return m.points > 0 && !m.nodes.empty();
  });
  std::unique_ptr<results::f16_reader> f16;
  if (needs_f16) {
    if (!std::filesystem::exists(base + ".f16")) throw bad_file(base + ".f16: the element results are missing");
    f16 = std::make_unique<results::f16_reader>(base + ".f16", sets);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int nd = r.ndime;
  std::vector<results::set_results> step_results;
  results::step st;
  for (std::size_t k = 0; f17.next(st); ++k) {
    times.push_back(st.time);
    if (f16 && !f16->next(step_results))
      throw bad_file(base + ".f16: holds " + std::to_string(k) + " steps, where " + base + ".f17 has more");
    if (!f16) step_results.assign(sets.size(), {});
    const std::string file = std::filesystem::path(base).filename().string() + "_" + set_index_name(int(k) + 1) + ".vtu";
    const std::string path = (std::filesystem::path(base).parent_path() / file).string();
    appended data;
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
        "  <!-- " + comment_text(base) + ", step " + std::to_string(st.istep) + ", time " + real_text(st.time) + " -->\n"
        "  <UnstructuredGrid>\n";
    for (std::size_t s = 0; s < sets.size(); ++s) {
      const set_view& v = views[s];
      const results::set_mesh& m = sets[s];
      xml += "    <Piece NumberOfPoints=\"" + std::to_string(v.nodes.size()) + "\" NumberOfCells=\"" +
             std::to_string(v.types.size()) + "\">\n      <!-- set " + std::to_string(s + 1) + ": " + comment_text(m.name) + " (" +
             m.family + ") -->\n      <PointData>\n";
      auto per_node = [&](const std::vector<std::vector<float>>& src, int ncomp, int take) {
        std::vector<double> out;
        out.reserve(v.nodes.size() * std::size_t(ncomp));
        for (std::size_t n : v.nodes)
          for (int c = 0; c < ncomp; ++c)
            out.push_back(c < take && std::size_t(c) < src[n].size() ? double(src[n][std::size_t(c)]) : 0.0);
        return out;
      };
      std::vector<std::int32_t> labels;
      for (std::size_t n : v.nodes) labels.push_back(r.labels[n]);
      xml += array_tag("Int32", "node", 1, data.add(labels));
      xml += array_tag("Float64", "displacement", 3, data.add(per_node(st.disp, 3, nd)));
      if (!st.vel.empty()) xml += array_tag("Float64", "velocity", 3, data.add(per_node(st.vel, 3, nd)));
      if (!st.acc.empty()) xml += array_tag("Float64", "acceleration", 3, data.add(per_node(st.acc, 3, nd)));
      if (!st.rot.empty()) {
        const int nr = nd == 2 ? 1 : 3;
        xml += array_tag("Float64", "rotation", nr, data.add(per_node(st.rot, nr, nr)));
      }
      if (!st.temp.empty())
        xml += array_tag("Float64", "temperature", r.ndoft, data.add(per_node(st.temp, r.ndoft, r.ndoft)));
      if (!st.thick.empty()) {
        std::vector<double> t;
        for (std::size_t n : v.nodes) t.push_back(st.thick[n]);
        xml += array_tag("Float64", "thickness", 1, data.add(t));
      }
      const std::size_t ne = v.types.size();
      const results::set_results& res = step_results[s];
      for (const auto& [name, ncomp] : nodals.arrays) {
        std::vector<double> c(v.nodes.size() * std::size_t(ncomp), nan);
        const cell_field* f = nullptr;
        for (const cell_field& g : v.fields)
          if ("nodal_" + g.name == name) f = &g;
        if (f && m.nodal_points && res.size() >= ne) {
          for (std::size_t e = 0; e < ne; ++e) {
            const std::size_t first = e == 0 ? 0 : std::size_t(v.offsets[e - 1]);
            for (std::size_t a = 0; first + a < std::size_t(v.offsets[e]) && a + 1 < res[e].size(); ++a) {
              const std::vector<double>& p = res[e][a + 1];
              const std::size_t n = std::size_t(v.conn[first + a]);
              for (int j = 0; j < ncomp && std::size_t(j) < f->from.size(); ++j) {
                const int from = f->from[std::size_t(j)];
                c[n * std::size_t(ncomp) + std::size_t(j)] =
                    from < 0 ? 0.0 : std::size_t(from) < p.size() ? p[std::size_t(from)] : nan;
              }
            }
          }
        }
        xml += array_tag("Float64", name, ncomp, data.add(c));
      }
      xml += "      </PointData>\n      <CellData>\n";
      for (const auto& [name, ncomp] : cells.arrays) {
        if (name == "set" || name == "element" || name == "section") {
          std::vector<std::int32_t> c;
          for (std::size_t e = 0; e < ne; ++e)
            c.push_back(name == "set" ? std::int32_t(s + 1) : name == "element" ? std::int32_t(e + 1) : m.sections[e]);
          xml += array_tag("Int32", name, 1, data.add(c));
          continue;
        }
        std::vector<double> c(ne * std::size_t(ncomp), nan);
        const cell_field* f = nullptr;
        for (const cell_field& g : v.fields)
          if (g.name == name) f = &g;
        if (f && !res.empty()) {
          for (std::size_t e = 0; e < ne; ++e) {
            const auto& points = res[e];
            double scale = 1.0;
            if (f->times_thickness) {
              const auto it = section_thickness.find(m.sections[e]);
              scale = it == section_thickness.end() ? nan : it->second;
            }
            for (int j = 0; j < ncomp && std::size_t(j) < f->from.size(); ++j) {
              const int from = f->from[std::size_t(j)];
              double sum = 0.0;
              bool any = false;
              // A set with nodal records: the element's own record only.
              const std::size_t np = m.nodal_points ? std::min<std::size_t>(points.size(), 1) : points.size();
              for (std::size_t q = 0; q < np; ++q)
                if (from >= 0 && std::size_t(from) < points[q].size()) {
                  sum += points[q][std::size_t(from)];
                  any = true;
                }
              c[e * std::size_t(ncomp) + std::size_t(j)] = from < 0 ? 0.0 : any ? scale * sum / double(np) : nan;
            }
          }
        }
        xml += array_tag("Float64", name, ncomp, data.add(c));
      }
      xml += "      </CellData>\n      <Points>\n";
      std::vector<double> xyz;
      for (std::size_t n : v.nodes)
        for (int c = 0; c < 3; ++c)
          xyz.push_back(c < nd ? double(r.coord[n][std::size_t(c)]) + double(st.disp[n][std::size_t(c)]) : 0.0);
      xml += array_tag("Float64", "", 3, data.add(xyz));
      xml += "      </Points>\n      <Cells>\n";
      xml += array_tag("Int64", "connectivity", 1, data.add(v.conn));
      xml += array_tag("Int64", "offsets", 1, data.add(v.offsets));
      xml += array_tag("UInt8", "types", 1, data.add(v.types));
      xml += "      </Cells>\n    </Piece>\n";
    }
    xml += "  </UnstructuredGrid>\n  <AppendedData encoding=\"raw\">\n   _";
    output_file out(path, written);
    out.put(xml);
    out.put(data.bytes.data(), data.bytes.size());
    out.put(std::string("\n  </AppendedData>\n</VTKFile>\n"));
    out.commit();
    entries.push_back({st.time, file});
  }
  if (f16 && f16->next(step_results))
    throw bad_file(base + ".f16: holds more steps than the " + std::to_string(times.size()) + " of " + base + ".f17");
}

void write_pvd(const std::string& path, const std::vector<series_entry>& entries, std::vector<std::string>& written) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<VTKFile type=\"Collection\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
      "  <Collection>\n";
  for (const series_entry& e : entries)
    xml += "    <DataSet timestep=\"" + real_text(e.time) + "\" part=\"0\" file=\"" + e.file + "\"/>\n";
  xml += "  </Collection>\n</VTKFile>\n";
  output_file out(path, written);
  out.put(xml);
  out.commit();
}

}  // namespace vosk::post
