/*
 * Reads Text1's UTF-8 text into Y and decides whether to refuse it. Separated digits are refused
 * first, then any value is_acceptable_manual_word rejects. Y is returned in every case, refused or
 * not.
 */
#include "web/entry_reading.hpp"

#include "analysis/input_word.hpp"

namespace coincidenze {

EntryReading read_entry(std::string_view utf8) {
    const double y = read_manual_word(utf8);
    // This check comes before the range check. Entries whose digits are split by a point, comma or
    // blank get the longer message, even when their value alone would pass.
    if (digits_are_separated(utf8)) {
        return {.y = y,
                .refusal = EntryRefusal{
                    "Valore non accettato",
                    "Y deve essere un numero intero da 0 a 65535, scritto con le sole cifre: "
                    "senza punto delle migliaia, virgola o spazi tra le cifre. Mille, per "
                    "esempio, si scrive 1000 e non 1.000."}};
    }
    if (!is_acceptable_manual_word(y)) {
        return {.y = y,
                .refusal = EntryRefusal{"Valore non accettato",
                                        "Y deve essere un numero intero da 0 a 65535."}};
    }
    return {.y = y, .refusal = std::nullopt};
}

}  // namespace coincidenze
