// Singly linked lists whose nodes own their successor through a
// std::unique_ptr member `next`, with a raw pointer to the last node.
#pragma once

#include <memory>

namespace vosk {

// Frees the chain that starts at next one node at a time, so that a long
// list does not unwind through one nested destructor per node.
template <class T>
void drop_chain(std::unique_ptr<T>& next) {
  std::unique_ptr<T> p = std::move(next);
  while (p) p = std::move(p->next);
}

// Appends node (its own successors dropped) at the end of the list.
template <class T>
T* append_chain(std::unique_ptr<T>& head, T*& tail, std::unique_ptr<T> node) {
  node->next.reset();
  T* raw = node.get();
  if (tail)
    tail->next = std::move(node);
  else
    head = std::move(node);
  tail = raw;
  return raw;
}

}  // namespace vosk
