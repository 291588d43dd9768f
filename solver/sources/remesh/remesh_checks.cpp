/*
 * Tests that a remeshed set still matches what went into it: its mass, area or volume, position
 * and held degrees of freedom, and that the mesher's file is complete. A check returns silently
 * when its condition is met and otherwise stops the run through runen3 with the figures in the
 * message. Boundary and mesh are measured by the same sum of edge terms, so their areas or volumes
 * can be compared directly. The tests of position and of held points take their distance tolerance
 * from the size of the boundary. No state is kept between calls; only the node labels used in
 * messages come from npo_db.
 */
#include "remesh/remesh_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

std::string num(double v) {
  std::string s = fmt::ES(v, 14, 6);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Twice the signed area of the edge from a to b seen from the origin, and
// in axisymmetry six times its first moment about the axis.
double edge_term(double xa, double ya, double xb, double yb, bool axisym) {
  // Summed round a closed polygon, c gives twice the area and (xa + xb) * c six times the integral
  // of the radius, so the callers divide by 2 or multiply by pi / 3 (2 pi / 6). A rectangle from
  // radius 1 to 2 with height 1 sums to 0 + 8 + 3 - 2 = 9, which gives the volume 3 pi.
  const double c = xa * yb - xb * ya;
  return axisym ? (xa + xb) * c : c;
}

std::string dofs(unsigned h) {
  std::string s;
  const char* names = "XYZABC";
  // Bit k stands for letter k, so 5 gives "XZ". Bits above the sixth have no letter; a mask of
  // those alone prints as "-".
  for (int k = 0; k < 6; ++k)
    if ((h >> k) & 1u) s += names[k];
  return s.empty() ? std::string("-") : s;
}

std::string node_of(const ivec& lnbnd, int j) {
  // A position outside lnbnd gives 0, and a node number without a label is printed as it is, so
  // that composing a message never indexes out of range.
  const int n = j >= 1 && j <= lnbnd.size(1) ? lnbnd(j) : 0;
  return std::to_string(n >= 1 && n <= npo_db::label.size(1) ? npo_db::label(n) : n);
}

// The degrees of freedom that a hold holds, of either kind.
unsigned held(unsigned h) { return (h | (h >> 8)) & 0xffu; }

// The degrees of freedom that the side between two points holds.
unsigned side_held(unsigned a, unsigned b) { return held(a & b); }

}  // namespace

// The absolute value is taken after all contours are summed, so a hole is subtracted only when it
// runs in the opposite sense to the outer contour.
double contour_measure(const rmat& cdbnd, const ivec& nlbnd, bool axisym) {
  double s = 0.0;
  // In axisymmetry a point at negative radius counts as lying on the axis.
  auto x = [&](int j) { return axisym ? std::max(cdbnd(1, j), 0.0) : cdbnd(1, j); };
  // The contours lie one after another in cdbnd: lengths 4 and 3 give points 1 to 4 and 5 to 7.
  // The step must add nlbnd(l) before l advances.
  for (int l = 1, first = 1; l <= nlbnd.size(1); first += nlbnd(l), ++l) {
    const int last = first + nlbnd(l) - 1;
    for (int j = first; j <= last; ++j) {
      const int k = j == last ? first : j + 1;
      s += edge_term(x(j), cdbnd(2, j), x(k), cdbnd(2, k), axisym);
    }
  }
  return axisym ? std::abs(s) * std::numbers::pi / 3.0 : std::abs(s) / 2.0;
}

namespace {

// The measure of element e of lnods on xy, taken positive.
double element_measure(const rmat& xy, const imat& lnods, int e, bool axisym) {
  const int nnode = int(lnods.size(1));
  double s = 0.0;
  for (int i = 1; i <= nnode; ++i) {
    const int a = lnods(i, e), b = lnods(i == nnode ? 1 : i + 1, e);
    // An edge with a node number outside xy is left out of the sum instead of being read out of
    // bounds.
    if (a < 1 || a > xy.size(2) || b < 1 || b > xy.size(2)) continue;
    s += edge_term(xy(1, a), xy(2, a), xy(1, b), xy(2, b), axisym);
  }
  return axisym ? std::abs(s) * std::numbers::pi / 3.0 : std::abs(s) / 2.0;
}

}  // namespace

std::string remesh_head(std::string_view set, int remesh) {
  return "REMESH " + std::to_string(remesh) + " OF SET " + std::string(trim(set)) + ": ";
}

double mesh_measure(const rmat& xy, const imat& lnods, int ne, bool axisym) {
  double total = 0.0;
  for (int e = 1; e <= ne; ++e) total += element_measure(xy, lnods, e, axisym);
  return total;
}

// Changes are summed element by element without sign, so growth in one place does not cancel
// shrinkage in another: two elements of measure 1 that become 1.1 and 0.9 give 0.2 / 2 = 0.1,
// although the total is unchanged. A mesh of zero measure gives 0.
double volume_change_fraction(const rmat& x0, const rmat& x1, const imat& lnods, int ne, bool axisym) {
  double ref = 0.0, change = 0.0;
  for (int e = 1; e <= ne; ++e) {
    const double m0 = element_measure(x0, lnods, e, axisym);
    ref += m0;
    change += std::abs(element_measure(x1, lnods, e, axisym) - m0);
  }
  return ref > 0.0 ? change / ref : 0.0;
}

void check_new_mass(int remesh, std::string_view sets, double before, double mass, double allowed) {
  const double diff = mass - before;
  // allowed is a mass, not a fraction; the added millionth of the old mass absorbs rounding. With
  // 2.0 before, 1.9 now and 0.05 allowed, the run stops and reports 5 % lost, of which 2.5 % is
  // explained.
  if (std::abs(diff) <= allowed + 1.0e-6 * std::abs(before)) return;
  const double base = std::max(std::abs(before), 1e-300);
  runen3("REMESH " + std::to_string(remesh) + " OF SET " + std::string(trim(sets)) + ": THE MODEL HAS A MASS OF " +
         num(mass) + " WHERE IT HELD " + num(before) + " BEFORE: " + fmt::F(100.0 * std::abs(diff) / base, 6, 2) +
         " % OF THE MASS WOULD BE " + (diff < 0.0 ? "LOST" : "ADDED") + ", THE VOLUME CHANGES EXPLAIN " +
         fmt::F(100.0 * allowed / base, 6, 2) + " %");
}

void check_one_section(std::string_view set, int remesh, const ivec& secs) {
  int n = 0;
  // The list ends at the first entry that is not positive. Entries are counted, not compared, so
  // secs must name each section once.
  for (int i = 1; i <= secs.size(1) && secs(i) > 0; ++i) ++n;
  if (n <= 1) return;
  runen3(remesh_head(set, remesh) + "ITS ELEMENTS HOLD " + std::to_string(n) +
         " SECTIONS: A SET OF SEVERAL MATERIALS CANNOT BE REMESHED (ITS NEW ELEMENTS WOULD ALL TAKE ONE)");
}

// A millionth of the diagonal of the bounding box: a boundary 3 by 4 gives 5e-6. The floor keeps
// the result positive when all points coincide.
double boundary_tolerance(const rmat& cdbnd, int nb) {
  if (nb < 1) return 1.0e-300;
  double lo[2] = {cdbnd(1, 1), cdbnd(2, 1)}, hi[2] = {lo[0], lo[1]};
  for (int j = 1; j <= nb; ++j)
    for (int i = 0; i < 2; ++i) {
      lo[i] = std::min(lo[i], cdbnd(i + 1, j));
      hi[i] = std::max(hi[i], cdbnd(i + 1, j));
    }
  return 1.0e-6 * std::max(std::hypot(hi[0] - lo[0], hi[1] - lo[1]), 1.0e-300);
}

// Both measures must be of the same kind, areas or volumes, as axisym says; it only selects the
// word in the message.
void check_new_region(std::string_view set, int remesh, double contour, double mesh, bool axisym) {
  if (std::abs(mesh - contour) <= 1.0e-6 * std::abs(contour)) return;
  const char* what = axisym ? "VOLUME" : "AREA";
  runen3(remesh_head(set, remesh) + "THE NEW MESH HAS AN " + what + " OF " + num(mesh) + " WHERE THE BOUNDARY SENT TO THE MESHER ENCLOSES " +
         num(contour) + ": " + fmt::F(100.0 * std::abs(contour - mesh) / std::max(std::abs(contour), 1e-300), 6, 2) +
         " % OF THE MATERIAL WOULD BE " + (mesh < contour ? "LOST" : "ADDED"));
}

void check_new_place(std::string_view set, int remesh, const rmat& cdbnd, int nb, const rmat& coorn, int nn) {
  if (nb < 1 || nn < 1) return;
  double lo[2] = {cdbnd(1, 1), cdbnd(2, 1)}, hi[2] = {lo[0], lo[1]};
  for (int j = 1; j <= nb; ++j)
    for (int i = 0; i < 2; ++i) {
      lo[i] = std::min(lo[i], cdbnd(i + 1, j));
      hi[i] = std::max(hi[i], cdbnd(i + 1, j));
    }
  double nlo[2] = {coorn(1, 1), coorn(2, 1)}, nhi[2] = {nlo[0], nlo[1]};
  for (int k = 1; k <= nn; ++k)
    for (int i = 0; i < 2; ++i) {
      nlo[i] = std::min(nlo[i], coorn(i + 1, k));
      nhi[i] = std::max(nhi[i], coorn(i + 1, k));
    }
  // Equal areas do not show that the mesh is in the right place, so the two bounding boxes are
  // compared side by side, to a thousandth of the boundary's diagonal.
  const double tol = 1.0e3 * boundary_tolerance(cdbnd, nb);
  bool apart = false;
  for (int i = 0; i < 2; ++i) apart = apart || std::abs(nlo[i] - lo[i]) > tol || std::abs(nhi[i] - hi[i]) > tol;
  if (!apart) return;
  auto box = [](const double* a, const double* b) {
    return "(" + num(a[0]) + ", " + num(a[1]) + ") TO (" + num(b[0]) + ", " + num(b[1]) + ")";
  };
  runen3(remesh_head(set, remesh) + "THE NEW MESH LIES IN " + box(nlo, nhi) +
         " WHERE THE BOUNDARY SENT TO THE MESHER LIES IN " + box(lo, hi) + ": THE MESHER MESHED ANOTHER REGION");
}

void check_mesh_file(std::string_view set, int remesh, const std::string& path) {
  std::ifstream in(path);
  if (!in) runen3(remesh_head(set, remesh) + "THE MESH FILE " + path + " OF THE OUTSIDE MESHER CANNOT BE READ");
  std::string line, last;
  while (std::getline(in, line)) {
    // A carriage return counts as blank, so empty lines after the end mark do not hide it. An
    // empty file leaves last empty and is reported as cut short.
    const auto a = line.find_first_not_of(" \t\r");
    if (a != std::string::npos) last = line.substr(a);
  }
  for (char& c : last) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (!last.starts_with("ENDBOU") && !last.starts_with("END_BOU"))
    runen3(remesh_head(set, remesh) + "THE MESH FILE " + path +
           " OF THE OUTSIDE MESHER IS CUT SHORT: IT DOES NOT END WITH THE END OF ITS FIXITIES (ENDBOU)");
}

// Two tests per boundary point: the point itself must keep its hold, then the new nodes along the
// side to the next point must have what that side holds. Both hold lists are indexed by node
// number from 1, and a number beyond the end of a list counts as free.
void check_held_points(std::string_view set, int remesh, const rmat& cdbnd, const ivec& nlbnd, const ivec& lnbnd,
                       const holds& old, const rmat& coorn, const holds& fresh) {
  const int nb = int(cdbnd.size(2)), nn = int(coorn.size(2));
  if (nb < 1) return;
  const double tol = boundary_tolerance(cdbnd, nb);
  auto hold_new = [&](int k) { return std::size_t(k) < fresh.size() ? fresh[std::size_t(k)] : 0u; };
  auto hold_old = [&](int j) { return std::size_t(j) < old.size() ? old[std::size_t(j)] : 0u; };
  auto at = [&](int k) { return "(" + num(coorn(1, k)) + ", " + num(coorn(2, k)) + ")"; };

  for (int l = 1, first = 1; l <= nlbnd.size(1); first += nlbnd(l), ++l) {
    const int last = first + nlbnd(l) - 1;
    for (int j = first; j <= last; ++j) {
      const int next = j == last ? first : j + 1, prev = j == first ? last : j - 1;
      const unsigned h = held(hold_old(j));
      if (h != 0u) {
        int best = 0;
        double dbest = 0.0;
        for (int k = 1; k <= nn; ++k) {
          const double d = std::hypot(coorn(1, k) - cdbnd(1, j), coorn(2, k) - cdbnd(2, j));
          if (best == 0 || d < dbest) best = k, dbest = d;
        }
        // A new node within tol stands for the boundary point and must hold at least the same
        // degrees of freedom; holding more is accepted.
        if (best != 0 && dbest <= tol) {
          const unsigned lost = h & ~held(hold_new(best));
          if (lost != 0u)
            runen3(remesh_head(set, remesh) + "THE HELD BOUNDARY NODE " + node_of(lnbnd, j) + " IS FREE IN " + dofs(lost) +
                   " IN THE NEW MESH (NEW NODE " + std::to_string(best) + " AT " + at(best) + ")");
        } else {
          // Without a new node at the point, its hold may be dropped only where an adjacent side
          // carries it, since the side test below then covers it. A side holds what both ends hold
          // in the same kind: ends 0x001 and 0x100 share no bit, so that side holds nothing.
          const unsigned lost =
              h & ~(side_held(hold_old(prev), hold_old(j)) | side_held(hold_old(j), hold_old(next)));
          if (lost != 0u)
            runen3(remesh_head(set, remesh) + "NO NEW NODE HOLDS THE BOUNDARY NODE " + node_of(lnbnd, j) + " IN " + dofs(lost));
        }
      }
      // The new nodes on the side from j to next hold what both ends hold.
      const unsigned hs = side_held(hold_old(j), hold_old(next));
      if (hs == 0u) continue;
      const double ax = cdbnd(1, j), ay = cdbnd(2, j), dx = cdbnd(1, next) - ax, dy = cdbnd(2, next) - ay;
      const double len2 = dx * dx + dy * dy;
      // Coincident ends give no direction to project on, and the divisions below would be by zero.
      if (!(len2 > 0.0)) continue;
      for (int k = 1; k <= nn; ++k) {
        // t is the position along the side, 0 at j and 1 at next, ends included; the cross product
        // over the length is then the distance from the side's line.
        const double t = ((coorn(1, k) - ax) * dx + (coorn(2, k) - ay) * dy) / len2;
        if (t < 0.0 || t > 1.0) continue;
        if (std::abs((coorn(1, k) - ax) * dy - (coorn(2, k) - ay) * dx) / std::sqrt(len2) > tol) continue;
        const unsigned lost = hs & ~held(hold_new(k));
        if (lost != 0u)
          runen3(remesh_head(set, remesh) + "THE NEW NODE " + std::to_string(k) + " AT " + at(k) +
                 " ON THE HELD SIDE FROM NODE " + node_of(lnbnd, j) + " TO NODE " + node_of(lnbnd, next) +
                 " IS FREE IN " + dofs(lost));
      }
    }
  }
}

}  // namespace vosk
