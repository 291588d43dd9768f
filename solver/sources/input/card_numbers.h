// Cards of positional numbers: element cards and the list lines that give
// a node (or a set of nodes) and its values. Their numbers are taken by
// position, so a word where a number belongs (a mistyped digit, "nan", a
// "KEY = value" item, a word that a stray "/" continues onto the next
// line) or a quoted label would be read as 0 or would shift every number
// after it. These checks stop the run at such a card instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::c_input {

// The current card holds numbers only from position `from` on (the
// positions before it may hold a leading keyword and its name, as in
// SET = name), and between nmin and nmax numbers. Otherwise the run stops
// through runend with one of
//   "<who>: <what> HOLDS NUMBERS ONLY, NOT <word>"
//   "<who>: <what> HOLDS NUMBERS ONLY, NOT THE LABEL '<text>'"
//   "<who>: <what> HOLDS <n> NUMBERS, AT MOST <nmax>"
//   "<who>: <what> HOLDS <n> NUMBERS, AT LEAST <nmin>"
void numbers_only(std::string_view who, std::string_view what, int nmin, int nmax, int from = 1);

// The card that closes a block of such cards: true when the current card
// holds the keyword key (compared as exists does). A closing card holds its
// keyword alone; numbers beside it come from the card before, whose stray
// "/" continued it onto the closing card, and numbers_only(who, what) then
// stops the run at the first word (the typed word before the "/", or the
// keyword itself) instead of letting that card vanish.
bool closes_block(std::string_view key, std::string_view who, std::string_view what);

// "<what> <label>" when the card's first position holds a whole number
// (the element or node label of the card), else the fallback text, by
// default "<what> CARD".
std::string card_named(std::string_view what, std::string_view fallback = {});

// The first position after a leading keyword key and the set name that
// follows it (SET = name, SET 'name', SET = 5): a list line that names a
// node set in place of a node label holds numbers only from there on. 1
// when the card does not begin with key.
int after_set_name(std::string_view key = "SET");

// The Gauss-point history requests codes(0 .. n-1) of set `set`: request c
// names point (c - 1) % per + 1 of the element (c - 1) / per + 1 (with per
// 1, c is the element itself), which holds(element) must find in the set.
// Otherwise the run stops at the request card with
//   "<who>: REQUESTED ELEMENT <c> IS NOT IN SET <set>"            (per 1)
//   "<who>: REQUESTED GAUSS POINT <c> NAMES ELEMENT <e>, WHICH SET <set> DOES NOT HOLD"
void requests_in_set(std::string_view who, std::string_view set, const int* codes, int n, int per,
                     const std::function<bool(int)>& holds);

// Whether an element of a set, chained from head through next or held in
// an array, carries the label numel (a holds test of requests_in_set).
template <class E>
bool holds_label(const std::unique_ptr<E>& head, int label) {
  for (const E* e = head.get(); e; e = e->next.get())
    if (e->numel == label) return true;
  return false;
}
template <class E>
bool holds_label(const std::vector<E>& elems, int label) {
  for (const E& e : elems)
    if (e.numel == label) return true;
  return false;
}

// Stops the run through runend with message when the data file is too small
// to hold count lines of at least bytes_each characters: a count read from a
// card that sizes the arrays before its lines are read (the NELEM of a set)
// is refused before it allocates beyond what the data can describe.
void count_fits_data_file(long long count, int bytes_each, std::string_view message);

// The value of keyword word on the current card ("WORD = v"), else the
// number at position pos (the blocks of initial Gauss-point values, whose
// cards take either form).
double keyword_or_position(std::string_view word, int pos);

}  // namespace vosk::c_input
