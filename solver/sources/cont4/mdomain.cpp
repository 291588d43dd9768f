// Box domains: layout, accessors, cell queries, movement and the domain lists.
#include "cont4/mdomain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk {
namespace {

// Status code reported for a failed allocation (the runtime gives no other).
constexpr int mdomain_alloc_stat = 1;

// Name stored left-adjusted, trailing blanks removed.
std::string mdomain_adjusted_name(std::string_view n) {
  // A name of blanks only has no first character to start from, so it gives the empty string.
  const std::size_t first = n.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(trim(n.substr(first)));
}

// The first three characters of a point word, blank-padded.
std::string mdomain_point_word(std::string_view w) { return pad(w.substr(0, std::min<std::size_t>(w.size(), 3)), 3); }

}  // namespace

void domain_::setname(std::string_view n) { name = mdomain_adjusted_name(n); }

// Only the first three characters count and case matters: "MINIMUM" reads as MIN, while "min" gets
// the screen message and the point of -1s.
std::array<double, 3> domain_::getpoint(std::string_view pointname) const {
  const std::string w = mdomain_point_word(pointname);
  if (w == "MIN") return pmin;
  if (w == "MAX") return pmax;
  fio::screen("ERROR. inCORRECT GET POinT doMAin");
  return {-1.0, -1.0, -1.0};
}

// Only the corner changes here. The cell counts and the cached factors keep the values of the old
// box until computenumofhexas and setcachedfactors_domain_ run again.
void domain_::setpoint(std::string_view pointname, const std::array<double, 3>& val) {
  const std::string w = mdomain_point_word(pointname);
  if (w == "MIN")
    pmin = val;
  else if (w == "MAX")
    pmax = val;
  else
    fio::screen("ERROR. inCORRECT SET OF POinT doMAin");
}

namespace {

// A cell flag of the marks (curve or border) and, with it, the factor, or the
// largest finite real when the flag is not set.
bool mdomain_cell_flag(const container_& info, int idhexa, bool hexa_::*flag, double* factor) {
  // Position 0 stands for a cell without a mark record; the test on p comes first so that hexas is
  // never read at 0.
  const int p = info.poshexas(idhexa);
  const bool yes = p != 0 && info.hexas(p).*flag;
  if (factor) *factor = yes ? info.hexas(p).reflengthtargetfactor : std::numeric_limits<double>::max();
  return yes;
}

}  // namespace

bool domain_::ishexacurved_domain_(int idhexa, double& reflengthtargetfactor) const {
  return mdomain_cell_flag(info, idhexa, &hexa_::curve, &reflengthtargetfactor);
}
bool domain_::ishexacurvedwithoutreflength_domain_(int idhexa) const {
  return mdomain_cell_flag(info, idhexa, &hexa_::curve, nullptr);
}
bool domain_::ishexaborder_domain_(int idhexa, double& reflengthtargetfactor) const {
  return mdomain_cell_flag(info, idhexa, &hexa_::border, &reflengthtargetfactor);
}
bool domain_::ishexaborderwithoutreflength_domain_(int idhexa) const {
  return mdomain_cell_flag(info, idhexa, &hexa_::border, nullptr);
}

// Both boxes shift by the same vector, so their extents stay as they are and the cached factors,
// which depend on extents only, need no new computation.
void domain_::movedomainbytranslation_domain_(const std::array<double, 3>& translation) {
  for (int k = 0; k < 3; ++k) {
    pmin[k] += translation[k];
    pmax[k] += translation[k];
    pminbd[k] += translation[k];
    pmaxbd[k] += translation[k];
  }
}

void domain_::movedomainbydisplacementanddirectionvector_domain_(double displacement,
                                                                 const std::array<double, 3>& directionvector) {
  // The direction is not normalised: a displacement of 2 along (0, 3, 0) moves the domain by 6 in
  // y.
  movedomainbytranslation_domain_(
      {displacement * directionvector[0], displacement * directionvector[1], displacement * directionvector[2]});
}

// The test for self-assignment must come first, since emptying info would otherwise destroy the
// marks about to be copied.
void domain_::assign_domain_(const domain_& other) {
  if (this == &other) return;
  // Back to the allocation defaults (the record's own link is kept: dropping
  // it would free the rest of the list it sits in), then layout and marks.
  info.dalloc();
  // The cached factors are cleared and not copied from other; setcachedfactors_domain_ has to run
  // on this domain before they are used.
  raux1 = raux2 = raux3 = raux4 = raux5 = raux6 = raux7 = raux8 = 0.0;
  id = other.id;
  nhexa = other.nhexa;
  ndiv = other.ndiv;
  name = other.name;
  pmin = other.pmin;
  pmax = other.pmax;
  sides = other.sides;
  info.assign_container_(other.info);
  pminbd = other.pminbd;
  pmaxbd = other.pmaxbd;
  nhexabd = other.nhexabd;
  ndivbd = other.ndivbd;
  myhexabd = other.myhexabd;
  refdefinition = other.refdefinition;
}

// The sides must be set beforehand. The corners start inverted so that the first point sets both;
// without points they stay inverted and the cell counts are untouched. The outer box and the
// cached factors are not renewed here.
void domain_::computedomain(const rmat& coor, int cubesincreasebyside) {
  const double big = std::numeric_limits<double>::max();
  pmin = {big, big, big};
  pmax = {-big, -big, -big};
  const int n0 = coor.allocated() ? coor.lbound(2) : 1, n1 = coor.allocated() ? coor.ubound(2) : 0;
  for (int n = n0; n <= n1; ++n)
    for (int k = 0; k < 3; ++k) {
      pmin[k] = std::min(pmin[k], coor(k + 1, n));
      pmax[k] = std::max(pmax[k], coor(k + 1, n));
    }
  // Without a point there is no box to centre a grid on.
  if (n1 < n0) return;
  computenumofhexas(cubesincreasebyside);
}

// Lays an even number of cells per axis around the middle of the box and widens the box to fit
// them. With 0 to 10, side 2 and an increase of 1: mid 5, half 2.5, kk = 1 + 2 + 1 = 4, hence 8
// cells from -3 to 13. Each call widens again: a second one would start from half 4 and give 12
// cells.
void domain_::computenumofhexas(int cubesincreasebyside) {
  long long cells = 1;
  std::array<int, 3> nd{};
  std::array<double, 3> lo{}, hi{};
  bool fits = true;
  for (int k = 0; k < 3; ++k) {
    const double mid = (pmin[k] + pmax[k]) * 0.5;
    const double half = (mid - pmin[k]) / sides[k];
    // Written as a negated range so that a NaN, as from zero extent over zero side, is refused
    // too; the upper bound keeps the conversion to an integer defined.
    if (!(half >= 0.0 && half < 1.0e9)) {
      fits = false;
      break;
    }
    const long long kk = cubesincreasebyside + (long long)half + 1;
    if (2 * kk >= (1LL << 31)) {
      fits = false;
      break;
    }
    nd[k] = int(2 * kk);
    lo[k] = mid - double(kk) * sides[k];
    hi[k] = lo[k] + double(nd[k]) * sides[k];
    cells *= nd[k];
    if (cells >= (1LL << 31) || cells <= -(1LL << 31)) fits = false;
  }
  if (!fits) runen3("DOMAIN " + name + ": THE GRID OF CELLS WOULD HOLD 2**31 CELLS OR MORE; ENLARGE THE CELL SIDES");
  pmin = lo;
  pmax = hi;
  ndiv = nd;
  nhexa = int(cells);
}

// Ten extents are added at either end, so the outer box is 21 extents wide and each of its 21
// cells per axis has the size of the domain: 0 to 2 becomes -20 to 22. The domain is the middle
// cell, number 4631 = 10 * 441 + 10 * 21 + 10 + 1, counting from 1. Must follow computenumofhexas,
// which moves the corners.
void domain_::computebigdomain() {
  for (int k = 0; k < 3; ++k) {
    const double e = pmax[k] - pmin[k];
    pminbd[k] = pmin[k] - 10.0 * e;
    pmaxbd[k] = pmax[k] + 10.0 * e;
  }
  ndivbd = {21, 21, 21};
  nhexabd = 9261;
  myhexabd = int(9261 * 0.5) + 1;
}

// Cells per unit length for the outer box (raux1 to raux3) and the domain (raux5 to raux7), with
// the cells of one z layer in raux4 and raux8. Both boxes must be final and have extent on each
// axis.
void domain_::setcachedfactors_domain_() {
  raux1 = 21.0 / (pmaxbd[0] - pminbd[0]);
  raux2 = 21.0 / (pmaxbd[1] - pminbd[1]);
  raux3 = 21.0 / (pmaxbd[2] - pminbd[2]);
  raux4 = 441.0;
  raux5 = ndiv[0] / (pmax[0] - pmin[0]);
  raux6 = ndiv[1] / (pmax[1] - pmin[1]);
  raux7 = ndiv[2] / (pmax[2] - pmin[2]);
  // Multiplied as doubles, since the product of two counts could exceed an int.
  raux8 = double(ndiv[0]) * double(ndiv[1]);
}

// Gives back the number of cells the memory allows, at 1.3 integers of 4 bytes each: the default
// 1.0e7 bytes allow 1923076. Only nhexa is lowered to it; ndiv and the sides stay.
void domain_::checkmaxnumberofcubes(int& nhexas, std::optional<double> maxmemoryinput) {
  const double m = maxmemoryinput.value_or(1.0e7);
  nhexas = int(m / ((1.0 + 0.3) * 4.0));
  nhexa = std::min(nhexa, nhexas);
}

namespace mdomain {

// A domain already present is reused and reset to the defaults; false comes back only when the
// allocation fails.
bool constructordefault_typedomain_(std::unique_ptr<domain_>& ptr) {
  if (!ptr) {
    try {
      ptr = std::make_unique<domain_>();
    } catch (const std::bad_alloc&) {
      fio::screen(fmt::ld("Error during allocating of type domain_ . STAT: ", mdomain_alloc_stat));
      return false;
    }
  }
  initializerdefault_typedomain_(*ptr);
  return true;
}

// A domain owns its successor through next, so this also frees whatever list still hangs on it.
bool destructordefault_typedomain_(std::unique_ptr<domain_>& ptr) {
  ptr.reset();
  return true;
}

// The next link and refdefinition are left alone, so resetting a domain inside a list does not cut
// the list.
void initializerdefault_typedomain_(domain_& d) {
  d.id = -1;
  d.nhexa = -1;
  d.ndiv = {-1, -1, -1};
  d.name.clear();
  d.pmin = d.pmax = d.sides = d.pminbd = d.pmaxbd = {0.0, 0.0, 0.0};
  d.nhexabd = -1;
  d.ndivbd = {-1, -1, -1};
  d.myhexabd = -1;
  d.info.dalloc();
  d.raux1 = d.raux2 = d.raux3 = d.raux4 = d.raux5 = d.raux6 = d.raux7 = d.raux8 = 0.0;
}

namespace {

// The steps shared by both initialisers after the sides and corners are set.
void mdomain_lay_out(domain_& d, int cubesincreasebyside) {
  // The order matters: info is sized by the new nhexa, the outer box grows from the widened
  // corners, and the factors need both boxes.
  d.computenumofhexas(cubesincreasebyside);
  d.info.initialize(d.nhexa);
  d.computebigdomain();
  d.setcachedfactors_domain_();
}

}  // namespace

void initializerlongbyminmaxpoints_domain_(domain_& d, int id, std::string_view name,
                                           const std::array<double, 3>& sides,
                                           const std::array<double, 6>& pminpmaxarray, int cubesincreasebyside,
                                           std::optional<double> memoryinbytes) {
  d.id = id;
  d.setname(name);
  d.sides = sides;
  d.pmin = {pminpmaxarray[0], pminpmaxarray[1], pminpmaxarray[2]};
  d.pmax = {pminpmaxarray[3], pminpmaxarray[4], pminpmaxarray[5]};
  const bool equal = sides[0] == sides[1] && sides[0] == sides[2];
  double l[3], n[3];
  for (int k = 0; k < 3; ++k) {
    l[k] = d.pmax[k] - d.pmin[k];
    // The added 1 keeps n above zero for a flat axis, so the ratios to n[0] below stay finite.
    n[k] = l[k] / sides[k] + 1.0;
  }
  const double m = memoryinbytes.value_or(1.0e7);
  const double hmax = double(int(m / ((1.0 + 0.3) * 4.0)));
  if (hmax < std::floor(n[0] * n[1] * n[2])) {
    // Coarser sides that keep the proportions of the counts: r cells in x, r * n[1] / n[0] in y
    // and likewise in z multiply to hmax. For a cube of 10 with side 0.5 and 5200 bytes, hmax is
    // 1000 against 9261 cells wanted, so r is 10 and the side becomes 1. The margin cells of
    // computenumofhexas come on top.
    const double r = std::pow(hmax / ((n[1] / n[0]) * (n[2] / n[0])), 1.0 / 3.0);
    const double s[3] = {l[0] / r, l[1] / (r * n[1] / n[0]), l[2] / (r * n[2] / n[0])};
    // An axis of zero length keeps its side: a zero side would name no cell.
    double smallest = std::numeric_limits<double>::max();
    for (int k = 0; k < 3; ++k) {
      if (s[k] > 0.0) {
        d.sides[k] = s[k];
        smallest = std::min(smallest, s[k]);
      }
    }
    // Sides that were equal on input stay equal, at the smallest of the new ones.
    if (equal && smallest < std::numeric_limits<double>::max()) d.sides = {smallest, smallest, smallest};
  }
  mdomain_lay_out(d, cubesincreasebyside);
}

// Takes the sides as given, without a memory limit, and adds one extra cell at each end of each
// axis.
void initializershortbyminmaxpoints_domain_(domain_& d, int id, std::string_view name,
                                            const std::array<double, 3>& sides,
                                            const std::array<double, 6>& pminpmaxarray) {
  d.id = id;
  d.name = std::string(trim(name));
  d.sides = sides;
  d.pmin = {pminpmaxarray[0], pminpmaxarray[1], pminpmaxarray[2]};
  d.pmax = {pminpmaxarray[3], pminpmaxarray[4], pminpmaxarray[5]};
  mdomain_lay_out(d, 1);
}

// The list takes ownership, and anything newd still led to is freed first. When the list is not
// empty, tail must point to its last domain; for an empty list it is simply set.
void add_domain_(std::unique_ptr<domain_> newd, std::unique_ptr<domain_>& head, domain_*& tail) {
  newd->next.reset();
  domain_* raw = newd.get();
  if (!head) {
    head = std::move(newd);
  } else {
    tail->next = std::move(newd);
  }
  tail = raw;
}

// Expects anter and posic as srch_domain_ sets them: anter is the domain before posic, or null
// when posic is the head. Afterwards posic is the successor, or null at the end, and anter is
// unchanged.
void del_domain_(std::unique_ptr<domain_>& head, domain_*& tail, domain_*& anter, domain_*& posic) {
  if (posic == nullptr) return;
  posic->info.dalloc();
  std::unique_ptr<domain_>& link = anter ? anter->next : head;
  std::unique_ptr<domain_> gone = std::move(link);
  // The successor is moved out of the removed domain before that is destroyed; otherwise the rest
  // of the list would go with it.
  link = std::move(gone->next);
  if (tail == posic) tail = anter;
  posic = link.get();
  gone.reset();
}

// The first match from the head wins among equal names. A null anter also occurs when the head
// matches, so success shows in the result or in posic.
bool srch_domain_(const std::unique_ptr<domain_>& head, domain_*& anter, domain_*& posic, std::string_view name) {
  const std::string_view want = trim(name);
  domain_* prev = nullptr;
  for (domain_* d = head.get(); d != nullptr; d = d->next.get()) {
    if (trim(d->name) == want) {
      anter = prev;
      posic = d;
      return true;
    }
    prev = d;
  }
  anter = nullptr;
  posic = nullptr;
  return false;
}

}  // namespace mdomain
}  // namespace vosk
