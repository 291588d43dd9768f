// The split of the surfaces into sub-surfaces and the distance of a
// sub-surface to another surface by expansion along its node normals.
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "autoNormals/mautonormals.h"
#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"

namespace vosk::mautonormals {

namespace {

constexpr int subs_run_log = 55;
constexpr int subs_maxpasses = 100000;

// The flood fill of one pass. With fill false it only counts; with fill
// true it numbers the sub-surfaces and fills the tables.
int subs_flood(surfaceforswap_& r, bool fill) {
  const surf3_db& s = *r.surface;
  const int n = s.ncnod;
  std::vector<char> reached(std::size_t(n) + 1, 0), done(std::size_t(n) + 1, 0);
  std::vector<char> visited(std::size_t(s.nsegm) + 1, 0);
  // One queue for every sub-surface: its read and write positions are never
  // reset.
  std::vector<int> queue;
  queue.reserve(std::size_t(n));
  std::size_t read = 0;
  int count = 0;
  for (int k = 1; k <= n; ++k) {
    if (done[std::size_t(k)]) continue;
    ++count;
    int m = 0;
    const auto reach = [&](int local) {
      reached[std::size_t(local)] = 1;
      queue.push_back(local);
      if (fill) r.subsurfacenodes(count, ++m) = local;
    };
    reach(k);
    while (read < queue.size()) {
      const int node = queue[read++];
      done[std::size_t(node)] = 1;
      const int around = s.lcelnod(1, node);
      for (int p = 2; p <= around + 1; ++p) {
        const int t = s.lcelnod(p, node);
        for (int side = 1; side <= 3; ++side) {
          const int u = s.nhseg(side, t);
          if (u == 0 || visited[std::size_t(u)]) continue;
          visited[std::size_t(u)] = 1;
          if (fill) r.subsurfacesegments(u) = count;
          for (int v = 1; v <= 3; ++v) {
            const int local = s.nr(s.lcseg(v, u));
            if (!reached[std::size_t(local)]) reach(local);
          }
        }
      }
    }
    if (fill) r.subsurfacenodes(count, n + 1) = m;
  }
  return count;
}

}  // namespace

void surfaceforswap_::computesubsurfaces() {
  const surf3_db& s = *surface;
  if (!s.lcelnod.allocated()) surface->computeinverseconnectivitymatrix();
  const int count = subs_flood(*this, false);
  subsurfacenodes.allocate(count, s.ncnod + 1);
  subsurfacenodes.fill(0);
  subsurfacesegments.allocate(s.nsegm);
  subsurfacesegments.fill(0);
  subsurfacesminoffset.allocate(count);
  subsurfacesminoffset.fill(std::numeric_limits<double>::max());
  subs_flood(*this, true);
  nsubsurface = count;
  if (autonormalsprint) fio::screen(fmt::ld(" info::", nsubsurface, " subsurfaces on", cont4_db::trimmed_both(s.sname)));
}

void autonormals_::initialize() {
  int i = 0;
  for (surf3_db* s = cont4_db::shead.get(); s && i < int(surfacetocheck.size()); s = s->next.get()) {
    ++i;
    if (!surfacetocheck(i)) continue;
    surfaceforswap_& r = surfaceforswap(i);
    bool found = false;
    int itype = 0;
    const std::string name = cont4_db::trimmed_both(s->sname);
    elemnt(etask::SEARCH, {.name = name, .igrav = &itype, .flag2 = &found});
    if (found && !(itype >= 11 && itype <= 15) && itype != 18 && itype != 23) {
      // A set of a type the orientation does not know: the surface is left
      // as it is and the others go on.
      if (autonormalsprint) fio::screen("ERROR: the element using is not yet take it into acount for AutoNormals method");
      wline(subs_run_log, " WARNING: AUTONORMALS: SURFACE " + name + " IS THE SURFACE OF AN ELEMENT SET OF TYPE " +
                              std::to_string(itype) + ", WHICH THE ORIENTATION OF TOOLS DOES NOT HANDLE; IT IS LEFT AS IT IS");
      continue;
    }
    r.surface = s;
    r.isassociated = true;
    r.isshell = found && itype >= 11 && itype <= 15;
    r.isblank = found;
    if (!found || r.isshell) r.computesubsurfaces();
  }
}

std::string orientationdomainname(const surf3_db& surf) { return cont4_db::trimmed_both(surf.sname) + "_SWP"; }

void gapbetweensurfaces(const surfaceforswap_& r, int isubsurface, const surf3_db* target, double& offset) {
  if (!target || !r.surface) return;
  domain_* anter = nullptr;
  domain_* d = nullptr;
  if (!mdomain::srch_domain_(target->domainhead, anter, d, orientationdomainname(*target))) return;
  surf3_db& s = *r.surface;
  const double t = ctrl_db::initialminthickness;
  const int m = r.subsurfacenodes(isubsurface, s.ncnod + 1);
  const rmat& x = npo_db::coora;
  // The positions and unit normals of the piece's nodes, taken once: the
  // search moves nothing.
  std::vector<std::array<double, 6>> nodes(static_cast<std::size_t>(m));
  for (int k = 1; k <= m; ++k) {
    const int local = r.subsurfacenodes(isubsurface, k);
    const geomdim::dim n = s.getnormalatnode(local, 0);
    const int node = s.lcnod(local);
    nodes[std::size_t(k - 1)] = {x(1, node), x(2, node), x(3, node), n[0], n[1], n[2]};
  }
  // A probe point lies in a marked cell of the domain.
  const auto hits = [&](double dist, double sign) {
    for (const std::array<double, 6>& q : nodes) {
      const double p[3] = {q[0] + sign * dist * q[3], q[1] + sign * dist * q[4], q[2] + sign * dist * q[5]};
      if (!d->ispointindomain(p)) continue;
      const int cell = d->locatepointindomain(p);
      if (cell != 0 && d->hashexainfo(cell)) return true;
    }
    return false;
  };
  double dist = 0.0, increment = 0.001 * t;
  bool forward = false, backward = false, nothing = false;
  int pass = 1;
  for (;; ++pass) {
    if (forward != backward) break;
    if (pass == subs_maxpasses) {
      // Found in neither direction alone: the target counts as in front.
      forward = true;
      backward = false;
      nothing = true;
      break;
    }
    dist += increment;
    forward = hits(dist, 1.0);
    backward = hits(dist, -1.0);
    increment = 0.1 * t;
  }
  offset = backward ? -dist : dist;
  if (!autonormalsprint) return;
  fio::screen(fmt::ld("  **Expansion method** "));
  fio::screen(fmt::ld(cont4_db::trimmed_both(target->sname), " subSurface ", isubsurface));
  if (nothing)
    fio::screen(fmt::ld("   contact not found in iterations  ", pass));
  else
    fio::screen(fmt::ld(backward ? "   REVERS in iterations" : "   VERS in iterations  ", pass));
}

}  // namespace vosk::mautonormals
