// Segment surfaces: named lists of element faces (the sides of plane elements,
// the faces of shells, the boundary faces of solids), the common currency
// between the element families and every user of a surface (contact, loads,
// drawbeads, thermal surfaces, trimming, remeshing, tool automation).
//
// An element set hands over its surface through the scratch surface surfa:
//   1. the user creates it:            surf_db::surfa = surf_db::new_srf();
//   2. it asks the element dispatcher for "SURFAC" with the set's name; the set
//      that answers empties surfa's segment list, appends one segment per face,
//      sets nelem and, where the family has them, initialminthickness and
//      sidenodes;
//   3. the user copies the segments (store_segs) or walks them;
//   4. it releases the scratch surface: surf_db::dalloc_srf(surf_db::surfa).
//
// Lists are singly linked and own their records: a list is its head (owning)
// and its tail (a plain pointer to the last record, null when empty); each
// record owns its successor. Freeing a list never recurses, however long it is.
// Nothing here is used inside parallel loops.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/fvec.h"

namespace vosk {

// One segment. nodes(1..4): 2 used by a side of a plane element, 3 by a
// triangle, 4 by a quadrilateral, 0 when unused; a triangle may also carry
// nodes(4) == nodes(3). Element families store internal node numbers.
struct srf_seg {
  bool frees = false;       // a free boundary side (no neighbouring element)
  std::int8_t face = 0;     // element face it comes from (1 to 6 for hexahedra), 0 when not given
  fvec<int, 4> nodes;
  std::unique_ptr<srf_seg> next;

  srf_seg() = default;
  srf_seg(const srf_seg&) = delete;
  srf_seg& operator=(const srf_seg&) = delete;
  ~srf_seg();
};

// One surface.
struct cont_srf {
  std::string sname;        // name (significant characters, at most 30)
  int nelem = 0;            // number of segments
  int iwrit = 0;            // 1: the surface is echoed to the listing
  ivec sidenodes;           // boundary nodes, unallocated when the set gives none
  double initialminthickness = 0.0;
  double minelementlengthallowed = std::numeric_limits<double>::max();
  std::unique_ptr<srf_seg> head;
  srf_seg* tail = nullptr;
  std::unique_ptr<cont_srf> next;

  cont_srf() = default;
  cont_srf(const cont_srf&) = delete;
  cont_srf& operator=(const cont_srf&) = delete;
  ~cont_srf();
};

namespace surf_db {

// The scratch surface through which an element set delivers its faces; null
// when no user holds one.
inline std::unique_ptr<cont_srf> surfa;

void reset();  // releases the scratch surface (tests)

// A new segment: not free, face 0, all nodes 0.
std::unique_ptr<srf_seg> new_seg();
// Appends new_ at the tail of the list (head and tail of an empty list become it).
void add_seg(std::unique_ptr<srf_seg> new_, std::unique_ptr<srf_seg>& head, srf_seg*& tail);
// Frees every segment; head and tail become null.
void delete_seg(std::unique_ptr<srf_seg>& head, srf_seg*& tail);
// Removes and frees the first segment whose four nodes equal those of seg
// (seg may be a segment of the list itself); a list without one is unchanged.
void del_esrf(const srf_seg& seg, std::unique_ptr<srf_seg>& head, srf_seg*& tail);

// Copies the segments, in list order, into the columns of lnods(nnode, *):
// column k gets nodes(1..nnode) of the k-th segment. With nnode 3 a
// quadrilateral (nodes(4) neither 0 nor nodes(3)) gives the two columns
// (1, 2, 3) and (1, 3, 4). lnods grows (keeping its contents) when it has
// fewer than nnode rows or too few columns. nelem, when given, receives the
// number of columns written; an empty list writes nothing and leaves it alone.
void store_segs(const srf_seg* head, imat& lnods, int nnode, int* nelem = nullptr);

// Number of distinct values among nodes(1..nnode) of the first nelem segments,
// as stored (labels or numbers). maxn is the caller's bound on that number;
// the count is right whatever it is. 0 when nelem or nnode is not positive.
void count_nodes(const srf_seg* head, int nnode, int nelem, int maxn, int& nsn);

// The internal numbers (chnode) of the labels among nodes(1..nnode) of the
// first nelem segments, each once, in ascending order in nsv(1..nsn); a value
// that is not a node label is skipped (chnode warns about it when
// ctrl_db::echo_chnode is set). maxn is the caller's bound on the internal
// numbers (the node count); nsv grows when it holds fewer than nsn entries.
void get_nodes(const srf_seg* head, int nnode, int nelem, int maxn, int& nsn, ivec& nsv);

// Replaces nodes(1..nnode) of the first nelem segments, labels, by their
// internal numbers (chnode; 0 for a value that is not a node label).
void chnodl(int nnode, srf_seg* heade, int nelem);

// A new surface with the start values of the record.
std::unique_ptr<cont_srf> new_srf();
// Appends a surface at the tail of a surface list.
void add_srf2(std::unique_ptr<cont_srf> new_, std::unique_ptr<cont_srf>& head, cont_srf*& tail);
// First surface whose name equals name (trailing blanks ignored): found, posic
// that surface and anter its predecessor (null for the head); else found
// false and both null.
void srch_srf(const std::unique_ptr<cont_srf>& head, cont_srf*& anter, cont_srf*& posic, std::string_view name,
              bool& found);
// Unlinks posic (anter its predecessor, null when posic is the head) and frees
// it with its segments and side nodes; posic becomes null.
void del_srf(std::unique_ptr<cont_srf>& head, cont_srf*& tail, cont_srf* anter, cont_srf*& posic);
// Frees one surface that is in no list (the scratch surface); it becomes null.
void dalloc_srf(std::unique_ptr<cont_srf>& surface);

// The element dispatcher's "SURFAC" request for the set named: fills surfa
// and tells whether a set of that name answered.
using surfac_request = std::function<bool(std::string_view sname)>;

// Boundary nodes of the element set sname, through a fresh scratch surface.
// sidenodes is unallocated on return when no set answers or the set gives no
// side nodes (the scratch surface then stays as the set left it; the next
// user releases it); otherwise it holds them (first index 1) and the scratch
// surface is released.
void computesidenodes(std::string_view sname, ivec& sidenodes, const surfac_request& surfac);

}  // namespace surf_db
}  // namespace vosk
