#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How every front end reads the text of Y (manuale): the window and the page
// hand over the text as it stands, UTF-8, and take back the number or the
// refusal to show.
namespace coincidenze {

// Why a manual entry is not analysed, in the words of the warning that says
// so: its title and its message, UTF-8.
struct Refusal {
    std::string_view title;
    std::string_view message;

    [[nodiscard]] bool operator==(const Refusal&) const = default;
};

// Not a whole number from 0 to 65535: negative, larger, fractional, or no
// number at all.
inline constexpr Refusal refusal_not_a_word{
    .title = "Valore non accettato",
    .message = "Y deve essere un numero intero da 0 a 65535.",
};

// Digits parted by a thousands point, a comma, an apostrophe or blanks, which
// an Italian reader and the reading would take for different numbers.
inline constexpr Refusal refusal_separated_digits{
    .title = "Valore non accettato",
    .message =
        "Y deve essere un numero intero da 0 a 65535, scritto con le sole cifre: senza "
        "punto delle migliaia, virgola o spazi tra le cifre. Mille, per esempio, si "
        "scrive 1000 e non 1.000.",
};

// The longest entry Text1 holds, in UTF-16 units as both the window and the
// page count text; the layout table gives it to the text box. An edit that
// would pass it is refused whole (refusal_too_long). Qt's own default: every
// entry that ever fitted still fits, while no accepted entry needs more than
// a handful.
inline constexpr int entry_length_limit = 32767;

// An edit (typing, a paste, a drop) that would make the entry longer than
// entry_length_limit: the edit is not made, and this says so. Not a refusal
// of a cycle: the front ends refuse the edit as it happens.
inline constexpr Refusal refusal_too_long{
    .title = "Testo troppo lungo",
    .message =
        "Y (manuale) pu\u00f2 contenere al massimo 32767 caratteri: il testo non \u00e8 "
        "stato inserito e la casella \u00e8 rimasta com'era.",
};

// Whether `text` holds the decimal digits of `number` (not negative).
[[nodiscard]] consteval bool mentions_number(std::string_view text, int number) {
    std::array<char, 12> digits{};
    std::size_t first = digits.size();
    do {
        digits.at(--first) = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return text.find(std::string_view(digits.data() + first, digits.size() - first)) !=
           std::string_view::npos;
}
static_assert(mentions_number(refusal_too_long.message, entry_length_limit),
              "the too-long warning names the limit");

// What the text of Y (manuale) gives: the number to analyse, or the refusal.
struct ManualEntry {
    // The number read (see read_manual_word); analysed only without a refusal.
    double y = 0.0;
    std::optional<Refusal> refusal;
};

// Reads the text of Y (manuale): entry_for_reading, then read_manual_word.
// Separated digits are refused first (digits_are_separated), then any
// number that is_acceptable_manual_word refuses.
[[nodiscard]] ManualEntry read_manual_entry(std::string_view utf8);

// The entry as the reading takes it: every decimal digit of any script
// (full-width, Arabic-Indic, Devanagari ...) becomes the ASCII digit of its
// value, every blank (among them the no-break and thin spaces that Italian
// writing puts between thousands) an ASCII blank, and every full-width form
// the character it stands for (signs, point, comma, letters). Anything else,
// bytes that are not UTF-8 included, passes unchanged and so stops the
// reading as any other character does.
[[nodiscard]] std::string entry_for_reading(std::string_view utf8);

// The tables behind entry_for_reading, generated from Unicode's data files
// at build time.

// The value 0 ... 9 of a decimal digit (General_Category Nd), else -1.
[[nodiscard]] int decimal_digit_value(char32_t c);

// Whether `c` has Unicode's White_Space property.
[[nodiscard]] bool is_unicode_blank(char32_t c);

// The character a full-width form (a <wide> decomposition) stands for, else
// `c` itself.
[[nodiscard]] char32_t narrow_form(char32_t c);

}  // namespace coincidenze
