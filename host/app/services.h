#pragma once
#include "app/application.h"

namespace talvane {

// Every host service registers its commands and start-up steps here, each in its own module;
// the order below is the order the services start in.
void register_services(Application& app);

}  // namespace talvane
