// Must not compile: the data layer sees its own headers, never the user interface's.
#include "platform/db/TField.h"
#include "platform/ui/TCanvas.h"
