// The card reader: c_input::listen reads the next card of the data file into
// the card state (lispa0), and the getters look a keyword up on the current
// card, echo the value they return to the listing and stop the run when a
// compulsory keyword is missing. rdfrin/rdfrre read free-format lists of
// numbers that follow a card on lines of their own.
//
// Keywords are looked up as prefixes: the first min(6, significant length)
// characters of the keyword must begin the word. Description texts carry a
// flag in their first character ('!' compulsory) and, for getint, getrea and
// get_name, a '-' in the second character suppresses the echo line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::c_input {

inline bool backs = false;  // deliver the current card again at the next read
inline bool echo = false;   // echo of the card lines (ECHO cards)
inline int ierrd = 0;
inline long long cardsread = 0;  // cards read from the data file (a pushed-back card not again)
inline int nintg = 0;
inline rvec reard = rvec(40);
inline ivec intrd = ivec(40);

// Whether the words of the cards are accounted for (set for a run by its
// start-up; readers driven on their own, as the unit tests do, leave it
// off), and the run word LAX: a word of a card that no reader took warns
// instead of stopping the run (old data files that carry words the readers
// ignore).
inline bool check_words = false;
inline bool lax = false;

void reset();  // back to the start state (tests)

// Reads the next card. The card it replaces is left first (leave_card).
void listen(std::string_view subr);

// What the readers took of the current card. The getters take the keyword
// they find (and the word they read as its value); a reader that reads a
// word of the card itself takes its position. When the card is left (the
// next card or list is read), a word that nobody took stops the run through
// runend, naming the line, the card, the word and the nearest keyword asked
// for on the card ("UNAIX IS NOT A KEYWORD OF THIS CARD: UNIAX?"); a card of
// which nothing was taken is not a card of that place. With lax set the
// stop is a warning in the run log and the listing.
void take(int pos);
// The current card is passed over on purpose (a block that is skipped).
void pass_over();
// Checks the current card now (the end of the data, a reader that reads the
// data file itself); a card is checked once.
void leave_card();
// The message of leave_card for the current card; empty when every word was
// taken (or the card was checked already).
std::string word_not_taken();
// The line of the data file last read (0 when it cannot be told).
int card_line();

// Called right after the listen of a new set's options card: that card holds
// keywords (or a word that sets nothing), so a card of numbers only is the
// first element card standing in its place. The run stops there, naming who,
// instead of taking the element for the options and losing it.
void stop_at_element_card(std::string_view who);
// A card of one word and nothing else (OPTIONS, DEFAULTS) holds the place of
// an options card that sets nothing: its word is taken.
void options_placeholder();

bool exists(std::string_view fword);
bool exists(std::string_view fword, int& posit);
// The form with the value asks for the keyword's number: like getint and
// getrea it stops the run when a word is written after the keyword's "="
// (need_number). A keyword that may take a word is looked up with the
// other forms.
bool exists(std::string_view fword, int& posit, double& value);

// getint and getrea stop the run when the keyword is written with a word
// after its "=" in place of the number (see need_number). getrea_or_name
// reads a keyword that may also name something (a curve of the material):
// a word there leaves the number 0, and the caller takes the name.
int getint(std::string_view fword, int defau, std::string_view texts);
double getrea(std::string_view fword, double defau, std::string_view texts);
double getrea_or_name(std::string_view fword, double defau, std::string_view texts);

// The word written after "=" where the keyword at position pos of the
// current card should hold its number ("NPENAL = NaN", a letter O typed for
// a zero), upper-cased; empty when the keyword holds a number, a label or
// nothing after "=".
std::string word_for_number(int pos);
// Stops the run when the keyword at position pos holds such a word:
// "<reader>: A NUMBER IS EXPECTED FOR <keyword>, NOT <word>", the reader
// being the name given to listen for the card (getter when there is none).
void need_number(int pos, std::string_view getter = "GETREA");
std::string getchar(std::string_view fword, std::string_view defau, std::string_view texts);

// Optional arguments of get_name (designated initialisers read well:
// get_name("NAME", {.founds = &found, .texts = "!Set name .........."})).
// Every member has a default initialiser, so leaving members out of a
// designated initialiser draws no warning. Designators follow this order.
struct name_args {
  bool* founds = nullptr;
  std::optional<std::string_view> texts = std::nullopt;
  std::optional<std::string_view> defau = std::nullopt;
  std::optional<int> posin = std::nullopt;
  int* posout = nullptr;
  std::optional<std::string_view> stype = std::nullopt;
};
// kword may be empty when posin is given.
std::string get_name(std::string_view kword, const name_args& a = {});

// Free-format lists: the values go to entries 1, 2, ... of the list, which
// grows to hold them (never beyond maxn); entries it already held beyond the
// values are set to zero. The count may exceed the capacity, the surplus
// values being dropped with a warning. rdfrin with backs set takes
// the numbers of the current card instead of reading.
void rdfrin(std::string_view subna, ivec& intrd, int& nintg, int maxni);
void rdfrre(std::string_view subna, rvec& reard, int& nreal, int maxnr);

void rdreqs(int ngaus, int nreqs, ivec& ngrqs, int iwrit);
// Stops the input, naming the keyword, its value and the card, when the
// NREQS of an options card is negative (who: the reader's name).
void nreqs_not_negative(std::string_view who, int nreqs);

void upcase(std::string& s);

}  // namespace vosk::c_input

namespace vosk {

int number(std::string_view s);
void rembln(std::string& s);

}  // namespace vosk
