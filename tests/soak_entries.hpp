#pragma once

// The manual entries the soak test types: a fixed list that every run goes
// through, and a seeded generator of random ones, from plain numbers to
// hostile text thousands of characters long.

#include <QString>
#include <QStringList>
#include <random>

namespace coincidenze::soak {

// Entries that must come up in every run, whatever the seed: the edges of
// the accepted range, forms the lenient reading stops early on, and
// characters outside ASCII.
[[nodiscard]] const QStringList& listed_entries();

// Random entries from a seeded generator that the caller shares, so one seed
// replays a whole run. Counts the rare kinds, which a run must have met.
class EntryGenerator {
  public:
    explicit EntryGenerator(std::mt19937_64& rng) : m_rng(rng) {}

    [[nodiscard]] QString next();
    [[nodiscard]] int long_entries() const { return m_long_entries; }
    [[nodiscard]] int non_ascii_entries() const { return m_non_ascii_entries; }

  private:
    template <class T>
    T uniform(T low, T high);
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    std::mt19937_64& m_rng;
    int m_long_entries = 0;
    int m_non_ascii_entries = 0;
};

}  // namespace coincidenze::soak
