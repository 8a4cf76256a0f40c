// The product tokens of code templates and of the main caption: "%PRODUCT_NAME%" and its ten
// siblings, written in any letter case, stand for the product constants.
//
// Layer: shell; part of the template engine CODEWIZ (editor/codewiz.h), kept here because the
// shell's main caption needs it and the shell sits below the editor.
#pragma once

#include <string>
#include <string_view>

namespace CODEWIZ {

// The text with every product token replaced, token by token in a fixed order, every
// occurrence in any letter case; replaced text is not searched again. Any other text between
// "%" signs stays as written.
std::string MAKEPRODUCTREPLACEMENTS(std::string_view text);

}  // namespace CODEWIZ
