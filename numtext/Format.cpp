#include "numtext/Format.h"
