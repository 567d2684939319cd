#include "registry/RegistryServices.h"

RegistryServices &RegistryServices::shared()
{
    static RegistryServices services;
    return services;
}
