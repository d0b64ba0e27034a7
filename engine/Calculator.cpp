#include "engine/Calculator.h"
