#include "control/ControllerServices.h"

ControllerServices &ControllerServices::shared()
{
    static ControllerServices services;
    return services;
}
