#include "mainp/elemnt.h"

namespace vosk {

void elemnt(std::string_view task) { (void)task; }

}  // namespace vosk
