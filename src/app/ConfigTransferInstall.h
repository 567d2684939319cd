#pragma once

// Installs the configuration transfer's panels and alerts for the application shell; a header
// of its own so that the executable's start-up file stays light.
void installConfigTransferDialogs();
