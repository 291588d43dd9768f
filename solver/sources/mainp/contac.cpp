#include "mainp/contac.h"

namespace vosk {

void contac(std::string_view task, int iwrit) {
  (void)task;
  (void)iwrit;
}

}  // namespace vosk
