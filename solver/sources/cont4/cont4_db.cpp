// The contact-4 lists: creation, appending, search by name, unlinking and
// freeing of pairs and surfaces, the simple surface queries and the search
// for the surface that holds a node.
#include "cont4/cont4_db.h"

#include <algorithm>
#include <limits>
#include <string>

#include "auxil/slist.h"
#include "cont2/csdata.h"
#include "input/file_name_part.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

// Only trailing blanks are dropped, so "DIE  " matches "DIE" but " DIE" does not; trimmed_both is
// the one that also strips leading blanks.
bool cont4_same_name(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

// Frees the rest of a list one record at a time.
template <class R>
void cont4_free_chain(std::unique_ptr<R>& next) {
  while (next) next = std::move(next->next);
}

// Takes ownership of the record. While head is null, tail is not read, so an old tail value does
// no harm; once head is set, tail must point at the last record.
template <class R>
void cont4_append(std::unique_ptr<R> new_, std::unique_ptr<R>& head, R*& tail) {
  // The new record becomes the last one, so a successor it still carries is freed here, not joined
  // to the list.
  new_->next.reset();
  // Taken before the moves below, which leave new_ null.
  R* raw = new_.get();
  if (!head)
    head = std::move(new_);
  else
    tail->next = std::move(new_);
  tail = raw;
}

}  // namespace

// Each step moves the successor out before the old record dies, so that record's own destructor
// finds next null and returns at once. Left to the unique_ptr chain, destruction would nest one
// call per record and a long list could exhaust the stack.
pair3_db::~pair3_db() { cont4_free_chain(next); }
surf3_db::~surf3_db() { cont4_free_chain(next); }

// Looked up by name on each call, not through imast, so the result follows the current surface
// list.
surf3_db* pair3_db::getmaster() const {
  surf3_db* s = nullptr;
  cont4_db::getpointertosurface_surf3_db(master, s);
  return s;
}

surf3_db* pair3_db::getslave() const {
  surf3_db* s = nullptr;
  cont4_db::getpointertosurface_surf3_db(slave, s);
  return s;
}

void surf3_db::getcoordinates(rmat& coordinates) const {
  coordinates.allocate(3, ncnod);
  // A coora with two rows fills only rows 1 and 2.
  const int nd = std::min(3, int(npo_db::coora.size(1)));
  for (int i = 1; i <= ncnod; ++i)
    for (int k = 1; k <= nd; ++k) coordinates(k, i) = npo_db::coora(k, lcnod(i));
}

// Turns node numbers into lcnod positions, which match the columns of getcoordinates: with lcnod =
// 4, 9, 12 the triangle (9, 12, 4) becomes (2, 3, 1).
void surf3_db::getconnectivities(imat& connectivities) const {
  connectivities.allocate(3, nsegm);
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) connectivities(k, s) = nr(lcseg(k, s));
}

std::array<geomdim::dim, 2> surf3_db::getboundingbox() const {
  constexpr double big = std::numeric_limits<double>::max();
  // Starts inverted so that the first node sets both corners.
  std::array<geomdim::dim, 2> box{geomdim::dim{big, big, big}, geomdim::dim{-big, -big, -big}};
  for (int i = 1; i <= ncnod; ++i)
    for (int k = 1; k <= 3; ++k) {
      const double c = npo_db::coora(k, lcnod(i));
      box[0][k - 1] = std::min(box[0][k - 1], c);
      box[1][k - 1] = std::max(box[1][k - 1], c);
    }
  return box;
}

// The order of the tests matters: nr is read only once it is allocated and isn lies within it.
bool surf3_db::existnode(int isn) const { return isn >= 1 && nr.allocated() && isn <= nr.ubound() && nr(isn) != 0; }

geomdim::dim surf3_db::getcentroidcoordinates(int n1, int n2, int n3) {
  const rmat& x = npo_db::coora;
  geomdim::dim c;
  for (int k = 1; k <= 3; ++k) c[k - 1] = (x(k, n1) + x(k, n2) + x(k, n3)) * 0.3333333333333333;
  return c;
}

namespace cont4_db {

std::string trimmed_both(std::string_view s) {
  // An all-blank text gives npos, on which substr would throw, hence the separate empty result.
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(trim(s.substr(b)));
}

std::string filenamepart(std::string_view name) { return file_name_part(name, "CONT4"); }

void reset() {
  ini_cont3(headp, tailp);
  ini_srf3(shead, stail);
  npair = nsurf = 0;
  ctime = oldis = 0.0;
  wear = print_data = false;
  surtf.deallocate();
  ffdis = 1.0;
  timpr = 0.0;
  ncubesmax = cubposlt = lkedges = lkpedges = 0;
  cen.deallocate();
  cube_aux.deallocate();
  cubesfilled.deallocate();
  cubesfound.deallocate();
  lt = {0.0, 0.0, 0.0};
  coor1.deallocate();
}

// Positions count from 1. With two surfaces, k = 3 steps past the second, s becomes null and null
// is returned.
surf3_db* surfaceat(int k) {
  if (k < 1) return nullptr;
  surf3_db* s = shead.get();
  for (int i = 1; s && i < k; ++i) s = s->next.get();
  return s;
}

// The tail owns nothing and would dangle once the records are freed, so both are cleared together.
void ini_cont3(std::unique_ptr<pair3_db>& head, pair3_db*& tail) {
  head.reset();
  tail = nullptr;
}
void ini_srf3(std::unique_ptr<surf3_db>& head, surf3_db*& tail) {
  head.reset();
  tail = nullptr;
}
void ini3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail) { ini_srf3(head, tail); }

void new_pair3(std::unique_ptr<pair3_db>& pair) { pair = std::make_unique<pair3_db>(); }
void new_surf3(std::unique_ptr<surf3_db>& surf) { surf = std::make_unique<surf3_db>(); }

// npair is not touched here, nor nsurf in add3_srf; the counts are left to the caller.
void add_pair3(std::unique_ptr<pair3_db> new_, std::unique_ptr<pair3_db>& head, pair3_db*& tail) {
  cont4_append(std::move(new_), head, tail);
}
void add3_srf(std::unique_ptr<surf3_db> new_, std::unique_ptr<surf3_db>& head, surf3_db*& tail) {
  cont4_append(std::move(new_), head, tail);
}

void srch_pair3(const std::unique_ptr<pair3_db>& head, pair3_db*& anter, pair3_db*& posic, std::string_view name,
                bool& found) {
  found = slist_find(head, anter, posic, [&](const pair3_db& p) { return cont4_same_name(p.pname, name); });
}
void srch3_srf(const std::unique_ptr<surf3_db>& head, surf3_db*& anter, surf3_db*& posic, std::string_view name,
               bool& found) {
  found = slist_find(head, anter, posic, [&](const surf3_db& s) { return cont4_same_name(s.sname, name); });
}

// anter must be the current predecessor of posic, as srch_pair3 delivers it. A null posic from a
// failed search changes nothing.
void del_pair3(std::unique_ptr<pair3_db>& head, pair3_db*& tail, pair3_db* anter, pair3_db*& posic) {
  if (!posic) return;
  slist_unlink(head, tail, anter, posic).reset();
  posic = nullptr;
}

void del3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail, surf3_db* anter, surf3_db*& posic) {
  if (!posic) return;
  std::unique_ptr<surf3_db> gone = slist_unlink(head, tail, anter, posic);
  dallo3_srf(gone);
  posic = nullptr;
}

std::unique_ptr<surf3_db> quit3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail, surf3_db*& posic, bool& ierr) {
  // Set first so that each early return reports failure; it is cleared only once posic has been
  // found in the list.
  ierr = true;
  if (!head || !posic) return nullptr;
  // The predecessor by identity: a name shared by two records must not
  // unlink the wrong one.
  surf3_db* anter = nullptr;
  surf3_db* p = head.get();
  while (p && p != posic) {
    anter = p;
    p = p->next.get();
  }
  if (!p) return nullptr;
  ierr = false;
  std::unique_ptr<surf3_db> out = slist_unlink(head, tail, anter, posic);
  posic = nullptr;
  return out;
}

void dallo3_srf(std::unique_ptr<surf3_db>& surf) {
  if (!surf) return;
  // The domains go one by one (their list frees itself without recursion).
  surf->domainhead.reset();
  // Pointed into the domain list just freed.
  surf->domaintail = nullptr;
  surf.reset();
}

// With duplicate names the first record wins, so getmaster and getslave never reach a later
// namesake.
void getpointertosurface_surf3_db(std::string_view surfacename, surf3_db*& surf) {
  surf = nullptr;
  for (surf3_db* s = shead.get(); s; s = s->next.get())
    if (cont4_same_name(s->sname, surfacename)) {
      surf = s;
      return;
    }
}

void srch_nod_in_srf4(int inode, std::string& name, bool& found) {
  first_surface_with_node(shead.get(), inode, name, found);
}

}  // namespace cont4_db
}  // namespace vosk
