#pragma once
#include <vector>
#include "graphics/g.h"
  #  include "base/a.h"
