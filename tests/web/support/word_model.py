"""An independent model of the page's captions for the browser tests.

It knows the texts the window shows, not how the program makes them: the
digits come from Python's own binary formatting, the count from comparing the
mirrored string, so a fault in the analysis library cannot hide in its own
reflection."""

COUNT_PREFIX = "n\u00b0 coincidenze = "
INPUT_PREFIX = "Numero all'ingresso del calcolatore:  Y =  "
# What Label21 shows before the first cycle: its design text.
COUNT_AT_START = "n\u00b0 coincidenze ="

REFUSAL_TITLE = "Valore non accettato"


def digits_of(word):
    """The sixteen digits of a word from 0 to 65535, most significant first."""
    assert 0 <= word <= 0xFFFF
    return format(word, "016b")


def row_of(word):
    digits = digits_of(word)
    return "  ".join(digits[:8]) + " | " + "  ".join(digits[8:])


def coincidences_of(word):
    digits = digits_of(word)
    return sum(1 for a, b in zip(digits, reversed(digits)) if a == b) // 2


def captions_of(word):
    """Label21, Label1 and Label4 after a cycle on `word`."""
    return (COUNT_PREFIX + str(coincidences_of(word)), row_of(word), INPUT_PREFIX + str(word))


def announcement_of(word):
    """What a screen reader is told of a cycle on `word`, in words that
    survive its usual punctuation level: the count and the noun (singular for
    one), the digits spaced with a comma between the bytes, then Y."""
    count = coincidences_of(word)
    digits = digits_of(word)
    return (f"{count} {'coincidenza' if count == 1 else 'coincidenze'}. "
            f"{' '.join(digits[:8])}, {' '.join(digits[8:])}. Y uguale {word}")


def word_shown(captions):
    """The word that three captions show, if they agree with one another and
    with the model; else None."""
    count, row, line = captions
    if not line.startswith(INPUT_PREFIX):
        return None
    number = line[len(INPUT_PREFIX):]
    if not number.isascii() or not number.isdigit() or int(number) > 0xFFFF:
        return None
    word = int(number)
    return word if captions_of(word) == tuple(captions) else None
