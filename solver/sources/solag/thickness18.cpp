// The initial minimum thickness of a SOLAG set (initial18.h): for every
// active element and each of its three directions between opposite faces,
// the stack of elements through it in that direction is walked both ways
// along the face neighbours, adding the distances between the centres of
// the faces each element is entered and left by. A walk is given up as soon
// as its partial length reaches the smallest total found so far, so most
// stacks are left after an element or two.
#include <limits>

#include "cont4/geomdim.h"
#include "mainp/npo_db.h"
#include "solag/initial18.h"

namespace vosk::ele18_db {

namespace {

// The three directions as pairs of opposite faces.
constexpr int facesbydireccion[3][2] = {{1, 6}, {2, 4}, {3, 5}};

// The centre of face f of e at the current coordinates.
geomdim::dim solag_face_centre(const ele18& e, int f) {
  geomdim::dim c{0.0, 0.0, 0.0};
  for (int i = 1; i <= 4; ++i) {
    const int n = e.lnods(faces(i, f));
    for (int j = 0; j < 3; ++j) c[std::size_t(j)] += npo_db::coora(j + 1, n);
  }
  for (double& x : c) x *= 0.25;
  return c;
}

double solag_face_distance(const ele18& e, int fa, int fb) {
  return geomdim::getdistance_2dim_dim(solag_face_centre(e, fa), solag_face_centre(e, fb));
}

// How a walk through the stack ended.
enum class solag_walk { free_face, closed, given_up };

// Walks from element i out through face f, adding to length the heights of
// the elements passed, until a free face, the return to i, an element that
// takes no part (missing, inactive, across hanging nodes) or a length that
// reaches least. A walk longer than the set (a cycle that misses i, in
// faulty neighbour data) is given up too.
solag_walk solag_walk_stack(const ele18_set& elset, int i, int f, double& length, double least) {
  const ele18* e = elset.pelems(i).p;
  for (int steps = 0; steps <= elset.nelem; ++steps) {
    const int j = e->neighbors(1, f), g = e->neighbors(2, f);
    if (j == 0) return solag_walk::free_face;
    if (j == i) return solag_walk::closed;
    if (j < 0 || j > elset.nelem || g < 1 || g > 6) return solag_walk::given_up;
    e = elset.pelems(j).p;
    if (!e || !e->active) return solag_walk::given_up;
    f = opositefaces(g);
    length += solag_face_distance(*e, g, f);
    if (!(length < least)) return solag_walk::given_up;
  }
  return solag_walk::given_up;
}

}  // namespace

double computeiniminthickness18(const ele18_set& elset) {
  double least = std::numeric_limits<double>::max();
  for (int i = 1; i <= elset.nelem; ++i) {
    const ele18* e = elset.pelems(i).p;
    if (!e || !e->active) continue;
    for (const auto& dir : facesbydireccion) {
      double length = solag_face_distance(*e, dir[0], dir[1]);
      if (!(length < least)) continue;
      bool complete = true;
      for (int f : dir) {
        const solag_walk w = solag_walk_stack(elset, i, f, length, least);
        if (w == solag_walk::free_face) continue;
        complete = w == solag_walk::closed;
        break;
      }
      if (complete && length < least) least = length;
    }
  }
  return least;
}

}  // namespace vosk::ele18_db
