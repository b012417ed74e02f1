#pragma once

namespace coincidenze {

// Whether the desktop asks programs for its high-contrast colours: Windows'
// high-contrast mode (Settings, Accessibility, Contrast themes). Elsewhere
// always false: there a high-contrast theme reaches the window only as its
// palette, which the usual colour rule already reads.
[[nodiscard]] bool high_contrast_mode();

}  // namespace coincidenze
