#pragma once
#include "fst-compat.h"
