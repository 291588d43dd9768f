#include "remesh/trian.h"

namespace vosk {

void trian(int nnode, const int* lnod, int* l, int& n) {
  if (nnode == 3) {
    l[0] = lnod[0];
    l[1] = lnod[1];
    l[2] = lnod[2];
    n = 1;
  } else if (nnode == 4) {
    l[0] = lnod[0];
    l[1] = lnod[1];
    l[2] = lnod[2];
    l[3] = lnod[0];
    l[4] = lnod[2];
    l[5] = lnod[3];
    n = 2;
  } else {
    n = 0;
  }
}

}  // namespace vosk
