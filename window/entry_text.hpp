#pragma once

#include <QString>
#include <string>

namespace coincidenze {

// Text1's entry as the reading takes it, in UTF-8: every decimal digit of
// any script (full-width, Arabic-Indic, Devanagari ...) as the ASCII digit
// it is, every kind of blank (among them the no-break and thin spaces that
// Italian writing puts between thousands) as an ASCII blank, and full-width
// signs, points and commas as their ASCII forms. Anything else passes
// unchanged and so stops the reading as before. Qt's Unicode tables decide
// what is a digit or a blank.
[[nodiscard]] std::string entry_for_reading(const QString& entry);

}  // namespace coincidenze
