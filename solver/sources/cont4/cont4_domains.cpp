// The named box domains of a contact-4 surface: creation around the
// surface's bounding box, deletion, the per-step check of whether a domain
// still covers the moving surface, the rebuild in place, and the marking of
// the cells for the refinement ("REF"), the auto-closing ("CLO") and the
// auto-normals ("SWP").
//
// The travel counters (nodemaxdist, ifreq, dist) belong to the surface, so
// every check of any of its domains advances them.
#include <cmath>
#include <limits>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk {
namespace {

// Length of internal node n's displacement over the last step.
double domains_steptravel(int n) {
  const double dx = npo_db::coora(1, n) - npo_db::coorc(1, n);
  const double dy = npo_db::coora(2, n) - npo_db::coorc(2, n);
  const double dz = npo_db::coora(3, n) - npo_db::coorc(3, n);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Flattens the two box points into six numbers, the first point's three coordinates and then the
// second's, the order that both creation and rebuild hand to the domain initializer.
std::array<double, 6> domains_box(const surf3_db& s) {
  const auto b = s.getboundingbox();
  return {b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2]};
}

}  // namespace

// Stores a position in lcnod, not a node number, so users must go through lcnod(nodemaxdist). It
// stays -1 when a surface that is neither translating nor fixed has no nodes.
void surf3_db::computenodemaxdist() {
  const std::string_view m = trim(movement);
  if (m == "TRANSLATION" || m == "FIXED") {
    nodemaxdist = 1;
    return;
  }
  // The node that travelled furthest over the last step (the first on ties)
  // stands for the surface's motion.
  nodemaxdist = -1;
  // Starting below zero lets a surface at rest still select its first node. Travels of 0.2, 0.5
  // and 0.5 select position 2.
  double best = -1.0;
  for (int i = 1; i <= ncnod; ++i) {
    const double d = domains_steptravel(lcnod(i));
    if (d > best) {
      best = d;
      nodemaxdist = i;
    }
  }
}

// Returns true when the caller must rebuild the domain. A deformable surface is judged by its
// travel whatever its movement says; a rigid translation shifts the domain here instead and
// returns false.
bool surf3_db::checkupdatedomain(domain_& domain) {
  const auto sd = domain.getsides();
  // The shortest cell side is the travel allowed before a rebuild: with sides 5, 4 and 6, an
  // accumulated 4.0 still passes and 4.1 does not.
  const double mindist = std::min(sd[0], std::min(sd[1], sd[2]));
  if (deformable) {
    bool rebuild = false;
    // The reference node is chosen anew once the counter passes 100. This call leaves ifreq at 1,
    // so the next 100 calls only add travel and the one after them chooses again.
    if (ifreq > 100 || nodemaxdist == -1) {
      ifreq = 0;
      computenodemaxdist();
      dist = 0.0;
      rebuild = true;
    } else {
      // Step lengths are summed, not the net displacement: 3 forward and 3 back count as 6. A
      // rebuild caused by this sum keeps the reference node and the counter.
      dist += domains_steptravel(lcnod(nodemaxdist));
      if (dist > mindist) {
        dist = 0.0;
        rebuild = true;
      }
    }
    ++ifreq;
    return rebuild;
  }
  const std::string_view m = trim(movement);
  if (m == "TRANSLATION") {
    if (ncnod < 1) return false;
    const int n = lcnod(1);
    // In a pure translation all nodes share one displacement, so the first node's step moves the
    // whole domain.
    domain.movedomainbytranslation_domain_({npo_db::coora(1, n) - npo_db::coorc(1, n),
                                            npo_db::coora(2, n) - npo_db::coorc(2, n),
                                            npo_db::coora(3, n) - npo_db::coorc(3, n)});
    return false;
  }
  if (m == "ROTATION") {
    // The first call only picks the node and zeroes the distance; travel counts from the next
    // call, and this branch keeps the node afterwards.
    if (nodemaxdist == -1) {
      computenodemaxdist();
      dist = 0.0;
      return false;
    }
    dist += domains_steptravel(lcnod(nodemaxdist));
    if (dist > mindist) {
      dist = 0.0;
      return true;
    }
    return false;
  }
  return false;
}

bool surf3_db::createdomain(std::string_view /*domaintype*/, std::string_view nameofdomain,
                            const std::array<double, 3>& sideshexa, int increasehexa,
                            std::optional<double> memorylimit) {
  std::unique_ptr<domain_> d;
  if (!mdomain::constructordefault_typedomain_(d)) return true;
  const std::array<double, 6> box = domains_box(*this);
  const std::string name = cont4_db::trimmed_both(nameofdomain);
  domain_* anter = nullptr;
  domain_* posic = nullptr;
  // An existing domain of the same name is removed first, so creating it again replaces it.
  if (mdomain::srch_domain_(domainhead, anter, posic, name)) mdomain::del_domain_(domainhead, domaintail, anter, posic);
  mdomain::initializerlongbyminmaxpoints_domain_(*d, -1, name, sideshexa, box, increasehexa,
                                                 memorylimit.value_or(1.0e7));
  // The list takes ownership and leaves d empty, so the initialization has to come before this.
  mdomain::add_domain_(std::move(d), domainhead, domaintail);
  return true;
}

bool surf3_db::deletedomain(std::string_view nameofdomain) {
  domain_* anter = nullptr;
  domain_* posic = nullptr;
  if (!mdomain::srch_domain_(domainhead, anter, posic, cont4_db::trimmed_both(nameofdomain))) return false;
  mdomain::del_domain_(domainhead, domaintail, anter, posic);
  return true;
}

bool surf3_db::updatedomain(std::string_view nameofdomain, int increasehexa, std::optional<double> memorylimit) {
  domain_* anter = nullptr;
  domain_* posic = nullptr;
  if (!mdomain::srch_domain_(domainhead, anter, posic, nameofdomain)) return false;  // no such domain: nothing
  // The rebuild keeps the domain's id and cell sides; only the box is taken afresh from the
  // surface's present position.
  if (checkupdatedomain(*posic))
    mdomain::initializerlongbyminmaxpoints_domain_(*posic, posic->getid(), nameofdomain, posic->getsides(),
                                                   domains_box(*this), increasehexa, memorylimit);
  return false;
}

void surf3_db::markdomain(std::string_view stra_in, std::string_view criteria_in) {
  const std::string_view stra = trim(stra_in);
  const std::string_view criteria = trim(criteria_in);
  // Domains are looked up as surface name, underscore and suffix: surface DIE gives DIE_CLO for
  // the auto-closing.
  const std::string base = cont4_db::trimmed_both(sname);
  domain_* anter = nullptr;
  domain_* posic = nullptr;

  if (stra == "REF") {
    const auto& ar = mautorefinement::autorefinement;
    if (!ar.isactive()) return;
    int n = 0;
    double f = 0.0;
    ar.getvalueinteger(n, "domainNumbers");
    ar.getvaluereal(f, "refLengthFactorByCurvature", std::nullopt, std::nullopt, 0.0);
    // Must run before the loop, which reads the nodal factors for each edge.
    computereflengthtargetfactoratnodes();
    for (int i = 1; i <= n; ++i) {
      std::string dname;
      ar.getvaluechar(dname, "domainName", i);
      if (!mdomain::srch_domain_(domainhead, anter, posic, base + "_" + cont4_db::trimmed_both(dname))) continue;
      int w = 0;
      ar.getvalueinteger(w, "domainNumberOfNeighborOfHexahedral", i);
      const imat* edges = criteria == "CURVE" ? &edgescurved : criteria == "BORDER" ? &edgesborder : nullptr;
      // An unknown criterion leaves the pointer null, so that test comes first; such a domain is
      // skipped without marking.
      if (edges == nullptr || !edges->allocated()) continue;
      // Each edge takes the smallest of the start factor and its end nodes'.
      const int ne = int(edges->size(2));
      // With a start factor of 0.5 and end nodes at 0.8 and 0.3, the edge gets 0.3.
      rvec factors(ne);
      for (int e = 1; e <= ne; ++e)
        factors(e) = std::min(f, std::min(reflengthtargetfactoratnodes((*edges)(1, e)),
                                          reflengthtargetfactoratnodes((*edges)(2, e))));
      posic->markhexaedrabyedgevialabellistandcoordinates_domain_(*edges, lcnod, npo_db::coora, criteria, w,
                                                                  factors);
    }
    return;
  }
  if (stra != "CLO" && stra != "SWP") return;
  if (!mdomain::srch_domain_(domainhead, anter, posic, base + (stra == "CLO" ? "_CLO" : "_SWP"))) return;
  if (criteria != "ALL") return;
  rvec factors(nsegm);
  factors.fill(std::numeric_limits<double>::max());
  posic->markhexaedrabyelementviaconnectivitiesandcoordinates_domain_(lcseg, npo_db::coora, "ALL",
                                                                      stra == "CLO" ? 1 : 0, factors);
}

}  // namespace vosk
