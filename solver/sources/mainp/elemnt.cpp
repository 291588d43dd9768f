#include "mainp/elemnt.h"

namespace vosk {

void elemnt(std::string_view task) { (void)task; }

void elemnt(std::string_view task, double& deltc) {
  (void)task;
  (void)deltc;
}

}  // namespace vosk
