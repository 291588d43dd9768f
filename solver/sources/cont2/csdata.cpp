#include "cont2/csdata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk {

namespace {

// Component i (1-based) of node n, 0 beyond the coordinates held.
double csdata_coor(const rmat& coord, int i, int n) {
  return i <= std::min<int>(ctrl_db::ndime, int(coord.size(1))) ? coord(i, n) : 0.0;
}

// Squared length of x(b) - x(a).
double csdata_dist2(const rmat& coord, int a, int b) {
  double s = 0.0;
  for (int i = 1; i <= 3; ++i) {
    const double d = csdata_coor(coord, i, b) - csdata_coor(coord, i, a);
    s += d * d;
  }
  return s;
}

// Squared norm of (x(b) - x(a)) x (x(c) - x(a)).
double csdata_area2(const rmat& coord, int a, int b, int c) {
  double u[3], v[3];
  for (int i = 1; i <= 3; ++i) {
    u[i - 1] = csdata_coor(coord, i, b) - csdata_coor(coord, i, a);
    v[i - 1] = csdata_coor(coord, i, c) - csdata_coor(coord, i, a);
  }
  const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
}

// Largest coordinate magnitude of node n, the scale of its rounding.
double csdata_scale(const rmat& coord, int n) {
  double s = 0.0;
  for (int i = 1; i <= 3; ++i) s = std::max(s, std::abs(csdata_coor(coord, i, n)));
  return s;
}

// The first segment whose nodes repeat or whose area (a triangle) or length
// (a line) is zero stops the run, naming the surface, the segment (its
// number in the echo of the segments) and its node labels. A triangle's area
// counts as zero below the rounding of three points on one line: twice the
// area under 1e-12 times the square of the longest side; a line's length
// below 1e-12 times the magnitude of its end points' coordinates.
void csdata_degenerate_stop(int nsegm, int nnseg, const imat& lcseg, const rmat& coord, const std::string& name) {
  for (int i = 1; i <= nsegm; ++i) {
    const int a = lcseg(1, i), b = lcseg(2, i), c = nnseg == 3 ? lcseg(3, i) : 0;
    const char* fault = nullptr;
    if (nnseg == 2) {
      const double tol = 1.0e-12 * std::max(csdata_scale(coord, a), csdata_scale(coord, b));
      if (a == b)
        fault = "A NODE REPEATS";
      else if (csdata_dist2(coord, a, b) <= tol * tol)
        fault = "ITS LENGTH IS ZERO";
    } else if (a == b || b == c || a == c) {
      fault = "A NODE REPEATS";
    } else {
      const double l2 = std::max({csdata_dist2(coord, a, b), csdata_dist2(coord, b, c), csdata_dist2(coord, c, a)});
      const double tol = 1.0e-12 * l2;
      if (csdata_area2(coord, a, b, c) <= tol * tol) fault = "ITS AREA IS ZERO";
    }
    if (!fault) continue;
    std::string nodes = std::to_string(npo_db::label(a)) + " " + std::to_string(npo_db::label(b));
    if (nnseg == 3) nodes += " " + std::to_string(npo_db::label(c));
    runend("CSDATA: SURFACE " + name + ", SEGMENT " + std::to_string(i) + " (" + nodes + "): " + fault);
  }
}

// Labels eight a line: eight blanks, eight fields of nine columns.
void csdata_write_labels(const std::vector<int>& nodes) {
  std::string line;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    if (k % 8 == 0) line = fmt::X(8);
    line += fmt::I(npo_db::label(nodes[k]), 9);
    if (k % 8 == 7 || k + 1 == nodes.size()) wline(lispa0::lures, line);
  }
}

// Internal number of a label read from a card; a label of no node stops.
int csdata_node(int label) {
  const int n = chnode(label);
  if (n == 0) runend("CSDATA: NODE LABEL NOT FOUND");
  return n;
}

// Sorted node tuple of a segment, the key of the duplicate search.
struct csdata_key {
  int n[3] = {0, 0, 0};
  bool operator==(const csdata_key&) const = default;
};
struct csdata_key_hash {
  std::size_t operator()(const csdata_key& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (int v : k.n) h = (h ^ std::uint64_t(std::uint32_t(v))) * 1099511628211ull;
    return std::size_t(h ^ (h >> 29));
  }
};

// Flags repeated segments. For each segment the first later one with the same
// nodes is its duplicate: the earlier copy is flagged, the duplicate too when
// both is set. Walking backwards, the map holds for each tuple the nearest
// later segment seen so far, which is exactly that first later duplicate.
void csdata_duplicates(int nsegm, int nnseg, const imat& lcseg, bool both, std::vector<char>& fremov) {
  std::unordered_map<csdata_key, int, csdata_key_hash> later;
  later.reserve(std::size_t(nsegm) * 2);
  for (int i = nsegm; i >= 1; --i) {
    csdata_key k;
    for (int p = 1; p <= std::min(nnseg, 3); ++p) k.n[p - 1] = lcseg(p, i);
    // Three entries (the unused ones 0) sorted by exchanges.
    if (k.n[0] > k.n[1]) std::swap(k.n[0], k.n[1]);
    if (k.n[1] > k.n[2]) std::swap(k.n[1], k.n[2]);
    if (k.n[0] > k.n[1]) std::swap(k.n[0], k.n[1]);
    auto [it, fresh] = later.try_emplace(k, i);
    if (!fresh) {
      fremov[i] = 1;
      if (both) fremov[it->second] = 1;
      it->second = i;
    }
  }
}

// Reads the ELEMENTS block into lcseg; returns the number of segments and
// sets both when polygons were split into line segments.
int csdata_elements(int nsexx, int nnseg, imat& lcseg, const rmat& coord, bool& both) {
  int nsegm = 0;
  both = false;
  // The table grows as segments come (doubling, up to the capacity nsexx),
  // so a large capacity costs nothing until it is used.
  const int rows = std::max<int>(nnseg, lcseg.allocated() ? int(lcseg.size(1)) : 0);
  const auto grow = [&](int more) {
    nsegm += more;
    if (nsegm > nsexx) runend("CSDATA: Increase CONTACT MEMORY   !");
    if (!lcseg.allocated() || int(lcseg.size(1)) < rows || lcseg.ubound(2) < nsegm)
      lcseg.resize(rows, int(std::min<long long>(nsexx, std::max<long long>(nsegm, 2LL * (lcseg.allocated() ? lcseg.ubound(2) : 0)))));
  };
  const auto put = [&](int col, std::initializer_list<int> nodes) {
    int p = 1;
    for (int v : nodes) lcseg(p++, col) = v;
  };
  for (;;) {
    c_input::listen("CSDATA");
    if (c_input::closes_block("ENDELE", "CSDATA", "A SEGMENT CARD")) break;
    // The node labels of a segment; their count is judged below.
    c_input::numbers_only("CSDATA", "A SEGMENT CARD", 0, lispa0::maxpos);
    grow(1);
    const int n = lispa0::nnpar;
    int x[5] = {0, 0, 0, 0, 0};
    for (int k = 1; k <= std::min(n, 4); ++k) x[k] = c_input::card_integer(lispa0::param(k), "CSDATA");
    if (n == nnseg) {
      for (int k = 1; k <= n; ++k) lcseg(k, nsegm) = csdata_node(x[k]);
    } else if (n == 4 && nnseg == 3) {
      int drop = 0;
      for (int k = 1; k <= 3 && drop == 0; ++k)
        for (int l = k + 1; l <= 4; ++l)
          if (x[k] == x[l]) {
            drop = l;
            break;
          }
      int m[5];
      for (int k = 1; k <= 4; ++k) m[k] = csdata_node(x[k]);
      if (drop != 0) {
        int p = 1;
        for (int k = 1; k <= 4; ++k)
          if (k != drop) lcseg(p++, nsegm) = m[k];
      } else {
        const int first = nsegm;
        grow(1);
        // Split along the shorter diagonal; equal diagonals split along 1-3.
        if (csdata_dist2(coord, m[1], m[3]) > csdata_dist2(coord, m[2], m[4])) {
          put(first, {m[1], m[2], m[4]});
          put(nsegm, {m[2], m[3], m[4]});
        } else {
          put(first, {m[1], m[2], m[3]});
          put(nsegm, {m[1], m[3], m[4]});
        }
      }
    } else if ((n == 4 || n == 3) && nnseg == 2) {
      int m[5];
      for (int k = 1; k <= n; ++k) m[k] = csdata_node(x[k]);
      int np = n;
      // A quadrilateral that repeats a node is the triangle of the others.
      if (n == 4)
        for (int k = 1; k <= 3 && np == 4; ++k)
          for (int l = k + 1; l <= 4; ++l)
            if (x[k] == x[l]) {
              for (int q = l; q < 4; ++q) m[q] = m[q + 1];
              np = 3;
              break;
            }
      const int first = nsegm;
      grow(np - 1);
      // The closing side is stored first node first.
      for (int k = 1; k < np; ++k) put(first + k - 1, {m[k], m[k + 1]});
      put(first + np - 1, {m[1], m[np]});
      both = true;
    } else {
      wline(lispa0::lures, " nnpar" + fmt::I(n, 5) + " nnseg" + fmt::I(nnseg, 5));
      runend("CSDATA:erroneous number of nodes");
    }
  }
  return nsegm;
}

// Segments from the faces of the element set sname. Returns false when the
// set consists of one-node faces: the surface is then the node list.
bool csdata_element_set(int& ncnod, int& nsegm, int ncnxx, int nsexx, int nnseg, ivec& lcnod, imat& lcseg,
                        std::string_view sname, double& initialminthickness, double* minelementlengthallowed) {
  surf_db::surfa = surf_db::new_srf();
  bool found = false;
  elemnt(etask::SURFAC, {.name = sname, .flag2 = &found});
  if (!found) {
    surf_db::dalloc_srf(surf_db::surfa);
    runend("RDSURF:ELEMENT SET NOT FOUND");
  }
  const cont_srf& s = *surf_db::surfa;
  initialminthickness = s.initialminthickness;
  if (minelementlengthallowed) *minelementlengthallowed = s.minelementlengthallowed;
  // Count the segments after splitting (as store_segs splits them) and the
  // shape of the last face before anything is copied.
  int count = 0, faces = 0;
  const srf_seg* last = nullptr;
  for (const srf_seg* g = s.head.get(); g; g = g->next.get()) {
    ++faces;
    last = g;
    count += (nnseg == 3 && g->nodes(4) != 0 && g->nodes(4) != g->nodes(3)) ? 2 : 1;
  }
  bool segments = true;
  if (last && last->nodes(2) == 0) {
    // Point elements: a pure node list.
    if (faces > ncnxx) {
      surf_db::dalloc_srf(surf_db::surfa);
      runend("CSDATA: Increase CONTACT MEMORY   !");
    }
    if (!lcnod.allocated() || lcnod.size() < faces) lcnod.resize(faces);
    int i = 0;
    for (const srf_seg* g = s.head.get(); g; g = g->next.get()) lcnod(++i) = g->nodes(1);
    ncnod = faces;
    nsegm = 0;
    segments = false;
  } else {
    if (count > nsexx) {
      surf_db::dalloc_srf(surf_db::surfa);
      runend("CSDATA: Increase CONTACT MEMORY   !");
    }
    nsegm = 0;
    surf_db::store_segs(s.head.get(), lcseg, nnseg, &nsegm);
  }
  surf_db::dalloc_srf(surf_db::surfa);
  return segments;
}

// The node list appended by getnod (added receives the appended nodes in the
// order they were found).
void getnod_impl(int& ncnod, int ncnxx, int nsegm, int nnseg, ivec& lcnod, const imat& lcseg,
                 std::vector<int>* added) {
  int idmin = 0, idmax = 0;
  bool any = false;
  const auto see = [&](int n) {
    if (n < 1) return;
    if (!any || n < idmin) idmin = n;
    if (!any || n > idmax) idmax = n;
    any = true;
  };
  for (int i = 1; i <= ncnod; ++i) see(lcnod(i));
  for (int s = 1; s <= nsegm; ++s)
    for (int p = 1; p <= nnseg; ++p) see(lcseg(p, s));
  if (any) {
    std::vector<char> in_list(std::size_t(idmax - idmin + 1), 0);
    for (int i = 1; i <= ncnod; ++i)
      if (lcnod(i) >= 1) in_list[std::size_t(lcnod(i) - idmin)] = 1;
    // The list grows as nodes are added (doubling, up to the capacity ncnxx).
    const auto room = [&](int n) {
      if (!lcnod.allocated() || lcnod.ubound() < n)
        lcnod.resize(int(std::min<long long>(ncnxx, std::max<long long>(n, 2LL * (lcnod.allocated() ? lcnod.ubound() : 0)))));
    };
    room(ncnod);
    for (int s = 1; s <= nsegm; ++s)
      for (int p = 1; p <= nnseg; ++p) {
        const int n = lcseg(p, s);
        if (n < 1 || in_list[std::size_t(n - idmin)]) continue;
        if (ncnod + 1 > ncnxx) {
          wline(55, "GETNOD: Size:" + fmt::I(ncnxx, 6));
          wline(55, "Procesed:" + fmt::I(s, 6) + " of " + fmt::I(nsegm, 6));
          std::string line;
          for (int i = 1; i <= ncnxx; ++i) {
            line += fmt::I(lcnod(i), 8);
            if (i % 10 == 0 || i == ncnxx) {
              wline(55, line);
              line.clear();
            }
          }
          runend("GETNOD: Increase Auxiliar Memory !");
        }
        room(ncnod + 1);
        lcnod(++ncnod) = n;
        in_list[std::size_t(n - idmin)] = 1;
        if (added) added->push_back(n);
      }
  }
  if (ncnod > 1) std::sort(lcnod.data(), lcnod.data() + ncnod);
}

}  // namespace

void getnod(int& ncnod, int ncnxx, int nsegm, int nnseg, ivec& lcnod, const imat& lcseg) {
  getnod_impl(ncnod, ncnxx, nsegm, nnseg, lcnod, lcseg, nullptr);
}

void csdata(int& ncnod, int& nsegm, int ncnxx, int nsexx, int nnseg, ivec& lcnod, imat& lcseg, int iwrit,
            const rmat& coord, std::string_view sname, double& initialminthickness,
            double* minelementlengthallowed) {
  const std::string name(trim(sname));
  const bool with_segments = nsegm > 0;
  if (ncnod > 0) {
    c_input::listen("CSDATA");
    if (!c_input::exists("NODEDE")) runend("CSDATA:NODE_DESCRIPTION CARD EXPECT");
    int count = 0;
    c_input::rdfrin("CSDATA", lcnod, count, ncnxx);
    if (count > ncnxx) runend("CSDATA: Increase CONTACT MEMORY   !");
    ncnod = count;
    for (int i = 1; i <= ncnod; ++i) lcnod(i) = csdata_node(lcnod(i));
    c_input::listen("CSDATA");
    if (!c_input::exists("ENDNOD")) runend("CSDATA:END_NODE_DESCRIPTION CARD");
    if (iwrit != 0) {
      wline(lispa0::lures, "      Nodes on contact surface " + name);
      csdata_write_labels(std::vector<int>(lcnod.data(), lcnod.data() + ncnod));
    }
  } else {
    ncnod = 0;
  }

  if (with_segments) {
    c_input::listen("CSDATA");
    const bool explicit_form = c_input::exists("ELEMEN");
    bool both = false;
    bool segments = true;
    if (explicit_form) {
      nsegm = csdata_elements(nsexx, nnseg, lcseg, coord, both);
      esets_db::add_name(sname, 5);
    } else {
      c_input::backs = true;
      segments =
          csdata_element_set(ncnod, nsegm, ncnxx, nsexx, nnseg, lcnod, lcseg, sname, initialminthickness,
                             minelementlengthallowed);
    }

    // Removal flags: repeated and degenerate segments.
    std::vector<char> fremov(std::size_t(nsegm) + 1, 0);
    // Triangles stop in either form; lines only when read from segment
    // cards (an element set's degenerate quadrilateral has a face of no
    // length, which is dropped below).
    if (segments && (nnseg == 3 || (nnseg == 2 && explicit_form)))
      csdata_degenerate_stop(nsegm, nnseg, lcseg, coord, name);
    if (segments) {
      csdata_duplicates(nsegm, nnseg, lcseg, both, fremov);
      for (int i = 1; i <= nsegm; ++i) {
        const bool zero = nnseg == 2 ? csdata_dist2(coord, lcseg(1, i), lcseg(2, i)) < 1.0e-18
                                     : csdata_area2(coord, lcseg(1, i), lcseg(2, i), lcseg(3, i)) < 1.0e-36;
        if (zero) fremov[std::size_t(i)] = 1;
      }
    }
    if (nsegm == 0 && ncnod == 0)
      runend("Contact segment missing. Please,check layers status (mesh missing or frozen layer detected)!");

    if (explicit_form && iwrit > 0) {
      for (int i = 1; i <= nsegm; ++i) {
        if (i % 50 == 1) {
          wline(lispa0::lures, "  Nodal Segment  Connectivities  of contact surface " + name);
          std::string title = fmt::X(8) + "Segment No.  ";
          for (int p = 1; p <= nnseg; ++p) title += "Node" + fmt::I(p, 2) + fmt::X(5);
          wline(lispa0::lures, title);
        }
        std::string line = fmt::I(i, 15) + " ";
        for (int p = 1; p <= nnseg; ++p) line += fmt::I(npo_db::label(lcseg(p, i)), 11);
        wline(lispa0::lures, line);
        if (fremov[std::size_t(i)])
          wline(lispa0::lures, "Warning: zero area in segment" + fmt::I(i, 15) + ". It will be removed.");
      }
    }

    // Pack the kept segments to the front, in their order.
    if (std::find(fremov.begin() + 1, fremov.end(), 1) != fremov.end()) {
      const imat lcold = lcseg;
      int kept = 0;
      for (int i = 1; i <= nsegm; ++i) {
        if (fremov[std::size_t(i)]) continue;
        ++kept;
        for (int p = 1; p <= nnseg; ++p) lcseg(p, kept) = lcold(p, i);
      }
      nsegm = kept;
    }

    std::vector<int> added;
    getnod_impl(ncnod, ncnxx, nsegm, nnseg, lcnod, lcseg, &added);
    if (explicit_form && iwrit != 0 && !added.empty()) {
      wline(lispa0::lures, "  Nodes added to surface " + name);
      csdata_write_labels(added);
    }
  }

  c_input::listen("CSDATA");
  if (!c_input::exists("ENDSUR")) runend("CSDATA:END_SURFACE CARD EXPECTED");
}

void nearsa(const rmat& xc, int nsegm, int& nearn, const double* xs, const rmat& tc, const double* tn, double maxdi,
            double cutoff) {
  const int ndime = ctrl_db::ndime;
  nearn = 0;
  double dmin = 1.0e10;
  for (int iseg = 1; iseg <= nsegm; ++iseg) {
    double cang = 0.0;
    for (int i = 1; i <= ndime; ++i) cang += tc(i, iseg) * tn[i - 1];
    if (cang > 0.0) continue;
    double d = 0.0, dist2 = 0.0;
    for (int i = 1; i <= ndime; ++i) {
      const double v = xs[i - 1] - xc(i, iseg);
      d += tc(i, iseg) * v;
      dist2 += v * v;
    }
    if (d < cutoff || d > maxdi) continue;
    if (dist2 < dmin) {
      nearn = iseg;
      dmin = dist2;
    }
  }
}

}  // namespace vosk
