#include "core/c.h"
#include "unrelated.h"
