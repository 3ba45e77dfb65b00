#include "base/a.h"
#include "core/c.h"
#include "test_support.h"
