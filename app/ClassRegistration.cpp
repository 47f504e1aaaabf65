#include "app/ClassRegistration.h"

#include "core/ClassRegistry.h"

void RegisterAllClasses() { RegisterCoreClasses(); }
