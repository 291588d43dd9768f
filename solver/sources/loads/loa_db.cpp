#include "loads/loa_db.h"

namespace vosk::loa_db {

void updlon_lo(int nload, const ivec& oldlb) {
  (void)nload;
  (void)oldlb;
}

void reset() {
  ifloa = 0;
  icloa = 0;
}

}  // namespace vosk::loa_db
