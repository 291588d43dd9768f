// The list operations that the element families share for their sets, held
// as owned records in list order (std::vector<std::unique_ptr<S>>, S with a
// name field sname): the search by name and the removal of one set.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "input/runend.h"

namespace vosk {

// The set whose name equals name (trailing blanks ignored on both), null if
// none; anter, when given, receives the set before it (null for the first
// or when none is found).
template <class S>
S* find_named_set(const std::vector<std::unique_ptr<S>>& sets, std::string_view name, S** anter = nullptr) {
  const std::string_view n = trim(name);
  S* before = nullptr;
  for (const auto& s : sets) {
    if (trim(s->sname) == n) {
      if (anter) *anter = before;
      return s.get();
    }
    before = s.get();
  }
  if (anter) *anter = nullptr;
  return nullptr;
}

// Removes (and releases) the set from the list; the others keep their order.
template <class S>
void erase_set(std::vector<std::unique_ptr<S>>& sets, const S* set) {
  for (auto it = sets.begin(); it != sets.end(); ++it)
    if (it->get() == set) {
      sets.erase(it);
      return;
    }
}

}  // namespace vosk
