#include <langinfo.h>
#include <locale.h>

#include "numtext/DecimalChar.h"
#include "numtext/UserLocaleSeparator.h"

namespace tsifromer {

// The numeric category of the environment's locale (LC_ALL, LC_NUMERIC, LANG), read afresh.
char UserLocaleSeparator() {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return '.';
    const char separator = SeparatorFromText(nl_langinfo_l(RADIXCHAR, locale));
    freelocale(locale);
    return separator;
}

}  // namespace tsifromer
