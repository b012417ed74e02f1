#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace coincidenze {

// Interim: stands for the shared reading of an entry until analysis/ has it.
struct EntryRefusal {
    std::string title;
    std::string message;
};

struct EntryReading {
    double y = 0.0;
    std::optional<EntryRefusal> refusal;
};

[[nodiscard]] EntryReading read_entry(std::string_view utf8);

}  // namespace coincidenze
