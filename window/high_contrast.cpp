#include "window/high_contrast.hpp"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace coincidenze {

bool high_contrast_mode() {
#ifdef Q_OS_WIN
    // Read at every use, not cached: the user may switch the mode while the
    // window is open, and Qt then sends the window a new palette.
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof settings;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, settings.cbSize, &settings, 0) != FALSE &&
           (settings.dwFlags & HCF_HIGHCONTRASTON) != 0;
#else
    return false;
#endif
}

}  // namespace coincidenze
