/*
 * Holds the program's single Components object, created on first use and shared by reference, so
 * factories set through one call are seen by later ones.
 */
#include "Components.h"

namespace lv {

Components& components() {
    static Components c;
    return c;
}

}  // namespace lv
