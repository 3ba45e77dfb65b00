#include "graphics/g.h"
