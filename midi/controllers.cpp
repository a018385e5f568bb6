#include "midi/controllers.h"

ControllerValues controllerValues = {};
