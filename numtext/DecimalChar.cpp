#include "numtext/DecimalChar.h"
