// Singly linked lists whose nodes own their successor through a
// std::unique_ptr member `next`, with a raw pointer to the last node.
#pragma once

#include <memory>
#include <string_view>

#include "input/runend.h"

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

// Inserts node directly after the node top of the list whose last node is
// tail (tail follows when top was the last node).
template <class T>
T* insert_after_chain(T* top, T*& tail, std::unique_ptr<T> node) {
  T* raw = node.get();
  node->next = std::move(top->next);
  top->next = std::move(node);
  if (!raw->next) tail = raw;
  return raw;
}


// The first node for which same(node) is true, with its predecessor in
// anter (null for the head); nullptr and a null anter when there is none.
template <class T, class P>
T* find_chain(const std::unique_ptr<T>& head, T*& anter, P same) {
  anter = nullptr;
  for (T* p = head.get(); p; anter = p, p = p->next.get())
    if (same(*p)) return p;
  anter = nullptr;
  return nullptr;
}

// Unlinks posic, whose predecessor is anter (null for the head), and hands
// it back with its successors detached; the tail follows. An anter that is
// not posic's predecessor leaves the list alone and gives null.
template <class T>
std::unique_ptr<T> unlink_chain(std::unique_ptr<T>& head, T*& tail, T* anter, T* posic) {
  if (!posic) return nullptr;
  std::unique_ptr<T>& link = anter ? anter->next : head;
  if (link.get() != posic) return nullptr;
  if (tail == posic) tail = anter;
  std::unique_ptr<T> gone = std::move(link);
  link = std::move(gone->next);
  return gone;
}

// Unlinks the node that follows anter (the head when anter is null) and
// hands it back alone (its next empty); tail moves back to anter when the
// node was the last. The list must hold such a node.
template <class T>
std::unique_ptr<T> unlink_chain_after(std::unique_ptr<T>& head, T*& tail, T* anter) {
  return unlink_chain(head, tail, anter, anter ? anter->next.get() : head.get());
}

// The node whose `sname` equals name (compared by their significant parts)
// and its position in the list, from 1; nullptr and 0 when there is none.
template <class T>
T* find_named(const std::unique_ptr<T>& head, std::string_view name, int& pos) {
  pos = 0;
  for (T* p = head.get(); p; p = p->next.get()) {
    ++pos;
    if (trim(p->sname) == trim(name)) return p;
  }
  pos = 0;
  return nullptr;
}

// The n-th node of the list, from 1; nullptr when the list is shorter or n < 1.
template <class T>
T* nth_in_chain(const std::unique_ptr<T>& head, int n) {
  if (n < 1) return nullptr;
  T* p = head.get();
  for (int i = 1; p && i < n; ++i) p = p->next.get();
  return p;
}

}  // namespace vosk
