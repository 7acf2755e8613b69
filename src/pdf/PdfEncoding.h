#pragma once
// Text encodings of the PDF writer: page text in code page 1252, document
// information in PDFDocEncoding or UTF-16BE.
#include <string>

namespace ruk::pdf {

// UTF-8 text as code page 1252 bytes; a character that the code page lacks,
// or a byte that is not valid UTF-8, becomes "?".
std::string toCp1252(const std::string &utf8);

// UTF-8 text as a PDF text string for the document information: a literal
// string in PDFDocEncoding when every character has a code there, otherwise
// a hexadecimal string in UTF-16BE with its byte order mark.
std::string infoString(const std::string &utf8);

} // namespace ruk::pdf

namespace ruk::pdf {

// A name as a PDF name token with its "/": characters other than the
// regular printable ones are written as #xx.
std::string pdfName(const std::string &name);

} // namespace ruk::pdf
