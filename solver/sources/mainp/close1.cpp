/*
 * Passes the close on to fio::close and drops the status it returns.
 */
#include "mainp/close1.h"

#include "input/fio.h"

namespace vosk {

void close1(int nreqs, int narch) {
  if (nreqs > 0) fio::close(narch);
}

}  // namespace vosk
