// PROFSTR's words and tokens, and its placeholder sentences.
//
// The six word and token routines share one step that moves past the next word or token; each walks its
// text once from the start.
#include <array>

#include "library/profstr.h"
#include "library/system.h"
#include "runtime/errors.h"

namespace PROFSTR {

namespace {

// Splits text into words or quoted tokens, and builds random filler text from fixed word lists.
// Counting, fetching by number and searching all advance through next_item, which keeps its place
// in a position the caller holds and hands out views into the caller's text. Filler goes the other
// way: a sentence is assembled from random entries, its articles corrected as the following word
// is added, then split into words again and wrapped to a width. No routine here keeps state of its
// own between calls.
constexpr const char* CLASS = "PROFSTR";
// STRWORDPOS compares a word by its first characters only, as many as its buffer holds.
constexpr std::size_t WORD_BUFFER = 1000;

// Moves `pos` past the separators and the next item (a word, or with `tokens` a token) and gives
// the item; false when only separators are left.
bool next_item(std::string_view text, std::size_t& pos, bool tokens, std::string_view& item) {
  while (pos < text.size() && !WORD_CHARS.contains(text[pos])) ++pos;
  if (pos >= text.size()) return false;
  // The character here is in WORD_CHARS, so an item is never empty and pos moves on at each
  // success; the callers' loops rely on that to end.
  const std::size_t start = pos;
  if (tokens && text[pos] == '"') {
    // A doubled quote inside a quoted token does not close it: in "a""b" the quotes at 2 and 3 are
    // passed over and the one at 5 closes. The item keeps its outer quotes and the doubled ones.
    for (pos = text.find('"', pos + 1); pos != std::string_view::npos && pos + 1 < text.size() && text[pos + 1] == '"';)
      pos = text.find('"', pos + 2);
    // Without a closing quote the token takes the rest of the text.
    pos = pos == std::string_view::npos ? text.size() : pos + 1;
  } else {
    while (pos < text.size() && WORD_CHARS.contains(text[pos])) ++pos;
  }
  item = text.substr(start, pos - start);
  return true;
}

int32_t count_items(std::string_view text, bool tokens) {
  int32_t count = 0;
  std::size_t pos = 0;
  std::string_view item;
  while (next_item(text, pos, tokens, item)) ++count;
  return count;
}

std::string item_number(std::string_view text, int32_t n, bool tokens) {
  std::size_t pos = 0;
  std::string_view item;
  // Items count from 1. An n below 1 gives an empty string without any scan, and an n past the
  // last item gives one after the whole text was walked.
  for (int32_t k = 1; n >= 1 && next_item(text, pos, tokens, item); ++k)
    if (k == n) return std::string(item);
  return {};
}

// The number of the first item for which `equal` holds, 0 when none.
template <class Equal>
int32_t item_position(std::string_view text, bool tokens, Equal equal) {
  std::size_t pos = 0;
  std::string_view item;
  for (int32_t k = 1; next_item(text, pos, tokens, item); ++k)
    if (equal(item)) return k;
  return 0;
}

// ---- Word lists of the placeholder sentences ----------------------------------------------

constexpr std::array<std::string_view, 2> ARTICLES{"the", "a"};
// The stated size must equal the number of entries: with fewer, the array would end in empty words
// that any_of could draw.
constexpr std::array<std::string_view, 29> ADJECTIVES{
    "avaricious", "bedraggled", "carnivorous", "dopey",      "effervescent",   "fat",        "goodly",
    "hairy",      "hidden",     "ingenious",   "juicy",      "knowledgeable",  "little",     "merciful",
    "nimble",     "nocturnal",  "obese",       "over-paid",  "pedantic",       "quick",      "rapid",
    "stripey",    "thrifty",    "undernourished", "virtuous", "well-preserved", "xenophobic", "yucky",
    "zealous"};
constexpr std::array<std::string_view, 26> SUBJECTS{
    "aardvark", "bandicoot", "crocodile",  "dingo",          "emu",      "fruitbat",    "giraffe",
    "hippo",    "iguana",    "journalist", "kangaroo",       "lawyer",   "microbe",     "necromancer",
    "ostrich",  "programmer", "quokka",    "reptile",        "spaceman", "traffic warden", "unicorn",
    "vulture",  "wildebeest", "xanthaphobe", "yak",          "zebra"};
constexpr std::array<std::string_view, 29> VERBS{
    "ate",         "broke",          "contemplated",         "defoliated",  "drooled over",
    "educated",    "fumigated",      "greatly annoyed",      "helped",      "irritated",
    "jinxed",      "kept",           "looked at",            "made off with", "nibbled",
    "organized",   "praised",        "purlioned",            "quickly escaped from", "ran away from",
    "sat on",      "swallowed",      "tripped over",         "uselessly conversed with", "visited",
    "wished for",  "xeroxed",        "yodelled in",          "zealously searched"};
constexpr std::array<std::string_view, 30> OBJECTS{
    "alien artifact",   "banana",         "book",          "computer",
    "doormat",          "edible fungus",  "fish",          "granite obelisk",
    "herbaceous border", "insect",        "juniper bush",  "kiwi fruit",
    "lavatory brush",   "mat",            "noxious weed",  "orange",
    "pineapple",        "quickly-disappearing piglet", "rose bush", "shrubbery",
    "threadbare hearthrug", "toadstool",  "turnip",        "undiscovered treasure",
    "valuable manuscript", "watery soup", "xenophobic travel agent", "yacht",
    "yurt",             "zoological specimen"};

// An entry of the list drawn with the run-time's random numbers, every entry equally likely.
template <std::size_t N>
std::string_view any_of(const std::array<std::string_view, N>& list) {
  // The drawn number is used directly as an index, hence the upper bound of N - 1.
  return list[static_cast<std::size_t>(SYSTEM::RANDOM(0, static_cast<int32_t>(N) - 1))];
}

// Appends the word after correcting the article before it.
void append_agreeing(std::string& sentence, std::string_view word) {
  // The correction looks at the last word of the sentence, so it has to come before the new word
  // is appended.
  sentence = FIXINDEFINITEPART(sentence, word);
  sentence.append(word);
}

}  // namespace

// ---- Words and tokens --------------------------------------------------------------------

int32_t STRWORDCOUNT(std::string_view text) { return count_items(text, false); }
int32_t STRTOKENCOUNT(std::string_view text) { return count_items(text, true); }
std::string STRWORD(std::string_view text, int32_t n) { return item_number(text, n, false); }

// Each view points into `text`, so a callback that keeps a word beyond the life of that text must
// copy it.
void for_each_word(std::string_view text, const std::function<void(std::string_view)>& each) {
  std::size_t pos = 0;
  std::string_view word;
  while (next_item(text, pos, false, word)) each(word);
}
std::string STRTOKEN(std::string_view text, int32_t n) { return item_number(text, n, true); }

int32_t STRWORDPOS(std::string_view text, std::string_view word) {
  // Only the text's word is cut, so a sought word of more than 1000 characters is never found,
  // while one of exactly 1000 also matches a longer word that begins with it.
  return item_position(text, false, [word](std::string_view w) { return w.substr(0, WORD_BUFFER) == word; });
}

int32_t STRTOKENPOS(std::string_view text, std::string_view token) {
  // The whole token is compared, so a quoted one is found only when `token` includes its quotes.
  return item_position(text, true, [token](std::string_view t) { return t == token; });
}

// ---- Placeholder text --------------------------------------------------------------------

std::string CREATEAUTOSENTENCE() {
  rt::Call call(CLASS, "CREATEAUTOSENTENCE", 0, PROFSTR_ERRORHANDLER);
  std::string sentence(any_of(ARTICLES));
  sentence += ' ';
  // After an adjective the last word is no longer an article, so only the word directly behind the
  // article can change it.
  for (int32_t n = SYSTEM::RANDOM(0, 2); n > 0; --n) {
    append_agreeing(sentence, any_of(ADJECTIVES));
    sentence += ' ';
  }
  append_agreeing(sentence, any_of(SUBJECTS));
  sentence += ' ';
  sentence.append(any_of(VERBS)) += ' ';
  sentence.append(any_of(ARTICLES)) += ' ';
  append_agreeing(sentence, any_of(OBJECTS));
  // Capitalized last, because FIXINDEFINITEPART recognizes only a lower-case "a" or "an". The
  // sentence starts with an article, so index 0 exists.
  sentence[0] = static_cast<char>(TOUPPER(static_cast<unsigned char>(sentence[0])));
  return sentence + ".";
}

// Finds the last blank-delimited word, ignoring trailing blanks, and swaps it if it is the wrong
// article; the trailing blanks are kept. "ate a " before "orange" has end 5 and n 4, and becomes
// "ate an ". The choice goes by the next word's first letter, not its sound, and an empty next
// word counts as no vowel.
std::string FIXINDEFINITEPART(std::string_view phrase, std::string_view next_word) {
  std::size_t end = phrase.size();
  while (end > 0 && phrase[end - 1] == ' ') --end;
  std::size_t n = end;
  while (n > 0 && phrase[n - 1] != ' ') --n;
  const std::string_view last = phrase.substr(n, end - n);
  const bool vowel = !next_word.empty() && VOWEL_CHARS.contains(next_word[0]);
  if (last == "a" && vowel) return std::string(phrase.substr(0, n)) + "an" + std::string(phrase.substr(n + 1));
  if (last == "an" && !vowel) return std::string(phrase.substr(0, n)) + "a" + std::string(phrase.substr(n + 2));
  return std::string(phrase);
}

void ADDWORD(std::string_view word, int32_t width, std::string& text) {
  if (text.empty()) {
    text = word;
    return;
  }
  const std::size_t lf = text.rfind('\n');
  // Only the part after the last line feed counts towards the width. Signed 64-bit arithmetic
  // keeps the comparison right for a negative width too.
  const int64_t last_line = static_cast<int64_t>(lf == std::string::npos ? text.size() : text.size() - lf - 1);
  // The 1 is the joining blank, and the limit is strict: with width 10, a line of 7 and a word of
  // 2 make 10, so the word starts a new line. A word too long for the width still goes in whole,
  // on its own line.
  text += last_line + 1 + static_cast<int64_t>(word.size()) < width ? ' ' : '\n';
  text += word;
}

std::string CREATEAUTOTEXT(int32_t length, int32_t width) {
  rt::Call call(CLASS, "CREATEAUTOTEXT", 0, PROFSTR_ERRORHANDLER);
  std::string text;
  // Length is a minimum, checked between whole sentences, so the text usually runs past it; zero
  // or less gives an empty text. The cast keeps a negative length from turning into a huge
  // unsigned one.
  while (static_cast<int64_t>(text.size()) < length) {
    // The sentence needs a name: `word` points into it while the loop below runs.
    const std::string sentence = CREATEAUTOSENTENCE();
    std::size_t pos = 0;
    std::string_view word;
    while (next_item(sentence, pos, false, word)) ADDWORD(word, width, text);
  }
  return text;
}

}  // namespace PROFSTR
