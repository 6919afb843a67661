// The entry point of the print module that ModuleDevice loads.

#include "printing/CupsDevice.h"

extern "C" __attribute__((visibility("default"))) printing::PrintDevice*
ortavel_create_print_device() {
    return new printing::CupsDevice();
}
