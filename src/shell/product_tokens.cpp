/*
 * Fills in the product constants for the %...% tokens of a text. A text without a percent sign
 * comes back as a plain copy. Any other goes through one STRCHG pass for each table entry, and
 * each pass works on the result of the one before, so the table's order matters. No state is kept
 * between calls.
 */
#include "shell/product_tokens.h"

#include <array>
#include <utility>

#include "library/product.h"
#include "library/system_strings.h"

namespace CODEWIZ {

namespace {

struct Token {
  std::string_view token;
  std::string_view value;
};

constexpr std::string_view MAX_COMMPORTS_TEXT = "255";
constexpr std::string_view MAX_ID_TEXT = "40";
constexpr std::string_view MAX_SYMBOLS_TEXT = "3000";
// Stops the build when one of these constants changes but its text above does not.
static_assert(PRODUCT::MAX_COMMPORTS == 255 && PRODUCT::MAX_ID == 40 && PRODUCT::MAX_SYMBOLS == 3000);

// In the order they are replaced.
constexpr std::array<Token, 12> TOKENS{{
    {"%APPLICATION_ICON%", PRODUCT::APPLICATION_ICON},
    {"%APPLICATION_ID%", PRODUCT::APPLICATION_ID},
    {"%BUSINESS_NAME%", PRODUCT::BUSINESS_NAME},
    {"%EMAIL_ADDRESS%", PRODUCT::EMAIL_ADDRESS},
    {"%MAX_COMMPORTS%", MAX_COMMPORTS_TEXT},
    {"%MAX_ID%", MAX_ID_TEXT},
    {"%MAX_SYMBOLS%", MAX_SYMBOLS_TEXT},
    {"%PRODUCT_NAME%", PRODUCT::PRODUCT_NAME},
    {"%RELEASE_NUMBER%", PRODUCT::RELEASE_NUMBER},
    {"%SOURCE_EXT%", PRODUCT::SOURCE_EXT},
    {"%VERSION_NUMBER%", PRODUCT::VERSION_NUMBER},
    {"%WEB_ADDRESS%", PRODUCT::WEB_ADDRESS},
}};

}  // namespace

std::string MAKEPRODUCTREPLACEMENTS(std::string_view text) {
  std::string out(text);
  // Most texts hold no token at all; only texts with a "%" need the twelve passes.
  if (out.find('%') == std::string::npos) return out;
  for (const Token& t : TOKENS) out = SYSTEM::STRCHG(out, t.token, t.value);
  return out;
}

}  // namespace CODEWIZ
