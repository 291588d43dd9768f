#include "mainp/updlon_kc.h"

namespace vosk {

void updlon_kc(int& naris, int& nvelr, int ndime) {
  (void)naris;
  (void)nvelr;
  (void)ndime;
}

void updlon_kc_tables(int ndime) { (void)ndime; }

}  // namespace vosk
