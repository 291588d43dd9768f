/*
 * Strips the blanks around a name, then refuses it if it could lead outside its folder.
 */
#include "input/file_name_part.h"

#include "input/runend.h"

namespace vosk {

std::string file_name_part(std::string_view name, std::string_view who) {
  const std::size_t b = name.find_first_not_of(' ');
  // An all-blank name gives npos, on which substr would throw, so it becomes empty.
  std::string t = b == std::string_view::npos ? std::string() : std::string(trim(name.substr(b)));
  // Two adjacent dots are refused anywhere, so "a..b" stops too.
  if (t.find('/') != std::string::npos || t.find('\\') != std::string::npos || t.find("..") != std::string::npos)
    runen3(std::string(who) + ": THE NAME " + t + " CANNOT BE PART OF A FILE NAME");
  return t;
}

}  // namespace vosk
