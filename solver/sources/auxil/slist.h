// Owning singly linked lists of records: a record type T holds its successor
// in a member `std::unique_ptr<T> next`; a list is its head (owning) and its
// tail or last record (a plain pointer, null when the list is empty).
//
// A record's destructor calls unlink_chain(next), so that freeing a list of
// any length runs in a loop instead of one nested destructor per record.
#pragma once

#include <memory>
#include <utility>

namespace vosk {

// Frees the chain hanging from next, one record at a time.
template <class T>
void unlink_chain(std::unique_ptr<T>& next) noexcept {
  while (next) {
    std::unique_ptr<T> rest = std::move(next->next);
    next = std::move(rest);  // frees the record, whose own chain is now empty
  }
}

// Appends rec at the tail (an empty list gets it as head and tail) and
// returns a pointer to it.
template <class T>
T* slist_append(std::unique_ptr<T> rec, std::unique_ptr<T>& head, T*& tail) {
  T* p = rec.get();
  if (!p) return nullptr;
  p->next.reset();
  if (!head) {
    head = std::move(rec);
  } else {
    if (!tail)  // a tail that was not kept: find the last record
      for (tail = head.get(); tail->next; tail = tail->next.get()) {
      }
    tail->next = std::move(rec);
  }
  tail = p;
  return p;
}

// The first record for which match(record) holds: posic it, anter its
// predecessor (null for the head), and true; else both null and false.
template <class T, class Match>
bool slist_find(const std::unique_ptr<T>& head, T*& anter, T*& posic, Match match) {
  anter = nullptr;
  posic = nullptr;
  T* prev = nullptr;
  for (T* p = head.get(); p; prev = p, p = p->next.get())
    if (match(*p)) {
      anter = prev;
      posic = p;
      return true;
    }
  return false;
}

// Takes posic (predecessor anter, null for the head) out of the list and
// hands it back; the tail follows when posic was the last record.
template <class T>
std::unique_ptr<T> slist_unlink(std::unique_ptr<T>& head, T*& tail, T* anter, T* posic) {
  std::unique_ptr<T>& link = anter ? anter->next : head;
  std::unique_ptr<T> out = std::move(link);
  link = std::move(out->next);
  if (tail == posic) tail = anter;
  return out;
}

// Frees every record; head and tail become null.
template <class T>
void slist_free(std::unique_ptr<T>& head, T*& tail) noexcept {
  unlink_chain(head);
  tail = nullptr;
}

}  // namespace vosk
