// A list of records keyed by an integer (a node label) while a reader
// replaces records of the same key: the records are held in list order (a
// removed one leaves an empty slot) with an index from each key to its
// records, so replacing the record of a key costs the same for the first
// record as for the hundred-thousandth. A key may own several records; the
// first of them is the one that a search of the list finds.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vosk {

// T is a record with a `std::unique_ptr<T> next`; Key gives its key.
template <class T, class Key>
class keyed_chain {
 public:
  static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

  explicit keyed_chain(Key key) : key_(key) {}

  // Takes over the records of the list head..tail, in order; the list is
  // left empty.
  void take_list(std::unique_ptr<T>& head, T*& tail) {
    std::unique_ptr<T> p = std::move(head);
    tail = nullptr;
    while (p) {
      std::unique_ptr<T> nx = std::move(p->next);
      append(std::move(p));
      p = std::move(nx);
    }
  }

  // The first record of the key, or null.
  T* find(int k) const {
    const auto it = where_.find(k);
    return it == where_.end() ? nullptr : recs_[it->second.first].get();
  }

  // Removes the first record of the key (there must be one).
  void remove_first(int k) {
    const auto it = where_.find(k);
    const std::size_t i = it->second.first;
    recs_[i].reset();
    const std::size_t nx = next_same_[i];
    if (nx == none)
      where_.erase(it);
    else
      it->second.first = nx;
  }

  void append(std::unique_ptr<T> rec) {
    const int k = key_(*rec);
    const std::size_t idx = recs_.size();
    recs_.push_back(std::move(rec));
    next_same_.push_back(none);
    const auto [it, fresh] = where_.try_emplace(k, idx, idx);
    if (!fresh) {
      next_same_[it->second.second] = idx;
      it->second.second = idx;
    }
  }

  // Gives the records back to the list head..tail (emptied first), in
  // order, through add (record, head, tail).
  template <class Add>
  void relink(std::unique_ptr<T>& head, T*& tail, Add add) {
    head.reset();
    tail = nullptr;
    for (auto& r : recs_)
      if (r) add(std::move(r), head, tail);
    recs_.clear();
    next_same_.clear();
    where_.clear();
  }

 private:
  Key key_;
  std::vector<std::unique_ptr<T>> recs_;
  std::vector<std::size_t> next_same_;                                 // next record of the same key
  std::unordered_map<int, std::pair<std::size_t, std::size_t>> where_;  // key: first and last record
};

}  // namespace vosk
