/*
 * Matches a name against a wildcard pattern in one loop that, on a mismatch, backtracks only to
 * the latest star, so it needs no recursion.
 */
#include "os/patterns.h"

#include "os/text.h"

namespace os {

namespace {

// "*" and "?" against a name, a-z folded.
bool glob(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      resume = ni;
    } else if (pi < p.size() && (p[pi] == '?' || upper_ascii(p[pi]) == upper_ascii(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      // The star takes one more character: "*ab" on "aab" fails at index 1, then matches from
      // there.
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool has_wildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (!has_wildcards(pattern)) return pattern == name;
  if (glob(pattern, name)) return true;
  // "*.*" fails on "Makefile" for want of a dot, but the "*" left after cutting matches.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         glob(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace os
