#include "remesh/meshmo_db.h"

namespace vosk::meshmo_db {

void reset() {
  nrmstra = 0;
  nrfstra = 0;
  r_nrfset = 0;
  f_nrfset = 0;
  r_meshmo.reset();
  f_meshmo.reset();
  ntrmstra = 0;
  ntrfstra = 0;
  sg_old.deallocate();
}

void set_nodset(const std::vector<char>& used, const ivec& label) {
  const int npoin = int(used.size()) - 1;
  int count = 0;
  for (int n = 1; n <= npoin; ++n) count += used[std::size_t(n)];
  numpo = count;
  nodset = ivec(count);
  int k = 0;
  for (int n = 1; n <= npoin; ++n)
    if (used[std::size_t(n)]) nodset(++k) = label(n);
}

}  // namespace vosk::meshmo_db
