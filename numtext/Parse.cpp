#include "numtext/Parse.h"
