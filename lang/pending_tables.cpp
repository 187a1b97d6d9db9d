// Languages whose translations have not landed yet show the English texts.
#include "lang/tables.h"

namespace tavlo {
const LanguageTable& czech_table() { return english_table(); }
const LanguageTable& dutch_table() { return english_table(); }
}  // namespace tavlo
