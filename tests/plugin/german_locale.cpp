// Every test of the plug-in model runs under a German locale, whose decimal separator is ",":
// the model's number texts and files must not follow it.
#include "support/test_env.h"

#include <clocale>
#include <cstdlib>

namespace {

const bool kGermanLocale = sw::test::ResetBeforeEveryTest([] {
    setenv("LANG", "de_DE.UTF-8", 1);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
});

} // namespace
