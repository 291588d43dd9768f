#include "mainp/elemnt.h"

namespace vosk {

void elemnt(std::string_view task) { (void)task; }

void elemnt(std::string_view task, std::string_view sname, bool& found) {
  (void)task;
  (void)sname;
  found = false;
}

void elemnt(std::string_view task, std::string_view sname, bool& ofram, bool& found) {
  (void)task;
  (void)sname;
  (void)ofram;
  found = false;
}

}  // namespace vosk
