// The message boxes the layer has open.
#pragma once

#include "vcl/boxes.h"
