#include "mainp/line_db.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "auxil/slist.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/outp_db.h"

namespace vosk {

lsg::~lsg() { unlink_chain(next); }

namespace line_db {

void reset() { ini_lsg(headli, tailli); }

void ini_lsg(std::unique_ptr<lsg>& head, lsg*& tail) { slist_free(head, tail); }

void add_lsg(std::unique_ptr<lsg> new_, std::unique_ptr<lsg>& head, lsg*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch_left(const lsg* head, int number, bool& found) {
  found = false;
  for (const lsg* p = head; p; p = p->next.get())
    if (p->nods(2) == number) {
      found = true;
      return;
    }
}

void srch_lsg(const std::unique_ptr<lsg>& head, lsg*& left, lsg*& right, int number, bool& found) {
  left = nullptr;
  for (lsg* p = head.get(); p; left = p, p = p->next.get())
    if (p->nods(1) == number) {
      right = p;
      found = true;
      return;
    }
  left = nullptr;
  right = nullptr;
  found = false;
}

void mov2h_lsg(std::unique_ptr<lsg>& head, lsg*& tail, lsg* anter, lsg* posic) {
  if (!anter || anter->next.get() != posic) return;
  std::unique_ptr<lsg> taken = slist_unlink(head, tail, anter, posic);
  taken->next = std::move(head);
  head = std::move(taken);
}

void mov_lsg(std::unique_ptr<lsg>& head, lsg*& tail, lsg* anter, lsg* posic, lsg* left, lsg* /*right*/) {
  if ((anter ? anter->next.get() : head.get()) != posic || left == posic) return;
  std::unique_ptr<lsg> taken = slist_unlink(head, tail, anter, posic);
  // Inserted after left, before left's successor (right).
  std::unique_ptr<lsg>& link = left ? left->next : head;
  taken->next = std::move(link);
  link = std::move(taken);
  if (!posic->next) tail = posic;
}

void sort_lsg(std::unique_ptr<lsg>& head, lsg*& tail, bool& sorted, bool& closed, bool* broken) {
  if (broken) *broken = false;
  // Start: the first segment whose first node ends no segment.
  closed = true;
  {
    std::unordered_set<int> ends;
    for (const lsg* p = head.get(); p; p = p->next.get()) ends.insert(p->nods(2));
    lsg* anter = nullptr;
    for (lsg* p = head.get(); p; anter = p, p = p->next.get())
      if (!ends.count(p->nods(1))) {
        mov2h_lsg(head, tail, anter, p);
        closed = false;
        break;
      }
  }
  sorted = false;

  if (head) {
    // The records, in list order; the chain is built as an order of them and
    // the list relinked in that order at the end (or before a stop, chain
    // first and the rest as it was, as moving the records one by one leaves
    // it). Segments not yet chained keep their relative order, so "the first
    // from the head among them" is the first in this order.
    std::vector<std::unique_ptr<lsg>> rec;
    while (head) {
      std::unique_ptr<lsg> r = std::move(head);
      head = std::move(r->next);
      rec.push_back(std::move(r));
    }
    tail = nullptr;
    const int n = int(rec.size());
    std::unordered_map<int, std::vector<int>> starting_at;  // first node -> records, in order
    for (int k = 0; k < n; ++k) starting_at[rec[k]->nods(1)].push_back(k);
    std::unordered_map<int, std::size_t> seen;  // records of a node already passed over
    std::vector<char> chained(std::size_t(n), 0);
    std::vector<int> order;
    order.reserve(std::size_t(n));
    order.push_back(0);
    chained[0] = 1;
    int first_free = 1;
    bool broken_chain = false;
    while (int(order.size()) < n) {
      const int node = rec[order.back()]->nods(2);
      while (chained[first_free]) ++first_free;
      int take = -1;
      if (rec[first_free]->nods(1) == node) {
        take = first_free;
      } else if (auto it = starting_at.find(node); it != starting_at.end()) {
        std::size_t& pos = seen[node];
        while (pos < it->second.size() && chained[it->second[pos]]) ++pos;
        if (pos < it->second.size()) take = it->second[pos];
      }
      if (take < 0) {
        broken_chain = true;
        break;
      }
      order.push_back(take);
      chained[take] = 1;
    }
    if (broken_chain)
      for (int k = 0; k < n; ++k)
        if (!chained[k]) order.push_back(k);
    for (int k : order) slist_append(std::move(rec[k]), head, tail);
    if (broken_chain) {
      if (!broken) runend("SORT_LSG: Line not continous.      ");
      *broken = true;
      return;
    }
    sorted = true;
  }

  if (outp_db::iwrit >= 1)
    for (const lsg* p = head.get(); p; p = p->next.get()) wline(lispa0::lures, fmt::ld(p->nods(1), p->nods(2)));
}

}  // namespace line_db
}  // namespace vosk
