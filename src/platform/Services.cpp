/*
 * Keeps the one set of service pointers; installing copies the pointers without taking ownership.
 */
#include "Services.h"

namespace lv {

namespace {
Services g_services;
}

Services& sys() { return g_services; }

void installServices(const Services& services) { g_services = services; }

}  // namespace lv
