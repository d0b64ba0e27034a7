#include "numtext/PowerOfTen.h"
